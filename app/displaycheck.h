#pragma once

#include <QString>
#include <QStringList>

// Why a window cannot open, checked before Qt opens its platform: Qt's X
// platform aborts the whole process when it finds no X display. Reads the
// platform and display as Qt does, from the command line's -platform and
// -display first, then from QT_QPA_PLATFORM and DISPLAY. Empty when a
// window can open, or when Qt is to use another platform (offscreen,
// Wayland), which reports for itself.
QString missingDisplay(const QStringList &args);

// While it stands, Qt's start-up messages are held back, and a platform
// that cannot start (a Wayland session without Qt's Wayland plugin, say)
// ends the program with one line and status 1 rather than Qt's abort.
// Made just before the application object, dropped just after it: the
// messages held back then go out as usual.
class WindowSystemStart
{
public:
    WindowSystemStart();
    ~WindowSystemStart();
    WindowSystemStart(const WindowSystemStart &) = delete;
    WindowSystemStart &operator=(const WindowSystemStart &) = delete;
};
