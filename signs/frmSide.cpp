/*
 * Builds the side sign's window on the shared board and sets its name and title.
 */
#include "signs/frmSide.h"

frmSide::frmSide(SignBoard &board, SignLook look, QWidget *parent)
    : SignView(board, SignId::Side, look, parent)
{
    setObjectName(QStringLiteral("frmSide"));
    setWindowTitle(QStringLiteral("側牌顯示"));
}
