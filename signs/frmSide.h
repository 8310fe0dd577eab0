#pragma once

#include <QWidget>

class DotGrid;
class QLabel;
class Settings;
class Shape;
struct SignPicture;
enum class SettingKey;

// The side sign: the route number alone, behind the same dot grid. It has
// no animation of its own: the front sign's timer sweeps its bars and wipes
// its picture in.
class frmSide : public QWidget
{
    Q_OBJECT

public:
    explicit frmSide(Settings &settings, QWidget *parent = nullptr);

    // The picture's route number, whatever the layout, fully covered until
    // the wipe reveals it.
    void applyPicture(const SignPicture &picture);
    void showNumber();

private:
    friend class frmFront;
    void settingChanged(SettingKey key, const QString &value);

    Shape *picLayer = nullptr; // a clipping layer; its width is the side wipe
    QLabel *lblNo = nullptr;
    Shape *shpLine = nullptr;
    Shape *shpLine2 = nullptr;
    DotGrid *imgGrid = nullptr;
};
