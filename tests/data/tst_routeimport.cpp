// Route lists (JSON) read into directions, and directions made into sign
// records: service types as numbers and strings, joint routes listed twice
// or with opposite bounds, circular routes, codes kept by the operator
// named first, variants given keyable codes, English in title case,
// Chinese brackets in one style, and bad input refused with a reason.
#include "data/keyedcode.h"
#include "data/routefile.h"
#include "data/routerecords.h"
#include "data/routesource.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// One route list entry.
QJsonObject entry(const QString &route, const QStringList &operators, const QJsonObject &bound,
                  const QJsonValue &serviceType, const QString &origZh, const QString &origEn,
                  const QString &destZh, const QString &destEn)
{
    // Builds one routeList value; serviceType is a QJsonValue so rows can pass it as a number (1),
    // a numeric string ("1") or a non-numeric string ("special"). Stops are an empty object and
    // fares null, so none of the expected records below depend on them.
    return QJsonObject{{"route", route},
                       {"co", QJsonArray::fromStringList(operators)},
                       {"bound", bound},
                       {"serviceType", serviceType},
                       {"orig", QJsonObject{{"zh", origZh}, {"en", origEn}}},
                       {"dest", QJsonObject{{"zh", destZh}, {"en", destEn}}},
                       {"stops", QJsonObject{}},
                       {"fares", QJsonValue()}};
}

// Wraps the entries under "routeList", with an empty "holidays" array beside it. The pairs become
// keys of one QJsonObject, so a repeated key keeps only the last value inserted.
QByteArray routeList(const QList<QPair<QString, QJsonObject>> &entries)
{
    QJsonObject list;
    for (const auto &[key, value] : entries)
        list.insert(key, value);
    // toJson gives the whole document as text, which is what readRouteList takes in every test
    // here.
    return QJsonDocument(QJsonObject{{"routeList", list}, {"holidays", QJsonArray{}}}).toJson();
}

// The records as "code|cx|cy|ex|ey|route" lines.
QStringList recordLines(const RouteImport &import)
{
    // Keeps only the first RecordFieldCount cells of each record, so the comparisons ignore any
    // cells after the route, and joins them with '|'.
    QStringList lines;
    for (const Lv3Record &record : import.records)
        lines << QStringList(record.cells.begin(), record.cells.begin() + RecordFieldCount)
                     .join(u'|');
    return lines;
}

RouteImport imported(const QByteArray &json, const RouteImportOptions &options = {})
{
    // A read error is only logged here; the test then fails at its own comparison, since the
    // source it got has nothing to compare.
    QString error;
    const RouteSource source = readRouteList(json, &error);
    if (!error.isEmpty())
        qWarning() << error;
    // Options default to empty, so rows that pass none test the default behaviour, variants
    // included.
    return routeRecords(source, options);
}

} // namespace

class tst_RouteImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a route list and the full, ordered list of record lines it must produce.
    void routeListToRecords_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("records");
        // Shorthand bounds for the many single-operator kmb rows.
        const QJsonObject O{{"kmb", "O"}}, I{{"kmb", "I"}};
        // Both directions make one record. X is the outbound destination and Y the outbound
        // origin: outbound runs 竹園邨 to 尖沙咀碼頭, so X is 尖沙咀碼頭. The English is kept in capitals in
        // the record.
        QTest::newRow("both directions, service type as a string")
            << routeList({{"1+1+A+B", entry("1", {"kmb"}, O, "1", "竹園邨", "CHUK YUEN ESTATE",
                                            "尖沙咀碼頭", "STAR FERRY")},
                          {"1+1+B+A", entry("1", {"kmb"}, I, "1", "尖沙咀碼頭", "STAR FERRY",
                                            "竹園邨", "CHUK YUEN ESTATE")}})
            << QStringList{"1|尖沙咀碼頭|竹園邨|STAR FERRY|CHUK YUEN ESTATE|1"};
        // The same rule whichever direction is listed first: outbound 甲 to 乙 gives X 乙 and Y 甲.
        QTest::newRow("service type as a number, inbound listed first")
            << routeList(
                   {{"a", entry("2", {"ctb"}, QJsonObject{{"ctb", "I"}}, 1, "乙", "B", "甲", "A")},
                    {"b", entry("2", {"ctb"}, QJsonObject{{"ctb", "O"}}, 1, "甲", "A", "乙", "B")}})
            << QStringList{"2|乙|甲|B|A|2"};
        // With only one direction, its destination fills both X and Y, and the origin 大澳 appears
        // nowhere.
        QTest::newRow("circular: Y as X")
            << routeList({{"c", entry("11", {"nlb"}, QJsonObject{{"nlb", "O"}}, "1", "大澳",
                                      "Tai O", "大澳(循環線)", "Tai O (Circular)")}})
            << QStringList{"11|大澳(循環線)|大澳(循環線)|Tai O (Circular)|Tai O (Circular)|11"};
        // Two entries with the operators in either order still make one record. The capitals of j1
        // are what the record keeps, and only outbound is listed, so X and Y both hold the
        // destination.
        QTest::newRow("joint route listed twice, in both casings")
            << routeList(
                   {{"j1", entry("101", {"kmb", "ctb"}, QJsonObject{{"kmb", "O"}, {"ctb", "O"}}, 1,
                                 "觀塘", "KWUN TONG", "堅尼地城", "KENNEDY TOWN")},
                    {"j2", entry("101", {"ctb", "kmb"}, QJsonObject{{"ctb", "O"}, {"kmb", "O"}}, 1,
                                 "觀塘", "Kwun Tong", "堅尼地城", "Kennedy Town")}})
            << QStringList{"101|堅尼地城|堅尼地城|KENNEDY TOWN|KENNEDY TOWN|101"};
        // Operators are ctb then kmb, so ctb's bound decides. k2 is ctb "O", running 美孚 to 筲箕灣,
        // which gives X 筲箕灣 and Y 美孚 even though kmb calls it "I".
        QTest::newRow("opposite bounds: the first operator's decides")
            << routeList(
                   {{"k1", entry("102", {"ctb", "kmb"}, QJsonObject{{"ctb", "I"}, {"kmb", "O"}}, 1,
                                 "筲箕灣", "Shau Kei Wan", "美孚", "Mei Foo")},
                    {"k2", entry("102", {"ctb", "kmb"}, QJsonObject{{"ctb", "O"}, {"kmb", "I"}}, 1,
                                 "美孚", "Mei Foo", "筲箕灣", "Shau Kei Wan")}})
            << QStringList{"102|筲箕灣|美孚|Shau Kei Wan|Mei Foo|102"};
        // Only the kmb entry yields a record, and with only one direction its X and Y are both 乙.
        QTest::newRow("ferries and rail are never imported")
            << routeList({{"f", entry("F1", {"sunferry"}, QJsonObject{{"sunferry", "O"}}, 1, "中環",
                                      "Central", "長洲", "Cheung Chau")},
                          {"b", entry("3", {"kmb"}, O, 1, "甲", "A", "乙", "B")}})
            << QStringList{"3|乙|乙|B|B|3"};
        // The empty name is skipped, so kmb's "I" and "O" decide as for a single operator.
        QTest::newRow("an empty operator is no operator")
            << routeList({{"e1", entry("6", {"", "kmb"}, I, 1, "乙", "B", "甲", "A")},
                          {"e2", entry("6", {"", "kmb"}, O, 1, "甲", "A", "乙", "B")}})
            << QStringList{"6|乙|甲|B|A|6"};
        // The bound objects name only kmb, so ctb, listed first, has no say and kmb's bound is
        // used.
        QTest::newRow("the first operator without a bound: the next one's decides")
            << routeList({{"m1", entry("7", {"ctb", "kmb"}, I, 1, "乙", "B", "甲", "A")},
                          {"m2", entry("7", {"ctb", "kmb"}, O, 1, "甲", "A", "乙", "B")}})
            << QStringList{"7|乙|甲|B|A|7"};
        // Full-width brackets become ASCII in Chinese, and the spaces inside them are dropped. The
        // English, spaces and all, is left as given.
        QTest::newRow("spaces inside brackets kept out, the brackets kept")
            << routeList({{"s", entry("8", {"kmb"}, O, 1, "甲", "A", "跑馬地（ 上 ）",
                                      "Happy Valley ( Upper )")}})
            << QStringList{
                   "8|跑馬地(上)|跑馬地(上)|Happy Valley ( Upper )|Happy Valley ( Upper )|8"};
        // Left in place, a bar in a name would read as a separator in these joined lines.
        QTest::newRow("a bar and a line break in a name become spaces")
            << routeList({{"f", entry("9", {"kmb"}, O, 1, "甲", "A", "乙|丙\n丁", "B|C")}})
            << QStringList{"9|乙 丙 丁|乙 丙 丁|B C|B C|9"};
        // The first character of the destination is a Kangxi radical whose NFKC form is 田.
        QTest::newRow("a character Big5-HKSCS lacks, in its NFKC form")
            << routeList({{"n", entry("10", {"kmb"}, O, 1, "甲", "A", "⽥心", "Tin Sam")}})
            << QStringList{"10|田心|田心|Tin Sam|Tin Sam|10"};
        // The space before the full-width bracket is removed along with the bracket style change.
        QTest::newRow("brackets in one style")
            << routeList({{"b", entry("5", {"kmb"}, O, 1, "甲", "A", "跑馬地 （上）",
                                      "Happy Valley (Upper)")}})
            << QStringList{"5|跑馬地(上)|跑馬地(上)|Happy Valley (Upper)|Happy Valley (Upper)|5"};
    }
    void routeListToRecords()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, records);
        // The comparison is of whole lists, so an extra record or a different order fails the row.
        QCOMPARE(recordLines(imported(json)), records);
    }

    // KMB and CTB both run a route 1: the code stays with the operator
    // named first, and the other is reported with both sources.
    void codeStaysWithTheFirstOperator()
    {
        // Both operators have a route 1 in one direction each. ctb's entry leads to X and Y 丁 and
        // English D.
        const QByteArray json = routeList(
            {{"k", entry("1", {"kmb"}, QJsonObject{{"kmb", "O"}}, 1, "甲", "A", "乙", "B")},
             {"c", entry("1", {"ctb"}, QJsonObject{{"ctb", "O"}}, 1, "丙", "C", "丁", "D")}});
        RouteImportOptions options;
        // The order here, not the JSON key order, makes ctb the operator named first.
        options.operators = {"ctb", "kmb"};
        const RouteImport import = imported(json, options);
        QCOMPARE(recordLines(import), QStringList{"1|丁|丁|D|D|1"});
        QCOMPARE(import.leftOut, 1);
        const QString report = import.report.join(u'\n');
        // The note names both the left-out entry (kmb, key k) and the holder of the code (ctb, key
        // c).
        QVERIFY2(report.contains("kmb k: left out: code 1 is taken by ctb c"), qPrintable(report));
        QVERIFY(report.contains("ctb: 1 routes imported, 0 left out"));
        QVERIFY(report.contains("kmb: 0 routes imported, 1 left out"));
        // gmb only when named.
        QCOMPARE(checkOperators({"kmb", "gmb"}).kind, OperatorProblem::None);
    }

    // Variants are left out unless asked for; then each gets a code that
    // every face can key, that does not end in Z, is no command word and no
    // route number of the source.
    void variantsGetKeyableCodes()
    {
        const QJsonObject O{{"kmb", "O"}};
        // Route 1 has service types 1, "2" and 3, so two of its directions are variants. Entry d
        // is an nlb route numbered 1S2.
        const QByteArray json = routeList(
            {{"a", entry("1", {"kmb"}, O, 1, "甲", "A", "乙", "B")},
             {"b", entry("1", {"kmb"}, O, "2", "甲", "A", "丙", "C")},
             {"c", entry("1", {"kmb"}, O, 3, "甲", "A", "丁", "D")},
             // A route numbered as the first variant's code would be.
             {"d", entry("1S2", {"nlb"}, QJsonObject{{"nlb", "O"}}, 1, "戊", "E", "己", "F")}});
        // Without variants only service type 1 of route 1 and the nlb route remain, giving two
        // records; types 2 and 3 are the two left out.
        QCOMPARE(recordLines(imported(json)).size(), 2);
        QVERIFY(imported(json).report.contains("2 directions of special services left out"));
        // The caller names its own control for them.
        RouteImportOptions named;
        // The given control text is put in brackets after the count.
        named.variantsControl = QStringLiteral("--variants");
        QVERIFY(imported(json, named)
                    .report.contains("2 directions of special services left out (--variants "
                                     "imports them)"));

        RouteImportOptions options;
        options.variants = true;
        // With variants all four entries become records.
        const RouteImport import = imported(json, options);
        QCOMPARE(import.records.size(), 4);
        QSet<QString> codes;
        for (const Lv3Record &record : import.records) {
            const QString code = record.cells[CodeCell];
            QVERIFY2(!codes.contains(code), qPrintable(code));
            codes.insert(code);
            // Each code must be unused by the other records, must not end in Z, must not be a
            // command word, and may use only digits and these seventeen letters.
            QVERIFY(!code.endsWith(u'Z'));
            QVERIFY(!commandWord(code));
            for (QChar c : code)
                QVERIFY2(c.isDigit() || QStringLiteral("ABCDEFHKMNPRSTUXY").contains(c),
                         qPrintable(code));
            // The service type 1 record is the one with X 乙, and it keeps code 1. The two variants
            // must take neither 1 nor the nlb route's 1S2.
            if (record.cells[RouteCell] == "1" && record.cells[ChineseXCell] != "乙")
                QVERIFY2(code != "1" && code != "1S2", qPrintable(code));
        }
        QVERIFY(import.report.join(u'\n').contains("variant "));
    }

    // All-capital words are title-cased. MTR, HKUST, KCR, HKU and the numeral III stay in
    // capitals, and of, via and the are lowered unless first. Upper-case TO counts as a syllable
    // while a lower-case to stays lowered. Ordinal suffixes are lowered, a word joined after a
    // hyphen is title-cased (SZH gives Szh), and mixed-case input comes back unchanged.
    void englishTitleCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("capitals") << "CHUK YUEN ESTATE"
                                  << "Chuk Yuen Estate";
        QTest::newRow("sign words") << "KOWLOON TONG MTR STATION"
                                    << "Kowloon Tong MTR Station";
        QTest::newRow("HKUST") << "HKUST (SOUTH)"
                               << "HKUST (South)";
        QTest::newRow("small words") << "UNIVERSITY OF HONG KONG VIA THE PEAK"
                                     << "University of Hong Kong via the Peak";
        QTest::newRow("small word first") << "THE PEAK"
                                          << "The Peak";
        QTest::newRow("apostrophe") << "KING'S PARK"
                                    << "King's Park";
        QTest::newRow("circular") << "TAI O (CIRCULAR)"
                                  << "Tai O (Circular)";
        QTest::newRow("roman numeral") << "TIN SHUI WAI PHASE III"
                                       << "Tin Shui Wai Phase III";
        QTest::newRow("slash") << "HUNG HOM/TSIM SHA TSUI"
                               << "Hung Hom/Tsim Sha Tsui";
        QTest::newRow("mixed stays tidy") << "Happy Valley (Upper)"
                                          << "Happy Valley (Upper)";
        QTest::newRow("TO is a syllable") << "KAU TO SHAN"
                                          << "Kau To Shan";
        QTest::newRow("TO after a slash") << "MA TAU WAI / TO KWA WAN"
                                          << "Ma Tau Wai / To Kwa Wan";
        QTest::newRow("a lower-case to is the small word") << "Sai Kung to Central"
                                                           << "Sai Kung to Central";
        QTest::newRow("ordinals") << "1ST STREET 3RD AVENUE"
                                  << "1st Street 3rd Avenue";
        QTest::newRow("sign words joined") << "MTR/KCR STATION HKU-SZH"
                                           << "MTR/KCR Station HKU-Szh";
        QTest::newRow("a quoted letter") << "'A' BLOCK"
                                         << "'A' Block";
    }
    void englishTitleCase()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QCOMPARE(titleCase(text), title);
    }

    void operatorLists()
    {
        // Names are trimmed and lowered, empty items are dropped, and a repeat (kmb) keeps only
        // its first place.
        QCOMPARE(operatorList(QStringLiteral(" kmb, CTB,,kmb ")), (QStringList{"kmb", "ctb"}));
        QCOMPARE(checkOperators(operatorList(QStringLiteral("KMB, ctb"))).kind,
                 OperatorProblem::None);
        // A list of only separators reduces to no names at all, which is the NoOperator case.
        QCOMPARE(checkOperators(operatorList(QStringLiteral(" , "))).kind,
                 OperatorProblem::NoOperator);
        // sunferry and mtr are both named; the problem reports sunferry, which comes first in the
        // list.
        const OperatorProblem ferry = checkOperators({"kmb", "sunferry", "mtr"});
        QCOMPARE(ferry.kind, OperatorProblem::NotABus);
        QCOMPARE(ferry.name, "sunferry");
    }

    // What the report and the status say of the chosen operators' routes:
    // notes of other operators are not their loss, a record Big5-HKSCS
    // cannot hold is left out and counted where its operator is known, and
    // a source with nothing of the chosen operators is no complete import,
    // and says why it made no record.
    void reportAndCompleteness_data()
    {
        // Each row gives a route list, whether the import counts as complete, report lines that
        // must appear, and the NoRecords value as an int.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QStringList>("lines"); // each in the report
        QTest::addColumn<int>("empty");         // NoRecords
        const QJsonObject O{{"kmb", "O"}};
        // This entry has only a route and an operator, so it cannot be read.
        const QJsonObject broken{{"route", "F9"}, {"co", QJsonArray{"sunferry"}}};
        // NoRecords::None here means at least one record was made.
        const int some = int(NoRecords::None);
        // The unreadable entry belongs to sunferry, not to a chosen operator, so the import still
        // counts as complete.
        QTest::newRow("another operator's unreadable entry")
            << routeList({{"f", broken}, {"b", entry("3", {"kmb"}, O, 1, "甲", "A", "乙", "B")}})
            << true << QStringList{"kmb: 1 routes imported, 0 left out"} << some;
        // The empty bound object has no key for kmb, so entry x is noted and the import is not
        // complete.
        QTest::newRow("a chosen operator's unreadable entry")
            << routeList({{"x", entry("4", {"kmb"}, QJsonObject{}, 1, "甲", "A", "乙", "B")},
                          {"b", entry("3", {"kmb"}, O, 1, "甲", "A", "乙", "B")}})
            << false << QStringList{"x: left out: no bound for its operators"} << some;
        // 1000 is one past the accepted range of 1 to 999.
        QTest::newRow("a service type out of range")
            << routeList({{"t", entry("4", {"kmb"}, O, 1000, "甲", "A", "乙", "B")},
                          {"b", entry("3", {"kmb"}, O, 1, "甲", "A", "乙", "B")}})
            << false
            << QStringList{"t: left out: a service type that is not a number from 1 to 999"}
            << some;
        // The emoji leaves the record out, and the loss is counted under kmb. The code point is
        // written as lower-case hex after U+.
        QTest::newRow("a record Big5-HKSCS cannot hold")
            << routeList({{"u", entry("5", {"kmb"}, O, 1, "甲", "A", "巴士😀", "Bus")},
                          {"b", entry("3", {"kmb"}, O, 1, "甲", "A", "乙", "B")}})
            << false
            << QStringList{"kmb u: left out: Big5-HKSCS cannot hold \"😀\" (U+1f600)",
                           "kmb: 1 routes imported, 1 left out"}
            << some;
        // With default options kmb is among the operators reported, and it gets a zero line even
        // though the source holds only a ferry route.
        QTest::newRow("nothing of the chosen operators")
            << routeList({{"f", entry("F1", {"sunferry"}, QJsonObject{{"sunferry", "O"}}, 1, "中環",
                                      "Central", "長洲", "Cheung Chau")}})
            << false << QStringList{"kmb: 0 routes imported, 0 left out"}
            << int(NoRecords::NoRoutes);
        // The only direction is service type 2, which defaults leave out, so there are routes but
        // no record: AllLeftOut rather than NoRoutes.
        QTest::newRow("only special services, not asked for")
            << routeList({{"v", entry("3", {"kmb"}, O, 2, "甲", "A", "乙", "B")}}) << false
            << QStringList{"1 directions of special services left out"}
            << int(NoRecords::AllLeftOut);
    }
    void reportAndCompleteness()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, complete);
        QFETCH(QStringList, lines);
        QFETCH(int, empty);
        QString error;
        // routeDocument is called with empty options, after the same read that the records tests
        // use.
        const RouteDocument result = routeDocument(readRouteList(json, &error), {});
        // Entry-level problems never set the read error in any row; they go to notes and the
        // report instead.
        QCOMPARE(error, QString());
        for (const QString &line : lines)
            QVERIFY2(result.report.contains(line), qPrintable(result.report.join(u'\n')));
        QCOMPARE(result.complete, complete);
        QCOMPARE(int(result.empty), empty);
        // Records are empty exactly when the row expects a NoRecords reason.
        QCOMPARE(result.document.records.isEmpty(), empty != int(NoRecords::None));
        QVERIFY(result.problems.isEmpty());
    }

    void badInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Cut-off JSON and non-JSON bytes give "not a route list". Valid JSON without a routeList
        // object gives a message naming routeList.
        QTest::newRow("truncated")
            << QByteArray("{\"routeList\": {\"1+1\": {\"route\": \"1\"") << "not a route list";
        QTest::newRow("no route list") << QByteArray("{\"holidays\": []}") << "routeList";
        QTest::newRow("an array") << QByteArray("[1, 2]") << "routeList";
        // The length is given explicitly so the leading NUL bytes stay in the data.
        QTest::newRow("binary") << QByteArray("\x00\x01\x02{", 4) << "not a route list";
    }
    void badInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QString error;
        const RouteSource source = readRouteList(bytes, &error);
        QVERIFY2(error.contains(message), qPrintable(error));
        // After a failed read the source holds no directions, so nothing downstream can make
        // records from it.
        QVERIFY(source.directions.isEmpty());
    }

    // Entries without what a record needs are noted, the rest read.
    void unreadableEntriesNoted()
    {
        // Entry x has no route number, entry y has a non-numeric service type string, and only z
        // is complete.
        QJsonObject broken{{"co", QJsonArray{"kmb"}}};
        const QByteArray json = routeList(
            {{"x", broken},
             {"y", entry("7", {"kmb"}, QJsonObject{{"kmb", "O"}}, "special", "甲", "A", "乙", "B")},
             {"z", entry("8", {"kmb"}, QJsonObject{{"kmb", "O"}}, 1, "甲", "A", "乙", "B")}});
        QString error;
        const RouteSource source = readRouteList(json, &error);
        // Bad entries do not make the whole read fail; each becomes a note while the rest are
        // read.
        QCOMPARE(error, QString());
        QCOMPARE(source.directions.size(), 1);
        QCOMPARE(source.notes.size(), 2);
        // Notes come in key order, x before y, and each carries the operators of its entry.
        QCOMPARE(source.notes[0].text, "x: left out: no route number");
        QCOMPARE(source.notes[0].operators, QStringList{"kmb"});
        QVERIFY2(source.notes[1].text.contains("y: left out: a service type that is not a number"),
                 qPrintable(source.notes[1].text));
    }
};

// Runs the test class without a GUI application. The class is declared in this .cpp, so the
// generated moc file has to be included here.
QTEST_GUILESS_MAIN(tst_RouteImport)
#include "tst_routeimport.moc"
