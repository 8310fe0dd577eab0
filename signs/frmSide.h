#pragma once

#include <QWidget>

class DotGrid;
class QLabel;
class Settings;
class Shape;

// The side sign: the route number alone, behind the same dot grid.
class frmSide : public QWidget
{
    Q_OBJECT

public:
    explicit frmSide(Settings &settings, QWidget *parent = nullptr);

    Shape *picLayer = nullptr; // a clipping layer; its width is the side wipe
    QLabel *lblNo = nullptr;
    Shape *shpLine = nullptr;
    Shape *shpLine2 = nullptr;
    DotGrid *imgGrid = nullptr;
};
