#include "data/lv3document.h"
#include "data/lv3reader.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray big5(const QString &text)
{
    // Encodes with the Big5-HKSCS codec; characterWithBarByte also uses it to probe the bytes of
    // single characters.
    QStringEncoder encoder("Big5-HKSCS");
    return encoder(text);
}

// A Chinese character whose Big5 trail byte is "|": a field split on bytes
// would cut it in two.
QString characterWithBarByte()
{
    // Scans the CJK Unified Ideographs block and returns the first character that encodes to
    // exactly two bytes, the second being '|', and that big5Holds accepts. An empty string means
    // none was found, which unchangedRoundTrip_data rejects.
    for (char16_t c = 0x4E00; c < 0x9FA5; ++c) {
        const QString s(QChar{c});
        const QByteArray bytes = big5(s);
        if (bytes.size() == 2 && bytes[1] == '|' && big5Holds(s))
            return s;
    }
    return {};
}

const QByteArray Header = big5(QStringLiteral("路線\r\n作者\r\n版權\r\n1.0\r\n"));

} // namespace

class tst_Lv3Document : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Whatever the file holds, reading it and writing it back unchanged
    // gives the same bytes.
    void unchangedRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString bar = characterWithBarByte();
        QVERIFY(!bar.isEmpty());
        QTest::newRow("canonical")
            << Header + big5(QStringLiteral("1|中環|旺角|Central|Mong Kok|1|\r\n"));
        // The rows below cover line-end styles, blank and short lines, bytes that do not decode
        // and a UTF-8 file. Each must survive parsing and serializing untouched.
        QTest::newRow("LF only") << QByteArray("t\na\nc\nv\n1|X|Y|E|F|1|\n");
        QTest::newRow("lone CR") << QByteArray("t\ra\rc\rv\r1|X|Y|E|F|1|\r");
        QTest::newRow("mixed ends") << QByteArray("t\r\na\nc\rv\r\n1|X|Y|E|F|1|\n2|X|Y|E|F|2|\r\n");
        QTest::newRow("no final end") << Header + QByteArray("1|X|Y|E|F|1|");
        QTest::newRow("blank lines") << Header + QByteArray("\r\n1|X|Y|E|F|1|\r\n\r\n\r\n");
        QTest::newRow("invalid Big5") << Header + QByteArray("1|\xA4\xFF\x81|Y|E|F|1|\r\n");
        QTest::newRow("bar trail byte")
            << Header + big5(QStringLiteral("1|") + bar + QStringLiteral("|Y|E|F|1|\r\n"));
        QTest::newRow("short record") << Header + QByteArray("A1|X|Y|||12\r\nA2|X|Y|E|F|2|\r\n");
        QTest::newRow("nine fields") << Header + QByteArray("A1|X|Y|E|F|1|7|8|9|tail\r\n");
        QTest::newRow("UTF-8 with BOM")
            << QByteArray("\xEF\xBB\xBF") +
                   QStringLiteral("標題\r\na\r\nc\r\nv\r\n1|⽥|Y|E|F|1|\r\n").toUtf8();
        QTest::newRow("header only") << Header;
        QTest::newRow("two lines") << QByteArray("title\r\nauthor");
        QTest::newRow("empty") << QByteArray();
        // The explicit length keeps the embedded zero bytes, which a plain C-string constructor
        // would stop at.
        QTest::newRow("binary") << QByteArray("\x00\x01\xFF\r\n\x00|\x80|\r\r\n\n", 14);
    }

    void unchangedRoundTrip()
    {
        QFETCH(QByteArray, bytes);
        const Lv3Document document = parseLv3Document(bytes);
        QCOMPARE(serializeLv3Document(document), bytes);
        // An unedited document reports no unencodable characters, even for rows with bytes that do
        // not decode or a Kangxi radical, since only changed lines are checked and UTF-8 holds any
        // character.
        QVERIFY(unencodableCharacters(document).isEmpty());
    }

    // The fields are cut from the decoded text: the same records as the
    // simulator's reader finds, whatever bytes the characters take.
    void cellsAgreeWithTheReader()
    {
        const QString bar = characterWithBarByte();
        const QByteArray bytes =
            Header + big5(QStringLiteral("1|") + bar +
                          QStringLiteral("|乙|East|West|1A|\r\n2|甲|乙|E|W|2|seven|eight|\r\n"));
        const Lv3Document document = parseLv3Document(bytes);
        const Lv3Contents read = readLv3Bytes(bytes);
        QCOMPARE(document.records.size(), read.routes.size());
        for (qsizetype r = 0; r < document.records.size(); ++r) {
            // Cell indices CodeCell through RouteCell line up with RouteColumn, so a cast picks
            // the reader's matching column.
            for (int cell = CodeCell; cell <= RouteCell; ++cell)
                QCOMPARE(document.records[r].cells[size_t(cell)],
                         read.routes.text(r, RouteColumn(cell)));
        }
        // The second record has eight fields. The reader keeps only the seventh, while RestCell
        // holds everything after the sixth bar, bars included.
        QCOMPARE(document.records[1].cells[RestCell], QStringLiteral("seven|eight|"));
        QCOMPARE(document.header[0].text, QStringLiteral("路線"));
        // headerLinesRead counts the header lines present in the file; a file cut short inside its
        // header gives fewer, as missingHeaderLinesWrittenWhenNeeded shows with 1.
        QCOMPARE(document.headerLinesRead(), 4);
    }

    // Each line decodes as the simulator's read of the whole file decodes
    // it: a sequence cut off by the line end is a bad byte there, and a
    // byte-order mark is dropped only at the start of the file.
    void linesDecodeAsTheReaderDoes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray bom("\xEF\xBB\xBF");
        // Each row puts an incomplete multi-byte sequence right before a line end, the file end or
        // a lone CR, where the per-line decode must count it just as the whole-file decode does.
        QTest::newRow("Big5 lead byte at a line end")
            << Header + QByteArray("1|X|Y|E|F|1|\xA4\r\n2|X|Y|E|F|2|\r\n");
        QTest::newRow("Big5 lead byte at the file's end") << Header + QByteArray("1|X|Y|E|F|\xA4");
        QTest::newRow("Big5 lead byte before a lone CR")
            << Header + QByteArray("1|X|Y|E|\xA4\r2|X|Y|E|F|2|\r");
        QTest::newRow("UTF-8 cut short at a line end")
            << bom + QByteArray("t\r\na\r\nc\r\nv\r\n1|X|Y|E|F|1|\xE4\xB8\n2|X|Y|E|F|2|\n");
        // So a mark opening a later line stays in that record's text here too.
        QTest::newRow("UTF-8 mark starting a record")
            << bom + QByteArray("t\r\na\r\nc\r\nv\r\n\xEF\xBB\xBF"
                                "1|X|Y|E|F|1|\r\n");
    }

    void linesDecodeAsTheReaderDoes()
    {
        QFETCH(QByteArray, bytes);
        const Lv3Document document = parseLv3Document(bytes);
        const Lv3Contents read = readLv3Bytes(bytes);
        QCOMPARE(document.records.size(), read.routes.size());
        qsizetype badBytes = 0;
        for (qsizetype r = 0; r < document.records.size(); ++r) {
            // Summing bad bytes over the records matches the reader's count because none of these
            // fixtures has bad bytes in its header.
            badBytes += document.records[r].line.badBytes;
            // Unterminated text the reader drops; the editor keeps it.
            for (int cell = CodeCell; cell < document.records[r].terminated; ++cell)
                QCOMPARE(document.records[r].cells[size_t(cell)],
                         read.routes.text(r, RouteColumn(cell)));
        }
        QCOMPARE(badBytes, read.invalidChars);
        QCOMPARE(serializeLv3Document(document), bytes);
    }

    void shortAndEmptyLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("terminated");
        QTest::addColumn<QStringList>("cells");
        // terminated counts the cells closed by a bar; the seventh cell is the rest of the line
        // after the sixth bar.
        QTest::newRow("whole") << "A|B|C|D|E|F|" << 6
                               << QStringList{"A", "B", "C", "D", "E", "F", ""};
        // An unterminated last field still keeps its text, here 12 in the route cell, where the
        // reader drops it.
        QTest::newRow("route unterminated")
            << "A1|X|Y|||12" << 5 << QStringList{"A1", "X", "Y", "", "", "12", ""};
        QTest::newRow("two fields") << "A|B|" << 2 << QStringList{"A", "B", "", "", "", "", ""};
        // Without any bar the whole text lands in the code cell and nothing counts as terminated.
        QTest::newRow("no bar") << "just text" << 0
                                << QStringList{"just text", "", "", "", "", "", ""};
        QTest::newRow("blank") << "" << 0 << QStringList{"", "", "", "", "", "", ""};
    }

    void shortAndEmptyLines()
    {
        QFETCH(QString, line);
        QFETCH(int, terminated);
        QFETCH(QStringList, cells);
        const Lv3Record record = recordFromText(line);
        QCOMPARE(record.terminated, terminated);
        QCOMPARE(QStringList(record.cells.begin(), record.cells.end()), cells);
    }

    // An edit rewrites only its own line; every other byte stays.
    void editRewritesOneLine()
    {
        const QByteArray first = "1|\xA4\xFF|Y|E|F|1|\n"; // an undecodable byte kept as read
        const QByteArray second = "A1|X|Y|||12\n";        // short: an edit makes it whole
        const QByteArray third = "3|X|Y|E|F|3|";          // no final line end
        Lv3Document document = parseLv3Document(Header + first + second + third);
        // withCell returns a new record rather than changing this one, so the result is assigned
        // back. Serializing then rebuilds this line from its cells, adding the bar after 12 but
        // keeping its LF end, while the other lines keep their bytes, undecodable ones included.
        document.records[1] =
            withCell(document.records[1], EnglishXCell, QStringLiteral("Hung Hom"));
        QCOMPARE(serializeLv3Document(document),
                 Header + first + QByteArray("A1|X|Y|Hung Hom||12|\n") + third);

        // A record added after a last line without an end gives that line one.
        document.records.append(makeRecord({"4", "甲", "乙", "E", "W", "4", ""}));
        // The new record is Big5-encoded with a CR LF end, and the end added before it is CR LF
        // too, not the LF that the other records use.
        QCOMPARE(serializeLv3Document(document),
                 Header + first + QByteArray("A1|X|Y|Hung Hom||12|\n") + third + "\r\n" +
                     big5(QStringLiteral("4|甲|乙|E|W|4|\r\n")));
    }

    // A file that stops inside its header gets the missing lines once
    // something follows them.
    void missingHeaderLinesWrittenWhenNeeded()
    {
        Lv3Document document = parseLv3Document("title\r\n");
        QCOMPARE(document.headerLinesRead(), 1);
        QCOMPARE(serializeLv3Document(document), QByteArray("title\r\n"));
        document.records.append(makeRecord({"1", "X", "Y", "E", "W", "1", ""}));
        // Adding a record supplies the three missing header lines as empty CR LF lines ahead of
        // it.
        QCOMPARE(serializeLv3Document(document),
                 QByteArray("title\r\n\r\n\r\n\r\n1|X|Y|E|W|1|\r\n"));
        document.records.clear();
        document.header[2] = withText(document.header[2], QStringLiteral("rights"));
        // With the record gone, output runs only to the edited header[2], with no line end after
        // it: title, an empty author line, then rights. header[3] is not written.
        QCOMPARE(serializeLv3Document(document), QByteArray("title\r\n\r\nrights"));
    }

    // A data set larger than the reader takes is never written: it could
    // not be opened again.
    void tooLargeToReadBackIsNotWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.lv3"));
        Lv3Document document = parseLv3Document("title\r\n");
        // The author line alone, at MaxLv3Bytes characters, pushes the file past the size the
        // reader accepts.
        document.header[1] = withText(document.header[1], QString(MaxLv3Bytes, u'a'));
        // A non-empty return is the error message, and no file is left at the path.
        QVERIFY(!writeDocumentFile(path, document).isEmpty());
        QVERIFY(!QFile::exists(path));
        document.header[1] = withText(document.header[1], QStringLiteral("author"));
        // An empty string means the write succeeded.
        QCOMPARE(writeDocumentFile(path, document), QString());
        QVERIFY(QFile::exists(path));
    }

    void repairs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("characters");
        QTest::addColumn<QStringList>("repairs"); // "-": none
        QTest::addColumn<QString>("repaired");    // "-": cannot be repaired
        QTest::newRow("Big5 already")
            << "田心 Tin Sam" << QStringList{} << QStringList{} << "田心 Tin Sam";
        QTest::newRow("Kangxi radical")
            << "⽥心" << QStringList{"⽥"} << QStringList{"田"} << "田心";
        QTest::newRow("ligature") << "ﬁve ﬂ" << QStringList{"ﬁ", "ﬂ"} << QStringList{"fi", "fl"}
                                  << "five fl";
        QTest::newRow("full-width letters are Big5")
            << "ＡＢ1" << QStringList{} << QStringList{} << "ＡＢ1";
        QTest::newRow("emoji") << "巴士🚌" << QStringList{"🚌"} << QStringList{"-"} << "-";
        // big5Repaired gives nullopt, shown here as "-", when any one character lacks a repair,
        // even though the other character has one.
        QTest::newRow("one of two repairable")
            << "⽥😀" << QStringList{"⽥", "😀"} << QStringList{"田", "-"} << "-";
    }

    void repairs()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, characters);
        QFETCH(QStringList, repairs);
        QFETCH(QString, repaired);
        // big5Problems lists each character Big5 cannot hold, in text order, with its repair or
        // nullopt. big5Holds must agree that a text is fine exactly when that list is empty.
        const QList<Unencodable> problems = big5Problems(text);
        QCOMPARE(problems.size(), characters.size());
        for (qsizetype i = 0; i < problems.size(); ++i) {
            QCOMPARE(problems[i].character, characters[i]);
            QCOMPARE(problems[i].repair.value_or(QStringLiteral("-")), repairs[i]);
        }
        QCOMPARE(big5Repaired(text).value_or(QStringLiteral("-")), repaired);
        QCOMPARE(big5Holds(text), characters.isEmpty());
    }

    // Only changed lines are looked at, each problem with its line and cell.
    void unencodableInChangedLinesOnly()
    {
        Lv3Document document = parseLv3Document(Header + "1|\xA4\xFF|Y|E|F|1|\r\n2|X|Y|E|F|2|\r\n");
        QVERIFY(unencodableCharacters(document).isEmpty());
        // One changed record cell and one changed header line, with two unencodable characters
        // each, give four problems. The first record holds bytes that do not decode, but it is
        // unchanged and reports none.
        document.records[1] = withCell(document.records[1], ChineseYCell, QStringLiteral("⽥🚌"));
        document.header[1] = withText(document.header[1], QStringLiteral("ﬁﬂ"));
        const QList<Unencodable> problems = unencodableCharacters(document);
        QCOMPARE(problems.size(), 4);
        QCOMPARE(problems[0].line, 2);
        QCOMPARE(problems[0].record, -1);
        QCOMPARE(problems[2].line, 6);
        QCOMPARE(problems[2].record, 1);
        QCOMPARE(problems[2].cell, int(ChineseYCell));
        // The Kangxi radical has a repair; the emoji has none.
        QCOMPARE(problems[2].repair, std::optional<QString>(QStringLiteral("田")));
        QCOMPARE(problems[3].repair, std::nullopt);
    }

    // The lines holding problems come back mended, each once; a text with a
    // character that has no stand-in is left as it was, the rest of its
    // record mended.
    void repairsMendOnlyTheLinesWithProblems()
    {
        Lv3Document document = parseLv3Document(Header + "1|X|Y|E|F|1|\r\n2|X|Y|E|F|2|\r\n"
                                                         "3|X|Y|E|F|3|\r\n");
        document.header[2] = withText(document.header[2], QStringLiteral("ﬁ rights"));
        document.records[0] = withCell(document.records[0], ChineseXCell, QStringLiteral("⽥心"));
        document.records[0] = withCell(document.records[0], ChineseYCell, QStringLiteral("巴士🚌"));
        document.records[0] = withCell(document.records[0], EnglishXCell, QStringLiteral("ﬂat"));
        document.records[2] = withCell(document.records[2], EnglishYCell, QStringLiteral("😀"));
        // big5Repairs takes the problem list and returns, for each header line or record that has
        // something repairable, its index paired with the mended text or record.
        const Big5Repairs repairs = big5Repairs(document, unencodableCharacters(document));

        QCOMPARE(repairs.header.size(), 1);
        QCOMPARE(repairs.header[0].first, 2);
        QCOMPARE(repairs.header[0].second, QStringLiteral("fi rights"));
        // Record 2 holds nothing to mend, and record 3 only what cannot be.
        QCOMPARE(repairs.records.size(), 1);
        QCOMPARE(repairs.records[0].first, 0);
        const Lv3Record &mended = repairs.records[0].second;
        QCOMPARE(mended.cells[ChineseXCell], QStringLiteral("田心"));
        QCOMPARE(mended.cells[ChineseYCell], QStringLiteral("巴士🚌"));
        QCOMPARE(mended.cells[EnglishXCell], QStringLiteral("flat"));
        // The record's line text is rebuilt from the mended cells, with no line end.
        QCOMPARE(mended.line.text, QStringLiteral("1|田心|巴士🚌|flat|F|1|"));
    }

    // A UTF-8 file stays UTF-8, byte-order mark and all, and holds any
    // character.
    void utf8StaysUtf8()
    {
        const QByteArray bom("\xEF\xBB\xBF");
        Lv3Document document = parseLv3Document(
            bom + QStringLiteral("t\r\na\r\nc\r\nv\r\n1|甲|乙|E|W|1|\r\n").toUtf8());
        // A leading UTF-8 byte-order mark selects Utf8Bom and is not part of the first header
        // line's text.
        QCOMPARE(document.encoding, Lv3Encoding::Utf8Bom);
        QCOMPARE(document.header[0].text, QStringLiteral("t"));
        document.records[0] = withCell(document.records[0], ChineseXCell, QStringLiteral("⽥🚌"));
        // Characters that Big5 cannot carry raise no problems in a UTF-8 document.
        QVERIFY(unencodableCharacters(document).isEmpty());
        QCOMPARE(serializeLv3Document(document),
                 bom + QStringLiteral("t\r\na\r\nc\r\nv\r\n1|⽥🚌|乙|E|W|1|\r\n").toUtf8());
    }

    void badBytesCounted()
    {
        const Lv3Document big5File = parseLv3Document(Header + "1|\xA4\xFF\x81|Y|E|F|1|\r\n");
        // Header lines count their own bad bytes, so the clean Big5 header lines report none.
        QVERIFY(big5File.records[0].line.badBytes > 0);
        QCOMPARE(big5File.header[0].badBytes, 0);
        // In UTF-8 a written-out replacement character is not a bad byte.
        const Lv3Document utf8File = parseLv3Document(
            QByteArray("\xEF\xBB\xBFt\r\na\r\nc\r\nv\r\n1|\xEF\xBF\xBD|\xC3|E|F|1|\r\n"));
        // Only the lone C3 byte counts.
        QCOMPARE(utf8File.records[0].line.badBytes, 1);
    }

    void cellText_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("plain") << int(ChineseXCell) << "中環" << true;
        // A bar is refused in the six bar-ended fields but allowed in the rest cell, which may
        // hold further fields. CR or LF is refused in every cell tried, the rest cell included.
        QTest::newRow("bar in a field") << int(CodeCell) << "1|2" << false;
        QTest::newRow("bar in the rest") << int(RestCell) << "F|G|" << true;
        QTest::newRow("line end") << int(EnglishXCell) << "a\nb" << false;
        QTest::newRow("CR in the rest") << int(RestCell) << "a\rb" << false;
    }

    void cellText()
    {
        QFETCH(int, cell);
        QFETCH(QString, text);
        QFETCH(bool, allowed);
        QCOMPARE(cellTextAllowed(cell, text), allowed);
    }
};

// Creates a QCoreApplication, with no GUI, before running the tests.
QTEST_GUILESS_MAIN(tst_Lv3Document)
#include "tst_lv3document.moc"
