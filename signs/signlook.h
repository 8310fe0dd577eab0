#pragma once

#include "signs/signscene.h"

#include <QImage>
#include <QRect>
#include <QRegion>

#include <memory>

class QPainter;
class SignBoard;
enum class SignLook;

// How a look draws a sign: the sign's scene, or the part of it within an
// area (in the sign's pixels), into any painter at any scale. A painter may
// keep pictures between calls, keyed by everything they are drawn from.
class SignPainter
{
public:
    virtual ~SignPainter() = default;

    virtual void paint(QPainter &painter, const SignScene &scene, const QRect &area) = 0;
    // How far past a changed part the look's drawing changes (an LED's glow
    // reaches into the next dots).
    virtual int reach() const { return 0; }
    // Drops whatever was kept: the next paint draws anew.
    virtual void forget() {}
    // A look that animates between two pictures (from the dots' change
    // times): until when, in the board's time, the sign still moves after
    // the changes so far. The still looks: never (-1).
    virtual qint64 framesUntil(const SignBoard &board, SignId sign) const
    {
        Q_UNUSED(board);
        Q_UNUSED(sign);
        return -1;
    }
    // Where the sign still moves now, in its pixels (what to draw again
    // for the next frame); nothing for the still looks.
    virtual QRect movingArea(const SignBoard &board, SignId sign) const
    {
        Q_UNUSED(board);
        Q_UNUSED(sign);
        return {};
    }
};

// The painter of a look; every look the settings know has one.
std::unique_ptr<SignPainter> makeSignPainter(SignLook look);

// A part drawn as it stands, in its layer's coordinates: the classic look's
// drawing, which every look may build on.
void drawPart(QPainter &painter, const BoardPart &part);
// Where a logo stands in its box: at the left, centred from top to bottom.
QRect logoPlace(const QImage &image, const QRect &box);
