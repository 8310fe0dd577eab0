#pragma once

#include "signs/signscene.h"

#include <QColor>
#include <QHash>
#include <QList>

#include <vector>

// The field of dots a sign's state lights: a dot is lit when the layers'
// content (text, logos, bars) covers enough of its 2 x 2 pixel cell, so a
// stroke one pixel wide still lights its dots. Each cell shows the topmost
// shown layer that covers its dot, as far as that layer is wiped in. The
// cells line up with the dot grid of the classic look: cell (i, j) holds the
// layer pixel (2i, 2j), the one the grid lets through. The looks that draw
// dots draw them from here, and the board stamps the time each dot changed
// from here.
class DotField
{
public:
    static constexpr int Cell = 2;        // pixels per dot and axis
    static constexpr int Supersample = 4; // samples per pixel and axis
    // The share of a cell the content must cover to light it: low enough
    // that a one-pixel stroke lights the cells it crosses, even when it
    // falls across two of them.
    static constexpr double LitCoverage = 0.2;

    // Which cells of the given cell rectangle (counted from the module's
    // first layer) are lit, and in what colour (invalid: unlit).
    QList<QColor> litCells(const SignScene &scene, const QRect &cells);
    // Drops what was measured.
    void forget() { measured.clear(); }

private:
    const std::vector<QRgb> &measure(const SceneLayer &layer, const SignScene &scene, size_t key);

    // What a layer's content (all but its bars) lights in every cell of the
    // module, by content: measured once while it stays the same, as a wipe
    // only uncovers more of it. 0: unlit.
    QHash<size_t, std::vector<QRgb>> measured;
};

// The first layer's place in the module: cells count from there.
QPoint dotOrigin(const SignScene &scene);
// The cells across and down of a sign's dot module.
QSize dotGrid(const SignScene &scene);
