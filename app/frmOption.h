#pragma once

#include <QDialog>

#include <array>

class LabelButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class Settings;

// The options dialog: the sign animation speed and the side sign's font.
// OK stores both; the signs, where there are any, follow the stored values.
class frmOption : public QDialog
{
    Q_OBJECT

public:
    explicit frmOption(Settings &settings, QWidget *parent = nullptr);

    // Fills the dialog from the settings and the side sign, showing it
    // before the (possibly long) font list is read.
    void load();

    // OK: store and close. False when the settings could not be stored;
    // storeFailed then says why, and the values still apply to this run.
    bool confirm();

    static constexpr int Windows9xSpeed = 300;
    static constexpr int Windows2000Speed = 75;

    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    std::array<QLabel *, 8> lbl{}; // 0, 1, 2, 3 and 7 are used
    QComboBox *cobDefault = nullptr;
    QLineEdit *txtSpeed = nullptr;
    QScrollBar *hsrSpeed = nullptr;
    QComboBox *cobFont = nullptr;
    LabelButton *lblOK = nullptr;
    LabelButton *lblCancel = nullptr;

Q_SIGNALS:
    void storeFailed(const QString &why);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void speedChanged(int value);
    void presetPicked(int position);
    QString currentFace() const;

    Settings &settings;
};
