/*
 * Helpers shared by the dialogs: fix a window's size from twips on a white background, build the
 * Tahoma font sized through fontPixels, and centre a window on the primary screen.
 */
#include "widgets/dialogframe.h"

#include "widgets/units.h"

#include <QGuiApplication>
#include <QScreen>

void setWhiteFixedSize(QWidget *window, int widthTwips, int heightTwips)
{
    window->setFixedSize(px(widthTwips), px(heightTwips));
    // Without auto-fill the white Window colour would not be painted.
    window->setAutoFillBackground(true);
    QPalette white = window->palette();
    white.setColor(QPalette::Window, Qt::white);
    window->setPalette(white);
}

QFont tahomaFont(bool bold)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(fontPixels(9));
    font.setBold(bold);
    return font;
}

void centreOnScreen(QWidget *window)
{
    // With no primary screen the window stays where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}
