#include "controller/keyzone.h"

#include <QMouseEvent>

KeyZone::KeyZone(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void KeyZone::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    down = true;
    Q_EMIT pressed();
}

void KeyZone::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !down)
        return;
    down = false;
    Q_EMIT released();
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
