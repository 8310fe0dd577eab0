// The computer keyboard on the controller: each key of the shown face's
// table presses and releases its zone, exactly as the mouse would.

#include "controller/frmControl.h"
#include "controller/keyzone.h"

#include <QKeyEvent>

#include <utility>

KeyZone *frmControl::zoneForKey(int key) const
{
    if (currentFace == ControllerFace::Deric) {
        switch (key) {
        case Qt::Key_Up:
            return imgUpAr;
        case Qt::Key_Left:
            return imgLeftAr;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return imgFE[0];
        case Qt::Key_Backspace:
            return imgF[0];
        default:
            return nullptr;
        }
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return imgBtn[size_t(key - Qt::Key_0)];
    switch (key) {
    case Qt::Key_Up:
        return imgUp;
    case Qt::Key_Down:
        return imgDown;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return imgEnt;
    case Qt::Key_Backspace:
        return imgNo;
    case Qt::Key_D:
        return imgD;
    case Qt::Key_X:
        return imgDest[0];
    case Qt::Key_Y:
        return imgDest[1];
    case Qt::Key_N:
        return imgN;
    case Qt::Key_P:
        return cmdOnOff;
    default:
        return nullptr;
    }
}

void frmControl::setKeyboardHints()
{
    const auto hint = [](KeyZone *zone, const QString &key) {
        zone->setToolTip(QStringLiteral("鍵盤 Keyboard: ") + key);
    };
    for (int n = 0; n < 10; ++n)
        hint(imgBtn[size_t(n)], QString::number(n));
    hint(imgUp, QStringLiteral("↑"));
    hint(imgDown, QStringLiteral("↓"));
    hint(imgEnt, QStringLiteral("Enter"));
    hint(imgNo, QStringLiteral("Backspace"));
    hint(imgD, QStringLiteral("D"));
    hint(imgDest[0], QStringLiteral("X"));
    hint(imgDest[1], QStringLiteral("Y"));
    hint(imgN, QStringLiteral("N"));
    hint(cmdOnOff, QStringLiteral("P"));
    hint(imgUpAr, QStringLiteral("↑"));
    hint(imgLeftAr, QStringLiteral("←"));
    for (KeyZone *zone : imgFE)
        hint(zone, QStringLiteral("Enter"));
    for (KeyZone *zone : imgF)
        hint(zone, QStringLiteral("Backspace"));
}

bool frmControl::keyboardKey(QKeyEvent *event)
{
    // Keys with Ctrl, Alt or Meta belong to the menus and the desktop.
    const Qt::KeyboardModifiers free = Qt::ShiftModifier | Qt::KeypadModifier;
    if (event->modifiers() & ~free)
        return false;
    KeyZone *zone = zoneForKey(event->key());
    if (!zone)
        return false;
    // The desktop repeats a held key; the zone is held once, and the step
    // key repeats by its own timer.
    if (event->isAutoRepeat())
        return true;
    if (event->type() == QEvent::KeyPress) {
        // A key pressed before the last one is let go still counts: fast
        // typists overlap their keys.
        if (keyboardZone && keyboardZone != zone)
            std::exchange(keyboardZone, nullptr)->releaseByKey();
        if (zone->pressByKey())
            keyboardZone = zone;
    } else if (event->type() == QEvent::KeyRelease && keyboardZone == zone) {
        keyboardZone = nullptr;
        zone->releaseByKey();
    }
    return true;
}

void frmControl::releaseKeyboard()
{
    if (KeyZone *zone = keyboardZone) {
        keyboardZone = nullptr;
        zone->cancel();
    }
}

void frmControl::keyPressEvent(QKeyEvent *event)
{
    if (!keyboardKey(event))
        QWidget::keyPressEvent(event);
}

void frmControl::keyReleaseEvent(QKeyEvent *event)
{
    if (!keyboardKey(event))
        QWidget::keyReleaseEvent(event);
}

void frmControl::focusOutEvent(QFocusEvent *event)
{
    releaseKeyboard();
    QWidget::focusOutEvent(event);
}
