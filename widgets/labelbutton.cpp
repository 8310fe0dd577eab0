/*
 * Builds a label-shaped button over a separate rectangle placed on the parent. Press and release
 * set the down flag and the shared look together, so fill and text colours always change as one;
 * clicked follows only a left release inside the label after a press on it.
 */
#include "widgets/labelbutton.h"

#include "widgets/shape.h"
#include "widgets/units.h"

#include <QMouseEvent>

LabelButton::LabelButton(const QString &caption, const QString &labelName, const QString &shapeName,
                         const QRect &labelTwips, QWidget *parent)
    : QLabel(caption, parent)
{
    // stackUnder needs a sibling, so the rectangle is parented to the label's parent, not the
    // label.
    rectangle = new ::Shape(parent);
    rectangle->setObjectName(shapeName);
    rectangle->setBorder(QColor(128, 128, 128));
    // Example: a label at y 300 gets a rectangle from y 225, 315 twips high.
    rectangle->setGeometry(twipRect(labelTwips.x(), labelTwips.y() - 75, labelTwips.width(), 315));
    rectangle->stackUnder(this);

    setObjectName(labelName);
    setAlignment(Qt::AlignCenter);
    setGeometry(twipRect(labelTwips.x(), labelTwips.y(), labelTwips.width(), labelTwips.height()));
    setCursor(Qt::PointingHandCursor);
    setLook(false);
}

void LabelButton::setLook(bool pressed)
{
    rectangle->setFill(pressed ? QColor(128, 128, 128) : QColor(Qt::white));
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, pressed ? Qt::white : Qt::black);
    setPalette(colours);
}

// Any mouse button presses the button; where it is pressed does not matter.
void LabelButton::mousePressEvent(QMouseEvent *)
{
    down = true;
    setLook(true);
}

void LabelButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Read before clearing, so a release with no press on this label emits nothing.
    const bool wasDown = down;
    down = false;
    setLook(false);
    // The look answers any button; the action, a click of the left one.
    if (wasDown && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
