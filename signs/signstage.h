#pragma once

#include "signs/signboard.h"
#include "signs/signlook.h"

#include <QImage>
#include <QList>

#include <memory>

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

    // The whole cycle of the picture as the simulator shows it, one frame
    // per tick that changes the given sign: the wipe in, each page for five
    // seconds (each page change wiped in) until the picture repeats. Ends
    // with the time the cycle takes in all.
    // Nothing (and a total of -1) when the cycle would take more than
    // MaxPageChanges page changes or MaxCycleBytes of frames.
    // Each frame redraws only what its tick changed (unless whole is set,
    // which redraws every frame in full).
    QList<SignFrame> cycle(const SignPicture &picture, SignId sign, int scale, int *totalMs,
                           bool whole = false);

    SignBoard &board() { return signs; }
    void setLook(SignLook look);

    static constexpr int PageMs = SignBoard::PageMs;
    static constexpr qint64 MaxPageChanges = 1000;
    static constexpr qint64 MaxCycleBytes = qint64(1) << 30;

private:
    void keepAwake();

    SignBoard signs;
    std::unique_ptr<SignPainter> painter;
};
