/*
 * Data-driven Qt tests for three start-up parsers. saverTarget turns arguments plus an environment
 * value into a drawing target. chooseRunMode reads the text that argumentText joins and picks a
 * mode from its leading switch. parseCommandLine yields an action, a log file and warnings. Each
 * _data slot fills named columns row by row, and the slot of the same name fetches them, calls the
 * parser and compares.
 */
#include "app/commandline.h"
#include "app/runmode.h"
#include "app/savertarget.h"

#include <QTest>

// QTest::addColumn and QFETCH can only carry types known to the meta-type system, so both enums
// must be declared here.
Q_DECLARE_METATYPE(RunMode)
Q_DECLARE_METATYPE(CommandLine::Action)

class tst_RunMode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // XScreenSaver's conventions: -root, -window-id ID, and the window it
    // names in XSCREENSAVER_WINDOW, which wins.
    void saverTargets_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("environment");
        // Kind is stored as int so a data row and the result can both be cast and compared with
        // QCOMPARE.
        QTest::addColumn<int>("kind");
        QTest::addColumn<qulonglong>("window");
        using K = SaverTarget::Kind;
        QTest::newRow("none") << QStringList{} << QByteArray() << int(K::None) << 0ull;
        QTest::newRow("environment alone is not enough")
            << QStringList{} << QByteArray("0x400005") << int(K::None) << 0ull;
        QTest::newRow("root") << QStringList{"-root"} << QByteArray() << int(K::Root) << 0ull;
        // The environment wins: "-root" plus window 0x400005 gives Window 0x400005, not Root.
        QTest::newRow("root in XScreenSaver's window")
            << QStringList{"-root"} << QByteArray("0x400005") << int(K::Window) << 0x400005ull;
        QTest::newRow("window id, hexadecimal") << QStringList{"-window-id", "0x1e00003"}
                                                << QByteArray() << int(K::Window) << 0x1e00003ull;
        QTest::newRow("window id, decimal") << QStringList{"-window-id", "31457283"} << QByteArray()
                                            << int(K::Window) << 31457283ull;
        QTest::newRow("window id missing")
            << QStringList{"-window-id"} << QByteArray() << int(K::Invalid) << 0ull;
        QTest::newRow("window id not a number")
            << QStringList{"-window-id", "here"} << QByteArray() << int(K::Invalid) << 0ull;
        QTest::newRow("window id zero")
            << QStringList{"-window-id", "0"} << QByteArray() << int(K::Invalid) << 0ull;
        // Ten hex digits, 40 bits, must be rejected as Invalid, just as zero is.
        QTest::newRow("window id too large")
            << QStringList{"-window-id", "0xffffffffff"} << QByteArray() << int(K::Invalid) << 0ull;
        // A bad environment value makes the whole target Invalid, although "-root" alone would be
        // valid.
        QTest::newRow("garbage environment")
            << QStringList{"-root"} << QByteArray("root please") << int(K::Invalid) << 0ull;
    }

    void saverTargets()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, environment);
        QFETCH(int, kind);
        QFETCH(qulonglong, window);
        // The environment is passed as bytes rather than read from the process, so each row sets
        // its own without touching global state.
        const SaverTarget target = saverTarget(arguments, environment);
        QCOMPARE(int(target.kind), kind);
        QCOMPARE(qulonglong(target.window), window);
        // An error text is expected exactly when the kind is Invalid, and every valid kind must
        // leave it empty.
        QCOMPARE(target.error.isEmpty(), kind != int(SaverTarget::Kind::Invalid));
    }

    void chooseMode_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<RunMode>("mode");
        QTest::newRow("empty") << QStringList{} << RunMode::Normal;
        QTest::newRow("/S") << QStringList{"/S"} << RunMode::ScreenSaver;
        QTest::newRow("/s lower") << QStringList{"/s"} << RunMode::ScreenSaver;
        QTest::newRow("/s 5") << QStringList{"/s", "5"} << RunMode::ScreenSaver;
        QTest::newRow("/Sfoo") << QStringList{"/Sfoo"} << RunMode::ScreenSaver;
        QTest::newRow("/c:1234") << QStringList{"/c:1234"} << RunMode::Configure;
        QTest::newRow("/C") << QStringList{"/C"} << RunMode::Configure;
        QTest::newRow("/p lower") << QStringList{"/p"} << RunMode::Preview;
        QTest::newRow("/P 1234") << QStringList{"/P", "1234"} << RunMode::Preview;
        QTest::newRow("/a lower") << QStringList{"/a"} << RunMode::SetPassword;
        QTest::newRow("/A") << QStringList{"/A"} << RunMode::SetPassword;
        QTest::newRow("leading blank") << QStringList{" /S"} << RunMode::Normal;
        QTest::newRow("-S") << QStringList{"-S"} << RunMode::Normal;
        QTest::newRow("slash only") << QStringList{"/"} << RunMode::Normal;
        QTest::newRow("/X") << QStringList{"/X"} << RunMode::Normal;
        // Only a switch at the very start counts, so "/S" after other options leaves the mode
        // Normal.
        QTest::newRow("--log first") << QStringList{"--log", "f", "/S"} << RunMode::Normal;
        // Joined, this becomes " /S", which starts with a blank like the "leading blank" row.
        QTest::newRow("empty first arg") << QStringList{"", "/S"} << RunMode::Normal;
        // A full-width solidus is not the switch character.
        QTest::newRow("fullwidth") << QStringList{QString::fromUtf8("／S")} << RunMode::Normal;
    }
    void chooseMode()
    {
        QFETCH(QStringList, args);
        QFETCH(RunMode, mode);
        // The mode is chosen from the joined text, not from the list, which is why empty items
        // still matter.
        QCOMPARE(chooseRunMode(argumentText(args)), mode);
    }

    void argumentTextJoinsWithSingleSpaces()
    {
        QCOMPARE(argumentText({"/s", "5"}), QStringLiteral("/s 5"));
        QCOMPARE(argumentText({}), QString());
        // Empty items are kept: {"", "/S"} joins to " /S" with a leading space.
        QCOMPARE(argumentText({"", "/S"}), QStringLiteral(" /S"));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<CommandLine::Action>("action");
        QTest::addColumn<QString>("logFile");
        QTest::addColumn<int>("warnings");
        using A = CommandLine::Action;
        QTest::newRow("nothing") << QStringList{} << A::Run << QString() << 0;
        QTest::newRow("switch") << QStringList{"/S"} << A::Run << QString() << 0;
        QTest::newRow("help") << QStringList{"--help"} << A::ShowHelp << QString() << 0;
        QTest::newRow("version") << QStringList{"--version"} << A::ShowVersion << QString() << 0;
        QTest::newRow("log") << QStringList{"--log", "out.txt"} << A::Run << "out.txt" << 0;
        QTest::newRow("log=") << QStringList{"--log=out.txt"} << A::Run << "out.txt" << 0;
        // A missing value adds one warning, but the action stays Run and no log file is set.
        QTest::newRow("log missing") << QStringList{"--log"} << A::Run << QString() << 1;
        QTest::newRow("log= empty") << QStringList{"--log="} << A::Run << QString() << 1;
        // Each unknown option adds its own warning, two here.
        QTest::newRow("unknown") << QStringList{"--bogus", "--x"} << A::Run << QString() << 2;
        // A single-dash word is not taken as an option and gives no warning.
        QTest::newRow("single dash") << QStringList{"-S"} << A::Run << QString() << 0;
        // --help wins even after --log, and the log file read before it is still kept.
        QTest::newRow("help after log")
            << QStringList{"--log", "x", "--help"} << A::ShowHelp << "x" << 0;
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(CommandLine::Action, action);
        QFETCH(QString, logFile);
        QFETCH(int, warnings);
        const CommandLine parsed = parseCommandLine(args);
        QCOMPARE(parsed.action, action);
        QCOMPARE(parsed.logFile, logFile);
        // Only the number of warnings is checked, not their text.
        QCOMPARE(parsed.warnings.size(), warnings);
    }
};

// No QApplication is created, so none of these parsers may rely on one.
QTEST_APPLESS_MAIN(tst_RunMode)
#include "tst_runmode.moc"
