#include "widgets/shape.h"

#include "widgets/units.h"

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

void Shape::setTwips(const QRect &twips)
{
    twipGeometry = twips;
    setGeometry(twipRect(twips.x(), twips.y(), qMax(0, twips.width()), qMax(0, twips.height())));
}

void Shape::setTwipWidth(int width)
{
    setTwips({twipGeometry.x(), twipGeometry.y(), width, twipGeometry.height()});
}

void Shape::setTwipHeight(int height)
{
    setTwips({twipGeometry.x(), twipGeometry.y(), twipGeometry.width(), height});
}

void Shape::moveTwips(int left, int top)
{
    setTwips({left, top, twipGeometry.width(), twipGeometry.height()});
}

void Shape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = rect();
    if (fillColour.isValid())
        painter.fillRect(area, fillColour);
    if (borderColour.isValid() && area.width() > 0 && area.height() > 0) {
        painter.setPen(borderColour);
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }
}
