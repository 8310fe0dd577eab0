#pragma once

#include <QMenu>

#include <functional>

enum class SignLook;

// The "顯示效果(&V)" submenu (mnuLook): one exclusive item for every look,
// the current one checked. Choosing one calls chosen; the menu follows a
// look set elsewhere through check().
class LookMenu : public QMenu
{
    Q_OBJECT

public:
    LookMenu(SignLook current, std::function<void(SignLook)> chosen, QWidget *parent = nullptr);

    void check(SignLook look);
    QAction *item(SignLook look) const;
};
