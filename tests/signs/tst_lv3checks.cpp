#include "data/fontfit.h"
#include "data/lv3checks.h"
#include "signs/realdots.h"
#include "signs/textwidth.h"
#include "widgets/fonts.h"

#include <QRegularExpression>
#include <QStringEncoder>
#include <QTest>

namespace {

// Every test file is built through this, so its bytes are what a Big5-HKSCS reader expects. The
// bad-bytes rows bypass it to put raw bytes into the file.
QByteArray big5(const QString &text)
{
    QStringEncoder encoder("Big5-HKSCS");
    return encoder(text);
}

const QByteArray Header = big5(QStringLiteral("路線\r\n作者\r\n版權\r\n1.0\r\n"));

// A finding as "LINE:error|warning:part of its text".
QString brief(const Finding &finding)
{
    // Gives the form that the expected strings in findings_data are split against at their first
    // two colons.
    return QStringLiteral("%1:%2:%3")
        .arg(finding.line)
        .arg(finding.severity == Severity::Error ? "error" : "warning")
        .arg(finding.text);
}

} // namespace

class tst_Lv3Checks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all rows, so every width that signTextWidth measures below sees the same
    // font setup.
    void initTestCase() { registerFontSubstitutes(); }

    // Each check on a small file: the findings, each matched by its line,
    // severity and a part of its text, and nothing else.
    void findings_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");
        // Prepends the shared header, so each row lists only its records.
        const auto records = [](const QString &lines) { return Header + big5(lines); };
        // A record with pages split by '#' and a trailing layout code gives no finding, as long as
        // all six fields end in a bar.
        QTest::newRow("clean") << records("1|中環|旺角|Central|Mong Kok|1|\r\n"
                                          "1A|中環^M|旺角#尖沙咀#|Central#TST#|Mong Kok|1A|F|\r\n")
                               << QStringList{};
        QTest::newRow("header cut short")
            << QByteArray("title\r\nauthor\r\n") << QStringList{"3:error:error 62"};
        QTest::newRow("short record")
            << records("1|中環|旺角|Central|Mong Kok|1\r\n2|甲|乙|E|W|2|\r\n")
            << QStringList{"5:error:5 of its six fields"};
        QTest::newRow("no bar, blank") << records("\r\njust a note\r\n1|甲|乙|E|W|1|\r\n")
                                       << QStringList{"6:warning:the simulator ignores it"};
        // Raw bytes are appended here rather than encoded, so the record holds a byte pair that
        // Big5-HKSCS cannot read.
        QTest::newRow("bad bytes") << Header + QByteArray("1|\xA4\xFF|Y|E|W|1|\r\n")
                                   << QStringList{"5:error:not Big5-HKSCS"};
        // Bad bytes are also caught in the header, on the line where they occur.
        QTest::newRow("bad bytes in the header")
            << QByteArray("t\r\n\x81\x20\r\nc\r\nv\r\n") << QStringList{"2:error:not Big5-HKSCS"};
        // Each field holding a screened word gives its own error, in field order. The English
        // match is reported in capitals even though the field reads "Damnation St".
        QTest::newRow("screened words")
            << records("1|屌|旺角|Damnation St|W|1|\r\n")
            << QStringList{"5:error:Chinese X field holds the screened word \"屌\"",
                           "5:error:English X field holds the screened word \"DAMN\""};
        // The code field is screened too, and "Shit" is reported as "SHIT".
        QTest::newRow("screened code")
            << records("Shit|甲|乙|E|W|1|\r\n")
            << QStringList{"5:error:code field holds the screened word \"SHIT\""};
        // Text after the sixth bar is not screened.
        QTest::newRow("screened word after the last bar")
            << records("1|甲|乙|E|W|1|屌\r\n") << QStringList{};
        // The later copy of a code is reported and points back to the first one. The record with
        // code 8 in between does not break the match.
        QTest::newRow("duplicate code")
            << records("7|甲|乙|E|W|7|\r\n8|甲|乙|E|W|8|\r\n7|丙|丁|E|W|7|\r\n")
            << QStringList{"7:error:code \"7\" already stands on line 5"};
        QTest::newRow("lower-case code")
            << records("1a|甲|乙|E|W|1|\r\n") << QStringList{"5:error:cannot be keyed"};
        // A trailing blank makes a code unkeyable just as a lower-case letter does.
        QTest::newRow("code with a blank")
            << records("1 |甲|乙|E|W|1|\r\n") << QStringList{"5:error:cannot be keyed"};
        QTest::newRow("empty code")
            << records("|甲|乙|E|W|1|\r\n") << QStringList{"5:error:the code is empty"};
        QTest::newRow("command word as code")
            << records("7|甲|乙|E|W|7|\r\nCLOCK|丙|丁|E|W|C|\r\n")
            << QStringList{"6:error:code \"CLOCK\" is a command word"};
        // A code ending in Z is not taken as a command word, so only the Z warning appears.
        QTest::newRow("command word with Z: only the Z warning")
            << records("DOTZ|甲|乙|E|W|1|\r\n") << QStringList{"5:warning:ends in \"Z\""};
        // Command words are matched only in capitals. In small letters the code fails as unkeyable
        // instead.
        QTest::newRow("command word in small letters is not one")
            << records("dot|甲|乙|E|W|1|\r\n") << QStringList{"5:error:cannot be keyed"};
        QTest::newRow("code ending in Z")
            << records("8Z|甲|乙|E|W|8|\r\n") << QStringList{"5:warning:ends in \"Z\""};
        // A ^D followed by a font group is out of order, and the warning names ^D as the code that
        // shows as text.
        QTest::newRow("layout code out of order")
            << records("1|旺角^D^F4826|乙|E|W|1|\r\n")
            << QStringList{"5:warning:Chinese X text shows \"^D\" as text"};
        QTest::newRow("code in the English line")
            << records("1|甲|乙|Central^M|W|1|\r\n")
            << QStringList{"5:warning:English X text shows \"^M\" as text"};
        // A non-digit inside the size digits of ^F makes the group unreadable.
        QTest::newRow("unreadable font group")
            << records("1|甲|旺角^F4x26|E|W|1|\r\n")
            << QStringList{"5:warning:\"^F4x26\" has a size that cannot be read"};
        // At the standard 48 pt the six characters measure 384 pixels against a line of 344. The
        // English Y text overflows too, so two warnings come in field order.
        QTest::newRow("too wide at the standard sizes")
            << records("1|馬鞍山錦英苑|乙|E|Tsuen Wan West Station|1|\r\n")
            << QStringList{"5:warning:Chinese X text \"馬鞍山錦英苑\" is 384 pixels wide at 48 pt, "
                           "its line 344",
                           "5:warning:English Y text \"Tsuen Wan West Station\""};
        // The font group in the Chinese X cell shrinks both lines of that destination. The long
        // English text, moved into English X, then fits.
        QTest::newRow("fitted by a font group")
            << records("1|馬鞍山錦英苑^F3622|乙|Tsuen Wan West Station|W|1|\r\n") << QStringList{};
        // Only the second '#' page is too wide, and the warning names that page.
        QTest::newRow("too wide on a page")
            << records("1|甲#經東區海底隧道#|乙|E|W|1|\r\n")
            << QStringList{"5:warning:page 2 of the Chinese X text"};
        // A "|" at character 32,767 or later stops the simulator's read.
        const auto barAt = [&](int position) {
            const QString start = QStringLiteral("1|甲|乙|E|W|1|");
            // The padding fills up to position - 1 characters, so the bar is the position-th
            // character. For 32766 the 12-character start plus 32753 x's puts the bar at index
            // 32765.
            return records(start + QString(position - 1 - start.size(), u'x') +
                           QStringLiteral("|\r\n2|甲|乙|E|W|2|\r\n"));
        };
        QTest::newRow("bar at character 32766") << barAt(32766) << QStringList{};
        // One character later the bar crosses the limit, and an Overflow error is reported on the
        // record's line.
        QTest::newRow("bar at character 32767")
            << barAt(32767) << QStringList{"5:error:error 6, Overflow"};
        // A trailing ^M puts the logo beside the text, and four characters are too many to clear
        // it.
        QTest::newRow("text under the MTR logo")
            << records("11|鑽石山站^M|乙|Diamond Hill Station|W|11|\r\n")
            << QStringList{"5:warning:Chinese X text \"鑽石山站\" runs under the MTR logo"};
        // A trailing K on the second page puts the other logo there. The warning quotes the page
        // without the K.
        QTest::newRow("page under the KCR logo")
            << records("7|紅磡#九龍塘站K#旺角#|乙|E|W|7|\r\n")
            << QStringList{
                   "5:warning:page 2 of the Chinese X text \"九龍塘站\" runs under the KCR"};
        QTest::newRow("long text without a logo")
            << records("11|鑽石山站|乙|Diamond Hill Station|W|11|\r\n") << QStringList{};
        // Two characters fit beside the logo, so ^M alone is not reported.
        QTest::newRow("two characters beside the logo")
            << records("12|中環^M|乙|Central|W|12|\r\n") << QStringList{};
        // With ^T in the Chinese X text, the long English X text gives no finding.
        QTest::newRow("wide line after ^T fits")
            << records("1|甲^T|乙|Tsuen Wan West Station|W|1|\r\n") << QStringList{};
    }

    void findings()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        // signTextWidth is the measure, so the width checks run as well.
        const QList<Finding> found = checkLv3Document(parseLv3Document(file), signTextWidth);
        QStringList briefs;
        for (const Finding &finding : found)
            briefs << brief(finding);
        // The counts are compared first, so an extra or a missing finding fails even when the
        // listed ones match.
        QCOMPARE(found.size(), expected.size());
        // section(u':', 2) keeps everything after the second colon, so expected text that itself
        // holds colons is matched whole.
        for (qsizetype i = 0; i < expected.size(); ++i)
            QVERIFY2(briefs[i].startsWith(expected[i].section(u':', 0, 1)) &&
                         briefs[i].contains(expected[i].section(u':', 2)),
                     qPrintable(briefs[i] + QStringLiteral(" / expected ") + expected[i]));
    }

    // A real sign's cuts, as its bitmap fonts set the texts at the default
    // counts: texts far too long for 160 dots are told (the upper line of
    // twelve characters even at the smaller size, a long page, a long
    // destination Y), short ones never; the other checks are left out (no
    // measure) so only the cuts show.
    void realDotCuts_data()
    {
        QTest::addColumn<QString>("records");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("short texts") << "1|中環|旺角|Central|Mong Kok|1|\r\n" << QStringList{};
        QTest::newRow("twelve characters")
            << "1|將軍澳寶林北路巴士總站循環|旺角|Central|Mong Kok|1|\r\n"
            << QStringList{"5:warning:the Chinese X text \"將軍澳寶林北路巴士總站循環\" is cut at "
                           "both ends on a real sign: needs "};
        QTest::newRow("a long page")
            << "1|中環#將軍澳寶林北路巴士總站循環#|旺角|Central|Mong Kok|1|\r\n"
            << QStringList{"5:warning:page 2 of the Chinese X text \"將軍澳寶林"};
        QTest::newRow("destination Y")
            << "1|中環|旺角|Central|Tseung Kwan O Po Lam North Road Bus Terminus Circular|1|\r\n"
            << QStringList{"5:warning:the English Y text \"Tseung Kwan O"};
        QTest::newRow("two records") << "1|中環|旺角|Central|Mong Kok|1|\r\n"
                                        "2|將軍澳寶林北路巴士總站循環|旺角|Central|Mong Kok|2|\r\n"
                                     << QStringList{"6:warning:the Chinese X text"};
    }

    void realDotCuts()
    {
        QFETCH(QString, records);
        QFETCH(QStringList, expected);
        // An empty measure turns the width checks off, and realDotCheck supplies the cuts, so only
        // cut warnings can appear.
        const QList<Finding> found =
            checkLv3Document(parseLv3Document(Header + big5(records)), {}, realDotCheck());
        QStringList briefs;
        for (const Finding &finding : found)
            briefs << brief(finding);
        QCOMPARE(briefs.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QVERIFY2(briefs[i].startsWith(expected[i]), qPrintable(briefs[i]));
        // The numbers told are the text's columns against its box's.
        static const QRegularExpression numbers(QStringLiteral("needs (\\d+) of (\\d+) dots"));
        for (const QString &line : briefs) {
            const QRegularExpressionMatch match = numbers.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            QVERIFY2(match.captured(1).toInt() > match.captured(2).toInt(), qPrintable(line));
            QVERIFY2(match.captured(2).toInt() <= DefaultFrontDots.width(), qPrintable(line));
        }
    }

    // How a cut is told, with a stand-in for the sign: the cell of its line
    // in its destination, "page N" only for a line with pages, a route
    // number cut in both destinations told once; a checker given cuts (or
    // none) later checks every line again.
    void dotCutsAsFindings()
    {
        // Flags the upper line when its text holds '長' (200 against 100 dots), and every lower
        // page (120 against 115). A route number longer than three characters is flagged on both
        // the front and the side.
        const DotCuts standIn = [](const SignPicture &picture) {
            QList<DotCut> cuts;
            if (picture.upperText.contains(u'長'))
                cuts.append({DotCut::Line::Upper, -1, picture.upperText, 200, 100});
            for (qsizetype i = 0; i < picture.lowerPages.size(); ++i)
                cuts.append({DotCut::Line::Lower, int(i), picture.lowerPages[i], 120, 115});
            if (picture.routeNumber.size() > 3) {
                cuts.append({DotCut::Line::RouteNumber, -1, picture.routeNumber, 45, 41});
                cuts.append({DotCut::Line::SideNumber, -1, picture.routeNumber, 70, 62});
            }
            return cuts;
        };
        // Record 0 has '長' in its Chinese Y text. Record 1 has a two-page English Y and the
        // four-character route 2345.
        const Lv3Document document =
            parseLv3Document(Header + big5(QStringLiteral("1|甲|很長|E|W|1|\r\n"
                                                          "2|甲|乙|E|W#S#|2345|\r\n")));
        Lv3Checker checker(signTextWidth);
        // With no cut function set, the checker reports nothing.
        QVERIFY(checker.check(document).isEmpty());
        checker.setDotCuts(standIn);
        const QList<Finding> found = checker.check(document);
        // After setDotCuts the incremental checker must agree with a one-shot check given the same
        // cuts.
        QCOMPARE(checker.check(document), checkLv3Document(document, signTextWidth, standIn));
        struct Told
        {
            qsizetype record;
            int cell;
            QString text;
        };
        // The route number appears in both destination pictures of record 1, yet the front and
        // side cuts are each told once, against RouteCell.
        const QList<Told> expected{
            {0, ChineseYCell,
             "the Chinese Y text \"很長\" is cut at both ends on a real sign: "
             "needs 200 of 100 dots across"},
            {1, RouteCell,
             "the route number \"2345\" is cut at both ends on a real sign: needs "
             "45 of 41 dots across"},
            {1, RouteCell, "the route number on the side sign \"2345\" is cut"},
            {1, EnglishYCell, "page 1 of the English Y text \"W\" is cut"},
            {1, EnglishYCell, "page 2 of the English Y text \"S\" is cut"},
        };
        QCOMPARE(found.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(found[i].record, expected[i].record);
            QCOMPARE(found[i].cell, expected[i].cell);
            QCOMPARE(found[i].severity, Severity::Warning);
            QVERIFY2(found[i].text.startsWith(expected[i].text), qPrintable(found[i].text));
        }
        // Clearing the cuts must drop those findings on the next check.
        checker.setDotCuts({});
        QVERIFY(checker.check(document).isEmpty());
    }

    // A finding points at its record and the cell to mend.
    void findingsPointAtTheirCell()
    {
        const Lv3Document document =
            parseLv3Document(Header + big5(QStringLiteral("1|甲|乙|E|W|1|\r\n1|甲|屌|E|W|1|\r\n")));
        const QList<Finding> found = checkLv3Document(document, signTextWidth);
        QCOMPARE(found.size(), 2);
        // For one record the screened word comes before the duplicate code.
        QCOMPARE(found[0].record, 1);
        QCOMPARE(found[0].cell, int(ChineseYCell));
        QCOMPARE(found[1].record, 1);
        QCOMPARE(found[1].cell, int(CodeCell));
        QCOMPARE(formatFinding(QStringLiteral("a.lv3"), found[1]).left(17),
                 QStringLiteral("a.lv3:6: error: c"));
    }

    // Checking again after edits gives what a fresh check gives: line
    // numbers that moved, duplicates made and mended, lines changed back.
    void recheckingAfterEdits()
    {
        // Record 1 starts with a screened word in Chinese X.
        Lv3Document document = parseLv3Document(
            Header +
            big5(QStringLiteral("1|甲|乙|E|W|1|\r\n2|屌|乙|E|W|2|\r\n3|甲|乙|E|W|3|\r\n")));
        Lv3Checker checker(signTextWidth);
        const auto same = [&] {
            return checker.check(document) == checkLv3Document(document, signTextWidth);
        };
        QVERIFY(same());
        const Lv3Record original = document.records[1];
        // Replacing the screened word mends it, and the next check must drop that finding.
        document.records[1] = withCell(original, ChineseXCell, QStringLiteral("丙"));
        QVERIFY(same());
        // Giving record 2 the code of record 0 creates a duplicate. That duplicate is then the
        // only finding.
        document.records[2] = withCell(document.records[2], CodeCell, QStringLiteral("1"));
        QVERIFY(same());
        QCOMPARE(checker.check(document).size(), 1);
        // Inserting at the front moves every line number down by one and adds a too-wide record.
        document.records.insert(0, makeRecord({"3", "馬鞍山錦英苑", "乙", "E", "W", "3", ""}));
        QVERIFY(same());
        // After the insert, index 2 holds the record that was first edited, so restoring it brings
        // the screened word back.
        document.records[2] = original;
        QVERIFY(same());
        document.records.removeFirst();
        QVERIFY(same());
        // Changing the file's encoding and marking a line's bad bytes must also be picked up on
        // recheck.
        document.encoding = Lv3Encoding::Utf8Bom;
        document.records[0].line.badBytes = 1;
        QVERIFY(same());
    }

    // Checking ahead in slices leaves the findings as a whole check gives
    // them.
    void preparedInSlices()
    {
        const Lv3Document document = parseLv3Document(
            Header +
            big5(QStringLiteral("1|甲|乙|E|W|1|\r\n2|屌|乙|E|W|2|\r\n1|甲|乙|E|W|3|\r\n")));
        Lv3Checker checker(signTextWidth);
        // Each call prepares count records from start and returns where the next slice starts,
        // capped at the three records. Starting at 5 returns 3.
        QCOMPARE(checker.prepare(document, 0, 2), 2);
        QCOMPARE(checker.prepare(document, 2, 2), 3);
        QCOMPARE(checker.prepare(document, 5, 2), 3);
        QCOMPARE(checker.check(document), checkLv3Document(document, signTextWidth));
        // The two findings are the screened word in record 1 and code 1 repeated by record 2.
        QCOMPARE(checker.check(document).size(), 2);
    }

    void keyableCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("unkeyable");
        QTest::newRow("digits") << "0123456789"
                                << "";
        QTest::newRow("capitals") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                  << "";
        QTest::newRow("lower case") << "12ab"
                                    << "ab";
        // Each unkeyable character is returned once, so "1-2-" gives a single "-".
        QTest::newRow("punctuation") << "1-2-"
                                     << "-";
        QTest::newRow("Chinese") << "一"
                                 << "一";
        // A full-width digit is not accepted as a digit.
        QTest::newRow("full-width digit") << "１"
                                          << "１";
    }

    void keyableCodes()
    {
        QFETCH(QString, code);
        QFETCH(QString, unkeyable);
        QCOMPARE(unkeyableCharacters(code), unkeyable);
    }

    // Fitting: each too-wide record gets a font group after which the width
    // check finds nothing; a record that fits is left byte for byte.
    void fittingClearsTheWidthFindings()
    {
        const QByteArray shortRecord = big5(QStringLiteral("1|中環|旺角|Central|Mong Kok|1|\r\n"));
        const QByteArray file =
            Header + shortRecord +
            big5(QStringLiteral("2|馬鞍山錦英苑|乙|Tsuen Wan West Station|W|2|\r\n"
                                "3|甲#經東區海底隧道#|屯門市中心|Via Eastern Harbour Crossing#X#|"
                                "Tuen Mun Town Centre|3|\r\n"
                                "4^M|將軍澳(寶林)^M|將軍澳(坑口)|Tseung Kwan O (Po Lam)|"
                                "Tseung Kwan O (Hang Hau)|4|\r\n"
                                "5|甲^D|乙|Kwun Tong (Yue Man Square)|W|5|\r\n"));
        Lv3Document document = parseLv3Document(file);
        QVERIFY(!checkLv3Document(document, signTextWidth).isEmpty());
        const FitReport report = fitDocument(document, signTextWidth);
        QCOMPARE(report.fitted, 3);
        // The ^D record is too wide but already ends in a layout code.
        QCOMPARE(report.notes.size(), 1);
        QCOMPARE(report.notes[0].line, 9);
        QVERIFY(report.notes[0].text.contains(QStringLiteral("layout codes")));

        QStringList left;
        for (const Finding &finding : checkLv3Document(document, signTextWidth))
            left << brief(finding);
        // Fitted to its whole line, the text beside the MTR logo runs under
        // it: fitting mends widths, not the logo's place.
        QCOMPARE(left.size(), 3);
        QVERIFY2(left[0].startsWith(QStringLiteral("8:error:code \"4^M\"")), qPrintable(left[0]));
        QVERIFY2(left[1].startsWith(QStringLiteral("8:warning:")) &&
                     left[1].contains(QStringLiteral("runs under the MTR logo")),
                 qPrintable(left[1]));
        QVERIFY2(left[2].startsWith(QStringLiteral("9:warning:")), qPrintable(left[2]));

        const QByteArray written = serializeLv3Document(document);
        // Fitting rewrites only the records it changes, so the header and the untouched first
        // record come out byte for byte.
        QVERIFY(written.startsWith(Header + shortRecord));
        QCOMPARE(document.records[1].cells[ChineseXCell], QStringLiteral("馬鞍山錦英苑^F4022"));
        // Both destinations of record 7 needed it, each in its own text.
        QVERIFY(
            document.records[3].cells[ChineseXCell].startsWith(QStringLiteral("將軍澳(寶林)^M^F")));
        QVERIFY(
            document.records[3].cells[ChineseYCell].startsWith(QStringLiteral("將軍澳(坑口)^F")));
        // Fitting again changes nothing.
        const FitReport again = fitDocument(document, signTextWidth);
        // Texts that already carry a group are not fitted again.
        QCOMPARE(again.fitted, 0);
        QCOMPARE(serializeLv3Document(document), written);
    }

    // Fitting chosen records touches only those, and says which destinations
    // stay too wide; over every record it is what fitting the document does.
    void fitsChosenRecords()
    {
        const Lv3Document document = parseLv3Document(
            Header + big5(QStringLiteral("1|中環|旺角|Central|Mong Kok|1|\r\n"
                                         "2|馬鞍山錦英苑|乙|Tsuen Wan West Station|W|2|\r\n"
                                         "3|天水圍市中心|乙|Tin Shui Wai Town Centre|W|3|\r\n"
                                         "4|甲^D|乙|Kwun Tong (Yue Man Square)|W|4|\r\n")));
        // Row 1 is too wide but is not chosen, so it is left alone. Row 2 is changed. Row 3 only
        // gets a HasLayoutCodes note on its Chinese X cell.
        const FittedRecords some = fitRecords(document, {0, 2, 3}, signTextWidth);
        QCOMPARE(some.changed.size(), 1);
        QCOMPARE(some.changed[0].first, 2);
        QVERIFY(some.changed[0].second.cells[ChineseXCell].startsWith(
            QStringLiteral("天水圍市中心^F")));
        QCOMPARE(some.notes.size(), 1);
        QCOMPARE(some.notes[0].record, 3);
        QCOMPARE(some.notes[0].cell, int(ChineseXCell));
        QCOMPARE(some.notes[0].outcome, FitOutcome::HasLayoutCodes);

        // Choosing every row must give the same changed records and the same number of notes as
        // fitDocument.
        const FittedRecords all = fitRecords(document, {0, 1, 2, 3}, signTextWidth);
        Lv3Document whole = document;
        const FitReport report = fitDocument(whole, signTextWidth);
        QCOMPARE(report.fitted, int(all.changed.size()));
        QCOMPARE(report.notes.size(), all.notes.size());
        for (const auto &[row, record] : all.changed)
            QCOMPARE(whole.records[row], record);
    }

    // The largest sizes are taken: one size larger would not fit.
    void fittedSizesAreTheLargestThatFit()
    {
        const Lv3Record wide =
            recordFromText(QStringLiteral("1|天水圍市中心|乙|Tin Shui Wai Town Centre|W|1|"));
        const FitResult fit = fitRecord(wide, signTextWidth);
        QCOMPARE(fit.x, FitOutcome::Fitted);
        QCOMPARE(fit.y, FitOutcome::Fits);
        const QString text = fit.record.cells[ChineseXCell];
        // The four digits after ^F are read as two sizes: the first pair for the upper line, the
        // last pair for the lower line.
        const int upper = text.right(4).left(2).toInt();
        const int lower = text.right(2).toInt();
        LineLayout line = standardLayout().upper;
        line.points = upper;
        QVERIFY(signTextWidth(line, QStringLiteral("天水圍市中心")) <= boxPixels(line));
        // The entry before the chosen size is the next larger one, so FitUpperPoints runs from
        // larger to smaller.
        const int *next = std::find(std::begin(FitUpperPoints), std::end(FitUpperPoints), upper);
        QVERIFY(next != std::begin(FitUpperPoints));
        line.points = *(next - 1);
        QVERIFY(signTextWidth(line, QStringLiteral("天水圍市中心")) > boxPixels(line));
        LineLayout lowerLine = standardLayout().lower;
        lowerLine.points = lower;
        QVERIFY(signTextWidth(lowerLine, QStringLiteral("Tin Shui Wai Town Centre")) <=
                boxPixels(lowerLine));
    }

    void tooLongEvenAtTheSmallestSize()
    {
        const Lv3Record wide = recordFromText(QStringLiteral(
            "1|甲|乙|The Hong Kong International Airport Ground Transportation Centre|W|1|"));
        const FitResult fit = fitRecord(wide, signTextWidth);
        QCOMPARE(fit.x, FitOutcome::FittedTooWide);
        // 甲 fits at 48, but the English text overflows even at 14. The group is still written, and
        // the outcome says so.
        QCOMPARE(fit.record.cells[ChineseXCell], QStringLiteral("甲^F4814"));
    }

    // Lines that are not whole records, and screened texts, are left: a
    // group would turn unterminated text into a field, or be screened away.
    void recordsLeftAlone_data()
    {
        QTest::addColumn<QString>("line");
        // There is no final bar, so the record is not whole.
        QTest::newRow("short record") << "1|馬鞍山錦英苑|乙|Tsuen Wan West Station";
        QTest::newRow("screened Chinese") << "1|仆街馬鞍山錦英苑|乙|Tsuen Wan West Station|W|1|";
    }

    void recordsLeftAlone()
    {
        QFETCH(QString, line);
        const Lv3Record record = recordFromText(line);
        const FitResult fit = fitRecord(record, signTextWidth);
        // Neither row may be changed: fitRecord returns the record as it was.
        QVERIFY(!fit.changed());
        QCOMPARE(fit.record, record);
    }
};

QTEST_MAIN(tst_Lv3Checks)
#include "tst_lv3checks.moc"
