#pragma once

#include <QWidget>

class DotGrid;
class LedMatrix;
class QLabel;
class Settings;
class Shape;
struct SignPicture;
enum class SettingKey;
enum class SignLook;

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
    // The front sign sets the look of both.
    void setLook(SignLook look);

private:
    friend class frmFront;
    void settingChanged(SettingKey key, const QString &value);

    Shape *picLayer = nullptr; // a clipping layer; its width is the side wipe
    QLabel *lblNo = nullptr;
    Shape *shpLine = nullptr;
    Shape *shpLine2 = nullptr;
    DotGrid *imgGrid = nullptr;
    LedMatrix *led = nullptr; // made when first asked for
};
