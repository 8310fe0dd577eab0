#pragma once

#include <QMdiSubWindow>

// The frame that holds a window inside the main frame: showing, hiding and
// placing act on it, not on the window's contents.
inline QWidget *frameOf(QWidget *window)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    return sub ? static_cast<QWidget *>(sub) : window;
}
