/*
 * Builds the look submenu from LookNames: one checkable action per look in an exclusive
 * QActionGroup, each named after its entry's item so item() can find it again by object name. A
 * look action runs check before lookChosen, so the dots item's enabled state follows the new look;
 * the dots item passes Real when checked and Fine when not.
 */
#include "widgets/lookmenu.h"

#include "widgets/settings.h"

#include <QActionGroup>

LookMenu::LookMenu(SignLook current, std::function<void(SignLook)> lookChosen, DotMode dots,
                   std::function<void(DotMode)> dotsChosen, QWidget *parent)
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
        // The look is captured by value; the loop's entry reference would not outlive the loop.
        connect(action, &QAction::triggered, this, [this, lookChosen, which = look.look] {
            check(which);
            lookChosen(which);
        });
    }
    addSeparator();
    mnuRealDots = addAction(QStringLiteral("實車點陣(&R)"));
    mnuRealDots->setObjectName(QStringLiteral("mnuRealDots"));
    mnuRealDots->setCheckable(true);
    connect(mnuRealDots, &QAction::triggered, this,
            [dotsChosen](bool real) { dotsChosen(real ? DotMode::Real : DotMode::Fine); });
    // Both calls come after mnuRealDots exists, since check dereferences it to set its enabled
    // state.
    checkDots(dots);
    check(current);
}

QAction *LookMenu::item(SignLook look) const
{
    for (const LookName &entry : LookNames) {
        if (entry.look == look)
            return findChild<QAction *>(QLatin1String(entry.item));
    }
    // A look with no entry has no item, so check then only updates the dots item.
    return nullptr;
}

void LookMenu::check(SignLook look)
{
    if (QAction *action = item(look))
        action->setChecked(true);
    mnuRealDots->setEnabled(look != SignLook::Classic);
}

void LookMenu::checkDots(DotMode dots)
{
    mnuRealDots->setChecked(dots == DotMode::Real);
}
