#include "widgets/lookmenu.h"

#include "widgets/settings.h"

#include <QActionGroup>

LookMenu::LookMenu(SignLook current, std::function<void(SignLook)> chosen, QWidget *parent)
    : QMenu(QStringLiteral("顯示效果(&V)"), parent)
{
    setObjectName(QStringLiteral("mnuLook"));
    menuAction()->setObjectName(QStringLiteral("mnuLook"));
    auto *group = new QActionGroup(this);
    for (const LookName &look : LookNames) {
        QAction *action = addAction(QString::fromUtf8(look.caption));
        action->setObjectName(QLatin1String(look.item));
        action->setCheckable(true);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [chosen, which = look.look] { chosen(which); });
    }
    check(current);
}

QAction *LookMenu::item(SignLook look) const
{
    for (const LookName &entry : LookNames) {
        if (entry.look == look)
            return findChild<QAction *>(QLatin1String(entry.item));
    }
    return nullptr;
}

void LookMenu::check(SignLook look)
{
    if (QAction *action = item(look))
        action->setChecked(true);
}
