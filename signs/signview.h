#pragma once

#include "signs/signboard.h"

#include <QPointer>
#include <QWidget>

class SignDrawing;
enum class SignLook;

// A window onto one sign of the board: it draws the sign as it stands
// through the chosen look, and again where the board reports a change.
class SignView : public QWidget
{
    Q_OBJECT

public:
    SignView(SignBoard &board, SignId sign, SignLook look, QWidget *parent = nullptr);
    ~SignView() override;

    void setLook(SignLook look);
    SignLook look() const;
    SignId sign() const;
    SignBoard &board() const { return *signs; }
    // Drops whatever the look kept: the next paint draws the sign anew.
    void forget();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<SignBoard> signs;
    SignDrawing *drawing;
};
