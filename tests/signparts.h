/*
 * Collects pointers to a SignBoard's drawn parts and clocks so tests can inspect what the front,
 * side and rear signs show. The parts overloads build these from a board or from a sign window,
 * and sideParts and rearParts pick the two NumberSigns of a board. Every pointer refers into the
 * board, so it is valid only while that board lives.
 */
#pragma once

// The signs' parts as the board holds them, reached from a sign window or
// the board, for tests that look at what the signs show.

#include "signs/frmFront.h"
#include "signs/frmSide.h"
#include "signs/signboard.h"

struct FrontParts
{
    const SignRect *picLayer1, *picLayer2;
    const SignText *lblText1, *lblText2, *lblText3, *lblText4, *lblText5, *lblText6;
    const SignLogo *imgMTR1, *imgKCR1, *imgMTR2, *imgKCR2;
    const SignRect *shpLine, *shpLine2;
    // The clocks are non-const pointers so a test can drive them.
    SignClock *tmrLoad, *tmrMove, *tmrSlash;

    explicit FrontParts(SignBoard &board)
        : picLayer1(&board.front().picLayer1), picLayer2(&board.front().picLayer2),
          lblText1(&board.front().lblText1), lblText2(&board.front().lblText2),
          lblText3(&board.front().lblText3), lblText4(&board.front().lblText4),
          lblText5(&board.front().lblText5), lblText6(&board.front().lblText6),
          imgMTR1(&board.front().imgMTR1), imgKCR1(&board.front().imgKCR1),
          imgMTR2(&board.front().imgMTR2), imgKCR2(&board.front().imgKCR2),
          shpLine(&board.front().shpLine), shpLine2(&board.front().shpLine2),
          tmrLoad(&board.tmrLoad), tmrMove(&board.tmrMove), tmrSlash(&board.tmrSlash)
    {}
};

struct SideParts
{
    const SignRect *picLayer;
    const SignText *lblNo;
    const SignRect *shpLine, *shpLine2;

    // Side and rear signs share this shape, so one struct serves both.
    explicit SideParts(const NumberSign &sign)
        : picLayer(&sign.picLayer), lblNo(&sign.lblNo), shpLine(&sign.shpLine),
          shpLine2(&sign.shpLine2)
    {}
};

inline FrontParts parts(SignBoard *board)
{
    return FrontParts(*board);
}

inline FrontParts parts(const frmFront *front)
{
    return FrontParts(front->board());
}

inline SideParts parts(const frmSide *side)
{
    return SideParts(side->board().side());
}

inline SideParts sideParts(const SignBoard *board)
{
    return SideParts(board->side());
}

inline SideParts rearParts(const SignBoard *board)
{
    return SideParts(board->rear());
}
