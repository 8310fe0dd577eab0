/*
 * Text becomes table rows, and rows become a route data set. parseTable and parseDelimited turn
 * text into rows, each tagged with the line it starts on. parseColumnList reads a mapping from
 * columns to record fields, which importTable applies to rows, reporting characters it cannot
 * keep; the result is serialized and read back through the LV3 reader. CsvStream reads the same
 * format in chunks and must agree with the whole-text parser, and decodeTableText and
 * readTableFile turn bytes and files into text or a kind of error.
 */
#include "data/csvstream.h"
#include "data/lv3reader.h"
#include "data/routefile.h"
#include "data/tableimport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_TableImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qsizetype>>("lines");
        QTest::addColumn<QList<QStringList>>("rows");
        // Tabs separate the fields, and CR LF ends a row.
        QTest::newRow("tabs") << "a\tb\r\nc\td\r\n"
                              << QList<qsizetype>{1, 2}
                              << QList<QStringList>{{"a", "b"}, {"c", "d"}};
        // Here commas separate; a quoted field keeps its comma, and a doubled quote inside quotes
        // becomes one quote.
        QTest::newRow("commas, quoted")
            << "code,name\n1,\"Central, Exchange Sq\"\n2,\"say \"\"hi\"\"\"\n"
            << QList<qsizetype>{1, 2, 3}
            << QList<QStringList>{
                   {"code", "name"}, {"1", "Central, Exchange Sq"}, {"2", "say \"hi\""}};
        // In a tab-separated file a comma is plain text, so the delimiter is chosen per file.
        QTest::newRow("tab file keeps commas")
            << "1\tA, B\n"
            << QList<qsizetype>{1} << QList<QStringList>{{"1", "A, B"}};
        QTest::newRow("quoted line break") << "1,\"two\nlines\"\n2,x" << QList<qsizetype>{1, 3}
                                           << QList<QStringList>{{"1", "two\nlines"}, {"2", "x"}};
        QTest::newRow("blank lines skipped")
            << "\n1,a\n\n\n2,b\n"
            << QList<qsizetype>{2, 5} << QList<QStringList>{{"1", "a"}, {"2", "b"}};
        // Two commas make three empty fields.
        QTest::newRow("empty fields") << ",,\n"
                                      << QList<qsizetype>{1} << QList<QStringList>{{"", "", ""}};
        // A quote left open runs to the end of the text and still yields its field.
        QTest::newRow("unclosed quote")
            << "1,\"open" << QList<qsizetype>{1} << QList<QStringList>{{"1", "open"}};
        // A CR with no LF after it also ends a row.
        QTest::newRow("lone CR line ends") << "1\ta\r2\tb\r" << QList<qsizetype>{1, 2}
                                           << QList<QStringList>{{"1", "a"}, {"2", "b"}};
        QTest::newRow("nothing") << "" << QList<qsizetype>{} << QList<QStringList>{};
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QList<qsizetype>, lines);
        QFETCH(QList<QStringList>, rows);
        const QList<TableRow> parsed = parseTable(text);
        // Sizes are compared first, so the indexed comparisons below stay in range.
        QCOMPARE(parsed.size(), rows.size());
        for (qsizetype i = 0; i < parsed.size(); ++i) {
            QCOMPARE(parsed[i].fields, rows[i]);
            QCOMPARE(parsed[i].line, lines[i]);
        }
    }

    void columnLists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("normal");
        QTest::newRow("all") << "code,cx,cy,ex,ey,route" << true << "code,cx,cy,ex,ey,route";
        // "+" joins names so that one column fills several fields, and "skip" leaves a column
        // unused.
        QTest::newRow("joined and skipped") << "code+route,skip,cx" << true << "code+route,skip,cx";
        QTest::newRow("unknown name") << "code,chinese" << false << "";
        QTest::newRow("same name twice in a join") << "code+code" << false << "";
        QTest::newRow("same name in two columns") << "code,cx,route,cx" << false << "";
        QTest::newRow("joined name in another column") << "code+route,route" << false << "";
        QTest::newRow("empty name") << "code,,cx" << false << "";
        // Any number of names may be joined, as long as none repeats anywhere in the list.
        QTest::newRow("three joined") << "code+route+cx" << true << "code+route+cx";
    }

    void columnLists()
    {
        QFETCH(QString, list);
        QFETCH(bool, valid);
        QFETCH(QString, normal);
        QString error;
        const std::optional<QList<ColumnTarget>> columns = parseColumnList(list, &error);
        QCOMPARE(columns.has_value(), valid);
        // The error text is filled exactly when the list is refused.
        QCOMPARE(error.isEmpty(), valid);
        if (columns)
            QCOMPARE(columnListText(*columns), normal);
    }

    // The mapping fills each record's cells in row order; the file reads
    // back in the simulator's reader as the same records.
    void importMapsColumns()
    {
        // The header row is skipped by default. The mapping below sends column one to code and
        // route, two to cx, three to ex and five to cy, and skips four.
        const QList<TableRow> rows =
            parseTable(QStringLiteral("route\tto (Chinese)\tto (English)\tignored\tfrom\n"
                                      "290X\t荃灣西站\tTsuen Wan West Station\tx\t將軍澳\n"
                                      "A29P\t機場\tAirport | Terminal\tx\t寶林\n"
                                      "N170\t⽥心\tTin Sam\tx\t沙田\n"
                                      "9\t巴士🚌\tBus\tx\t站\n"
                                      "12\t短\n"));
        ImportOptions options;
        options.columns = *parseColumnList(QStringLiteral("code+route,cx,ex,skip,cy"), nullptr);
        options.title = QStringLiteral("港鐵 ⽥ Routes");
        const ImportResult result = importTable(rows, options);
        QCOMPARE(result.rows, 4);
        QCOMPARE(result.problems.size(), 1);
        QCOMPARE(result.problems[0].line, 5);
        QCOMPARE(result.problems[0].character, QStringLiteral("🚌"));

        // The document is serialized and read back from bytes, with no file, so the reader checks
        // what importTable wrote.
        const Lv3Contents read = readLv3Bytes(serializeLv3Document(result.document));
        QVERIFY(!read.error);
        QCOMPARE(read.invalidChars, 0);
        // The first form of 田, in the title here and in route N170 below, reads back as the second
        // form.
        QCOMPARE(read.header->title, QStringLiteral("港鐵 田 Routes"));
        QCOMPARE(read.routes.size(), 4);
        const RouteRecord first = read.routes.record(0);
        QCOMPARE(first.code, QStringLiteral("290X"));
        QCOMPARE(first.no, QStringLiteral("290X"));
        QCOMPARE(first.d1, QStringLiteral("荃灣西站"));
        QCOMPARE(first.d2, QStringLiteral("將軍澳"));
        QCOMPARE(first.d3, QStringLiteral("Tsuen Wan West Station"));
        QCOMPARE(first.d4, QString());
        // A bar would cut the field: it becomes a space.
        QCOMPARE(read.routes.record(1).d3, QStringLiteral("Airport   Terminal"));
        QCOMPARE(read.routes.record(2).d1, QStringLiteral("田心"));
        // A short row leaves the rest empty.
        QCOMPARE(read.routes.record(3).code, QStringLiteral("12"));
        QCOMPARE(read.routes.record(3).d1, QStringLiteral("短"));
        QCOMPARE(read.routes.record(3).d2, QString());
    }

    void headerRowIsOptional()
    {
        const QList<TableRow> rows = parseTable(QStringLiteral("1,甲\n2,乙\n"));
        ImportOptions options;
        options.columns = *parseColumnList(QStringLiteral("code,cx"), nullptr);
        // With the header on by default, "1,甲" is taken as a header and only one row is imported.
        QCOMPARE(importTable(rows, options).rows, 1);
        options.header = false;
        QCOMPARE(importTable(rows, options).rows, 2);
    }

    void decoding()
    {
        // A leading UTF-8 byte order mark is dropped from the text.
        QCOMPARE(decodeTableText("\xEF\xBB\xBF"
                                 "a,b"),
                 std::optional<QString>(QStringLiteral("a,b")));
        QCOMPARE(decodeTableText(QStringLiteral("甲").toUtf8()),
                 std::optional<QString>(QStringLiteral("甲")));
        QCOMPARE(decodeTableText("\xA4\xA4\xA5\xFE"), std::nullopt); // Big5, not UTF-8
        // A multi-byte sequence cut short at the end makes the whole text undecodable.
        QCOMPARE(decodeTableText("a,\xE7\x94"), std::nullopt);       // cut off at the end
    }

    // Rows read a chunk at a time are the rows of the whole text, wherever
    // the chunks break: inside quotes, between CR and LF, at an escaped
    // quote.
    void streamedRowsMatchWholeText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("plain") << QByteArray("a,b,c\n1,2,3\n");
        QTest::newRow("no last line end") << QByteArray("a,b\n1,2");
        QTest::newRow("CR LF and lone CR") << QByteArray("a,b\r\n1,2\r3,4\r\n");
        QTest::newRow("quoted comma and line") << QByteArray("a,\"b,c\nd\",e\n");
        QTest::newRow("escaped quotes") << QByteArray("\"x\"\"y\",\"\"\"\"\n");
        QTest::newRow("empty fields and lines") << QByteArray(",,\n\n,x\n");
        // The text ends inside a quote just opened.
        QTest::newRow("a lone quoted empty field") << QByteArray("\"\"\nx\n\"");
        QTest::newRow("UTF-8") << QStringLiteral("甲,\"乙,丙\"\n").toUtf8();
    }
    void streamedRowsMatchWholeText()
    {
        QFETCH(QByteArray, text);
        QStringList whole;
        // The whole text is parsed with a comma forced as the delimiter, which is the delimiter
        // CsvStream reads.
        for (const TableRow &row : parseDelimited(QString::fromUtf8(text), u','))
            whole << row.fields.join(u'|');
        // Every chunk size from 1 to the full length is tried, so every break position falls
        // somewhere.
        for (qsizetype chunk = 1; chunk <= text.size(); ++chunk) {
            QStringList streamed;
            CsvStream csv([&](const CsvStream::Row &row) {
                QStringList fields;
                for (QByteArrayView field : row)
                    fields << QString::fromUtf8(field);
                streamed << fields.join(u'|');
                return true;
            });
            for (qsizetype at = 0; at < text.size(); at += chunk)
                QVERIFY(csv.feed(QByteArrayView(text).sliced(at, qMin(chunk, text.size() - at))));
            // finish() gives the last row even when no line end closes it.
            QVERIFY(csv.finish());
            QCOMPARE(streamed, whole);
        }
    }

    // A row is held until it ends: one wider than any table is refused.
    void streamedRowsTooWide()
    {
        int rows = 0;
        // This callback always returns true, so only width can stop the stream.
        CsvStream csv([&](const CsvStream::Row &) { return ++rows > 0; });
        // n commas make n + 1 fields: MaxFields - 2 commas give a row of MaxFields - 1 fields,
        // which is accepted and handed on.
        QVERIFY(csv.feed(QByteArray(CsvStream::MaxFields - 2, ',') + "\n"));
        QCOMPARE(rows, 1);
        // MaxFields commas already make MaxFields + 1 fields, so the row is refused before it ends
        // and is never handed on.
        QVERIFY(!csv.feed(QByteArray(CsvStream::MaxFields, ',')));
        QVERIFY(csv.tooWide());
        QCOMPARE(rows, 1);
    }

    void streamedRowsStopWhenAsked()
    {
        int rows = 0;
        // The callback returns true for row 1 and false for row 2, so feed stops there with rows
        // left unread.
        CsvStream csv([&](const CsvStream::Row &) { return ++rows < 2; });
        QVERIFY(!csv.feed("1\n2\n3\n4\n"));
        QCOMPARE(rows, 2);
        // After a stop, finish() also reports false.
        QVERIFY(!csv.finish());
    }

    // A table file is read the same way by the command line and the dialog:
    // UTF-8 text under the data set size cap; what is not a table is said.
    void readingTableFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("rows");
        // The error is kept in the row as an int and compared as an int.
        const auto error = [](TableError e) { return int(e); };
        // Both lines count as rows, since the header is not dropped when the file is read.
        QTest::newRow("csv") << "t.csv" << QByteArray("code,cx\n1,\xE7\x94\xB2\n")
                             << error(TableError::None) << 2;
        QTest::newRow("empty") << "e.csv" << QByteArray() << error(TableError::None) << 0;
        // An empty name writes no file, so the path "absent.csv" does not exist.
        QTest::newRow("missing") << "" << QByteArray() << error(TableError::Unreadable) << 0;
        QTest::newRow("Big5") << "b.csv" << QByteArray("1,\xA4\xA4\xA5\xFE\n")
                              << error(TableError::NotUtf8) << 0;
        QTest::newRow("route list")
            << "r.json" << QByteArray("{\"routeList\": {}}") << error(TableError::NotATable) << 0;
        // Content that looks like JSON or a zip archive is reported as not a table, not as bad
        // text.
        QTest::newRow("zip") << "f.zip" << QByteArray("PK\x03\x04rest")
                             << error(TableError::NotATable) << 0;
        // Sparse: past the cap without writing it.
        QTest::newRow("too large") << "big.csv" << QByteArray() << error(TableError::TooLarge) << 0;
    }

    void readingTableFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, error);
        QFETCH(int, rows);
        QTemporaryDir dir;
        // Every row gets a fresh temporary directory, so no file is left over from an earlier row.
        QString path = dir.filePath(name.isEmpty() ? QStringLiteral("absent.csv") : name);
        if (!name.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            if (name == u"big.csv")
                QVERIFY(file.resize(MaxLv3Bytes + 1));
        }
        const TableFile table = readTableFile(path);
        QCOMPARE(int(table.error), error);
        QCOMPARE(table.rows.size(), rows);
        // The detail text is filled exactly when the file could not be read.
        QCOMPARE(table.detail.isEmpty(), table.error != TableError::Unreadable);
        // A folder is no table either.
        QCOMPARE(readTableFile(dir.path()).error, TableError::Unreadable);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a plain QCoreApplication.
QTEST_GUILESS_MAIN(tst_TableImport)
#include "tst_tableimport.moc"
