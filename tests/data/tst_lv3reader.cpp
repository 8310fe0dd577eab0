/*
 * Tests the LV3 reader, which turns a file's bytes into four header lines and a RouteTable of
 * seven-column records. readLv3Bytes decodes Big5-HKSCS, or UTF-8 after a byte-order mark, before
 * cutting fields at bars. It blanks cells that hold screened words, counts bad bytes and short
 * records, and stops with a numbered LvError at its limits; readLv3File adds checks and errors for
 * the file itself. The anonymous-namespace helpers build Big5 fixtures and flatten a table into
 * string lists, so whole records can be compared with QCOMPARE.
 */
#include "data/lv3reader.h"
#include "data/recordscan.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const QStringList Header = {"Title", "Author", "Rights", "1.0"};

// Big5 bytes of a fixture text; a character Big5 cannot carry would silently
// become "?", so that stops the test run.
QByteArray big5(const QString &text)
{
    QStringEncoder encoder("Big5-HKSCS");
    const QByteArray bytes = encoder.encode(text);
    QStringDecoder decoder("Big5-HKSCS");
    // qFatal aborts the whole test binary, not just the current test.
    if (encoder.hasError() || QString(decoder.decode(bytes)) != text)
        qFatal("fixture text not in Big5-HKSCS: %s", qPrintable(text));
    return bytes;
}

// An LV3 file: the header, then the given record lines, CR LF.
QByteArray lv3(const QStringList &records, const QStringList &header = Header)
{
    QStringList lines = header;
    lines += records;
    // Every line, the last included, ends with CR LF, so tests that need a missing final line end
    // build their bytes by hand.
    return big5(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QStringList recordOf(const RouteTable &table, qsizetype i)
{
    QStringList fields;
    // One string per column, in RouteColumn order, so a record compares as a single list.
    for (int c = 0; c < RouteColumnCount; ++c)
        fields << table.text(i, RouteColumn(c));
    return fields;
}

QList<QStringList> recordsOf(const RouteTable &table)
{
    QList<QStringList> all;
    for (qsizetype i = 0; i < table.size(); ++i)
        all << recordOf(table, i);
    return all;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A failed open or a short write aborts the run rather than letting a test read a partial
    // fixture.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

} // namespace

class tst_Lv3Reader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headerOnlyFile()
    {
        // With no records, lv3 gives just the four header lines.
        const Lv3Contents read = readLv3Bytes(lv3({}));
        QVERIFY(!read.error);
        QVERIFY(read.header);
        QCOMPARE(read.header->title, QStringLiteral("Title"));
        QCOMPARE(read.header->author, QStringLiteral("Author"));
        QCOMPARE(read.header->copyright, QStringLiteral("Rights"));
        QCOMPARE(read.header->versionNo, QStringLiteral("1.0"));
        QVERIFY(read.routes.isEmpty());
        QCOMPARE(read.invalidChars, 0);
    }

    // Header lines are taken whole: no splitting, trimming or screening.
    void headerLinesAreTakenWhole()
    {
        // A bar, surrounding blanks, an empty line and a screened word all survive in the header;
        // in a record cell they would be split or blanked.
        const QStringList header = {QString::fromUtf8("  九巴|路線|  "),
                                    QString::fromUtf8("屌 FUCK"), "", " v2 "};
        const Lv3Contents read = readLv3Bytes(lv3({"1|A|B|C|D|1|"}, header));
        QVERIFY(read.header);
        QCOMPARE(read.header->title, QString::fromUtf8("  九巴|路線|  "));
        QCOMPARE(read.header->author, QString::fromUtf8("屌 FUCK"));
        QCOMPARE(read.header->copyright, QString());
        QCOMPARE(read.header->versionNo, QStringLiteral(" v2 "));
        QCOMPARE(read.routes.size(), 1);
    }

    void recordLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<QStringList>>("records");
        using R = QList<QStringList>;
        // The expected records have seven cells, the seventh empty when the line has only six
        // bars.
        QTest::newRow("six fields, two empty")
            << QStringList{"A1|X|Y|||12|"} << R{{"A1", "X", "Y", "", "", "12", ""}};
        QTest::newRow("seventh field goes to FS")
            << QStringList{"A1|X|Y|||12|F|"} << R{{"A1", "X", "Y", "", "", "12", "F"}};
        QTest::newRow("eighth and ninth fields dropped")
            << QStringList{"1|2|3|4|5|6|7|8|9|"} << R{{"1", "2", "3", "4", "5", "6", "7"}};
        QTest::newRow("text after the last bar dropped")
            << QStringList{"A1|X|Y|P|Q|12|tail"} << R{{"A1", "X", "Y", "P", "Q", "12", ""}};
        // A line with no bar, blank or not, yields no record at all.
        QTest::newRow("blank line and line without bar ignored")
            << QStringList{"1|a|b|c|d|1|", "", "no bars here", "   ", "2|e|f|g|h|2|"}
            << R{{"1", "a", "b", "c", "d", "1", ""}, {"2", "e", "f", "g", "h", "2", ""}};
        QTest::newRow("blanks are part of the text")
            << QStringList{" 1 | a|b ||| 9 |"} << R{{" 1 ", " a", "b ", "", "", " 9 ", ""}};
        QTest::newRow("duplicates kept in file order")
            << QStringList{"12|first|||||", "12|second|||||"}
            << R{{"12", "first", "", "", "", "", ""}, {"12", "second", "", "", "", "", ""}};
        QTest::newRow("Chinese text")
            << QStringList{QString::fromUtf8(
                   "101|堅尼地城|觀塘(裕民坊)^D|Kennedy Town|Kwun Tong|101|")}
            << R{{"101", QString::fromUtf8("堅尼地城"), QString::fromUtf8("觀塘(裕民坊)^D"),
                  "Kennedy Town", "Kwun Tong", "101", ""}};
        // 弋 is A4 7C in Big5: its second byte is the "|" byte, so fields must
        // be cut after decoding, not before.
        QTest::newRow("trail byte equal to bar")
            << QStringList{QString::fromUtf8("7|弋弋|B|C|D|7|")}
            << R{{"7", QString::fromUtf8("弋弋"), "B", "C", "D", "7", ""}};
        // 𨋢 (lift) lies outside the Basic Multilingual Plane: two UTF-16 units.
        QTest::newRow("HKSCS supplementary character")
            << QStringList{QString::fromUtf8("8|𨋢|B|C|D|8|")}
            << R{{"8", QString::fromUtf8("𨋢"), "B", "C", "D", "8", ""}};
    }
    void recordLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(QList<QStringList>, records);
        const Lv3Contents read = readLv3Bytes(lv3(lines));
        QVERIFY(!read.error);
        QCOMPARE(recordsOf(read.routes), records);
        // Well-formed lines never appear in shortRecords.
        QVERIFY(read.shortRecords.isEmpty());
    }

    // A line that ends before its route number still gives one whole record,
    // so later codes keep their own texts.
    void shortRecordsStayAligned_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("record");
        QTest::addColumn<int>("fields");
        // fields counts the bars on the short line. The record is padded with empty cells and any
        // unterminated text is dropped, so the 12 is lost.
        QTest::newRow("route number unterminated")
            << "A1|X|Y|||12" << QStringList{"A1", "X", "Y", "", "", "", ""} << 5;
        QTest::newRow("code only") << "A1|" << QStringList{"A1", "", "", "", "", "", ""} << 1;
        QTest::newRow("three fields")
            << "A1|X|Y|" << QStringList{"A1", "X", "Y", "", "", "", ""} << 3;
        QTest::newRow("empty code") << "|" << QStringList{"", "", "", "", "", "", ""} << 1;
    }
    void shortRecordsStayAligned()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, record);
        QFETCH(int, fields);
        const Lv3Contents read =
            readLv3Bytes(lv3({"1|a|b|c|d|1|", line, "B2|P|Q|R|S|34|", "", "C3|U|V|W|X|56|"}));
        QVERIFY(!read.error);
        QCOMPARE(read.routes.size(), 4);
        QCOMPARE(recordOf(read.routes, 1), record);
        QCOMPARE(recordOf(read.routes, 2), (QStringList{"B2", "P", "Q", "R", "S", "34", ""}));
        QCOMPARE(recordOf(read.routes, 3), (QStringList{"C3", "U", "V", "W", "X", "56", ""}));
        // Lookup by code still finds B2 at index 2, which shows the short line took exactly one
        // slot.
        QCOMPARE(read.routes.indexOfCode(u"B2"), 2);
        QCOMPARE(read.routes.text(2, RouteColumn::No), QStringLiteral("34"));
        // Line 6 of the file: four header lines, then the first record.
        QCOMPARE(read.shortRecords, (QList<ShortRecord>{{6, fields}}));
    }

    void screening_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("record");
        // Each expected record blanks exactly the cells that contain a screened word anywhere in
        // their text; the other cells of that record stay.
        const auto u = [](const char *s) { return QString::fromUtf8(s); };
        QTest::newRow("single character word")
            << u("X1|屌|Y|Z|W|5|") << QStringList{"X1", "", "Y", "Z", "W", "5", ""};
        QTest::newRow("word inside an English name, any case")
            << u("X1|A|B|Damnation Street|W|5|") << QStringList{"X1", "A", "B", "", "W", "5", ""};
        QTest::newRow("mixed case")
            << u("X1|A|B|C|sHiT|5|") << QStringList{"X1", "A", "B", "C", "", "5", ""};
        QTest::newRow("two-character words")
            << u("X1|仆街|老母|仆人|母老|5|")
            << QStringList{"X1", "", "", u("仆人"), u("母老"), "5", ""};
        QTest::newRow("word in the code and the route number")
            << u("fuck|A|B|C|D|撚1|") << QStringList{"", "A", "B", "C", "D", "", ""};
        QTest::newRow("word split by a bar")
            << u("X1|FU|CK|仆|街|5|") << QStringList{"X1", "FU", "CK", u("仆"), u("街"), "5", ""};
        QTest::newRow("word after the last bar has no effect")
            << u("X1|A|B|C|D|5|屌 DAMN") << QStringList{"X1", "A", "B", "C", "D", "5", ""};
        QTest::newRow("word cut off by the line end")
            << u("X1|A|B|C|D|5|FUC") << QStringList{"X1", "A", "B", "C", "D", "5", ""};
        // Matching compares the characters themselves: full-width Latin letters are different
        // characters and pass.
        QTest::newRow("full-width letters are not the word")
            << u("X1|A|ＦＵＣＫ|C|D|5|")
            << QStringList{"X1", "A", u("ＦＵＣＫ"), "C", "D", "5", ""};
        // The word inside Shitake is found, so the match is a substring, not a whole word.
        QTest::newRow("seventh field screened too")
            << u("X1|A|B|C|D|5|Shitake|") << QStringList{"X1", "A", "B", "C", "D", "5", ""};
    }
    void screening()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, record);
        const Lv3Contents read = readLv3Bytes(lv3({line}));
        QVERIFY(!read.error);
        QCOMPARE(read.routes.size(), 1);
        QCOMPARE(recordOf(read.routes, 0), record);
    }

    // Upper-casing is per character and not limited to ASCII: the long s
    // upper-cases to S and the dotless i to I. Neither is in Big5, so the
    // file is UTF-8.
    void screeningUpperCasesBeyondAscii()
    {
        const Lv3Contents read = readLv3Bytes("\xEF\xBB\xBFT\nA\nC\nV\n" +
                                              QString::fromUtf8("X1|A|ſhit|C|shıt|5|").toUtf8());
        QCOMPARE(recordOf(read.routes, 0), (QStringList{"X1", "A", "", "C", "", "5", ""}));
    }

    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // h has no end after V, so each row chooses how the fourth header line ends.
        const QByteArray h = "T\r\nA\r\nC\r\nV";
        QTest::newRow("CR LF") << h + "\r\n1|a|b|c|d|1|\r\n2|e|f|g|h|2|\r\n";
        QTest::newRow("LF") << QByteArray("T\nA\nC\nV\n1|a|b|c|d|1|\n2|e|f|g|h|2|\n");
        QTest::newRow("CR") << QByteArray("T\rA\rC\rV\r1|a|b|c|d|1|\r2|e|f|g|h|2|\r");
        QTest::newRow("mixed") << QByteArray("T\r\nA\nC\rV\n1|a|b|c|d|1|\r2|e|f|g|h|2|\r\n");
        QTest::newRow("no final line end") << h + "\r\n1|a|b|c|d|1|\r\n2|e|f|g|h|2|";
        // CR LF counts as one line end, while CR CR LF and LF CR each count as two. Every blank
        // line they make is skipped.
        QTest::newRow("blank lines of every kind")
            << h + "\r\n\r\n\n\r1|a|b|c|d|1|\r\r\n\n\n2|e|f|g|h|2|\r\n\r\n";
    }
    void lineEnds()
    {
        QFETCH(QByteArray, bytes);
        const Lv3Contents read = readLv3Bytes(bytes);
        QVERIFY(!read.error);
        QVERIFY(read.header);
        // The fourth header line reads V whatever ended it.
        QCOMPARE(read.header->versionNo, QStringLiteral("V"));
        QCOMPARE(recordsOf(read.routes), (QList<QStringList>{{"1", "a", "b", "c", "d", "1", ""},
                                                             {"2", "e", "f", "g", "h", "2", ""}}));
    }

    void tooFewHeaderLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Fewer than four header lines gives error 62 with no header and no records. A line end
        // after the third line with nothing after it does not make a fourth line.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one line") << QByteArray("Title");
        QTest::newRow("three lines and a line end") << QByteArray("T\r\nA\r\nC\r\n");
        QTest::newRow("three lines, LF") << QByteArray("T\nA\nC\n");
    }
    void tooFewHeaderLines()
    {
        QFETCH(QByteArray, bytes);
        const Lv3Contents read = readLv3Bytes(bytes);
        QVERIFY(read.error);
        QCOMPARE(read.error->number, 62);
        QCOMPARE(read.error->description, QStringLiteral("Input past end of file"));
        QVERIFY(!read.header);
        QVERIFY(read.routes.isEmpty());
    }

    void fourthHeaderLineMayBeEmpty()
    {
        // An empty fourth line with its own line end does count.
        const Lv3Contents read = readLv3Bytes("T\r\nA\r\nC\r\n\r\n");
        QVERIFY(!read.error);
        QVERIFY(read.header);
        QCOMPARE(read.header->versionNo, QString());
    }

    // Field starts are 16-bit: a bar at position 32,767 or later of a line
    // overflows. The records before the line are kept; nothing after it is read.
    void overflow_data()
    {
        QTest::addColumn<int>("barPosition");
        QTest::addColumn<bool>("overflows");
        // The long line holds barPosition - 1 copies of x and then a bar, so its bar is character
        // barPosition of the line, counting from 1.
        QTest::newRow("last position that fits") << 32766 << false;
        QTest::newRow("first position that overflows") << 32767 << true;
        QTest::newRow("far beyond") << 100000 << true;
    }
    void overflow()
    {
        QFETCH(int, barPosition);
        QFETCH(bool, overflows);
        QStringList lines;
        // Ten full records come first, so the test can show that they survive an overflow.
        for (int i = 0; i < 10; ++i)
            lines << QStringLiteral("%1|a|b|c|d|%1|").arg(i);
        lines << QString(barPosition - 1, u'x') + u'|';
        lines << QStringLiteral("after|a|b|c|d|1|");
        const Lv3Contents read = readLv3Bytes(lv3(lines));
        if (overflows) {
            QVERIFY(read.error);
            QCOMPARE(read.error->number, 6);
            QCOMPARE(read.error->description, QStringLiteral("Overflow"));
            // The ten earlier records and the header are kept; the long line and the after line
            // are not.
            QCOMPARE(read.routes.size(), 10);
            QCOMPARE(read.routes.text(9, RouteColumn::No), QStringLiteral("9"));
            QVERIFY(read.header);
        } else {
            QVERIFY(!read.error);
            // Without overflow the long line becomes record 10, its code being the barPosition - 1
            // copies of x, and after is record 11.
            QCOMPARE(read.routes.size(), 12);
            QCOMPARE(read.routes.text(10, RouteColumn::Code).size(), barPosition - 1);
            QCOMPARE(read.routes.indexOfCode(u"after"), 11);
        }
    }

    // A file of nothing but bars: the warnings are capped, the records too.
    void manyShortLinesAreCountedNotKept()
    {
        QByteArray bytes = "T\nA\nC\nV\n";
        // Each | line is a short record with an empty code and one field.
        for (int i = 0; i < 500; ++i)
            bytes += "|\n";
        const Lv3Contents read = readLv3Bytes(bytes);
        QVERIFY(!read.error);
        QCOMPARE(read.routes.size(), 500);
        // shortRecordCount counts every short line, while the shortRecords list stops at
        // MaxShortRecords entries.
        QCOMPARE(read.shortRecordCount, 500);
        QCOMPARE(read.shortRecords.size(), MaxShortRecords);
    }

    void tooManyRecordsIsError7()
    {
        QByteArray bytes = "T\nA\nC\nV\n";
        // Two bytes per record line; reserving keeps the append loop from reallocating.
        bytes.reserve(bytes.size() + 2 * (MaxRecords + 5));
        for (qsizetype i = 0; i < MaxRecords + 5; ++i)
            bytes += "|\n";
        const Lv3Contents read = readLv3Bytes(bytes);
        QVERIFY(read.error);
        QCOMPARE(read.error->number, 7);
        // The table holds exactly MaxRecords records when error 7 stops the read.
        QCOMPARE(read.routes.size(), MaxRecords);
    }

    void tooLargeFileIsError7()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("huge.lv3");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(MaxLv3Bytes + 1)); // sparse: no disk used
        file.close();
        const Lv3Contents read = readLv3File(path);
        QVERIFY(read.error);
        QCOMPARE(read.error->number, 7);
        // The description names the size limit.
        QVERIFY(read.error->description.contains("64 MiB"));
    }

    void longLineWithoutBarsLoads()
    {
        // A 100,000-character line without a bar makes no record and no overflow, since overflow
        // comes from where a bar stands and this line has none.
        const Lv3Contents read = readLv3Bytes(lv3({QString(100000, u'x'), "1|a|b|c|d|1|"}));
        QVERIFY(!read.error);
        QCOMPARE(read.routes.size(), 1);
        // scannedChars counts the characters of every line after the header, barless ones
        // included: 100000, plus 12 for the record.
        QCOMPARE(read.scannedChars, 100000 + 12);
    }

    void invalidBig5Bytes_data()
    {
        QTest::addColumn<QByteArray>("recordBytes");
        QTest::addColumn<QStringList>("record");
        QTest::addColumn<int>("invalid");
        // Each row has one bad sequence, counted once in invalidChars and shown as U+FFFD where it
        // lands inside a cell.
        const QString r = QString(QChar::ReplacementCharacter);
        QTest::newRow("byte that starts nothing")
            << QByteArray("1|a\xFF"
                          "b|B|C|D|1|")
            << QStringList{"1", "a" + r + "b", "B", "C", "D", "1", ""} << 1;
        // The replacement lands after the last bar, so it is counted but appears in no cell.
        QTest::newRow("lead byte before the line end")
            << QByteArray("1|a|B|C|D|1|\xA4") << QStringList{"1", "a", "B", "C", "D", "1", ""} << 1;
        // Only the bad lead byte is replaced; the byte after it then decodes on its own as @.
        QTest::newRow("lead byte with a bad trail byte")
            << QByteArray("1|\x80\x40|B|C|D|1|")
            << QStringList{"1", r + "@", "B", "C", "D", "1", ""} << 1;
    }
    void invalidBig5Bytes()
    {
        QFETCH(QByteArray, recordBytes);
        QFETCH(QStringList, record);
        QFETCH(int, invalid);
        const Lv3Contents read =
            readLv3Bytes("T\r\nA\r\nC\r\nV\r\n" + recordBytes + "\r\n2|e|f|g|h|2|\r\n");
        QVERIFY(!read.error);
        QCOMPARE(read.invalidChars, invalid);
        QCOMPARE(read.routes.size(), 2);
        QCOMPARE(recordOf(read.routes, 0), record);
        // The following record reads normally, so the bad byte does not swallow the line end.
        QCOMPARE(read.routes.text(1, RouteColumn::No), QStringLiteral("2"));
    }

    void leadByteAtEndOfFileBecomesReplacement()
    {
        const Lv3Contents read = readLv3Bytes("T\r\nA\r\nC\r\nV\r\n1|a|b|c|d|1|\xA4");
        QVERIFY(!read.error);
        QCOMPARE(read.invalidChars, 1);
        QCOMPARE(read.routes.size(), 1);
        // decodeLv3Text applies the same rule to a bare string: a lead byte with nothing after it
        // becomes one replacement character.
        QCOMPARE(decodeLv3Text("ab\xA4"),
                 QStringLiteral("ab") + QChar(QChar::ReplacementCharacter));
    }

    void binaryGarbageNeverCrashes()
    {
        QByteArray bytes;
        // A fixed seed and a linear congruential step give the same 200,000 pseudo-random bytes on
        // each run; the top byte of each state is used.
        quint32 x = 12345;
        for (int i = 0; i < 200000; ++i) {
            x = x * 1103515245u + 12345u;
            bytes += char(x >> 24);
        }
        const Lv3Contents read = readLv3Bytes(bytes);
        QVERIFY(read.invalidChars > 0);
        // Any result short of a crash is accepted. If the read stops with an error, only too few
        // header lines or an overflow may be the cause.
        if (read.error)
            QVERIFY(read.error->number == 62 || read.error->number == 6);
    }

    void utf8ByteOrderMark()
    {
        const QByteArray bytes = "\xEF\xBB\xBF" + QString::fromUtf8("九巴\r\nA\r\nC\r\nV\r\n"
                                                                    "1|尖沙咀|𨋢|c|d|1|\r\n")
                                                      .toUtf8();
        const Lv3Contents read = readLv3Bytes(bytes);
        QVERIFY(!read.error);
        QCOMPARE(read.header->title, QString::fromUtf8("九巴")); // no BOM left in the title
        QCOMPARE(read.routes.text(0, RouteColumn::D1), QString::fromUtf8("尖沙咀"));
        // A supplementary character decodes from UTF-8 into two UTF-16 units within one cell.
        QCOMPARE(read.routes.text(0, RouteColumn::D2), QString::fromUtf8("𨋢"));
        QCOMPARE(read.invalidChars, 0);
    }

    void progressCountsScannedCharactersAgainstFileBytes()
    {
        QStringList lines;
        qint64 expected = 0;
        // expected adds up QString::size of each record line, in UTF-16 units and not bytes, since
        // scanned counts characters while total is the file's byte size.
        for (int i = 0; i < 3000; ++i) {
            lines << QString::fromUtf8("%1|尖沙咀碼頭|竹園邨|Star Ferry|Chuk Yuen|%1|").arg(i);
            expected += lines.last().size();
        }
        lines << QString::fromUtf8("no bar at all: 仍然掃描");
        expected += lines.last().size();
        const QByteArray bytes = lv3(lines);
        QList<QPair<qint64, qint64>> calls;
        // The callback receives the characters scanned so far and the file size in bytes.
        const Lv3Contents read = readLv3Bytes(bytes, [&](qint64 scanned, qint64 total) {
            calls.append({scanned, total});
        });
        QVERIFY(!read.error);
        // At least two calls, never going backwards, ending at the full count.
        QVERIFY(calls.size() >= 2);
        for (qsizetype i = 1; i < calls.size(); ++i)
            QVERIFY(calls[i].first >= calls[i - 1].first);
        QCOMPARE(calls.last().first, expected);
        QCOMPARE(calls.last().second, qint64(bytes.size()));
        QCOMPARE(read.scannedChars, expected);
        QCOMPARE(read.fileBytes, qint64(bytes.size()));
        QVERIFY(expected < bytes.size()); // Chinese takes two bytes a character
    }

    void lookupTakesTheFirstExactMatch()
    {
        const Lv3Contents read =
            readLv3Bytes(lv3({"AB|1|||||", "12|first|||||", "12|second|||||", "12 |x|||||"}));
        QCOMPARE(read.routes.indexOfCode(u"12"), 1);
        // Matching is case-sensitive and exact: lower-case ab misses, and "12 " hits only its own
        // record.
        QCOMPARE(read.routes.indexOfCode(u"ab"), -1);
        QCOMPARE(read.routes.indexOfCode(u"AB"), 0);
        QCOMPARE(read.routes.indexOfCode(u"12 "), 3);
        // An empty code finds nothing in this table, and no code is found in an empty table.
        QCOMPARE(read.routes.indexOfCode(u""), -1);
        QCOMPARE(RouteTable().indexOfCode(u"12"), -1);
    }

    // Files on disk: the same result as the bytes, and each file error with
    // its number.
    void readsAFile()
    {
        QTemporaryDir dir;
        // The second line has bars but too few, so shortRecords must also match between the file
        // and the bytes.
        const QByteArray bytes = lv3({QString::fromUtf8("1|尖沙咀|B|C|D|1|"), "2|x|||"});
        const Lv3Contents fromFile = readLv3File(writeFile(dir, "routes.lv3", bytes));
        const Lv3Contents fromBytes = readLv3Bytes(bytes);
        QVERIFY(!fromFile.error);
        QCOMPARE(recordsOf(fromFile.routes), recordsOf(fromBytes.routes));
        QCOMPARE(fromFile.shortRecords, fromBytes.shortRecords);
        QCOMPARE(fromFile.fileBytes, qint64(bytes.size()));
    }

    void missingFile()
    {
        QTemporaryDir dir;
        const Lv3Contents read = readLv3File(dir.filePath("default.lv3"));
        QVERIFY(read.error);
        // The whole LvError is compared, number and description together.
        QCOMPARE(*read.error, (LvError{53, "File not found"}));
        QVERIFY(!read.header);
    }

    void directoryIsNotAFile()
    {
        QTemporaryDir dir;
        // A directory named like an LV3 file must give error 75 rather than be opened.
        QVERIFY(QDir(dir.path()).mkdir("x.lv3"));
        const Lv3Contents read = readLv3File(dir.filePath("x.lv3"));
        QVERIFY(read.error);
        QCOMPARE(read.error->number, 75);
        QVERIFY(read.error->description.contains("not a regular file"));
    }

    void deviceIsNotAFile()
    {
        // /dev/zero is a character device, not a regular file, and reading it whole would never
        // end.
        const Lv3Contents read = readLv3File("/dev/zero");
        QVERIFY(read.error);
        QCOMPARE(read.error->number, 75);
    }

    // A file its reader may not read gives error 70. Root reads every
    // file, so as root the read runs in a child process that has given up
    // root for the "nobody" user.
    void unreadableFile()
    {
        QTemporaryDir dir;
        // The directory keeps only the execute bit for group and others, so the nobody user can
        // reach the file by path without listing the directory.
        QVERIFY(QFile::setPermissions(
            dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                            QFileDevice::ExeOther | QFileDevice::ExeGroup));
        const QString path = writeFile(dir, "locked.lv3", lv3({}));
        // No read bit for anyone, only owner write.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        if (::geteuid() != 0) {
            const Lv3Contents read = readLv3File(path);
            QVERIFY(read.error);
            QCOMPARE(read.error->number, 70);
            return;
        }
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Group first: once setuid gives up root, the process may no longer change its group.
            constexpr uid_t Nobody = 65534;
            if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
                ::_exit(2);
            const Lv3Contents read = readLv3File(path);
            ::_exit(read.error && read.error->number == 70 ? 0 : 1);
        }
        int status = 0;
        // The parent waits for this child and passes only on a normal exit with status 0.
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }
};

// Runs the tests with no application object.
QTEST_APPLESS_MAIN(tst_Lv3Reader)
#include "tst_lv3reader.moc"
