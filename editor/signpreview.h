#pragma once

#include "data/routetable.h"
#include "data/signpicture.h"
#include "signs/signstage.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;
struct Lv3Record;

// One record's destination as the simulator shows it: the front and the
// side sign, drawn from a board of signs by the simulator's own looks.
// Pages are stepped by hand, and the wipe played on request.
class SignPreview : public QWidget
{
    Q_OBJECT

public:
    SignPreview(const BoardOptions &options, SignLook look, QWidget *parent = nullptr);
    ~SignPreview() override;

    // The record shown (none: an empty sign). The same picture again keeps
    // the page on show; a new one starts at its first page.
    void setRecord(const Lv3Record *record);
    void setDestination(Destination destination);
    Destination destination() const { return shownDestination; }
    void setLook(SignLook look);
    SignLook look() const { return shownLook; }
    // The dots the signs are drawn with: the fine grid or a real sign's
    // count (the LED and flip-dot looks draw real dots; see shownDots).
    void setDotMode(DotMode mode);
    DotMode dotMode() const { return stageOptions.dots; }

    // The page changes before the picture repeats (0: no pages), and how
    // many of them the sign stands after.
    int pageCount() const;
    int page() const { return shownPage; }
    void nextPage();
    void previousPage();

    // The wipe into the page on show, one tick at a time on a timer.
    void play();
    bool isPlaying() const { return tmrPlay.isActive(); }
    void onPlayTick(); // the timer's handler, public so tests step it

    QImage frontImage() const { return front; }
    QImage sideImage() const { return side; }
    const SignPicture &picture() const { return shownPicture; }

private:
    // The picture shown afresh and stepped to the page, the last step's
    // wipe started or run to its end.
    void build(bool runWipe);
    void regrab();
    void updateControls();

    BoardOptions stageOptions;
    SignLook shownLook;
    std::unique_ptr<SignStage> stage;
    SignPicture shownPicture;
    Destination shownDestination = Destination::X;
    RouteRecord route;
    int shownPage = 0;
    QTimer tmrPlay;
    QImage front;
    QImage side;

    QLabel *picFront;
    QLabel *picSide;
    QRadioButton *optX;
    QRadioButton *optY;
    QPushButton *cmdPrevious;
    QPushButton *cmdNext;
    QPushButton *cmdPlay;
    QLabel *lblPage;
};
