/*
 * Builds the front sign's window on the shared board and sets its name and title.
 */
#include "signs/frmFront.h"

frmFront::frmFront(SignBoard &board, SignLook look, QWidget *parent)
    : SignView(board, SignId::Front, look, parent)
{
    setObjectName(QStringLiteral("frmFront"));
    setWindowTitle(QStringLiteral("前牌顯示"));
}
