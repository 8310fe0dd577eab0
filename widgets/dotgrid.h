#pragma once

#include <QPixmap>
#include <QWidget>

// The dot grid over a sign layer: the 32 x 32 tile repeated over the whole
// widget. The tile is black but for one transparent pixel in every 2 x 2
// block, so lit text shows only through those dots. It is drawn in logical
// pixels without smoothing: on a high-density screen each dot grows with
// the sign instead of the grid turning finer.
class DotGrid : public QWidget
{
    Q_OBJECT

public:
    // columns x rows tiles of 32 x 32 pixels.
    DotGrid(int columns, int rows, QWidget *parent = nullptr);

    static constexpr int TileSize = 32;
    static constexpr int TileTwips = 480;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap tile;
};
