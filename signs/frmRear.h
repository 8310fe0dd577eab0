#pragma once

#include "signs/signview.h"

// The window of the rear sign, "後牌顯示": the route number again, at the
// back of the bus, shown or hidden from the 系統 menu.
class frmRear : public SignView
{
    Q_OBJECT

public:
    frmRear(SignBoard &board, SignLook look, QWidget *parent = nullptr);
};
