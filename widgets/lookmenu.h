#pragma once

#include <QMenu>

#include <functional>

enum class DotMode;
enum class SignLook;

// The "顯示效果(&V)" submenu (mnuLook): one exclusive item for every look,
// the current one checked, and after a separator the real-sign dots item
// (mnuRealDots), checked while real dots are chosen. Choosing a look calls
// lookChosen, toggling the dots item dotsChosen; the menu follows a look or
// a choice of dots made elsewhere through check() and checkDots().
//
// The classic look has no real dots: while it is checked the dots item is
// greyed out but keeps its check, since the choice still stands for the
// LED and flip-dot looks and comes back with them.
class LookMenu : public QMenu
{
    Q_OBJECT

public:
    LookMenu(SignLook current, std::function<void(SignLook)> lookChosen, DotMode dots,
             std::function<void(DotMode)> dotsChosen, QWidget *parent = nullptr);

    void check(SignLook look);
    void checkDots(DotMode dots);
    QAction *item(SignLook look) const;
    QAction *realDotsItem() const { return mnuRealDots; }

private:
    QAction *mnuRealDots = nullptr;
};
