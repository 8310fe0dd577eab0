/*
 * Maps a sign's dots to pixels and back. dotPlacement picks an origin, a square cell and a grid
 * for the board's dot mode. The DotPlacement methods turn one dot into its cell, an area into the
 * dots it touches, and dots into whole pixels.
 */
#include "signs/dotplacement.h"

#include "signs/dotfield.h"
#include "signs/signboard.h"

#include <QtMath>

QRectF DotPlacement::cellRect(QPoint at) const
{
    return QRectF(origin + QPointF(at) * cell, QSizeF(cell, cell));
}

QRect DotPlacement::cellsUnder(const QRectF &area) const
{
    if (area.isEmpty() || cell <= 0)
        return {};
    // Example: origin x 10, cell 2, area from x 13 to 17 gives from 1.5 and to 3.5, so dots 1 to
    // 3.
    const QPointF from = (area.topLeft() - origin) / cell;
    const QPointF to = (area.bottomRight() - origin) / cell;
    // A cell is touched when the area overlaps it by any amount.
    const QRect cells(QPoint(qFloor(from.x()), qFloor(from.y())),
                      QPoint(qCeil(to.x()) - 1, qCeil(to.y()) - 1));
    // Clipping to the grid empties the result for an area outside it.
    return cells & QRect(QPoint(0, 0), grid);
}

QRect DotPlacement::pixelsOf(const QRect &cells) const
{
    if (cells.isEmpty())
        return {};
    return QRectF(origin + QPointF(cells.topLeft()) * cell, QSizeF(cells.size()) * cell)
        .toAlignedRect();
}

DotPlacement dotPlacement(const SignBoard &board, const SignScene &scene)
{
    DotPlacement placement;
    if (board.dotMode() == DotMode::Fine) {
        placement.origin = scene.module.topLeft() + dotOrigin(scene);
        placement.cell = DotField::Cell;
        placement.grid = dotGrid(scene);
        return placement;
    }
    const QSize grid = board.dotCount(scene.sign);
    const QSizeF module = scene.module.size();
    placement.grid = grid;
    // The smaller fit keeps dots square, and the other direction's leftover is split evenly on
    // both sides below.
    placement.cell = qMin(module.width() / grid.width(), module.height() / grid.height());
    const QSizeF used = QSizeF(grid) * placement.cell;
    placement.origin = QPointF(scene.module.topLeft()) +
                       QPointF(module.width() - used.width(), module.height() - used.height()) / 2;
    return placement;
}
