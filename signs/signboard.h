#pragma once

#include "signs/boardparts.h"
#include "signs/dotfield.h"
#include "signs/dotframe.h"
#include "signs/partstate.h"
#include "signs/signclock.h"
#include "signs/signscene.h"
#include "widgets/settings.h"

#include <QObject>
#include <QRegion>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <span>

class RealDotSetter;
struct SignPicture;

// One page list of the front sign: the pages of a line, and the index of
// the page shown last (-1: none yet), which the tag shows as decimal text.
struct PageList
{
    QStringList items;
    int shown = -1;

    QString tag() const { return QString::number(shown); }
};

// The front destination sign: two identical layers of text, logos and,
// on the new layer, the sweep bars. Layer 2 takes every new picture and is
// wiped in over layer 1.
struct FrontSign
{
    SignRect picLayer1{"picLayer1"};
    SignRect picLayer2{"picLayer2"};
    SignText lblText1{"lblText1"}; // old upper line
    SignText lblText2{"lblText2"}; // old lower line
    SignText lblText3{"lblText3"}; // old route number
    SignText lblText4{"lblText4"}; // upper line
    SignText lblText5{"lblText5"}; // lower line
    SignText lblText6{"lblText6"}; // route number
    SignLogo imgMTR1{"imgMTR1"};
    SignLogo imgKCR1{"imgKCR1"};
    SignLogo imgMTR2{"imgMTR2"};
    SignLogo imgKCR2{"imgKCR2"};
    SignRect shpLine{"shpLine"};   // the sweep's upright bar
    SignRect shpLine2{"shpLine2"}; // the sweep's level bar
};

// The side sign, and the rear sign made the same way: the route number
// alone on one layer, which clips it while it is wiped in.
struct NumberSign
{
    SignRect picLayer{"picLayer"};
    SignText lblNo{"lblNo"};
    SignRect shpLine{"shpLine"};
    SignRect shpLine2{"shpLine2"};
};

// What the signs take from the user's options.
struct BoardOptions
{
    qint16 speed = 300;
    QString sideFace = QStringLiteral("Arial");
    bool rearShown = false;
    // The dots the windows show: the fine grid, or a real sign's count.
    DotMode dots = DotMode::Fine;
    // Each sign's real dot count (columns x rows): front, side, rear.
    std::array<QSize, 3> dotCounts{DefaultFrontDots, DefaultSideDots, DefaultSideDots};
    // False: a board that only lays its parts out (to check a picture) and
    // makes no dot frames.
    bool makesDots = true;
};

// Every sign of the bus as a value over time: what each shows, and the
// clocks that move it on. It owns no timer: whoever shows it moves its time
// on with advance() and asks nextWake() when to do so again. The clocks are
// tmrLoad (the start-up sweep), tmrMove (the wipe of a new picture onto the
// front, side and, when shown, rear sign) and tmrSlash (the page change).
// After every change it reports the area of each sign that changed.
class SignBoard : public QObject
{
    Q_OBJECT

public:
    explicit SignBoard(const BoardOptions &options = {}, QObject *parent = nullptr);
    ~SignBoard() override;

    static constexpr int FullWidth = 7140;     // front layer, end of the front wipe
    static constexpr int SideFullWidth = 4600; // side and rear layer, end of their wipes
    static constexpr int PageMs = 5000;
    static constexpr int DotPixels = 2;         // a dot of the grid, across
    static constexpr int MinNumberStretch = 50; // percent of the normal width

    // Everything one sign shows, bottom up, to draw it.
    SignScene scene(SignId sign) const;
    // The size of a sign's window, in pixels.
    static QSize signSize(SignId sign);

    // The board's time in ms, moved on only by advance().
    qint64 now() const { return clockNow; }
    // Moves the time on by ms, taking every tick due on the way in order.
    void advance(qint64 ms);
    // How long from now until the next tick that changes anything; -1 when
    // nothing will change until an operation says so.
    qint64 nextWake() const;
    // Moves the time on without taking ticks: a live host catching up on
    // the time that passed while nothing was due.
    void settle(qint64 ms);
    bool isAdvancing() const { return advancing; }
    // A look that animates between two pictures needs frames after a
    // change: the board then wakes once a frame (announcing timePassed)
    // until the given time, and no longer, so still signs cost nothing.
    void keepAwakeUntil(qint64 at);

    // Called inside a tick that lets events run (the sweep, the page
    // change), as the original's ticks did; nothing by default.
    std::function<void()> letEventsRun;

    // A new picture on layer 2, in the layout it asks for, with its page
    // lists; layer 2 stays hidden and the page change waits until it has
    // been wiped in. The text labels stay as they were, hidden or shown.
    void applyPicture(const SignPicture &picture);
    // The picture's route number on the side and rear signs, whatever the
    // layout, fully covered until the wipe reveals it.
    void applyNumber(const SignPicture &picture);
    void showNumber();
    // The bars and the text labels of every sign, hidden while a new
    // picture is built; shown again, the front's text only.
    void hideContent();
    void showText();
    // Layer 2 hidden, until the next picture is wiped in.
    void hideNewLayer();
    // Wipes the new picture in from the left on every sign, stopping the
    // start-up sweep. A wipe under way starts again from the front layer.
    void wipeIn();
    // A whole confirmed destination at once: built, then wiped in.
    void show(const SignPicture &picture);
    // No destination: the start-up sweep runs again and again, the signs
    // without route number.
    void showBadDestination();
    // The route number on layer 2; every change fits both layers' route
    // numbers to its length.
    void setRouteNumber(const QString &text);
    // Takes another board's whole state as it stands (its parts, clocks,
    // time and dots), telling no one: a board that starts where another
    // stands, without running its start-up sweep again.
    void takeStateOf(const SignBoard &other);
    // Starts the signs afresh, as when their windows are opened: design
    // look, no pages, the start-up sweep from its beginning.
    void restart();

    // Lit (yellow text, bright logos) or unlit (dark text, dim logos).
    void setLit(bool on);
    // Power off halts the wipe and the page change where they are; power on
    // lets them go on. Either way the front's lighting follows.
    void setPower(bool on);
    void setSpeed(qint16 value) { speed = value; }
    qint16 Speed() const { return speed; }
    void setSideFace(const QString &family);
    // The rear sign shown takes its wipe after the side sign's.
    void setRearShown(bool shown);
    bool rearShown() const { return rearOn; }

    // Each sign's dots in the windows' mode as they stand after the last
    // change: worked out once per change, whatever draws them or whether
    // anything does.
    const DotFrame &dotFrame(SignId sign) const { return dotFrame(sign, windowDots); }
    // A sign's dots in a mode: the windows' mode always, real dots also
    // while something asks for them (an empty frame otherwise).
    const DotFrame &dotFrame(SignId sign, DotMode mode) const;
    // The dots the windows show; a change works every frame out afresh.
    void setDotMode(DotMode mode);
    DotMode dotMode() const { return windowDots; }
    // A sign's real dot count, columns x rows.
    void setDotCount(SignId sign, QSize count);
    QSize dotCount(SignId sign) const { return realCounts[size_t(sign)]; }
    // Real dots are worked out as well, whatever the windows' mode, while
    // anything asks: each call with true asks once more, with false once
    // less.
    void askForRealDots(bool ask);

    // The start-up sweep runs; or the sweep or a wipe.
    bool isSweeping() const { return tmrLoad.isActive(); }
    bool isMoving() const { return tmrLoad.isActive() || tmrMove.isActive(); }
    qint16 loadState() const { return LoadState; }
    qint16 movePhase() const { return MovePhase; }
    bool startupDone() const { return StartupDone; }
    const PageList &lst(int index) const { return pages[size_t(index)]; }

    // The ticks of the clocks, public so tests drive them tick by tick.
    void onLoadTick();  // the start-up sweep
    void onSlashTick(); // the page change
    void onMoveTick();  // the wipe: front layer, then side, then rear

    // The logo pictures, lit and unlit.
    QImage imgMTROn, imgKCROn, imgMTROff, imgKCROff;

    // The signs' parts, to read what they show.
    const FrontSign &front() const { return frontParts; }
    const NumberSign &side() const { return sideParts; }
    const NumberSign &rear() const { return rearParts; }
    SignClock tmrLoad;
    SignClock tmrMove;
    SignClock tmrSlash;

Q_SIGNALS:
    // An area of a sign (in its pixels) now shows something else.
    void changed(SignId sign, const QRegion &area);
    // The first start-up sweep has ended: time to replay the last code.
    void firstSweepEnded();
    // A clock started, stopped or was set anew: the next wake may differ.
    void clocksChanged();
    // A clock is about to read the time: a live host settles it first.
    void timeNeeded();
    // The time moved on while a look asked for frames.
    void timePassed();
    // A sign's dot frame in a mode changed within these cells.
    void dotsChanged(SignId sign, DotMode mode, const QRect &cells);
    // Shown dots changed in this many columns of a sign at once: a flip-dot
    // sign's discs start to turn there.
    void dotsTurned(SignId sign, int columns);

private:
    int step() const { return qMax<int>(1, speed); }
    void applyDesign();
    void setUp();
    void resetSweep();
    void endWipe();
    void yieldEvents();
    void fitRouteNumber(SignText &label);
    // Reports what changed on each sign since the last report.
    void publish();
    void timeTouched();
    QList<NumberSign *> numberSigns(bool shownOnly);

    FrontSign frontParts;
    NumberSign sideParts;
    NumberSign rearParts;
    qint16 speed = 300;
    qint16 LoadState = 0;
    qint16 MovePhase = 0;
    bool StartupDone = false;
    bool rearOn = false;
    bool inLoadTick = false;
    bool inSlashTick = false;
    bool advancing = false;
    int generation = 0;            // counts restarts, so a tick that let events run sees one
    int pictures = 0;              // counts new pictures, for the same reason
    std::array<PageList, 2> pages; // lst(0) upper and lst(1) lower line pages
    qint64 clockNow = 0;
    qint64 awakeUntil = 0;
    std::array<QList<PartState>, 3> reported; // each sign as last reported
    // Each sign's dots: the field that measures its content, its frame, and
    // the cells that kept their state at the last change.
    struct SignDots
    {
        DotField field;
        DotFrame frame;
        QRect frozen;
    };
    // Works a sign's frames out again under a changed area (in its
    // pixels), or whole.
    void updateDots(SignId sign, const QRegion &area, bool whole);
    void updateFineDots(SignId sign, const SignScene &now, const QRegion &area, bool whole);
    void updateRealDots(SignId sign, const SignScene &now, bool changedAtAll, bool whole);
    // The shown dots taken from the content wherever they no longer keep
    // their state, stamped where they lit or went dark; the cells touched
    // so far grow by those changed.
    void releaseDots(SignId sign, SignDots &signDots, const QRect &frozen, const QRect &cells,
                     QRect &touched);
    bool wantsRealDots() const { return windowDots == DotMode::Real || realAsks > 0; }
    // A new picture is being built (from hiding the content to its wipe):
    // the dots keep what they showed, as a flip-dot sign keeps its discs.
    bool building = false;
    bool lit = true; // the signs' lighting, as setLit() last set it
    QRect frozenCells(QSize grid, int edge) const;
    // The layer a sign's wipe grows.
    const SignRect &wipedLayer(SignId sign) const;
    // Whether a sign's lighting is on: the power key's lighting is the
    // front's alone; the side and rear signs stay lit.
    bool powered(SignId sign) const { return sign != SignId::Front || lit; }
    std::array<SignDots, 3> dots;     // fine dots
    std::array<SignDots, 3> realDots; // real dots, while wanted
    DotMode windowDots = DotMode::Fine;
    std::array<QSize, 3> realCounts;
    int realAsks = 0;
    bool makesDots = true;
    std::unique_ptr<RealDotSetter> realSetter; // made when first wanted
};
