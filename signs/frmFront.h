#pragma once

#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <array>

class DotGrid;
class LedMatrix;
class QLabel;
class QTimer;
class Settings;
class Shape;
class frmSide;
struct SignPicture;
enum class SettingKey;
enum class SignLook;

// One page list of the front sign: the pages of a line, and the index of
// the page shown last (-1: none yet), which the tag shows as decimal text.
struct PageList
{
    QStringList items;
    int shown = -1;

    QString tag() const { return QString::number(shown); }
};

// The front destination sign: amber text on black behind a dot grid, on two
// identical layers. Layer 2 takes every new picture and is wiped in over
// layer 1. Its timer also drives the side sign's sweep bars and wipe.
class frmFront : public QWidget
{
    Q_OBJECT

public:
    frmFront(Settings &settings, frmSide &side, QWidget *parent = nullptr);
    ~frmFront() override;

    static constexpr int FullWidth = 7140;     // front layer, end of the front wipe
    static constexpr int SideFullWidth = 4600; // side layer, end of the side wipe

    // A new picture on layer 2, in the layout it asks for, with its page
    // lists; layer 2 stays hidden and the page change waits until it has
    // been wiped in. The text labels stay as they were, hidden or shown.
    void applyPicture(const SignPicture &picture);
    // The bars and the text labels of both layers, hidden while a new
    // picture is built; shown again, the labels only.
    void hideContent();
    void showText();
    // Layer 2 hidden, until the next picture is wiped in.
    void hideNewLayer();
    // Wipes the new picture in from the left on both signs, stopping the
    // start-up sweep. A wipe under way starts again from the front layer.
    void wipeIn();
    // No destination: the start-up sweep runs again and again, both signs
    // without route number.
    void showBadDestination();

    // The route number on layer 2; every change fits both layers' route
    // numbers to its length.
    void setRouteNumber(const QString &text);

    // Starts the sign afresh, as when its window is opened: design look,
    // no pages, the start-up sweep from its beginning.
    void restart();

    // Classic (text through the dot grid) or LED; it follows the stored
    // look, and the side sign with it.
    void setLook(SignLook look);
    SignLook look() const { return currentLook; }

    // Lit (yellow text, bright logos) or unlit (dark text, dim logos).
    void setLit(bool lit);
    // Power off halts the wipe and the page change where they are; power on
    // lets them go on. Either way the look follows.
    void setPower(bool on);

    // The start-up sweep runs; or the sweep or a wipe.
    bool isSweeping() const;
    bool isMoving() const;

    qint16 Speed() const { return speed; }
    void setSpeed(qint16 value) { speed = value; }

    qint16 loadState() const { return LoadState; }
    qint16 movePhase() const { return MovePhase; }
    bool startupDone() const { return StartupDone; }
    const PageList &lst(int index) const { return pages[size_t(index)]; }

    // Timer handlers, public so tests drive them tick by tick.
    void onLoadTick();  // the start-up sweep
    void onSlashTick(); // the page change
    void onMoveTick();  // the wipe: front layer, then side layer

    // The logo pictures, lit and unlit.
    QPixmap imgMTROn;
    QPixmap imgKCROn;
    QPixmap imgMTROff;
    QPixmap imgKCROff;

    // Label texts and sizes keep themselves in step with their fonts.
    static void fitToText(QLabel *label);

    static constexpr int DotPixels = 2;         // a dot of the grid, across
    static constexpr int MinNumberStretch = 50; // percent of the normal width

Q_SIGNALS:
    // A tick of the sweep, the wipe or the page change may have changed
    // what either sign shows.
    void pictureChanged();
    // The first start-up sweep has ended: time to replay the last code.
    void firstSweepEnded();

private:
    // The step of every animation in twips per tick. A stored speed of zero
    // or less would never reach its end, so it steps by one twip.
    int step() const { return qMax<int>(1, speed); }
    void applyDesign();
    void setUp();
    void resetSweep();
    void yieldEvents();
    void settingChanged(SettingKey key, const QString &value);
    void raiseNewLayer();
    static void fitRouteNumber(QLabel *label);

    Settings &settings;
    frmSide &side;
    qint16 speed = 300;
    qint16 LoadState = 0;
    qint16 MovePhase = 0;
    bool StartupDone = false;
    bool inLoadTick = false;
    bool inSlashTick = false;
    int generation = 0; // counts restarts, so a tick that let events run sees one
    int pictures = 0;   // counts new pictures, for the same reason

    Shape *picLayer1 = nullptr;
    Shape *picLayer2 = nullptr;
    QLabel *lblText1 = nullptr;
    QLabel *lblText2 = nullptr;
    QLabel *lblText3 = nullptr;
    QLabel *lblText4 = nullptr;
    QLabel *lblText5 = nullptr;
    QLabel *lblText6 = nullptr;
    QLabel *imgMTR1 = nullptr;
    QLabel *imgKCR1 = nullptr;
    QLabel *imgMTR2 = nullptr;
    QLabel *imgKCR2 = nullptr;
    DotGrid *imgGrid = nullptr;  // over layer 2
    DotGrid *imgGrid2 = nullptr; // over layer 1
    Shape *shpLine = nullptr;
    Shape *shpLine2 = nullptr;
    std::array<PageList, 2> pages; // lst(0) upper and lst(1) lower line pages
    LedMatrix *led = nullptr;      // made when first asked for
    SignLook currentLook;

    QTimer *tmrLoad = nullptr;
    QTimer *tmrMove = nullptr;
    QTimer *tmrSlash = nullptr;
};
