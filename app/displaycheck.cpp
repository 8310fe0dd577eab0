/*
 * Guards start-up against Qt's X platform aborting the process. missingDisplay works out which
 * platform and display Qt would pick and, for X, opens and closes a trial connection.
 * WindowSystemStart swaps in holdBack while it stands. The file-level previousHandler and heldBack
 * are shared by its constructor, holdBack and its destructor.
 */
#include "app/displaycheck.h"

#include <QByteArray>
#include <QDir>
#include <QLibraryInfo>

#include <cstdio>
#include <unistd.h>
#include <utility>

#include <xcb/xcb.h>

namespace {

// The value of a Qt option (-name VALUE, or --name VALUE), if given.
QString qtOption(const QStringList &args, const QString &name)
{
    // Stops one short of the end, since a name in last place has no value after it; the first
    // match wins.
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == u'-' + name || args[i] == QStringLiteral("--") + name)
            return args[i + 1];
    }
    return {};
}

bool hasWaylandPlugin()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/platforms"));
    // Any file in the platforms folder whose name begins like Qt's Wayland plugin counts as having
    // it.
    return !platforms.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

// Messages held back while the platform starts, and the handler before.
QtMessageHandler previousHandler = nullptr;
QList<std::pair<QtMsgType, QString>> heldBack;
QMessageLogContext noContext;

void holdBack(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Every message short of fatal is kept, in order, for the destructor to pass on.
    if (type != QtFatalMsg) {
        heldBack.append({type, message});
        return;
    }
    Q_UNUSED(context);
    // Only the first line of Qt's message goes out, with its white space collapsed.
    std::fprintf(stderr, "lumivane: no display: %s\n",
                 qPrintable(message.section(u'\n', 0, 0).simplified()));
    std::fflush(stderr);
    // _exit ends the process at once, before Qt's fatal handling would abort it, and runs no exit
    // handlers.
    _exit(1);
}

} // namespace

QString missingDisplay(const QStringList &args)
{
    QString platform = qtOption(args, QStringLiteral("platform"));
    if (platform.isEmpty())
        platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // "xcb", or "xcb:option=value"; anything else is not ours to judge.
    if (!platform.isEmpty() && platform != u"xcb" && !platform.startsWith(u"xcb:"))
        return {};
    // Left to itself, Qt tries Wayland first in a Wayland session, when it
    // has the plugin for it.
    if (platform.isEmpty() &&
        (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         qgetenv("XDG_SESSION_TYPE") == "wayland") &&
        hasWaylandPlugin())
        return {};
    QString display = qtOption(args, QStringLiteral("display"));
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("no display: DISPLAY is not set, so no window can open");
    const QByteArray name = display.toLocal8Bit();
    // xcb_connect hands back a connection object even when it fails; failure shows only through
    // xcb_connection_has_error, and the object is disconnected either way.
    xcb_connection_t *connection = xcb_connect(name.constData(), nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed)
        return QStringLiteral("no display: cannot connect to the X display %1, so no window can "
                              "open")
            .arg(display);
    return {};
}

WindowSystemStart::WindowSystemStart()
{
    heldBack.clear();
    previousHandler = qInstallMessageHandler(holdBack);
}

WindowSystemStart::~WindowSystemStart()
{
    qInstallMessageHandler(previousHandler);
    // The handler is restored before the replay and std::exchange empties the list, so anything
    // logged during the replay goes straight to the restored handler.
    const auto held = std::exchange(heldBack, {});
    for (const auto &[type, message] : held) {
        // The held messages kept no context, so they are replayed with an empty one.
        if (previousHandler)
            previousHandler(type, noContext, message);
        else
            qt_message_output(type, noContext, message);
    }
}
