/*
 * A clickable key widget drawn over the face picture: the mouse and the keyboard calls both pass
 * through setDown, which repaints, and then emit pressed, released and clicked. The down flag is
 * the shared state; each entry point checks it, so a zone is never pressed twice or released
 * twice. Disabling or hiding the zone calls cancel.
 */
#include "controller/keyzone.h"

#include <QMouseEvent>
#include <QPainter>

KeyZone::KeyZone(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void KeyZone::setDown(bool value)
{
    down = value;
    update();
}

bool KeyZone::pressByKey()
{
    // A zone already held by the mouse refuses the key press; the false result keeps the keyboard
    // from recording it.
    if (down || !isEnabled() || !isVisible())
        return false;
    setDown(true);
    Q_EMIT pressed();
    return true;
}

void KeyZone::releaseByKey()
{
    if (!down)
        return;
    setDown(false);
    Q_EMIT released();
    Q_EMIT clicked();
}

void KeyZone::cancel()
{
    if (!down)
        return;
    setDown(false);
    Q_EMIT released();
}

void KeyZone::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || down)
        return;
    setDown(true);
    Q_EMIT pressed();
}

void KeyZone::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !down)
        return;
    setDown(false);
    Q_EMIT released();
    // Releasing the mouse outside the zone lets it go without a click.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

// The key face under the zone darkens while it is held.
void KeyZone::paintEvent(QPaintEvent *)
{
    if (!down)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 90));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
}

void KeyZone::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        cancel();
    QWidget::changeEvent(event);
}

void KeyZone::hideEvent(QHideEvent *event)
{
    cancel();
    QWidget::hideEvent(event);
}
