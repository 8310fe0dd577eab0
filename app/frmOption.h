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
class frmFront;
class frmSide;
class frmMDI;

// The options dialog: the sign animation speed and the side sign's font.
// OK stores both and applies them at once to the main frame's signs (none
// when the dialog runs on its own, without a main frame).
class frmOption : public QDialog
{
    Q_OBJECT

public:
    frmOption(Settings &settings, frmMDI *mdi, QWidget *parent = nullptr);

    // Fills the dialog from the settings and the side sign, showing it
    // before the (possibly long) font list is read.
    void load();

    // OK: store, apply, close. False when the settings could not be stored;
    // the user is told so, and the values still apply to this run.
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

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void speedChanged(int value);
    void presetPicked(int position);
    QString currentFace() const;
    frmFront *front() const;
    frmSide *side() const;

    Settings &settings;
    frmMDI *mdi;
};
