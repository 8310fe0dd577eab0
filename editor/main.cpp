/*
 * The arguments are parsed into one command, and each kind of command is handled here. A failure
 * prints its error and ends with status 2, while help and version print and end with 0. The check
 * and import modes run without a window, on the offscreen platform, and their status becomes the
 * exit code. Otherwise the editor window opens the named file, or the simulator's data file when
 * no file is named, and runs the event loop.
 */
#include "editor/commandline.h"
#include "editor/frmEditor.h"
#include "signs/realdots.h"
#include "signs/textwidth.h"
#include "widgets/fonts.h"
#include "widgets/settings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

void print(std::FILE *stream, const QString &text)
{
    // This uses the local 8-bit encoding, the same one main reads the arguments with; fwrite adds
    // no newline and converts nothing.
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// Qt's notes about the offscreen platform's surroundings are no business of
// a command-line user; real warnings still go out.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// The modes without a window still measure texts with the sign's fonts:
// they need a GUI application, on no screen.
int runWithoutWindow(int argc, char **argv, const EditorCommand &command)
{
    // This must be set before the QGuiApplication is made, because the platform plugin is chosen
    // when the application starts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietHandler);
    QGuiApplication app(argc, argv);
    registerFontSubstitutes();
    QString out;
    QString err;
    // Check writes its report to out and its problems to err, while import writes only to err;
    // both are printed whatever the status.
    const int status = command.action == EditorCommand::Action::Check
                           ? runCheck(command.files, signTextWidth, &out, &err,
                                      command.dots == DotMode::Real ? realDotCheck() : DotCuts{})
                           : runImport(command, signTextWidth, &err);
    print(stdout, out);
    print(stderr, err);
    return status;
}

// The file the simulator uses: its data file, in its directory.
QString simulatorFile(const Settings &settings)
{
    QString directory = settings.value(SettingKey::Directory);
    // With no directory set, the editor's own directory is used.
    if (directory.isEmpty())
        directory = QCoreApplication::applicationDirPath();
    return QDir(directory).filePath(settings.value(SettingKey::LastFile));
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    // argv[0] is the program's name, so it is skipped.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const EditorCommand command = parseEditorCommand(args);
    switch (command.action) {
    case EditorCommand::Action::Fail:
        print(stderr, QStringLiteral("editor: %1\nTry \"editor --help\".\n").arg(command.error));
        return 2;
    case EditorCommand::Action::Help:
        print(stdout, editorUsage());
        return 0;
    case EditorCommand::Action::Version:
        print(stdout,
              QStringLiteral("editor (Lumivane) %1\n").arg(QLatin1String(LUMIVANE_VERSION)));
        return 0;
    case EditorCommand::Action::Check:
    case EditorCommand::Action::Import:
        return runWithoutWindow(argc, argv, command);
    case EditorCommand::Action::Window:
        break;
    }

    QCoreApplication::setApplicationName(QStringLiteral("lumivane-editor"));
    QApplication app(argc, argv);
    registerFontSubstitutes();
    Settings settings;
    frmEditor window(settings);
    // A file named on the command line is made absolute first.
    window.openFile(command.file.isEmpty() ? simulatorFile(settings)
                                           : QFileInfo(command.file).absoluteFilePath());
    window.show();
    return app.exec();
}
