/*
 * Runs the editor program as a child process and checks its exit status, stdout and stderr for
 * check runs, import runs and option errors. Each slot writes its inputs into one shared temporary
 * directory through file(), starts the binary through run(), and compares what it prints. Messages
 * begin with the path and line number, so many comparisons match only line prefixes. Data sets are
 * Big5-HKSCS text with CRLF line ends, built from Header plus pipe-separated records, and big5()
 * and fromBig5() convert between test strings and file bytes. The expected statuses are 0 for
 * clean or warnings only, 1 for a record error or a left-out row, and 2 for usage errors,
 * unreadable input or nothing imported.
 */
#include "../zipfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Fixed at compile time from the build-directory macro; every call to run() starts this file.
const QString Editor = QStringLiteral(LUMIVANE_BUILD_DIR "/editor");

// Outcome of one editor run. Status stays -1 when the process does not finish, and becomes -2
// after a crash, so neither can collide with the program's own codes 0 to 2.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// Waits up to 60 seconds. If the process has not finished by then, it is killed and a default Run
// with status -1 and empty output is returned. Both streams are decoded as UTF-8, so Chinese text
// in messages compares correctly only when the editor prints UTF-8.
Run run(const QStringList &args)
{
    QProcess process;
    process.start(Editor, args);
    if (!process.waitForFinished(60000)) {
        process.kill();
        return {};
    }
    // exitCode() carries no meaning after an abnormal exit, so a crash is reported as -2 instead.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Produces the byte form the data set files use. The encoder's error state is not checked, so
// callers pass only text that encodes.
QByteArray big5(const QString &text)
{
    QStringEncoder encoder("Big5-HKSCS");
    return encoder(text);
}

// Inverse of big5(). Used to read written data sets back as text for prefix and substring checks.
QString fromBig5(const QByteArray &bytes)
{
    QStringDecoder decoder("Big5-HKSCS");
    return decoder(bytes);
}

// True only when the file opened and every byte was written. file() ignores this result.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Returns a marker string instead of empty data when the file cannot be opened, so a comparison
// fails visibly rather than matching an empty expectation.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

const QString Header = QStringLiteral("路線\r\n作者\r\n版權\r\n1.0\r\n");

} // namespace

// A route list with a KMB route both ways, a CTB route of the same number
// and a KMB special service.
const char RouteListJson[] =
    "{\"routeList\": {\n"
    "\"1+1+A+B\": {\"route\": \"1\", \"co\": [\"kmb\"], \"bound\": {\"kmb\": \"O\"}, "
    "\"serviceType\": \"1\", \"orig\": {\"en\": \"CHUK YUEN ESTATE\", \"zh\": \"竹園邨\"}, "
    "\"dest\": {\"en\": \"STAR FERRY\", \"zh\": \"尖沙咀碼頭\"}},\n"
    "\"1+1+B+A\": {\"route\": \"1\", \"co\": [\"kmb\"], \"bound\": {\"kmb\": \"I\"}, "
    "\"serviceType\": \"1\", \"orig\": {\"en\": \"STAR FERRY\", \"zh\": \"尖沙咀碼頭\"}, \"dest\": "
    "{\"en\": \"CHUK YUEN ESTATE\", \"zh\": \"竹園邨\"}},\n"
    "\"1+1+C+D\": {\"route\": \"1\", \"co\": [\"ctb\"], \"bound\": {\"ctb\": \"O\"}, "
    "\"serviceType\": 1, \"orig\": {\"en\": \"Happy Valley (Upper)\", \"zh\": \"跑馬地 (上)\"}, "
    "\"dest\": {\"en\": \"Central\", \"zh\": \"中環\"}},\n"
    "\"1+2+A+C\": {\"route\": \"1\", \"co\": [\"kmb\"], \"bound\": {\"kmb\": \"O\"}, "
    "\"serviceType\": \"2\", \"orig\": {\"en\": \"CHUK YUEN ESTATE\", \"zh\": \"竹園邨\"}, "
    "\"dest\": {\"en\": \"KING'S PARK\", \"zh\": \"京士柏\"}}\n"
    "}}\n";

// All slots share one QTemporaryDir. Files written by one slot stay for later ones, and a slot
// that writes the same name replaces them.
class tst_EditorCli : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Writes bytes to name inside the temporary directory and returns the full path. WriteOnly
    // truncates any existing file of that name.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        write(path, bytes);
        return path;
    }

private Q_SLOTS:
    // Every other slot depends on this directory, so the run stops here if it could not be made.
    void initTestCase() { QVERIFY(dir.isValid()); }

    void checkStatuses_data()
    {
        QTest::addColumn<QStringList>("files"); // "-": a file that does not exist
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("lines"); // the start of each stdout line
        QTest::newRow("clean") << QStringList{"clean"} << 0 << QStringList{};
        QTest::newRow("warnings only")
            << QStringList{"warning"} << 0 << QStringList{"warning.lv3:5: warning: "};
        QTest::newRow("an error") << QStringList{"error"} << 1
                                  << QStringList{"error.lv3:6: error: code \"7\" already stands"};
        QTest::newRow("clean and error")
            << QStringList{"clean", "error"} << 1 << QStringList{"error.lv3:6: error: "};
        QTest::newRow("missing") << QStringList{"-"} << 2 << QStringList{};
        QTest::newRow("error and missing")
            << QStringList{"error", "-"} << 2 << QStringList{"error.lv3:6: error: "};
        QTest::newRow("a directory") << QStringList{"dir"} << 2 << QStringList{};
        QTest::newRow("binary") << QStringList{"binary"} << 1
                                << QStringList{"binary.lv3:1: error: 2 byte(s) are not Big5-HKSCS",
                                               "binary.lv3:2: error: the file ends within"};
    }

    void checkStatuses()
    {
        QFETCH(QStringList, files);
        QFETCH(int, status);
        QFETCH(QStringList, lines);
        file(QStringLiteral("clean.lv3"),
             big5(Header + QStringLiteral("1|中環|旺角|Central|Mong Kok|1|\r\n")));
        file(QStringLiteral("warning.lv3"), big5(Header + QStringLiteral("8Z|甲|乙|E|W|8|\r\n")));
        file(QStringLiteral("error.lv3"),
             big5(Header + QStringLiteral("7|甲|乙|E|W|7|\r\n7|丙|丁|E|W|7|\r\n")));
        file(QStringLiteral("binary.lv3"), QByteArray("\x00\x01\x02\xFF\xFE", 5));
        // mkpath succeeds on an existing path, so later rows reuse the same directory. Its .lv3
        // name makes it look like a data set.
        QDir(dir.path()).mkpath(QStringLiteral("dir.lv3"));

        // Each name maps to a file by adding .lv3. "-" maps to none.lv3, which is never created
        // and so stands for a missing file.
        QStringList args{QStringLiteral("--check")};
        for (const QString &name : files)
            args << dir.filePath(name == u"-" ? QStringLiteral("none.lv3")
                                              : name + QStringLiteral(".lv3"));
        const Run result = run(args);
        QCOMPARE(result.status, status);
        // Blank lines are dropped, so a trailing newline does not count as a line.
        const QStringList out = result.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(out.size(), lines.size());
        // Messages use absolute paths, so each expected prefix is joined to the temporary
        // directory first. For example, "error.lv3:6: error: " becomes the directory path followed
        // by that text.
        for (qsizetype i = 0; i < lines.size(); ++i)
            QVERIFY2(out[i].startsWith(dir.filePath(lines[i])), qPrintable(out[i]));
        // Unreadable files are named on stderr; nothing else goes there.
        QCOMPARE(result.err.count(QStringLiteral("cannot read")),
                 files.count(QStringLiteral("-")) + files.count(QStringLiteral("dir")));
        // Every stderr line must be a cannot-read line. With one missing file, both counts are 1,
        // so any other diagnostic would break the equality.
        QCOMPARE(result.err.count(u'\n'), result.err.count(QStringLiteral("cannot read")));
    }

    // The data sets the program ships check clean: no errors, and no text
    // the sign would cut.
    void shippedDataChecksClean()
    {
        // These are the data sets the build places in the build directory.
        const QStringList sets{QStringLiteral(LUMIVANE_BUILD_DIR "/default.lv3"),
                               QStringLiteral(LUMIVANE_BUILD_DIR "/night.lv3"),
                               QStringLiteral(LUMIVANE_BUILD_DIR "/airport.lv3")};
        // All three go to one run, so a single finding in any of them makes stdout non-empty.
        // Stdout is compared before the status so that a failure prints the offending lines.
        const Run result = run(QStringList{QStringLiteral("--check")} + sets);
        QVERIFY2(result.out.isEmpty(), qPrintable(result.out));
        QCOMPARE(result.status, 0);
    }

    // --dots real adds a warning for each text a real sign (160 x 32 dots)
    // cuts: the upper line of twelve characters, not the short one beside
    // it; --dots fine and no --dots check as before. Warnings leave the
    // status at 0, an error still makes it 1.
    void checkRealDots_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("duplicate"); // a second record with code 1: an error
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("cuts"); // lines that tell a real sign's cut
        // The value is matched regardless of case, as the REAL row shows. Only real adds a cut
        // line, and the error row still has exactly one cut line while the status becomes 1.
        QTest::newRow("real") << QStringList{"--dots", "real"} << false << 0 << 1;
        QTest::newRow("real, any case") << QStringList{"--dots", "REAL"} << false << 0 << 1;
        QTest::newRow("fine") << QStringList{"--dots", "fine"} << false << 0 << 0;
        QTest::newRow("none") << QStringList{} << false << 0 << 0;
        QTest::newRow("real with an error") << QStringList{"--dots", "real"} << true << 1 << 1;
    }

    void checkRealDots()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, duplicate);
        QFETCH(int, status);
        QFETCH(int, cuts);
        const QString path = file(
            QStringLiteral("real.lv3"),
            big5(Header + QStringLiteral("1|將軍澳寶林北路巴士總站循環|旺角|Central|Mong Kok|1|\r\n"
                                         "%1|中環|旺角|Central|Mong Kok|2|\r\n")
                              .arg(duplicate ? "1" : "2")));
        // The options sit between --check and the path, so --dots must be accepted before the file
        // list.
        const Run result = run(QStringList{"--check"} + options + QStringList{path});
        QCOMPARE(result.status, status);
        // Cut warnings go to stdout with the other findings, so stderr stays empty.
        QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
        const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
        const QStringList cut = lines.filter(QStringLiteral("on a real sign"));
        QCOMPARE(cut.size(), cuts);
        if (cuts > 0) {
            QVERIFY2(cut.first().startsWith(
                         path + QStringLiteral(":5: warning: the Chinese X text \"將軍澳寶林北路"
                                               "巴士總站循環\" is cut at both ends on a real sign: "
                                               "needs ")),
                     qPrintable(cut.first()));
        }
        // The rest is what a check without real dots gives.
        const Run plain = run({QStringLiteral("--check"), path});
        // Removing every cut line from the real-dots output must leave exactly the plain check's
        // lines in the same order. So --dots only adds warnings and never changes or reorders the
        // others.
        QStringList rest = lines;
        rest.removeIf([](const QString &line) { return line.contains(u"on a real sign"); });
        QCOMPARE(rest, plain.out.split(u'\n', Qt::SkipEmptyParts));
    }

    // A bad --dots: one line that says why, status 2, nothing checked.
    void dotsErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // The no-value row puts --dots last, so its value is found missing at the end of the list.
        // The last row shows --dots is refused outside check mode.
        QTest::newRow("bad value") << QStringList{"--check", "--dots", "bogus", "a.lv3"}
                                   << "editor: --dots must be real or fine, not bogus\n";
        QTest::newRow("no value") << QStringList{"--check", "a.lv3", "--dots"}
                                  << "editor: --dots needs a value\n";
        QTest::newRow("without --check")
            << QStringList{"--dots", "real", "a.lv3"} << "editor: --dots goes with --check\n";
    }

    void dotsErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run result = run(args);
        QCOMPARE(result.status, 2);
        QVERIFY(result.out.isEmpty());
        // The message must open stderr, and the prefix may appear only once. So no second
        // diagnostic, such as a report that a.lv3 is missing, may follow.
        QVERIFY2(result.err.startsWith(message), qPrintable(result.err));
        QCOMPARE(result.err.count(QStringLiteral("editor: ")), 1);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        // The rows cover an unknown option, --check or --import without what they need, an unknown
        // column name, options outside their mode, two modes at once, and two bare files.
        QTest::newRow("unknown option") << QStringList{"--frobnicate"};
        QTest::newRow("check without files") << QStringList{"--check"};
        QTest::newRow("import without columns")
            << QStringList{"--import", "t.tsv", "--out", "o.lv3"};
        QTest::newRow("import without out")
            << QStringList{"--import", "t.tsv", "--columns", "code"};
        QTest::newRow("bad column name")
            << QStringList{"--import", "t.tsv", "--columns", "code,zz", "--out", "o.lv3"};
        QTest::newRow("option without value") << QStringList{"--import"};
        QTest::newRow("columns without import") << QStringList{"--columns", "code"};
        QTest::newRow("check and import") << QStringList{"--check", "a.lv3", "--import", "t.tsv"};
        QTest::newRow("two files for a window") << QStringList{"a.lv3", "b.lv3"};
    }

    void usageErrors()
    {
        QFETCH(QStringList, args);
        const Run result = run(args);
        // Each of these exits 2 before any work, so stdout stays empty. Only the program prefix on
        // stderr is compared, not the message text.
        QCOMPARE(result.status, 2);
        QVERIFY(result.err.startsWith(QStringLiteral("editor: ")));
        QVERIFY(result.out.isEmpty());
    }

    // A bad --operator list: one line that names the option once.
    void operatorErrors_data()
    {
        QTest::addColumn<QString>("operators");
        QTest::addColumn<QString>("message");
        // A list of spaces and a comma yields no names. The second row shows names are lower-cased
        // before lookup, since SunFerry is reported as sunferry.
        QTest::newRow("no operator") << " , "
                                     << "editor: --operator needs at least one operator\n";
        QTest::newRow("a ferry") << "kmb,SunFerry"
                                 << "editor: --operator: sunferry is not a bus operator that can "
                                    "be imported (kmb, ctb, nlb, lrtfeeder, gmb); ferries and "
                                    "rail have no destination sign\n";
    }
    void operatorErrors()
    {
        QFETCH(QString, operators);
        QFETCH(QString, message);
        // routes.json is never created. The expected operator message shows the list is rejected
        // before the source is read.
        const Run result =
            run({"--import", "routes.json", "--out", "o.lv3", "--operator", operators});
        QCOMPARE(result.status, 2);
        QVERIFY(result.err.startsWith(message));
    }

    void help()
    {
        const Run result = run({QStringLiteral("--help")});
        QCOMPARE(result.status, 0);
        // Help goes to stdout with status 0; only the import usage line is checked.
        QVERIFY(
            result.out.contains(QStringLiteral("--import TABLE --columns LIST --out FILE.lv3")));
    }

    // Rows in input order; a row Big5-HKSCS cannot hold is left out and
    // named, the rest still written, status 1.
    void import()
    {
        // UTF-8 CSV with a header row. Row 3 holds an emoji. Row 4 starts its Chinese name with a
        // radical form that the output writes as 田, and its English field is quoted because it
        // contains a comma.
        const QString table = file(QStringLiteral("routes.csv"),
                                   QStringLiteral("route,dest,dest_en\n"
                                                  "290X,荃灣西站,Tsuen Wan West Station\n"
                                                  "9,巴士🚌,Bus\n"
                                                  "N170,⽥心,\"Tin Sam, North\"\n")
                                       .toUtf8());
        const QString out = dir.filePath(QStringLiteral("routes.lv3"));
        // Columns map in order. code+route fills both the code and the last field from the first
        // column, which is why 290X appears twice. cx and ex take the Chinese and English
        // destinations, and unnamed fields stay empty. --title fills the first header line and
        // leaves the other three empty.
        const Run result = run({"--import", table, "--columns", "code+route,cx,ex", "--out", out,
                                "--title", "Test routes"});
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains(table + QStringLiteral(":3: row left out")),
                 qPrintable(result.err));
        QVERIFY(result.err.contains(QStringLiteral("🚌")));
        // Records keep input order with the bad row skipped. The comma inside Tin Sam, North
        // survives because the field was quoted.
        QCOMPARE(read(out), big5(QStringLiteral("Test routes\r\n\r\n\r\n\r\n"
                                                "290X|荃灣西站||Tsuen Wan West Station||290X|\r\n"
                                                "N170|田心||Tin Sam, North||N170|\r\n")));

        // Without the header row, the first line is a record.
        const Run noHeader =
            run({"--import", table, "--columns", "code,skip,skip", "--out", out, "--no-header"});
        // Status 0 because the emoji sits in a skipped column, so no row is left out. The header
        // word route becomes a code, and its route field stays empty because plain code does not
        // fill it.
        QCOMPARE(noHeader.status, 0);
        QVERIFY(fromBig5(read(out)).contains(QStringLiteral("\r\nroute||||||\r\n290X|")));
    }

    // A route list (JSON) imported: one record per route, the report on
    // stderr, a set that checks clean once fitted and that the simulator
    // draws, both destinations.
    void importRouteList()
    {
        // Four entries: one route both ways for one operator, the same number under a second
        // operator, and a special service with serviceType 2.
        const QString json = file(QStringLiteral("routeFareList.json"), RouteListJson);
        const QString out = dir.filePath(QStringLiteral("routes.lv3"));
        // --case title turns CHUK YUEN ESTATE into Chuk Yuen Estate, and --variants keeps the
        // special service. --fit is given so that the later check finds nothing too wide.
        const Run result =
            run({"--import", json, "--out", out, "--case", "title", "--variants", "--fit"});
        QCOMPARE(result.status, 1); // CTB's route 1 left out
        // Codes must be unique in a set, so the second operator's route 1 is refused because the
        // first operator already holds code 1.
        QVERIFY2(result.err.contains("left out: code 1 is taken by kmb"), qPrintable(result.err));
        QVERIFY(result.err.contains("kmb: 2 routes imported, 0 left out"));
        QVERIFY(result.err.contains("ctb: 0 routes imported, 1 left out"));
        const QStringList lines = fromBig5(read(out)).split(QStringLiteral("\r\n"));
        // Without --operator, the title lists the four default operators. Index 2 names the source
        // without its directory, and records start at index 4.
        QCOMPARE(lines.value(0), QStringLiteral("KMB, CTB, NLB, LRTFEEDER routes"));
        QCOMPARE(lines.value(2), QStringLiteral("Source: routeFareList.json"));
        QCOMPARE(lines.value(4),
                 QStringLiteral("1|尖沙咀碼頭|竹園邨|Star Ferry|Chuk Yuen Estate|1|"));
        // The special service gets code 1S2 from the route number plus S and its service type.
        QVERIFY2(lines.value(5).startsWith(QStringLiteral("1S2|京士柏|京士柏|King's Park|")),
                 qPrintable(lines.value(5)));

        // The written set is checked with the editor itself; after --fit, neither an error nor a
        // too-wide warning may remain.
        const Run check = run({"--check", out});
        QVERIFY2(!check.out.contains("error"), qPrintable(check.out));
        QVERIFY2(!check.out.contains("wide"), qPrintable(check.out));
        for (const QString code : {"1", "1Z", "1S2"}) {
            QProcess simulator;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // Under the XDG base-directory convention, this makes the simulator's configuration
            // lookups resolve inside the temporary directory.
            environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
            simulator.setProcessEnvironment(environment);
            // Each of codes 1, 1Z and 1S2 is rendered to its own PNG from the imported file, and
            // only exit code 0 is compared.
            simulator.start(LUMIVANE_BINARY, {"--render", code, "--file", out, "--out",
                                              dir.filePath(code + QStringLiteral(".png"))});
            QVERIFY(simulator.waitForFinished(60000));
            QCOMPARE(simulator.exitCode(), 0);
        }
    }

    // The operator list as a user types it; an error of the second feed
    // names that feed alone.
    void importArgumentsAsWritten()
    {
        const QString json = file(QStringLiteral("ops.json"), RouteListJson);
        const QString out = dir.filePath(QStringLiteral("ops.lv3"));
        // The list has a leading space and upper case, and is still accepted. With the special
        // service dropped for lack of --variants, one route is counted, and its one direction is
        // reported as left out.
        const Run result = run({"--import", json, "--out", out, "--operator", " KMB, ctb"});
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains("kmb: 1 routes imported, 0 left out"), qPrintable(result.err));
        QVERIFY(result.err.contains("1 directions of special services left out (--variants "
                                    "imports them)"));

        const QString feed = dir.filePath(QStringLiteral("feed.zip"));
        // A minimal feed of routes and trips tables made by the fixture. The second file begins
        // like a zip but is cut right after.
        QVERIFY(writeZip(feed, {{"routes.txt", "route_id,agency_id,route_short_name,"
                                               "route_long_name\n1,KMB,1,A - B\n"},
                                {"trips.txt", "route_id,service_id,trip_id\n1,1,1-1-1-0600\n"}}));
        const QString broken = file(QStringLiteral("second.zip"), QByteArray("PK\x03\x04 cut"));
        // Two sources follow one --import. The failure must start with the broken file's name and
        // must not mention the valid feed, so it cannot blame the wrong source.
        const Run pair = run({"--import", feed, broken, "--out", out});
        QCOMPARE(pair.status, 2);
        QVERIFY2(!pair.err.contains(feed), qPrintable(pair.err)); // the second feed's name alone
        QVERIFY2(pair.err.startsWith(QStringLiteral("editor: %1: ").arg(broken)),
                 qPrintable(pair.err));
    }

    // An import that makes no record writes nothing: the data set already
    // at --out is kept, and one line says why.
    void emptyImportWritesNothing_data()
    {
        // Feeds, a route list and tables must all give the same one-line reason form when no
        // record results.
        QTest::addColumn<QStringList>("sources"); // in the temporary folder
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("why");
        QTest::newRow("feeds without CTB routes")
            << QStringList{"zh.zip", "en.zip"} << QStringList{"--operator", "ctb"}
            << "the source has no routes of ctb";
        QTest::newRow("one feed without CTB routes")
            << QStringList{"en.zip"} << QStringList{"--operator", "ctb"}
            << "the source has no routes of ctb";
        QTest::newRow("route list without GMB routes")
            << QStringList{"list.json"} << QStringList{"--operator", "gmb"}
            << "the source has no routes of gmb";
        QTest::newRow("only special services, not asked for")
            << QStringList{"variants.json"} << QStringList{}
            << "every route of kmb, ctb, nlb, lrtfeeder was left out";
        QTest::newRow("table of a header alone")
            << QStringList{"header.csv"} << QStringList{"--columns", "code,cx"}
            << "no row became a record";
        QTest::newRow("table whose one row Big5 cannot hold")
            << QStringList{"emoji.csv"} << QStringList{"--columns", "code,cx", "--no-header"}
            << "no row became a record";
    }
    void emptyImportWritesNothing()
    {
        QFETCH(QStringList, sources);
        QFETCH(QStringList, options);
        QFETCH(QString, why);
        // Both feeds hold route id 7 of the first agency with the same trips. zh.zip and en.zip
        // differ only in the language of the long name.
        const QByteArray trips("route_id,service_id,trip_id\n7,1,7-1-1-0600\n");
        // Builds the agency, routes and trips tables of one feed, so each zip differs only in its
        // routes rows.
        const auto feed = [&](const QByteArray &routes) {
            return QList<QPair<QString, QByteArray>>{
                {"agency.txt", "agency_id,agency_name,agency_url,agency_timezone\n"
                               "KMB,KMB,https://example.org,Asia/Hong_Kong\n"
                               "NLB,NLB,https://example.org,Asia/Hong_Kong\n"},
                {"routes.txt", "route_id,agency_id,route_short_name,route_long_name\n" + routes},
                {"trips.txt", trips}};
        };
        QVERIFY(writeZip(dir.filePath("zh.zip"), feed("7,KMB,1,竹園邨 - 尖沙咀碼頭\n")));
        QVERIFY(writeZip(dir.filePath("en.zip"), feed("7,KMB,1,CHUK YUEN ESTATE - STAR FERRY\n")));
        file(QStringLiteral("list.json"), RouteListJson);
        file(QStringLiteral("header.csv"), "code,cx\n");
        // emoji.csv has one row whose second field Big5-HKSCS cannot hold. variants.json has only
        // a special service, which is left out without --variants.
        file(QStringLiteral("emoji.csv"), "1,\xf0\x9f\x98\x80\n");
        file(QStringLiteral("variants.json"),
             "{\"routeList\": {\"1+2\": {\"route\": \"1\", \"co\": [\"kmb\"], \"bound\": "
             "{\"kmb\": \"O\"}, \"serviceType\": \"2\", \"orig\": {\"en\": \"A\", \"zh\": "
             "\"甲\"}, \"dest\": {\"en\": \"B\", \"zh\": \"乙\"}}}}");
        // This set is placed at --out first and must survive byte for byte.
        const QByteArray kept =
            big5(Header + QStringLiteral("1|中環|旺角|Central|Mong Kok|1|\r\n"));
        const QString out = file(QStringLiteral("kept.lv3"), kept);
        QStringList args{"--import"};
        for (const QString &source : sources)
            args << dir.filePath(source);
        const Run result = run(args + options + QStringList{"--out", out});
        QCOMPARE(result.status, 2);
        QCOMPARE(read(out), kept);
        // Only lines with the program prefix count as failures, because the import report may add
        // other stderr lines. Exactly one is allowed, and it names the first source even when
        // there are two.
        QStringList failures;
        for (const QString &line : result.err.split(u'\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(QStringLiteral("editor: ")))
                failures << line;
        }
        QCOMPARE(failures.size(), 1);
        QCOMPARE(failures.first(), QStringLiteral("editor: %1: nothing imported: %2; %3 is not "
                                                  "written")
                                       .arg(dir.filePath(sources.first()), why, out));

        // Nor is a new file made.
        QFile::remove(out);
        // Run again with no file at --out: the import must still fail and must not create a file.
        QCOMPARE(run(args + options + QStringList{"--out", out}).status, 2);
        QVERIFY(!QFile::exists(out));
    }

    void importFailures_data()
    {
        QTest::addColumn<QString>("table");  // in the temporary folder
        QTest::addColumn<QString>("second"); // a second source; empty: none
        QTest::addColumn<QString>("out");
        // Every row must end in status 2 with no out.lv3 created.
        QTest::newRow("missing table") << "none.csv" << QString() << "out.lv3";
        QTest::newRow("table is a folder") << "folder" << QString() << "out.lv3";
        QTest::newRow("table is a FIFO") << "fifo" << QString() << "out.lv3";
        QTest::newRow("table not UTF-8") << "big5.csv" << QString() << "out.lv3";
        QTest::newRow("out is a folder") << "ok.csv" << QString() << "folder";
        QTest::newRow("out in a missing folder") << "ok.csv" << QString() << "no/such/out.lv3";
        QTest::newRow("route list cut short") << "cut.json" << QString() << "out.lv3";
        QTest::newRow("JSON that is no route list") << "other.json" << QString() << "out.lv3";
        QTest::newRow("source over the size cap") << "huge.json" << QString() << "out.lv3";
        QTest::newRow("zip that is no feed") << "broken.zip" << QString() << "out.lv3";
        QTest::newRow("second feed is a FIFO") << "feed.zip"
                                               << "fifo"
                                               << "out.lv3";
        QTest::newRow("second feed is a folder") << "feed.zip"
                                                 << "folder"
                                                 << "out.lv3";
        QTest::newRow("second feed missing") << "feed.zip"
                                             << "none.zip"
                                             << "out.lv3";
        QTest::newRow("second feed over the size cap") << "feed.zip"
                                                       << "huge.zip"
                                                       << "out.lv3";
    }

    void importFailures()
    {
        QFETCH(QString, table);
        QFETCH(QString, second);
        QFETCH(QString, out);
        // All inputs are recreated for each row. feed.zip is a valid feed, so rows with a second
        // source can fail only because of that second one.
        QDir(dir.path()).mkpath(QStringLiteral("folder"));
        file(QStringLiteral("big5.csv"), big5(QStringLiteral("1,中環\n")));
        file(QStringLiteral("ok.csv"), QByteArray("1,a\n"));
        // The first 200 bytes of the route list, so the JSON ends partway through.
        file(QStringLiteral("cut.json"), QByteArray(RouteListJson).left(200));
        file(QStringLiteral("other.json"), QByteArray("{\"holidays\": []}"));
        file(QStringLiteral("broken.zip"), QByteArray("PK\x03\x04") + " not really a zip");
        QVERIFY(writeZip(dir.filePath(QStringLiteral("feed.zip")),
                         {{"routes.txt", "route_id,agency_id,route_short_name,"
                                         "route_long_name\n1,KMB,1,A - B\n"},
                          {"trips.txt", "route_id,service_id,trip_id\n1,1,1-1-1-0600\n"}}));
        // Opening a FIFO waits for a writer that never comes.
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        // A FIFO left by an earlier row is reused, because mkfifo fails on an existing path.
        QVERIFY(QFileInfo::exists(fifo) || mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        // Sparse: larger than any source may be, without the disk space.
        QFile huge(dir.filePath(QStringLiteral("huge.json")));
        // 256 << 20 is 268435456; adding 1 gives one byte past the 256 MiB limit named in the
        // expected message.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize((qint64(256) << 20) + 1));
        huge.close();
        QFile hugeZip(dir.filePath(QStringLiteral("huge.zip")));
        // This file begins like a zip, yet the size message is still expected, so the cap applies
        // to feeds as well.
        QVERIFY(hugeZip.open(QIODevice::WriteOnly) && hugeZip.write("PK\x03\x04") == 4 &&
                hugeZip.resize((qint64(256) << 20) + 1));
        hugeZip.close();
        // Removed so that the final existence check sees only what this run made.
        QFile::remove(dir.filePath(QStringLiteral("out.lv3")));
        QStringList args{"--import", dir.filePath(table)};
        if (!second.isEmpty())
            args << dir.filePath(second);
        const Run result = run(
            args + QStringList{"--columns", "code,cx", "--out", dir.filePath(out), "--no-header"});
        QCOMPARE(result.status, 2);
        // The error names the source it is about.
        const QString named = dir.filePath(second.isEmpty() ? table : second);
        QVERIFY2(result.err.startsWith(QStringLiteral("editor: ") +
                                       (out == u"out.lv3" ? named + u':' : QString())),
                 qPrintable(result.err));
        // A plain open would block on the FIFO, so it must be refused as not a regular file.
        if (table == u"fifo" || second == u"fifo")
            QVERIFY2(result.err.contains(QStringLiteral("not a regular file")),
                     qPrintable(result.err));
        if (table.startsWith(u"huge") || second.startsWith(u"huge"))
            QVERIFY2(result.err.contains(QStringLiteral("larger than 256 MiB")),
                     qPrintable(result.err));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.lv3"))));
    }

    // --fit: every record of a long-text table passes the width check
    // afterwards; records that fit are written exactly as without it; a
    // record already ending in layout codes is left and reported.
    void importFit()
    {
        const QString table = file(
            QStringLiteral("long.tsv"),
            QStringLiteral(
                "1\t中環\t旺角\tCentral\tMong Kok\n"
                "290X\t荃灣西站\t將軍澳(寶林)\tTsuen Wan West Station\tTseung Kwan O (Po Lam)\n"
                "A29P\t機場(地面運輸中心)\t天水圍市中心\tAirport (Ground Transport Centre)\t"
                "Tin Shui Wai Town Centre\n"
                "N170\t甲#經東區海底隧道#\t沙田\tTo Sha Tin#Via Eastern Harbour Crossing#\t"
                "Sha Tin\n"
                "5\t甲^D\t乙\tKwun Tong (Yue Man Square)\tW\n")
                .toUtf8());
        const QString plain = dir.filePath(QStringLiteral("plain.lv3"));
        const QString fitted = dir.filePath(QStringLiteral("fitted.lv3"));
        const QStringList args{"--import", table, "--columns", "code+route,cx,cy,ex,ey",
                               "--no-header"};
        QCOMPARE(run(args + QStringList{"--out", plain}).status, 0);
        const Run fit = run(args + QStringList{"--out", fitted, "--fit"});
        QCOMPARE(fit.status, 0);
        QVERIFY2(fit.err.contains(fitted +
                                  QStringLiteral(":9: warning: destination X is too wide but "
                                                 "its Chinese text already ends in layout codes")),
                 qPrintable(fit.err));

        const Run before = run({"--check", plain});
        // Fitting takes at least six cut-off findings down to exactly one warning.
        QVERIFY(before.out.count(QStringLiteral("cuts off")) >= 6);
        const Run after = run({"--check", fitted});
        const QStringList left = after.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(left.size(), 1);
        QVERIFY2(left[0].startsWith(fitted + QStringLiteral(":9: warning:")), qPrintable(left[0]));

        // Splitting on LF keeps each CR, so index 4 is the first record line.
        const QList<QByteArray> plainLines = read(plain).split('\n');
        const QList<QByteArray> fittedLines = read(fitted).split('\n');
        QCOMPARE(fittedLines.size(), plainLines.size());
        QCOMPARE(fittedLines[4], plainLines[4]); // the short record, byte for byte
        QCOMPARE(fittedLines[8], plainLines[8]); // the one with layout codes
        // Indices 5 to 7, the three wide records, must all change. 290X gains the layout code ^F
        // right after its Chinese destination.
        for (int line : {5, 6, 7})
            QVERIFY(fittedLines[line] != plainLines[line]);
        QVERIFY(fromBig5(fittedLines[5]).startsWith(QStringLiteral("290X|荃灣西站^F")));
    }
};

// Runs without a GUI application object, since the slots only start processes and read files.
QTEST_GUILESS_MAIN(tst_EditorCli)
#include "tst_editorcli.moc"
