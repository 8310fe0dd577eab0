#include "app/commandline.h"

CommandLine parseCommandLine(const QStringList &argumentsAfterProgram)
{
    CommandLine result;
    const QStringList &args = argumentsAfterProgram;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (!arg.startsWith(u"--"))
            continue; // screen-saver switches and anything else: the run mode decides
        if (arg == u"--help") {
            result.action = CommandLine::Action::ShowHelp;
            return result;
        }
        if (arg == u"--version") {
            result.action = CommandLine::Action::ShowVersion;
            return result;
        }
        if (arg == u"--quit-after-start") {
            result.quitAfterStart = true;
            continue;
        }
        if (arg == u"--log" || arg.startsWith(u"--log=")) {
            QString file;
            if (arg != u"--log")
                file = arg.mid(6);
            else if (i + 1 < args.size())
                file = args[++i];
            if (file.isEmpty()) {
                result.warnings << QStringLiteral("--log needs a file name; no log is written");
                continue;
            }
            result.logFile = file;
            continue;
        }
        result.warnings << QStringLiteral("unknown option %1 ignored").arg(arg);
    }
    return result;
}

QString usageText()
{
    return QStringLiteral("Usage: lumivane [--log FILE] [/S | /C | /P | /A]\n"
                          "Bus destination sign simulator.\n"
                          "\n"
                          "  --log FILE   also write every debug watcher line to FILE (UTF-8)\n"
                          "  --quit-after-start\n"
                          "               start, draw the first frame and exit (for timing)\n"
                          "  --help       show this help and exit\n"
                          "  --version    show the version and exit\n"
                          "  /S           screen-saver display\n"
                          "  /C           screen-saver settings\n"
                          "  /P           preview: exit at once\n"
                          "  /A           password setting (there is none)\n");
}

QString versionText()
{
    return QStringLiteral("lumivane " LUMIVANE_VERSION "\n");
}
