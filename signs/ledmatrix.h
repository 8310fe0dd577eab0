#pragma once

#include "signs/signoverlay.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointer>

#include <vector>

class QLabel;
class QPainter;

// The LED look of a sign: laid over the sign's picture layers, it draws every
// dot of the module as a round LED. A dot is lit when the layers' content
// (text, logos, bars) covers enough of its 2 x 2 pixel cell, so a stroke one
// pixel wide still lights its dots; unlit dots are drawn dim, as on a real
// module. The cells line up with the dot grid of the classic look: cell
// (i, j) holds the layer pixel (2i, 2j), the one the grid lets through.
class LedMatrix : public SignOverlay
{
    Q_OBJECT

public:
    // layers: the sign's picture layers, bottom to top, all with the same
    // origin; the matrix covers module (in the sign's coordinates).
    LedMatrix(const QList<QWidget *> &layers, const QRect &module, QWidget *sign);

    static constexpr int Supersample = 4; // samples per pixel and axis
    // The share of a cell the content must cover to light it: low enough
    // that a one-pixel stroke lights the cells it crosses, even when it
    // falls across two of them.
    static constexpr double LitCoverage = 0.2;

    // Which cells of the given cell rectangle are lit, and in what colour
    // (invalid: unlit), as the content of the layers stands now.
    QList<QColor> litCells(const QRect &cells) const;
    // Drops what was measured: the next paint measures the layers anew.
    void forget() { measured.clear(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect cellsOf(const QWidget &layer) const;
    void measure(int layer) const;
    static void drawMagnified(QPainter &painter, QWidget &part, QPoint at);
    static void drawTextGlyphs(QPainter &painter, const QLabel &label, const QRect &area);
    void addBars(int layer, const QRect &cells, QList<QColor> &lit, const QList<int> &owner) const;
    const QPixmap &sprite(QRgb colour, qreal scale);

    QList<QPointer<QWidget>> layers;
    QPoint origin; // the layers' origin in the matrix's coordinates
    QSize grid;    // cells across and down
    // What layers' content (all but their bars) lights in every cell of the
    // matrix, by content: measured once while it stays the same, as a wipe
    // only uncovers more of it. 0: unlit.
    mutable QHash<size_t, std::vector<QRgb>> measured;
    QHash<quint64, QPixmap> sprites;
};
