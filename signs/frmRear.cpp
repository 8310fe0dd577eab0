/*
 * Builds the rear sign's window on the shared board and sets its name and title.
 */
#include "signs/frmRear.h"

frmRear::frmRear(SignBoard &board, SignLook look, QWidget *parent)
    : SignView(board, SignId::Rear, look, parent)
{
    setObjectName(QStringLiteral("frmRear"));
    setWindowTitle(QStringLiteral("後牌顯示"));
}
