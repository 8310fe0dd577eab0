#pragma once

#include "signs/signview.h"

// The window of the side sign, "側牌顯示".
class frmSide : public SignView
{
    Q_OBJECT

public:
    frmSide(SignBoard &board, SignLook look, QWidget *parent = nullptr);
};
