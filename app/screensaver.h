#pragma once

#include "signs/partstate.h"

#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <memory>

class QWindow;
class Settings;
class frmControl;
class frmFront;
class frmSide;

// The screen-saver display: the signs full screen, the front sign across the
// screen's width and the side sign below it, going through the destinations
// of the data set with the real wipe and pages. A key, a click or a mouse
// move ends it.
class ScreenSaver : public QWidget
{
    Q_OBJECT

public:
    // Reads the user's data file, speed and font; never changes the user's
    // settings (the signs' own lookups go to a scratch store).
    ScreenSaver(const Settings &userSettings, const QString &programDir);
    ~ScreenSaver() override;

    // Loads the data set and starts the signs; false when the scratch store
    // cannot be made.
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
    frmControl *controller() const { return control.get(); }
    frmFront *front() const { return frontSign.get(); }
    frmSide *side() const { return sideSign.get(); }

    // A destination stands this long before the next one comes.
    static constexpr int DwellMs = 12000;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // Where the signs stand on the screen, and their scale.
    struct Layout
    {
        QPointF frontAt;
        double frontScale = 1;
        QPointF sideAt;
        double sideScale = 1;
    };
    Layout layout() const;
    void signsChanged();

    const Settings &userSettings;
    QString programDir;
    QTemporaryDir scratchDir;
    std::unique_ptr<Settings> scratch;
    // An unseen controller and signs; only their pictures are shown.
    std::unique_ptr<frmControl> control;
    std::unique_ptr<frmSide> sideSign;
    std::unique_ptr<frmFront> frontSign;
    QString loadError; // shown in place of the signs when there is nothing to show
    QStringList cycle;
    qsizetype next = 0;
    QString shown;
    QTimer *dwell = nullptr;
    std::unique_ptr<QWindow> host; // the window drawn into, if not our own
    QList<PartState> frontParts;   // the signs as last drawn
    QList<PartState> sideParts;
    QPoint firstCursor;
    bool cursorSeen = false;
};
