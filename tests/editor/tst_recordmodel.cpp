// The editor's table of records: every change through the undo history,
// undone to the very bytes read, and records to and from the clipboard.
#include "editor/clipboardtext.h"
#include "editor/recordmodel.h"

#include <QSignalSpy>
#include <QStringEncoder>
#include <QTest>

namespace {

// Each fixture and expected byte string goes through this Big5-HKSCS encoder, so the tests compare
// the encoded bytes a file would hold rather than decoded text.
QByteArray big5(const QString &text)
{
    QStringEncoder encoder("Big5-HKSCS");
    return encoder.encode(text);
}

// A file as people's files are: mixed line ends, a short record, further
// fields, and no line end after the last line.
QByteArray fixtureBytes()
{
    // Four header lines come first, then five records read as rows 0 to 4 with codes 1, 2, 3C, 5
    // and 6: row 1 ends in LF alone, row 2 has further fields, row 3 has two fields and row 4 has
    // no line end. Every row index below refers to this order.
    return big5(QStringLiteral("測試路線\r\n作者\r\n版權\r\n1.0\r\n"
                               "1|竹園邨|尖沙咀碼頭|Chuk Yuen Estate|Star Ferry|1|\r\n"
                               "2|蘇屋|尖沙咀碼頭|So Uk|Star Ferry|2|\n"
                               "3C|石硤尾|佐敦|Shek Kip Mei|Jordan|3C|extra|more\r\n"
                               "5|彩雲\r\n"
                               "6|荔枝角|尖沙咀碼頭|Lai Chi Kok|Star Ferry|6|"));
}

// Lists the code cell of each record in document order, giving a compact picture of row order to
// compare after inserts, removals and moves.
QStringList codes(const RecordModel &model)
{
    QStringList list;
    for (const Lv3Record &record : model.document().records)
        list << record.cells[CodeCell];
    return list;
}

// Serializes the current document, so comparing it with fixtureBytes checks that undo brings back
// the exact bytes, mixed line ends and the short record included.
QByteArray bytesOf(const RecordModel &model)
{
    return serializeLv3Document(model.document());
}

} // namespace

// One model is shared by every slot. The undo counts the slots check assume that setDocument in
// init leaves them with no steps on the stack.
class tst_RecordModel : public QObject
{
    Q_OBJECT

private:
    RecordModel model;

private Q_SLOTS:
    // QtTest calls init before each test function and before each data row, so every case starts
    // from a freshly parsed fixture.
    void init() { model.setDocument(parseLv3Document(fixtureBytes())); }

    void table()
    {
        // Five records give five rows. There is one column per cell, and the header list below has
        // seven.
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.columnCount(), RecordCellCount);
        const QStringList headers = {"代號",   "中文 X",   "中文 Y",  "英文 X",
                                     "英文 Y", "路線號碼", "其他欄位"};
        for (int c = 0; c < RecordCellCount; ++c)
            QCOMPARE(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headers[c]);
        // Rows are counted as the file's lines: four header lines first.
        QCOMPARE(model.headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), "5");
        // Row 4 is the ninth line: four header lines plus row index 4 plus one.
        QCOMPARE(model.headerData(4, Qt::Vertical, Qt::DisplayRole).toString(), "9");
        // The rest cell of record 3C holds its further fields still joined by bars.
        QCOMPARE(model.data(model.index(2, RestCell), Qt::DisplayRole).toString(), "extra|more");
        // The short record "5|彩雲" still yields its second field as the Chinese X cell.
        QCOMPARE(model.data(model.index(3, ChineseXCell), Qt::EditRole).toString(), "彩雲");
        QVERIFY(model.undoStack()->isClean());
        // Parsing and then serializing with no edit gives back the input byte for byte.
        QCOMPARE(bytesOf(model), fixtureBytes());
    }

    void editUndoRedo()
    {
        // An edit through setData is pushed onto the undo stack, which is why the stack is no
        // longer clean.
        QVERIFY(
            model.setData(model.index(1, ChineseXCell), QStringLiteral("蘇屋邨"), Qt::EditRole));
        QCOMPARE(model.document().records[1].cells[ChineseXCell], "蘇屋邨");
        QVERIFY(!model.undoStack()->isClean());
        const QByteArray edited = bytesOf(model);
        // The edited record is written with all its fields, and the LF-only line end of row 1 is
        // kept.
        QVERIFY(edited.contains(big5(QStringLiteral("2|蘇屋邨|尖沙咀碼頭|So Uk|Star Ferry|2|"))));

        model.undoStack()->undo();
        QCOMPARE(bytesOf(model), fixtureBytes());
        // After undo the line is marked pristine again, so it is written from the bytes read
        // rather than rebuilt from cells.
        QVERIFY(model.document().records[1].line.pristine);
        QVERIFY(model.undoStack()->isClean());
        model.undoStack()->redo();
        QCOMPARE(bytesOf(model), edited);

        // The same text again is no change at all.
        model.undoStack()->undo();
        // Setting a cell to the text it already has returns true but pushes nothing, and it does
        // not discard the undone step waiting to be redone.
        QVERIFY(model.setCell(0, CodeCell, QStringLiteral("1")));
        QCOMPARE(model.undoStack()->count(), 1); // only the step undone above, to redo
        QVERIFY(model.undoStack()->isClean());
    }

    void editingShortRecordCompletesIt()
    {
        // Editing a short record rebuilds its line with all seven fields: "5|彩雲" plus the new Y
        // cell, then three empty cells and an empty rest.
        QVERIFY(model.setCell(3, ChineseYCell, QStringLiteral("尖沙咀碼頭")));
        QCOMPARE(model.document().records[3].line.text, "5|彩雲|尖沙咀碼頭||||");
        model.undoStack()->undo();
        // Undo restores the two-field line as read, not the completed one.
        QCOMPARE(model.document().records[3].line.text, "5|彩雲");
        QCOMPARE(bytesOf(model), fixtureBytes());
    }

    // Bars and line ends are refused in the six fixed cells. The rest cell may contain bars
    // because it holds the further fields, but not line ends. A tab is accepted.
    void refusedCells_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("bar in code") << int(CodeCell) << "1|2" << false;
        QTest::newRow("bar in route") << int(RouteCell) << "1|" << false;
        QTest::newRow("LF in Chinese") << int(ChineseXCell) << "上\n下" << false;
        QTest::newRow("CR in English") << int(EnglishYCell) << "a\rb" << false;
        QTest::newRow("CR in rest") << int(RestCell) << "x\r" << false;
        QTest::newRow("bar in rest") << int(RestCell) << "a|b|c" << true;
        QTest::newRow("tab in Chinese") << int(ChineseXCell) << "上\t下" << true;
    }

    void refusedCells()
    {
        QFETCH(int, cell);
        QFETCH(QString, text);
        QFETCH(bool, allowed);
        // Counts cellRefused emissions. A refused edit must emit exactly one and push no step.
        QSignalSpy refused(&model, &RecordModel::cellRefused);
        QCOMPARE(model.setData(model.index(0, cell), text, Qt::EditRole), allowed);
        // The cell equals the typed text only when the edit was accepted. Otherwise record 0 is
        // untouched.
        QCOMPARE(model.document().records[0].cells[size_t(cell)] == text, allowed);
        QCOMPARE(model.undoStack()->count(), allowed ? 1 : 0);
        QCOMPARE(refused.size(), allowed ? 0 : 1);
        if (!allowed) {
            // A refused edit leaves the document byte for byte as read. The message checked next
            // is the signal's third argument.
            QCOMPARE(bytesOf(model), fixtureBytes());
            // The message keeps what was typed, so nothing is lost unseen.
            QVERIFY(refused.first().at(2).toString().contains(text));
        }
    }

    void headerLines()
    {
        // headerLineChanged fires once per accepted edit, even when edits merge into one undo
        // step.
        QSignalSpy changed(&model, &RecordModel::headerLineChanged);
        // Keystrokes in one field make one step.
        QVERIFY(model.setHeaderLine(1, QStringLiteral("作者甲")));
        // A second edit to the same header line merges into the first step, giving a count of 1,
        // while the signal count reaches 2.
        QVERIFY(model.setHeaderLine(1, QStringLiteral("作者甲乙")));
        QCOMPARE(model.undoStack()->count(), 1);
        QCOMPARE(model.document().header[1].text, "作者甲乙");
        QCOMPARE(changed.size(), 2);
        // A header line must stay one line, so text with a line break is refused.
        QVERIFY(!model.setHeaderLine(1, QStringLiteral("兩\n行")));
        // Undoing the merged step takes back both keystrokes at once.
        model.undoStack()->undo();
        QCOMPARE(bytesOf(model), fixtureBytes());

        // Typed back to the text read, the step goes away and the line keeps
        // its bytes.
        model.undoStack()->clear();
        QVERIFY(model.setHeaderLine(0, QStringLiteral("測試路線X")));
        QVERIFY(model.setHeaderLine(0, QStringLiteral("測試路線")));
        // The count is zero, not one undone step, so the merged step was removed outright when the
        // text matched what was read.
        QCOMPARE(model.undoStack()->count(), 0);
        QVERIFY(model.undoStack()->isClean());
        QCOMPARE(bytesOf(model), fixtureBytes());

        // Another field's typing is a step of its own.
        QVERIFY(model.setHeaderLine(2, QStringLiteral("(C)")));
        QVERIFY(model.setHeaderLine(3, QStringLiteral("2.0")));
        QCOMPARE(model.undoStack()->count(), 2);
    }

    void missingHeaderLine()
    {
        model.setDocument(parseLv3Document(big5(QStringLiteral("只有名稱\r\n"))));
        QVERIFY(!model.document().header[2].present);
        QVERIFY(model.setHeaderLine(2, QStringLiteral("版權")));
        QCOMPARE(bytesOf(model), big5(QStringLiteral("只有名稱\r\n\r\n版權\r\n")));
        model.undoStack()->undo();
        // Undo removes both the filled line and the blank one added before it.
        QCOMPARE(bytesOf(model), big5(QStringLiteral("只有名稱\r\n")));
    }

    void insertDuplicateRemove()
    {
        // The new record goes in at row 1, pushing the rest down. Row 5, the old last record, is
        // now the tenth line: 4 + 5 + 1.
        model.insertRecords(1, {makeRecord({"9", "新", "", "", "", "9", ""})},
                            QStringLiteral("新增記錄"));
        QCOMPARE(codes(model), QStringList({"1", "9", "2", "3C", "5", "6"}));
        QCOMPARE(model.headerData(5, Qt::Vertical, Qt::DisplayRole).toString(), "10");
        // Duplicates keep the line as read, bytes and all.
        model.insertRecords(model.rowCount(), {model.document().records[2]},
                            QStringLiteral("複製記錄"));
        // The copy of row 2 (code "2") appended at the end compares equal to it, line included.
        QCOMPARE(model.document().records.last(), model.document().records[2]);

        // The rows are now 1, 9, 2, 3C, 5, 6, 2. After dropping the repeated 4 and the
        // out-of-range 99 and -1, rows 0, 2 and 4 go (codes 1, 2 and 5), leaving 9, 3C, 6, 2.
        model.removeRecords({4, 0, 2, 4, 99, -1}); // out of order, repeated, out of range
        QCOMPARE(codes(model), QStringList({"9", "3C", "6", "2"}));
        // Three steps: two inserts and one removal of several rows, not one step per row.
        QCOMPARE(model.undoStack()->count(), 3);
        model.undoStack()->undo();
        QCOMPARE(codes(model), QStringList({"1", "9", "2", "3C", "5", "6", "2"}));
        model.undoStack()->undo();
        model.undoStack()->undo();
        QCOMPARE(bytesOf(model), fixtureBytes());
        // With every step undone the stack is back at its clean point.
        QVERIFY(model.undoStack()->isClean());
    }

    void moveBlock_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("by");
        QTest::addColumn<QStringList>("order"); // empty: refused
        // Rows 2 and 3 (3C and 5) move up one together, so record 2 drops below them.
        QTest::newRow("block up") << QList<int>{2, 3} << -1
                                  << QStringList{"1", "3C", "5", "2", "6"};
        QTest::newRow("block down")
            << QList<int>{1, 2} << 1 << QStringList{"1", "5", "2", "3C", "6"};
        // Rows 1 and 3 each move up one on their own: code 2 goes to row 0 and code 5 to row 2.
        QTest::newRow("apart up") << QList<int>{1, 3} << -1
                                  << QStringList{"2", "1", "5", "3C", "6"};
        QTest::newRow("apart down")
            << QList<int>{0, 2} << 1 << QStringList{"2", "1", "5", "3C", "6"};
        // No row can move above row 0 or below the last row, so the whole move is refused rather
        // than done in part.
        QTest::newRow("top up") << QList<int>{0, 1} << -1 << QStringList{};
        QTest::newRow("bottom down") << QList<int>{3, 4} << 1 << QStringList{};
    }

    void moveBlock()
    {
        QFETCH(QList<int>, rows);
        QFETCH(int, by);
        QFETCH(QStringList, order);
        // What a view holds on to (its selection) follows the records.
        QList<QPersistentModelIndex> held;
        for (int row : rows)
            held << QPersistentModelIndex(model.index(row, 0));
        // moveRecords returns false exactly for the refused cases, which push no step.
        QCOMPARE(model.moveRecords(rows, by), !order.isEmpty());
        if (order.isEmpty()) {
            QCOMPARE(model.undoStack()->count(), 0);
            return;
        }
        QCOMPARE(codes(model), order);
        // Persistent indexes taken before the move now point at rows[i] + by, so a view's
        // selection stays on the moved records.
        for (qsizetype i = 0; i < rows.size(); ++i)
            QCOMPARE(held[i].row(), rows[i] + by);
        QCOMPARE(model.undoStack()->count(), 1);
        model.undoStack()->undo();
        QCOMPARE(bytesOf(model), fixtureBytes());
        // After undo the same persistent indexes are back on their original rows.
        for (qsizetype i = 0; i < rows.size(); ++i)
            QCOMPARE(held[i].row(), rows[i]);
    }

    void replaceIsOneStep()
    {
        // withCell yields a copy with one cell changed. The model is not touched until
        // replaceRecords.
        Lv3Record first = withCell(model.document().records[0], RouteCell, QStringLiteral("1A"));
        Lv3Record last = withCell(model.document().records[4], RouteCell, QStringLiteral("6A"));
        // Two real changes and one replacement identical to record 1 become a single undo step
        // under the given text.
        model.replaceRecords({{0, first}, {4, last}, {1, model.document().records[1]}},
                             QStringLiteral("自動調整字型大小"));
        QCOMPARE(model.undoStack()->count(), 1);
        QCOMPARE(model.document().records[0], first);
        QCOMPARE(model.document().records[4], last);
        model.undoStack()->undo();
        QCOMPARE(bytesOf(model), fixtureBytes());
        // Nothing that differs: no step.
        model.replaceRecords({{2, model.document().records[2]}}, QStringLiteral("none"));
        // With no differing record nothing is pushed. A push would have discarded the undone step
        // and moved the index to 1.
        QCOMPARE(model.undoStack()->index(), 0);
    }

    // Rows far apart (a filtered selection of a large file) go and come
    // back in one change, not one per run: run by run, each a pass over the
    // table, the window stood still for seconds on tens of thousands.
    void scatteredRowsInOnePass()
    {
        // Four header lines, then 300 records with codes 0 to 299.
        QString text = QStringLiteral("t\r\na\r\nc\r\nv\r\n");
        for (int i = 0; i < 300; ++i)
            text += QStringLiteral("%1|甲|乙|E|W|%1|\r\n").arg(i);
        const QByteArray bytes = big5(text);
        model.setDocument(parseLv3Document(bytes));
        // Rows 1, 3, and so on up to 299: 150 rows, no two adjacent, so 150 separate runs.
        QList<int> odd;
        for (int i = 1; i < 300; i += 2)
            odd << i;
        QSignalSpy changed(&model, &RecordModel::documentChanged);
        model.removeRecords(odd);
        // The whole scattered removal emits documentChanged once.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model.rowCount(), 150);
        QCOMPARE(codes(model).mid(0, 3), QStringList({"0", "2", "4"}));
        QCOMPARE(codes(model).last(), "298");
        model.undoStack()->undo();
        // Undo brings the 150 rows back with a single further emission.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(bytesOf(model), bytes);
        model.undoStack()->redo();
        QCOMPARE(model.rowCount(), 150);
        QCOMPARE(codes(model).last(), "298");
    }

    void signalsOfChange()
    {
        // Counts documentChanged over an edit, a move, a removal and an undo.
        QSignalSpy changed(&model, &RecordModel::documentChanged);
        model.setCell(0, RouteCell, QStringLiteral("1X"));
        model.moveRecords({1}, 1);
        model.removeRecords({0});
        model.undoStack()->undo();
        // One emission for each of the four actions.
        QCOMPARE(changed.size(), 4);
    }
};

// Converts records to tab-separated text for the clipboard and parses such text back into records.
class tst_ClipboardText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip()
    {
        // The second record holds a tab and quotes to exercise quoting. The third is entirely
        // empty.
        const QList<Lv3Record> records = {
            makeRecord({"1", "竹園邨", "尖沙咀碼頭", "Chuk Yuen", "Star Ferry", "1", ""}),
            makeRecord({"2", "有\t定位", "\"引號\"", "", "", "2", "extra|more"}),
            makeRecord({"", "", "", "", "", "", ""}),
        };
        const QString text = recordsToTsv(records);
        // Six cells for a record with no further fields, seven otherwise.
        const QStringList lines = text.split(u'\n');
        // An empty rest cell is left off the line entirely, not written as a trailing tab.
        QCOMPARE(lines[0], "1\t竹園邨\t尖沙咀碼頭\tChuk Yuen\tStar Ferry\t1");
        // A cell containing a tab is wrapped in quotes, and quotes inside a cell are doubled and
        // the cell wrapped: "引號" becomes """引號""".
        QCOMPARE(lines[1], "2\t\"有\t定位\"\t\"\"\"引號\"\"\"\t\t\t2\textra|more");
        const PastedRecords pasted = recordsFromTsv(text);
        QVERIFY2(pasted.error.isEmpty(), qPrintable(pasted.error));
        // The parsed records equal the originals, including the all-empty third record.
        QCOMPARE(pasted.records, records);
    }

    void spreadsheetText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines"); // the records' lines
        // CR LF is accepted as a line end. Each expected record line has six bars, with the rest
        // field last.
        QTest::newRow("six columns, CR LF") << "1\t上\t下\tUp\tDown\t1\r\n2\t甲\t乙\tA\tB\t2\r\n"
                                            << QStringList{"1|上|下|Up|Down|1|", "2|甲|乙|A|B|2|"};
        QTest::newRow("seven columns")
            << "1\t上\t下\tUp\tDown\t1\tmore" << QStringList{"1|上|下|Up|Down|1|more"};
        // Columns past the seventh are joined into the rest cell with bars. The trailing tab
        // leaves an empty last field: "a|b|".
        QTest::newRow("more columns join the rest")
            << "1\t上\t下\tUp\tDown\t1\ta\tb\t" << QStringList{"1|上|下|Up|Down|1|a|b|"};
        // Missing columns become empty cells, so the line is still completed to seven fields.
        QTest::newRow("fewer columns") << "7\t上" << QStringList{"7|上|||||"};
        QTest::newRow("blank lines skipped") << "\n1\t上\n\n\n2\t下\n"
                                             << QStringList{"1|上|||||", "2|下|||||"};
        QTest::newRow("bar in the rest cell") << "1\t\t\t\t\t\tx|y" << QStringList{"1||||||x|y"};
        // Empty text yields no records and no error.
        QTest::newRow("nothing") << "" << QStringList{};
    }

    void spreadsheetText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        const PastedRecords pasted = recordsFromTsv(text);
        QVERIFY2(pasted.error.isEmpty(), qPrintable(pasted.error));
        QStringList got;
        for (const Lv3Record &record : pasted.records)
            got << record.line.text;
        QCOMPARE(got, lines);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("where");
        // Rows and columns in the message count from 1. Here the bar is in row 2, column 2.
        QTest::newRow("bar in a field") << "1\t上\n2\t甲|乙\n"
                                        << "第 2 列第 2 欄";
        QTest::newRow("line end in quotes") << "1\t\"上\n下\""
                                            << "第 1 列第 2 欄";
        // A line end is refused even inside quotes in the rest column, column 7.
        QTest::newRow("line end in the rest") << "1\t\t\t\t\t\t\"a\r\nb\""
                                              << "第 1 列第 7 欄";
        // An unclosed quote is reported at the cell where the quote opened.
        QTest::newRow("unclosed quote") << "1\t\"上\n下"
                                        << "第 1 列第 2 欄";
    }

    void refused()
    {
        QFETCH(QString, text);
        QFETCH(QString, where);
        const PastedRecords pasted = recordsFromTsv(text);
        // Any refused cell rejects the whole paste, including rows before it that were fine.
        QVERIFY(pasted.records.isEmpty()); // all or nothing
        QVERIFY2(pasted.error.contains(where), qPrintable(pasted.error));
    }
};

// Runs both test classes in one executable under one QCoreApplication. Each object lives in its
// own scope, so it is destroyed before the next run, and the exit status is nonzero if either run
// fails.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        tst_RecordModel test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        tst_ClipboardText test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "tst_recordmodel.moc"
