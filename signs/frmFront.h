#pragma once

#include "signs/signview.h"

// The window of the front destination sign, "前牌顯示".
class frmFront : public SignView
{
    Q_OBJECT

public:
    frmFront(SignBoard &board, SignLook look, QWidget *parent = nullptr);
};
