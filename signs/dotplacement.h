#pragma once

#include "signs/signscene.h"

#include <QPointF>
#include <QRect>
#include <QSize>

class SignBoard;

// Where a sign's dots stand in its window, in the sign's pixels: in fine
// dots, two pixels a dot from the module's first layer, as the classic
// look's grid; in real dots, square and as large as fit the module, the
// grid centred in it.
struct DotPlacement
{
    QPointF origin; // the top left of dot (0, 0)
    qreal cell = 2; // pixels a dot, across and down
    QSize grid;

    QRectF cellRect(QPoint cell) const;
    // The dots whose cells an area (in the sign's pixels) touches.
    QRect cellsUnder(const QRectF &area) const;
    // The pixels the cells of a dot rectangle cover, rounded out.
    QRect pixelsOf(const QRect &cells) const;
};

// The placement of the dots the board's windows show for a sign.
DotPlacement dotPlacement(const SignBoard &board, const SignScene &scene);
