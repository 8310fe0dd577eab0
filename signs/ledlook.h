#pragma once

#include "signs/signlook.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPixmap>

#include <vector>

// The LED look: every dot of the module a round LED. A dot is lit when the
// layers' content (text, logos, bars) covers enough of its 2 x 2 pixel cell,
// so a stroke one pixel wide still lights its dots; unlit dots are drawn
// dim, as on a real module. The cells line up with the dot grid of the
// classic look: cell (i, j) holds the layer pixel (2i, 2j), the one the grid
// lets through.
class LedPainter : public SignPainter
{
public:
    static constexpr int Cell = 2;        // pixels per dot and axis
    static constexpr int Supersample = 4; // samples per pixel and axis
    // The share of a cell the content must cover to light it: low enough
    // that a one-pixel stroke lights the cells it crosses, even when it
    // falls across two of them.
    static constexpr double LitCoverage = 0.2;

    void paint(QPainter &painter, const SignScene &scene, const QRect &area) override;
    int reach() const override { return 4; }
    void forget() override { measured.clear(); }

    // Which cells of the given cell rectangle (counted from the module's
    // first layer) are lit, and in what colour (invalid: unlit).
    QList<QColor> litCells(const SignScene &scene, const QRect &cells);

private:
    const std::vector<QRgb> &measure(const SceneLayer &layer, const SignScene &scene, size_t key);
    const QPixmap &sprite(QRgb colour, qreal scale);

    // What a layer's content (all but its bars) lights in every cell of the
    // module, by content: measured once while it stays the same, as a wipe
    // only uncovers more of it. 0: unlit.
    QHash<size_t, std::vector<QRgb>> measured;
    QHash<quint64, QPixmap> sprites;
};

// The cells across and down of a sign's dot module.
QSize dotGrid(const SignScene &scene);
