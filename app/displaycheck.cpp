#include "app/displaycheck.h"

#include <QByteArray>

#include <xcb/xcb.h>

QString missingDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // "xcb", or "xcb:option=value"; anything else is not ours to judge.
    if (!platform.isEmpty() && platform != "xcb" && !platform.startsWith("xcb:"))
        return {};
    // Left to itself, Qt may choose Wayland where a Wayland session runs.
    if (platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("no display: DISPLAY is not set, so no window can open");
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed)
        return QStringLiteral("no display: cannot connect to the X display %1, so no window can "
                              "open")
            .arg(QString::fromLocal8Bit(display));
    return {};
}
