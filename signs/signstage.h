#pragma once

#include "signs/signboard.h"

#include <QImage>
#include <QList>

#include <array>
#include <functional>
#include <memory>

class SignDrawing;
struct SignPicture;
enum class SignLook;

// A still of an animation: the sign as it stands from atMs on.
struct SignFrame
{
    QImage image;
    int atMs = 0;
};

// A board of signs with a look to draw it, out of sight and moved on by its
// own clock alone: what the sign windows show, drawn anywhere (an export, a
// preview) by the same board and look.
class SignStage
{
public:
    // The signs after their first start-up sweep, in the given look.
    SignStage(const BoardOptions &options, SignLook look);
    ~SignStage();
    // A stage of its own where this one stood after its start-up sweep,
    // without running the sweep again.
    std::unique_ptr<SignStage> afresh() const;

    // The picture built on the signs as a confirmed destination is, its wipe
    // started.
    void show(const SignPicture &picture);
    // Runs the wipe to its end.
    void finishWipe();
    // Moves on to the next page change and runs its wipe to its end.
    void nextPage();
    // Moves on one wake, the wipe's tick or an animating look's frame,
    // unless the next is the page change or nothing is due (false).
    bool stepBeforePageChange();

    // The sign at an integer scale, as a screen of that density shows it.
    QImage grab(SignId sign, int scale);

    // How long an animation of the picture runs, in ms: its whole cycle as
    // the simulator shows it (the wipe in, each page for five seconds, each
    // page change wiped in, until the picture repeats), or -1 when that
    // takes more than MaxPageChanges page changes. Worked out on a board of
    // its own; this one is left as it was.
    qint64 cycleMs(const SignPicture &picture, SignId sign, int scale) const;

    // The picture shown and played for lengthMs, each frame handed to
    // frame(image, atMs) as soon as it is drawn: one per wake that changes
    // the sign, none equal to the one before. Each frame redraws only what
    // changed since (unless whole is set, which redraws every frame in
    // full). False when frame() returned false, which stops it at once.
    bool play(const SignPicture &picture, SignId sign, int scale, qint64 lengthMs,
              const std::function<bool(const QImage &image, qint64 atMs)> &frame,
              bool whole = false);

    // The whole cycle's frames in memory, and its length (-1 and none when
    // too long): for tests and short cycles; exports stream with play().
    QList<SignFrame> cycle(const SignPicture &picture, SignId sign, int scale, int *totalMs,
                           bool whole = false);

    SignBoard &board() { return signs; }
    void setLook(SignLook look);

    // How many start-up sweeps stages have run in this process: one for
    // each stage made from options, none for one made afresh.
    static int sweepsRun();

    static constexpr int PageMs = SignBoard::PageMs;
    static constexpr qint64 MaxPageChanges = 1000;

private:
    // A stage that starts where the opening board stands.
    SignStage(const BoardOptions &options, SignLook look, std::shared_ptr<const SignBoard> opening);
    void makeDrawings();
    void keepAwake();
    // The next page change, in the board's time.
    qint64 nextChange() const;

    BoardOptions options;
    SignLook look;
    SignBoard signs;
    // The signs as they stood after the first sweep, shared by the stages
    // made afresh from this one.
    std::shared_ptr<const SignBoard> opening;
    std::array<std::unique_ptr<SignDrawing>, 3> drawings;
    // What each sign asked to draw again since its last frame.
    std::array<QRegion, 3> pending;
};
