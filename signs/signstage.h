#pragma once

#include "signs/frmFront.h"
#include "signs/frmSide.h"

#include <QImage>
#include <QList>

class Settings;
struct SignPicture;
enum class SignLook;

enum class SignId
{
    Front, // 486 x 156 pixels at scale 1
    Side   // 323 x 181
};

// A still of an animation: the sign as it stands from atMs on.
struct SignFrame
{
    QImage image;
    int atMs = 0;
};

// The two signs set up out of sight to show one picture, driven tick by tick
// rather than by their timers: what the sign windows show, drawn anywhere
// (an export, a preview) by the windows' own code.
class SignStage
{
public:
    // The signs after their first start-up sweep, in the given look.
    SignStage(Settings &settings, SignLook look);

    // The picture built on the signs as a confirmed destination is, its wipe
    // started.
    void show(const SignPicture &picture);
    // Runs the wipe to its end.
    void finishWipe();

    // The sign's client area at an integer scale, as a screen of that
    // density shows it.
    QImage grab(SignId sign, int scale);

    // The whole cycle of the picture as the simulator shows it, one frame
    // per tick that changes the given sign: the wipe in, each page for five
    // seconds (each page change wiped in) until the picture repeats. Ends
    // with the time the cycle takes in all.
    // Nothing (and a total of -1) when the cycle would take more than
    // MaxPageChanges page changes or MaxCycleBytes of frames.
    // Each frame redraws only what its tick changed (unless whole is set,
    // which redraws every frame in full: the same pictures but for the
    // rounding of a few text edges, which depends on the area drawn).
    QList<SignFrame> cycle(const SignPicture &picture, SignId sign, int scale, int *totalMs,
                           bool whole = false);

    frmFront &front() { return frontSign; }
    frmSide &side() { return sideSign; }

    static constexpr int PageMs = 5000;
    static constexpr qint64 MaxPageChanges = 1000;
    static constexpr qint64 MaxCycleBytes = qint64(1) << 30;

private:
    QWidget &widget(SignId sign);

    frmSide sideSign;
    frmFront frontSign;
};
