#include "app/entry.h"

#include "app/commandline.h"
#include "app/displaycheck.h"
#include "app/frmMDI.h"
#include "app/frmOption.h"
#include "app/remoteserver.h"
#include "app/rendercommand.h"
#include "app/runmode.h"
#include "app/savertarget.h"
#include "app/screensaver.h"
#include "app/singleinstance.h"
#include "widgets/apptitle.h"
#include "widgets/fonts.h"
#include "widgets/settings.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <optional>

std::unique_ptr<QMessageBox> makeNoPasswordBox()
{
    return std::make_unique<QMessageBox>(QMessageBox::Warning, applicationTitle(),
                                         QStringLiteral("本螢幕保護模式不設密碼設定！"),
                                         QMessageBox::Ok);
}

namespace {

// Says why no window can open, if none can, in one line.
bool canOpenWindows(const QStringList &args)
{
    const QString missing = missingDisplay(args);
    if (missing.isEmpty())
        return true;
    std::fprintf(stderr, "lumivane: %s\n", qPrintable(missing));
    return false;
}

} // namespace

int runLumivane(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    // Run by XScreenSaver: the display drawn into its window, with no lock
    // (it may run beside the simulator, or twice for a preview).
    const SaverTarget target = saverTarget(args, qgetenv("XSCREENSAVER_WINDOW"));
    if (target.kind == SaverTarget::Kind::Invalid) {
        std::fprintf(stderr, "lumivane: %s\n", qPrintable(target.error));
        return 2;
    }
    if (target.kind != SaverTarget::Kind::None) {
        if (!canOpenWindows(args))
            return 1;
        QCoreApplication::setApplicationName(QStringLiteral("lumivane"));
        std::optional<WindowSystemStart> starting(std::in_place);
        QApplication app(argc, argv);
        starting.reset();
        registerFontSubstitutes();
        Settings settings;
        ScreenSaver saver(settings, QCoreApplication::applicationDirPath());
        if (!saver.start())
            return 1;
        const unsigned long window =
            target.kind == SaverTarget::Kind::Root ? ScreenSaver::rootWindow() : target.window;
        QString error;
        if (!saver.embedInto(window, &error)) {
            std::fprintf(stderr, "lumivane: %s\n", qPrintable(error));
            return 1;
        }
        saver.show();
        return app.exec();
    }

    const RunMode mode = chooseRunMode(argumentText(args));
    CommandLine commandLine;
    if (mode == RunMode::Normal) {
        commandLine = parseCommandLine(args);
        if (commandLine.action == CommandLine::Action::ShowHelp) {
            std::fputs(qPrintable(usageText()), stdout);
            return 0;
        }
        if (commandLine.action == CommandLine::Action::ShowVersion) {
            std::fputs(qPrintable(versionText()), stdout);
            return 0;
        }
        if (commandLine.action == CommandLine::Action::Fail) {
            std::fprintf(stderr, "lumivane: %s\n", qPrintable(commandLine.error));
            return commandLine.failStatus;
        }
        if (commandLine.action == CommandLine::Action::Render) {
            // No window and no lock: a render may run beside the simulator,
            // on a machine without a display.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            QCoreApplication::setApplicationName(QStringLiteral("lumivane"));
            QApplication app(argc, argv);
            registerFontSubstitutes();
            Settings settings;
            return runRender(commandLine.render, settings, QCoreApplication::applicationDirPath());
        }
    }

    // The lock records the program name so a reused process id of another
    // program does not count as a running copy.
    QCoreApplication::setApplicationName(QStringLiteral("lumivane"));
    RemoteRequest &request = commandLine.remote;
    if (!request.file.isEmpty())
        request.file = QFileInfo(request.file).absoluteFilePath();
    const bool asked = !request.file.isEmpty() || !request.code.isEmpty();
    const SingleInstance instance;
    if (instance.state() == SingleInstance::State::HeldByAnother) {
        // The running copy carries the request out; this one ends.
        if (!asked || mode != RunMode::Normal)
            return 0;
        QCoreApplication client(argc, argv);
        QString error;
        if (sendRemoteRequest(RemoteServer::defaultPath(), request, &error))
            return 0;
        std::fprintf(stderr, "lumivane: %s\n", qPrintable(error));
        return 1;
    }
    if (instance.state() == SingleInstance::State::Unavailable)
        std::fprintf(stderr, "lumivane: cannot create %s; not checking for another copy\n",
                     qPrintable(instance.lockPath()));
    if (mode == RunMode::Preview)
        return 0;
    for (const QString &warning : commandLine.warnings)
        std::fprintf(stderr, "lumivane: %s\n", qPrintable(warning));

    // The signs repaint a few pixels sixty times a second; on X such small
    // updates cost far less sent as plain images than through shared
    // memory, which waits for the server's reply to every one.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    if (!canOpenWindows(args))
        return 1;
    std::optional<WindowSystemStart> starting(std::in_place);
    QApplication app(argc, argv);
    starting.reset();
    registerFontSubstitutes();

    if (mode == RunMode::SetPassword) {
        makeNoPasswordBox()->exec();
        return 0;
    }

    Settings settings;
    if (mode == RunMode::Configure) {
        frmOption options(settings);
        QObject::connect(&options, &frmOption::storeFailed, &options,
                         [&options](const QString &why) {
                             QMessageBox::warning(&options, options.windowTitle(),
                                                  QStringLiteral("設定無法儲存（%1）。").arg(why));
                         });
        options.load();
        return app.exec();
    }
    if (mode == RunMode::ScreenSaver) {
        ScreenSaver saver(settings, QCoreApplication::applicationDirPath());
        if (!saver.start())
            return 1;
        // The whole screen, whether or not a window manager handles the
        // full-screen request.
        saver.setGeometry(saver.screen()->geometry());
        saver.showFullScreen();
        saver.activateWindow();
        return app.exec();
    }

    frmMDI frame(settings, QCoreApplication::applicationDirPath(), {commandLine.logFile, {}});
    if (asked)
        frame.setStartRequest(request);
    RemoteServer remote([&frame](const RemoteRequest &r) { return frame.carryOut(r); });
    QObject::connect(&remote, &RemoteServer::refused, &frame, [&frame](const QString &why) {
        frame.watcherLine(QStringLiteral("Remote request refused: ") + why);
    });
    if (!frame.startUp())
        return 0; // closed while it started
    // Requests are taken once the simulator stands.
    if (instance.state() == SingleInstance::State::Acquired) {
        QString error;
        if (!remote.listen(RemoteServer::defaultPath(), &error))
            std::fprintf(stderr, "lumivane: no remote control: %s\n", qPrintable(error));
    }
    if (commandLine.quitAfterStart) {
        QTimer::singleShot(0, &frame, [&frame] {
            frame.repaint();
            QCoreApplication::quit();
        });
    }
    return app.exec();
}
