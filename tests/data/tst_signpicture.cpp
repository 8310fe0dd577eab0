// What a destination looks like on the signs, composed from record text
// alone: no widget, no application beyond Qt Core.
#include "data/lv3reader.h"
#include "data/signpicture.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTest>

using destcodes::Logo;

// Registering SignLayout as a metatype lets QTest::addColumn<SignLayout> and QFETCH carry whole
// layouts in layouts_data rows.
Q_DECLARE_METATYPE(SignLayout)

namespace {

// The record "C|upper|x|lower|y|9|", destination X.
SignPicture pictureOf(const QString &upper, const QString &lower)
{
    // With destination X the second field is the upper text and the fourth the lower; the last
    // field, "9", is the route number that codes() expects on every row.
    return composePicture({QStringLiteral("C"), upper, QStringLiteral("x"), lower,
                           QStringLiteral("y"), QStringLiteral("9")},
                          Destination::X);
}

QString logoName(Logo logo)
{
    // Single letters let codes_data name the expected logo as a plain string; Logo::None and any
    // other value give an empty string.
    return logo == Logo::Mtr ? QStringLiteral("M") : logo == Logo::Kcr ? QStringLiteral("K") : "";
}

// The lines each Enter of a recorded watcher log wrote after
// "Reading Parameters...", by the code keyed ("Input=").
QHash<QString, QStringList> recordedParameterLines(const QString &path)
{
    // Lines are kept only between "Reading Parameters..." and the next "Input=" or "Reading Input
    // Data..." line, and blank lines are dropped.
    QHash<QString, QStringList> byCode;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return byCode;
    QString code;
    QStringList *lines = nullptr;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(QStringLiteral("Input="))) {
            // The first six characters, "Input=", are skipped, so the rest of the line is the
            // code.
            code = line.mid(6);
            lines = nullptr;
        } else if (line == QStringLiteral("Reading Parameters...")) {
            // A code keyed twice gets the same list back, so both runs append to it; lines before
            // any "Input=" go under the empty code.
            lines = &byCode[code];
        } else if (line == QStringLiteral("Reading Input Data...")) {
            lines = nullptr;
        } else if (lines && !line.isEmpty()) {
            lines->append(line);
        }
    }
    return byCode;
}

// What the recorded sign showed for each code: one line per code, each label
// as "name=[text] face Npx[ bold] x,y WxH[ hidden]" in pixels.
QHash<QString, QString> recordedSigns(const QString &path)
{
    // Each line splits at its first ": " into code and sign text; a later line for the same code
    // replaces an earlier one.
    QHash<QString, QString> byCode;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return byCode;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        // A colon at index 0 or none at all is not > 0, so lines with no code before ": " are
        // skipped.
        if (colon > 0)
            byCode.insert(line.left(colon), line.mid(colon + 2));
    }
    return byCode;
}

// A label as the recorded sign line describes it, drawn from the picture.
QString labelOf(const char *name, const QString &text, const LineLayout &line, int points)
{
    // Points become pixels at 4/3 and layout numbers at 15 to a pixel: the standard upper line, 48
    // points at 75,375 sized 5155x990, reads "64px 5,25 344x66".
    return QStringLiteral("%1=[%2] %3 %4px%5 %6,%7 %8x%9")
        .arg(QLatin1String(name), text, line.face)
        .arg(qRound(points * 4.0 / 3.0))
        .arg(line.bold ? QStringLiteral(" bold") : QString())
        .arg(qRound(line.left / 15.0))
        .arg(qRound(line.top / 15.0))
        .arg(qRound(line.width / 15.0))
        .arg(qRound(line.height / 15.0));
}

} // namespace

// Each *_data slot fills rows, and QTest runs the slot of the same name once per row.
class tst_SignPicture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The picture comes back after the least common multiple of the two
    // lines' page counts; a count beyond the limit is reported as over it.
    void pageChangesPerCycle_data()
    {
        QTest::addColumn<int>("upper");
        QTest::addColumn<int>("lower");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<qint64>("changes");
        // With no pages on either line the picture never changes, so the count is 0; one line
        // alone gives its own page count.
        QTest::newRow("no pages") << 0 << 0 << qint64(100) << qint64(0);
        QTest::newRow("upper only") << 3 << 0 << qint64(100) << qint64(3);
        QTest::newRow("lower only") << 0 << 2 << qint64(100) << qint64(2);
        // Both lines come back together after lcm(4, 6) = 12 changes, not 4 × 6 = 24.
        QTest::newRow("both, common factor") << 4 << 6 << qint64(100) << qint64(12);
        QTest::newRow("both, coprime") << 3 << 5 << qint64(100) << qint64(15);
        QTest::newRow("at the limit") << 3 << 5 << qint64(15) << qint64(15);
        // Over the limit the result is limit + 1: here 14 + 1 = 15 happens to equal the true
        // cycle, but the next row gives 101 for 200 pages against 100, not 200.
        QTest::newRow("over the limit") << 3 << 5 << qint64(14) << qint64(15);
        QTest::newRow("one line over the limit") << 200 << 0 << qint64(100) << qint64(101);
    }

    void pageChangesPerCycle()
    {
        QFETCH(int, upper);
        QFETCH(int, lower);
        QFETCH(qint64, limit);
        QFETCH(qint64, changes);
        SignPicture picture;
        // Only the number of pages counts toward the cycle, so each page's texts are just its
        // index.
        for (int i = 0; i < upper; ++i)
            picture.upperPages.append({QString::number(i), QString::number(i)});
        for (int i = 0; i < lower; ++i)
            picture.lowerPages.append(QString::number(i));
        QCOMPARE(picture.pageChangesPerCycle(limit), changes);
    }

    // Layout, page and logo codes: what each line shows, the sizes and
    // widths the layout gives, the logo and the watcher lines.
    void codes_data()
    {
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("shownUpper");
        QTest::addColumn<QString>("shownLower");
        QTest::addColumn<QString>("number"); // on the front sign
        QTest::addColumn<int>("upperPoints");
        QTest::addColumn<int>("lowerPoints");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("logo");
        QTest::addColumn<QStringList>("lines");

        // The lambda keeps each row on one call; its streaming order must match the addColumn
        // order above, or QFETCH reads the wrong column.
        const auto row = [](const char *name, const QString &upper, const QString &lower,
                            const QString &shownUpper, const QString &shownLower,
                            const QString &number, int upperPoints, int lowerPoints, int width,
                            const QString &logo, const QStringList &lines) {
            QTest::newRow(name) << upper << lower << shownUpper << shownLower << number
                                << upperPoints << lowerPoints << width << logo << lines;
        };
        const QString tai = QStringLiteral("Tai Po");
        // With no code the layout is 48 and 26 points at width 5155, and the front sign shows "9";
        // ^T widens both lines to 6840 and drops the front number.
        row("standard", "大埔", tai, "大埔", tai, "9", 48, 26, 5155, "", {});
        row("^T", "大埔^T", tai, "大埔", tai, "", 48, 26, 6840, "", {});
        row("^T alone", "^T", tai, "", tai, "", 48, 26, 6840, "", {});
        // ^A empties the lower line and gives the upper 72 points.
        row("^A", "大埔^A", tai, "大埔", "", "", 72, 26, 6840, "", {"^A (Full size) detected"});
        row("^D", "大埔^D", tai, "大埔", tai, "9", 36, 36, 5155, "", {"^D (Double Line) detected"});
        row("^S", "大埔^S", tai, "大埔", tai, "", 36, 36, 6840, "", {"^S (Same Line) detected"});
        row("^F", "大埔^F3624", tai, "大埔", tai, "9", 36, 24, 5155, "",
            {"^F (Custom font size) detected"});
        // The four digits after ^F give the upper then the lower size, 36 and 24, even when ^F is
        // all the text.
        row("^F alone", "^F3624", tai, "", tai, "9", 36, 24, 5155, "",
            {"^F (Custom font size) detected"});
        // With three digits after ^F the code is not read: it stays as text and the default sizes
        // hold.
        row("^F in five characters", "^F362", tai, "^F362", tai, "9", 48, 26, 5155, "", {});
        // Each digit pair is read on its own: "xx" leaves the upper at 48 while "24" still sets
        // the lower.
        row("^F unreadable pair", "大埔^Fxx24", tai, "大埔", tai, "9", 48, 24, 5155, "",
            {"^F (Custom font size) detected"});
        // Written in the order ^F, ^D, ^A, all three are taken; ^A's width and empty lower line
        // win, and the sizes end at 48 and 26.
        row("^F4826^D^A", "大埔^F4826^D^A", tai, "大埔", "", "", 48, 26, 6840, "",
            {"^A (Full size) detected", "^D (Double Line) detected",
             "^F (Custom font size) detected"});
        // With ^A written before ^D, only ^D is taken, and "^A" is left in the shown text.
        row("out of order shown as text", "大埔^A^D", tai, "大埔^A", tai, "9", 36, 36, 5155, "",
            {"^D (Double Line) detected"});
        // Codes are read only in the upper text; the lower line shows "^A" as written.
        row("lower text codes are text", "大埔", "Tai Po^A", "大埔", "Tai Po^A", "9", 48, 26, 5155,
            "", {});
        // The last page is shown, and each page is logged in order; text after the last "#" is not
        // a page, so "A#B" shows A.
        row("pages A#B#", "A#B#", tai, "B", tai, "9", 48, 26, 5155, "",
            {"CMulitpage=A", "CMulitpage=B"});
        row("pages A#B", "A#B", tai, "A", tai, "9", 48, 26, 5155, "", {"CMulitpage=A"});
        row("lower pages", "大埔", "One#Two#", "大埔", "Two", "9", 48, 26, 5155, "",
            {"EMulitpage=One", "EMulitpage=Two"});
        row("MTR logo", "旺角^M", "Mong Kok", "旺角", "Mong Kok", "9", 48, 26, 5155, "M",
            {"^M (MTR Logo) detected"});
        row("KCR logo", "紅磡^K", "Hung Hom", "紅磡", "Hung Hom", "9", 48, 26, 5155, "K",
            {"^K (KCR Logo) detected"});
        // The shown logo comes from the last page, while each logged page keeps its code as
        // written.
        row("logo on the last page", "甲^K#乙^M#", tai, "乙", tai, "9", 48, 26, 5155, "M",
            {"CMulitpage=甲^K", "CMulitpage=乙^M", "^M (MTR Logo) detected"});
        // A logo code before ^T is still read, and ^T still hides the front number.
        row("logo before ^T", "旺角^M^T", "Mong Kok", "旺角", "Mong Kok", "", 48, 26, 6840, "M",
            {"^M (MTR Logo) detected"});
    }

    void codes()
    {
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        QFETCH(QString, shownUpper);
        QFETCH(QString, shownLower);
        QFETCH(QString, number);
        QFETCH(int, upperPoints);
        QFETCH(int, lowerPoints);
        QFETCH(int, width);
        QFETCH(QString, logo);
        QFETCH(QStringList, lines);

        const SignPicture picture = pictureOf(upper, lower);
        QCOMPARE(picture.upperText, shownUpper);
        QCOMPARE(picture.lowerText, shownLower);
        QCOMPARE(picture.frontNumber(), number);
        QCOMPARE(picture.routeNumber, QStringLiteral("9")); // the side sign, whatever the layout
        QCOMPARE(picture.layout.upper.points, upperPoints);
        QCOMPARE(picture.layout.lower.points, lowerPoints);
        QCOMPARE(picture.layout.upper.width, width);
        // Both lines always share one width, so a single column checks both.
        QCOMPARE(picture.layout.lower.width, width);
        QCOMPARE(logoName(picture.logo), logo);
        QCOMPARE(picture.lines, lines);
    }

    // The whole layout each code gives: faces, bold, tops and heights, and
    // the old picture's upper size, which "^A" leaves alone.
    void layouts_data()
    {
        QTest::addColumn<QString>("upper");
        QTest::addColumn<SignLayout>("expected");

        // These checks run once in the data slot, so the rows below, which are built from
        // standard, rest on known values.
        const SignLayout standard = standardLayout();
        QCOMPARE(standard.upper, (LineLayout{"新細明體", 48, true, 75, 375, 5155, 990}));
        QCOMPARE(standard.lower, (LineLayout{"Arial", 26, true, 0, 1275, 5155, 765}));
        QCOMPARE(standard.oldUpperPoints, 48);
        QVERIFY(standard.numberOnFront);
        QTest::newRow("standard") << "大埔" << standard;

        SignLayout wide = standard;
        // Each row starts from an earlier layout and sets only what its code changes.
        wide.upper.width = wide.lower.width = 6840;
        wide.numberOnFront = false;
        QTest::newRow("^T") << "大埔^T" << wide;

        SignLayout full = wide;
        // Under ^A the upper line turns unbolded Arial at 72 points with a taller box, while
        // oldUpperPoints stays at wide's 48.
        full.upper = {"Arial", 72, false, 75, 375, 6840, 1665};
        QTest::newRow("^A: the old upper line keeps 48") << "大埔^A" << full;

        SignLayout doubled = standard;
        doubled.upper.face = "Arial";
        doubled.upper.points = doubled.lower.points = doubled.oldUpperPoints = 36;
        // ^D moves the lower line's top from 1275 up to 1000 and keeps standard's bold upper line.
        doubled.lower.top = 1000;
        QTest::newRow("^D") << "大埔^D" << doubled;

        SignLayout same = doubled;
        same.upper.width = same.lower.width = 6840;
        same.numberOnFront = false;
        QTest::newRow("^S") << "大埔^S" << same;

        SignLayout custom = standard;
        custom.upper.points = custom.oldUpperPoints = 36;
        // ^F also sets the old picture's upper size; the lower face, place and width stay as
        // standard.
        custom.lower.points = 24;
        QTest::newRow("^F: both upper lines") << "大埔^F3624" << custom;

        // "^A" then "^D": the double line takes the size back to 36 for
        // both upper lines, keeps the full-size height and no bold.
        SignLayout fullThenDouble = full;
        fullThenDouble.upper.points = fullThenDouble.lower.points = 36;
        fullThenDouble.oldUpperPoints = 36;
        fullThenDouble.lower.top = 1000;
        QTest::newRow("^D^A") << "大埔^D^A" << fullThenDouble;
    }

    void layouts()
    {
        QFETCH(QString, upper);
        QFETCH(SignLayout, expected);
        // Fields are compared one by one, so a failure names the part of the layout that differs.
        const SignLayout layout = pictureOf(upper, QStringLiteral("Tai Po")).layout;
        QCOMPARE(layout.upper, expected.upper);
        QCOMPARE(layout.lower, expected.lower);
        QCOMPARE(layout.oldUpperPoints, expected.oldUpperPoints);
        QCOMPARE(layout.numberOnFront, expected.numberOnFront);
    }

    // Destination Y takes the record's second Chinese and English texts.
    void destinationYTakesTheOtherTexts()
    {
        // X reads the second and fourth fields and Y the third and fifth: ^T hides X's front
        // number, while Y has none, shows "5A" in front and takes ^M's logo.
        const RouteRecord record{"5", "上^T", "下^M", "Up", "Down", "5A"};
        const SignPicture x = composePicture(record, Destination::X);
        const SignPicture y = composePicture(record, Destination::Y);
        QCOMPARE(x.upperText, QStringLiteral("上"));
        QCOMPARE(x.lowerText, QStringLiteral("Up"));
        QVERIFY(!x.layout.numberOnFront);
        QCOMPARE(y.upperText, QStringLiteral("下"));
        QCOMPARE(y.lowerText, QStringLiteral("Down"));
        QCOMPARE(y.logo, Logo::Mtr);
        QVERIFY(y.layout.numberOnFront);
        QCOMPARE(y.frontNumber(), QStringLiteral("5A"));
    }

    // The page lists keep every page as written; each upper page carries
    // the text and logo a page change shows for it.
    void pageLists()
    {
        // Each upper page keeps its written text, then a shown text with the last character
        // dropped and a logo from that character: "甲M" gives "甲" and MTR, "乙^K" gives "乙^" and
        // KCR. "尾" follows the last "#" and is no page.
        const SignPicture picture =
            pictureOf(QStringLiteral("甲M#乙^K#丙#尾"), QStringLiteral("One##Three#"));
        QCOMPARE(picture.upperPages, (QList<UpperPage>{{"甲M", "甲", Logo::Mtr},
                                                       {"乙^K", "乙^", Logo::Kcr},
                                                       {"丙", "丙", Logo::None}}));
        // An empty lower page between two "#" is kept as an empty string.
        QCOMPARE(picture.lowerPages, (QStringList{"One", "", "Three"}));
        QVERIFY(picture.hasPages());
        QVERIFY(!pictureOf(QStringLiteral("大埔"), QStringLiteral("Tai Po")).hasPages());
        // Only "^T" writes the old picture's upper line.
        QVERIFY(!picture.oldUpperText.has_value());
        // Here ^T is the only code, so the old upper line holds the text with the code removed.
        QCOMPARE(pictureOf(QStringLiteral("大埔^T"), "x").oldUpperText, QStringLiteral("大埔"));
    }

    // Every record of the shipped data sets, X and Y, composed without a
    // single widget: its lines are the ones the simulator's watcher wrote
    // for it, and its texts, faces, sizes, places and logo are what the
    // simulator's sign labels held (both recorded from a whole simulator).
    void shippedData_data()
    {
        QTest::addColumn<QString>("dataSet");
        // Each shipped data set runs as one row; LUMIVANE_BUILD_DIR and LUMIVANE_SOURCE_DIR come
        // from the build.
        for (const char *name : {"default", "night", "airport"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void shippedData()
    {
        QFETCH(QString, dataSet);
        // QTEST_GUILESS_MAIN made a plain QCoreApplication, so a pass shows that composing
        // pictures needs no GUI application.
        QVERIFY(!qobject_cast<QCoreApplication *>(QCoreApplication::instance())
                     ->inherits("QGuiApplication"));
        const Lv3Contents read =
            readLv3File(QStringLiteral(LUMIVANE_BUILD_DIR "/") + dataSet + QStringLiteral(".lv3"));
        QVERIFY(!read.error);
        // More than ten routes keeps a nearly empty read from passing with little compared.
        QVERIFY(read.routes.size() > 10);
        const QHash<QString, QStringList> recorded =
            recordedParameterLines(QStringLiteral(LUMIVANE_SOURCE_DIR "/tests/app/watcherlines/") +
                                   dataSet + QStringLiteral(".log"));
        const QHash<QString, QString> signs =
            recordedSigns(QStringLiteral(LUMIVANE_SOURCE_DIR "/tests/app/watcherlines/") + dataSet +
                          QStringLiteral(".signs"));
        // Empty hashes would skip every record below, so both recordings must have been found and
        // read.
        QVERIFY(!recorded.isEmpty());
        QVERIFY(!signs.isEmpty());

        int compared = 0;
        for (qsizetype i = 0; i < read.routes.size(); ++i) {
            const RouteRecord record = read.routes.record(i);
            for (const Destination destination : {Destination::X, Destination::Y}) {
                const SignPicture picture = composePicture(record, destination);
                // The recordings list destination Y under the code with "Z" added, e.g. "12Z".
                const QString code = record.code + (destination == Destination::Y ? "Z" : "");
                // The route number is checked for every record, duplicates included, before any
                // are skipped.
                QCOMPARE(picture.routeNumber, record.no);
                // A duplicate code shows its first record only.
                if (read.routes.indexOfCode(record.code) != i || !recorded.contains(code))
                    continue;
                QCOMPARE(picture.lines, recorded.value(code));
                const QString sign = signs.value(code);
                const SignLayout &layout = picture.layout;
                // lblText2 is checked as an empty label placed and sized like the lower line.
                for (const QString &label :
                     {labelOf("lblText4", picture.upperText, layout.upper, layout.upper.points),
                      labelOf("lblText5", picture.lowerText, layout.lower, layout.lower.points),
                      labelOf("lblText2", QString(), layout.lower, layout.lower.points)})
                    QVERIFY2(sign.contains(label), qPrintable(code + ": " + label + "\n" + sign));
                // The old upper label appears only when ^T set oldUpperText, and it uses
                // oldUpperPoints rather than the upper line's size.
                if (picture.oldUpperText)
                    QVERIFY(sign.contains(labelOf("lblText1", *picture.oldUpperText, layout.upper,
                                                  layout.oldUpperPoints)));
                // The trailing space matches the end of the front number's label, so an empty
                // number must show as "[] ".
                QVERIFY(sign.contains(QStringLiteral("lblText6=[%1] ").arg(picture.frontNumber())));
                QVERIFY(sign.contains(QStringLiteral("lblNo=[%1]").arg(picture.routeNumber)));
                // "+" or "-" after each logo image must match whether the picture chose that logo.
                QVERIFY(sign.contains(picture.logo == Logo::Mtr ? "imgMTR1+" : "imgMTR1-"));
                QVERIFY(sign.contains(picture.logo == Logo::Kcr ? "imgKCR1+" : "imgKCR1-"));
                ++compared;
            }
        }
        // Each record gives two pictures, so more comparisons than records means most records were
        // checked for at least one destination.
        QVERIFY(compared > read.routes.size());
    }
};

// QTEST_GUILESS_MAIN creates the QCoreApplication that the check in shippedData relies on.
QTEST_GUILESS_MAIN(tst_SignPicture)
#include "tst_signpicture.moc"
