/*
 * Paints the grid tile repeated over a widget sized from the tile counts; mouse events pass
 * through to the sign beneath.
 */
#include "widgets/dotgrid.h"

#include "widgets/art.h"

#include <QPaintEvent>
#include <QPainter>

DotGrid::DotGrid(int columns, int rows, QWidget *parent) : QWidget(parent), tile(art::gridTile())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(columns * TileSize, rows * TileSize);
}

void DotGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Example: a repaint starting at x 40 begins at tile pixel 8, matching the tiles already
    // drawn.
    const QRect area = event->rect();
    // Tiles start at the widget's origin whatever part is repainted.
    painter.drawTiledPixmap(area, tile, QPoint(area.x() % TileSize, area.y() % TileSize));
}
