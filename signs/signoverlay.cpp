#include "signs/signoverlay.h"

#include <QEvent>

SignOverlay::SignOverlay(QWidget *sign) : QWidget(sign)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    watchWindow();
}

void SignOverlay::watchWindow()
{
    QWidget *now = QWidget::window();
    if (now == window)
        return;
    if (window)
        window->removeEventFilter(this);
    window = now;
    window->installEventFilter(this);
    seen = partStates(*parentWidget());
}

bool SignOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // Posted to the window whenever any widget in it asks to be repainted,
    // and taken before the window paints: a repaint asked for here is done
    // in the same pass.
    if (watched == window && event->type() == QEvent::UpdateRequest)
        compareParts();
    return false;
}

void SignOverlay::compareParts()
{
    // Hidden, it draws nothing; shown again, it is repainted whole.
    if (!isVisible()) {
        seen.clear();
        return;
    }
    QList<PartState> now = partStates(*parentWidget());
    const QRegion changed = changedArea(seen, now, Margin).translated(-pos()) & rect();
    seen = std::move(now);
    if (!changed.isEmpty())
        update(changed);
}
