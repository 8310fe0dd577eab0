/*
 * Turns the arguments after the program name into a CommandLine. parseCommandLine walks them once,
 * skips anything without a leading "--", and hands the rest of the list to parseRender as soon as
 * it meets --render. The result carries one Action: ShowHelp, ShowVersion, Render and Fail end the
 * walk, while Run gathers the remote request, log file, quit flag and warnings. Values that go on
 * as a destination code or a data path pass through notOneLine first. usageText and versionText
 * hold the text printed for --help and --version.
 */
#include "app/commandline.h"

#include "signs/signexport.h"

namespace {

// Why a value cannot be taken as one, naming the option and the first
// character at fault; empty when it can.
QString notOneLine(const QString &option, const QString &value)
{
    // When notOneLineIn reports no character, the value is accepted and the message stays empty.
    const std::optional<char32_t> c = notOneLineIn(value);
    if (!c)
        return {};
    // Upper-case hex padded to four digits: a line feed, 10, gives "000A", so the message reads
    // U+000A. rightJustified only pads, so a code point above FFFF keeps all its digits.
    const QString hex = QString::number(uint(*c), 16).toUpper().rightJustified(4, u'0');
    return QStringLiteral("the %1 value holds the control character U+%2; nothing done")
        .arg(option, hex);
}

// The options after "--render CODE": each takes a value, as "--name value"
// or "--name=value"; anything else is an error, since nothing would be
// drawn as asked.
CommandLine parseRender(const QStringList &args, qsizetype i)
{
    CommandLine result;
    result.action = CommandLine::Action::Render;
    // Turns the result into Fail with the reason and returns a copy, so each check can end the
    // parse in one statement; fields already filled stay in that copy.
    const auto fail = [&result](const QString &why) {
        result.action = CommandLine::Action::Fail;
        result.error = why;
        return result;
    };
    if (i >= args.size())
        return fail(QStringLiteral("--render needs a destination code"));
    RenderRequest &request = result.render;
    // The code is the very next argument, taken as it stands even when it begins with "--".
    request.code = args[i++];
    if (const QString why = notOneLine(QStringLiteral("--render"), request.code); !why.isEmpty())
        return fail(why);
    for (; i < args.size(); ++i) {
        QString name = args[i];
        QString value;
        const qsizetype equals = name.indexOf(u'=');
        // Only a "--" option with text before the "=" is split: "--out=a.png" gives name "--out"
        // and value "a.png". Otherwise the next argument is the value whatever it looks like, so
        // "--out --scale" sets out to "--scale".
        if (name.startsWith(u"--") && equals > 0) {
            value = name.mid(equals + 1);
            name = name.left(equals);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return fail(QStringLiteral("%1 needs a value").arg(name));
        }
        if (name == u"--file") {
            request.file = value;
        } else if (name == u"--out") {
            request.out = value;
        } else if (name == u"--look") {
            request.look = parseLook(value);
            if (!request.look)
                return fail(
                    QStringLiteral("--look must be classic, led or flipdot, not %1").arg(value));
        } else if (name == u"--dots") {
            request.dots = parseDotMode(value);
            if (!request.dots)
                return fail(QStringLiteral("--dots must be real or fine, not %1").arg(value));
        } else if (name == u"--scale") {
            bool ok = false;
            // toInt fails on anything but a plain whole number, such as "2x" or "1.5". A 0, or a
            // value above MaxExportScale, is refused rather than clamped.
            request.scale = value.toInt(&ok);
            if (!ok || request.scale < 1 || request.scale > MaxExportScale)
                return fail(QStringLiteral("--scale must be a whole number from 1 to %1, not %2")
                                .arg(MaxExportScale)
                                .arg(value));
        } else if (name == u"--seconds" || name == u"--fps") {
            bool ok = false;
            const int number = value.toInt(&ok);
            // Both options share one check and differ only in the upper bound; the conditional
            // below also picks which field gets the number, so a later --fps or --seconds
            // overwrites an earlier one.
            const int most = name == u"--fps" ? MaxExportFps : MaxExportSeconds;
            if (!ok || number < 1 || number > most)
                return fail(QStringLiteral("%1 must be a whole number from 1 to %2, not %3")
                                .arg(name)
                                .arg(most)
                                .arg(value));
            (name == u"--fps" ? request.fps : request.seconds) = number;
        } else if (name == u"--sign") {
            if (value == u"front")
                request.sign = SignId::Front;
            else if (value == u"side")
                request.sign = SignId::Side;
            else if (value == u"rear")
                request.sign = SignId::Rear;
            else
                return fail(
                    QStringLiteral("--sign must be front, side or rear, not %1").arg(value));
        } else {
            // Any other name fails the whole render, where the normal mode only warns.
            return fail(QStringLiteral("unknown option %1 for --render").arg(name));
        }
    }
    // Checked after the loop, so --out may come anywhere; an empty "--out=" also ends up here.
    if (request.out.isEmpty())
        return fail(QStringLiteral("--render needs --out PATH (.png, .gif, .webp or .mp4)"));
    return result;
}

} // namespace

CommandLine parseCommandLine(const QStringList &argumentsAfterProgram)
{
    CommandLine result;
    const QStringList &args = argumentsAfterProgram;
    // Options are read left to right, so when --code, --file or --log is repeated, the last one
    // wins.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (!arg.startsWith(u"--"))
            continue; // screen-saver switches and anything else: the run mode decides
        // --help and --version end the walk at once; nothing after them is looked at, not even an
        // error.
        if (arg == u"--help") {
            result.action = CommandLine::Action::ShowHelp;
            return result;
        }
        if (arg == u"--version") {
            result.action = CommandLine::Action::ShowVersion;
            return result;
        }
        // --render takes every remaining argument. parseRender builds a fresh result, so warnings,
        // --log and remote values gathered before it are dropped.
        if (arg == u"--render")
            return parseRender(args, i + 1);
        if (arg == u"--quit-after-start") {
            result.quitAfterStart = true;
            continue;
        }
        if (arg == u"--code" || arg.startsWith(u"--code=") || arg == u"--file" ||
            arg.startsWith(u"--file=")) {
            const bool code = arg.startsWith(u"--code");
            const QString option = code ? QStringLiteral("--code") : QStringLiteral("--file");
            // Both option names are six characters long, so "--code=ABC" takes its value from
            // index 7, and a bare "--code" (size 6) takes the next argument.
            constexpr qsizetype name = 6; // "--code" and "--file"
            QString value;
            if (arg.size() > name)
                value = arg.mid(name + 1);
            else if (i + 1 < args.size())
                value = args[++i];
            // An empty value, from "--code=" or from a missing next argument, only adds a warning,
            // and the walk goes on.
            if (value.isEmpty()) {
                result.warnings << QStringLiteral("%1 needs a value; ignored").arg(option);
                continue;
            }
            if (const QString why = notOneLine(option, value); !why.isEmpty()) {
                // Sent on, the rest of the value would read as a request of its own.
                result.action = CommandLine::Action::Fail;
                result.error = why;
                // Status 1 here; every other Fail keeps the default of 2.
                result.failStatus = 1;
                return result;
            }
            (code ? result.remote.code : result.remote.file) = value;
            continue;
        }
        if (arg == u"--log" || arg.startsWith(u"--log=")) {
            QString file;
            // "--log=" is six characters, so mid(6) is the file name after the equals sign.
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
        // Unknown "--" options are only collected; the caller prints them and runs on.
        result.warnings << QStringLiteral("unknown option %1 ignored").arg(arg);
    }
    return result;
}

QString usageText()
{
    return QStringLiteral(
        "Usage: lumivane [--log FILE] [--file PATH] [--code CODE] [/S | /C | /P | /A]\n"
        "       lumivane --render CODE [--file PATH] [--look classic|led|flipdot]\n"
        "                [--dots real|fine]\n"
        "                [--scale N] [--sign front|side|rear] [--seconds N]\n"
        "                [--fps N] --out PATH\n"
        "Bus destination sign simulator.\n"
        "\n"
        "  --render CODE\n"
        "               draw destination CODE (a trailing Z: destination Y)\n"
        "               to PATH without a window: .png the still picture,\n"
        "               .gif, .webp (lossless) or .mp4 (H.264, needs ffmpeg)\n"
        "               its whole cycle, or --seconds 1 to 600 of it; --fps\n"
        "               1 to 120 for .mp4 (default 60); --file any LV3 file\n"
        "               (default: the data file in use), --scale 1 to 8\n"
        "               (default 1, .mp4 5); --sign rear draws the rear\n"
        "               sign, shown or not\n"
        "  --log FILE   also write every debug watcher line to FILE (UTF-8)\n"
        "  --file PATH  switch to the LV3 file PATH (in the running copy, if any)\n"
        "  --code CODE  show CODE as if keyed and confirmed (after --file)\n"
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
