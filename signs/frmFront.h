#pragma once

#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <array>

class DotGrid;
class QLabel;
class QTimer;
class Settings;
class Shape;
class frmControl;
class frmSide;

// One page list of the front sign: the pages of a line, and a tag that
// holds, as decimal text, the index of the page shown last ("-1": none yet).
struct PageList
{
    QStringList items;
    QString tag = QStringLiteral("-1");
};

// The front destination sign: amber text on black behind a dot grid, on two
// identical layers. Layer 2 takes every new picture and is wiped in over
// layer 1.
class frmFront : public QWidget
{
    Q_OBJECT

public:
    // The front sign drives the side sign's sweep bars and wipe, and
    // replays the last code on the controller when its first sweep ends.
    frmFront(Settings &settings, frmControl &controller, frmSide &side, QWidget *parent = nullptr);

    static constexpr int FullWidth = 7140;     // front layer, end of the front wipe
    static constexpr int SideFullWidth = 4600; // side layer, end of the side wipe

    // The route number on layer 2; every change fits both layers' route
    // numbers to its length.
    void setRouteNumber(const QString &text);

    // The controller starts building a new picture on layer 2.
    void beginPicture() { ++pictures; }

    // Starts the sign afresh, as when its window is opened: design look,
    // no pages, the start-up sweep from its beginning.
    void restart();

    // Lit (yellow text, bright logos) or unlit (dark text, dim logos).
    void setLit(bool lit);

    qint16 Speed() const { return speed; }
    void setSpeed(qint16 value) { speed = value; }

    // Timer handlers, public so tests drive them tick by tick.
    void onLoadTick();  // the start-up sweep
    void onSlashTick(); // the page change
    void onMoveTick();  // the wipe: front layer, then side layer

    qint16 LoadState = 0;
    qint16 MovePhase = 0;
    bool StartupDone = false;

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
    QPixmap imgMTROn;
    QPixmap imgKCROn;
    QPixmap imgMTROff;
    QPixmap imgKCROff;
    DotGrid *imgGrid = nullptr;  // over layer 2
    DotGrid *imgGrid2 = nullptr; // over layer 1
    Shape *shpLine = nullptr;
    Shape *shpLine2 = nullptr;
    std::array<PageList, 2> lst; // upper and lower line pages

    QTimer *tmrLoad = nullptr;
    QTimer *tmrMove = nullptr;
    QTimer *tmrSlash = nullptr;

Q_SIGNALS:
    // A tick of the sweep, the wipe or the page change may have changed
    // what either sign shows.
    void pictureChanged();

public:
    // Label texts and sizes keep themselves in step with their fonts.
    static void fitToText(QLabel *label);

private:
    // The step of every animation in twips per tick. A stored speed of zero
    // or less would never reach its end, so it steps by one twip.
    int step() const { return qMax<int>(1, speed); }
    void applyDesign();
    void setUp();
    void resetSweep();
    void replayLastCode();
    void replay(const QString &code);
    void yieldEvents();

    Settings &settings;
    frmControl &controller;
    frmSide &side;
    qint16 speed = 300;
    bool inLoadTick = false;
    bool inSlashTick = false;
    int generation = 0; // counts restarts, so a tick that let events run sees one
    int pictures = 0;   // counts new pictures, for the same reason
};
