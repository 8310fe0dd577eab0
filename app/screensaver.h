#pragma once

#include "data/routetable.h"
#include "signs/signscene.h"

#include <QPoint>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

class BoardTimer;
class QWindow;
class Settings;
class SignBoard;
class SignDrawing;

// The screen-saver display: the signs full screen, the front sign across the
// screen's width and the side sign (with the rear sign beside it, when the
// user shows it) below it, going through the destinations of the data set
// with the real wipe and pages. A key, a click or a mouse move ends it.
class ScreenSaver : public QWidget
{
    Q_OBJECT

public:
    // Reads the user's data file, speed, font, look and rear sign; never
    // changes the user's settings.
    ScreenSaver(const Settings &userSettings, const QString &programDir);
    ~ScreenSaver() override;

    // Loads the data set and starts the signs.
    bool start();

    // Draws inside another X window (XScreenSaver's, or the root window),
    // following its size, rather than as a window of its own; then no key
    // or mouse ends it. False with the reason when there is no such window.
    bool embedInto(unsigned long window, QString *error);
    static unsigned long rootWindow();

    // Shows the next destination; public so tests step through them.
    void showNext();

    // What the saver cycles through: each code's destination X, and Y where
    // the record has one.
    QStringList codes() const { return cycle; }
    QString current() const { return shown; }
    SignBoard *board() const { return signs.get(); }
    // The area of the screen each sign takes.
    QRectF placeOf(SignId sign) const;

    // A destination stands this long before the next one comes.
    static constexpr int DwellMs = 12000;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // The signs shown, front first.
    QList<SignId> shownSigns() const;
    void signChanged(SignId sign, const QRegion &area);

    const Settings &userSettings;
    QString programDir;
    RouteTable routes;
    std::unique_ptr<SignBoard> signs;
    std::array<SignDrawing *, 3> drawings{}; // each sign as the look draws it
    BoardTimer *clock = nullptr;
    QString loadError; // shown in place of the signs when there is nothing to show
    QStringList cycle;
    qsizetype next = 0;
    QString shown;
    QTimer *dwell = nullptr;
    std::unique_ptr<QWindow> host; // the window drawn into, if not our own
    QPoint firstCursor;
    bool cursorSeen = false;
};
