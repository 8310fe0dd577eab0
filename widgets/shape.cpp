/*
 * Paints a rectangle that mouse events pass through; each setter stores a colour and schedules a
 * repaint, and painting fills, then outlines, skipping invalid colours.
 */
#include "widgets/shape.h"

#include <QPainter>

Shape::Shape(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::setFill(const QColor &colour)
{
    fillColour = colour;
    update();
}

void Shape::setBorder(const QColor &colour)
{
    borderColour = colour;
    update();
}

void Shape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = rect();
    if (fillColour.isValid())
        painter.fillRect(area, fillColour);
    if (borderColour.isValid() && area.width() > 0 && area.height() > 0) {
        painter.setPen(borderColour);
        // Shrunk by one so the one-pixel pen stays inside: a 10x10 widget outlines pixels 0 to 9.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }
}
