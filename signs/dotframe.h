#pragma once

#include <QColor>
#include <QPoint>
#include <QSize>

#include <span>
#include <vector>

// A dot that lit or went dark, and when, in the board's time.
struct DotChange
{
    QPoint cell;
    qint64 at = 0;
};

// A sign's dots as the board works them out after each change, row by row
// over the sign's dot grid. A look, a sound or an output reads them from
// here; none of them works the dots out again.
struct DotFrame
{
    QSize grid; // columns x rows
    // What the content (text, logos, bars) lights now, in its colour; 0:
    // unlit. An LED sign shows this.
    std::vector<QRgb> contentDots;
    // What the sign shows: the content's dots, except that a dot keeps its
    // state while a new picture is built and until the wipe's edge reaches
    // it, as a flip-dot sign keeps its discs.
    std::vector<QRgb> shownDots;
    // When each shown dot last lit or went dark; -1: not since the board
    // was made.
    std::vector<qint64> shownSince;
    // The shown dots' changes of the last second, oldest first.
    std::vector<DotChange> recent;
    qint64 lastChange = -1; // of any shown dot; -1: none
    // The sign's power: off, its text and logos are dim and no dot turns.
    bool power = true;

    bool contains(QPoint cell) const
    {
        return cell.x() >= 0 && cell.y() >= 0 && cell.x() < grid.width() &&
               cell.y() < grid.height();
    }
    size_t index(QPoint cell) const { return size_t(cell.y() * grid.width() + cell.x()); }
    QRgb content(QPoint cell) const { return contains(cell) ? contentDots[index(cell)] : 0; }
    QRgb shown(QPoint cell) const { return contains(cell) ? shownDots[index(cell)] : 0; }
    qint64 changedAt(QPoint cell) const { return contains(cell) ? shownSince[index(cell)] : -1; }
    // The shown dots' changes at or after a time (within the last second),
    // oldest first.
    std::span<const DotChange> changesSince(qint64 since) const;
};
