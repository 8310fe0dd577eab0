// The route data editor's window: files opened and saved byte for byte,
// characters Big5 cannot hold, the checks, the preview, the font fitting,
// the clipboard, the import and the hand-over to the simulator.
#include "data/lv3checks.h"
#include "editor/checkpanel.h"
#include "editor/frmEditor.h"
#include "editor/frmImport.h"
#include "editor/frmRouteImport.h"
#include "editor/signpreview.h"
#include "widgets/fonts.h"
#include "widgets/settings.h"

#include "../zipfixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QStringEncoder>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Encodes with Big5-HKSCS; every file the tests write and every saved file they expect is built
// through this, so comparisons are byte for byte against what the editor reads and writes.
QByteArray big5(const QString &text)
{
    QStringEncoder encoder("Big5-HKSCS");
    return encoder.encode(text);
}

const QString Header = QStringLiteral("測試路線\r\n作者\r\n版權\r\n1.0\r\n");
// The second record ends in a bare LF and the fourth carries a field after the last cell;
// openAndSaveUnchanged expects both to survive an unchanged save, so each line's own ending and
// trailing fields must be kept. The third record, with its # marks, is the one previewPages
// expects to show as two pages.
const QString Records = QStringLiteral(
    "1|竹園邨|尖沙咀碼頭|Chuk Yuen Estate|Star Ferry|1|\r\n"
    "2|蘇屋|尖沙咀碼頭|So Uk|Star Ferry|2|\n"
    "12|深水埗#經長沙灣道#|尖沙咀東|Sham Shui Po#Via Lai Kok#|Tsim Sha Tsui East|12|\r\n"
    "3C|石硤尾|佐敦|Shek Kip Mei|Jordan|3C|extra\r\n");

// Returns "(unreadable)" when the file cannot be opened, so a missing file never compares equal to
// expected bytes and shows plainly in a failed QCOMPARE.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// True if any finding on the given record index mentions "pixels wide"; it matches the checks'
// English wording, so rewording that message breaks the font-fitting test.
bool hasWidthWarning(const QList<Finding> &findings, qsizetype record)
{
    for (const Finding &finding : findings) {
        if (finding.record == record && finding.text.contains(QStringLiteral("pixels wide")))
            return true;
    }
    return false;
}

// A window on a file of the test's making, its questions answered by the
// test and its messages kept.
struct Editor
{
    // Holds the settings file and every file a test writes, and is removed with the Editor;
    // declared before settings because members are built in declaration order and settings takes
    // its path from it.
    QTemporaryDir dir;
    Settings settings{dir.filePath(QStringLiteral("Lumivane.ini"))};
    std::unique_ptr<frmEditor> window;
    // Text of each question the window asks, in the order asked.
    QList<QString> questions;
    QList<QMessageBox::StandardButton> answers; // taken in order; Cancel when none left
    // Text of each message the window tells; the icon is dropped.
    QList<QString> messages;
    QList<QStringList> started; // program and arguments

    // The window opened on settings already stored.
    explicit Editor(const QList<std::pair<SettingKey, QString>> &stored = {})
    {
        // Stored before the window exists, so the window sees these values when it is constructed;
        // realDotsItem depends on this order.
        for (const auto &[key, value] : stored)
            settings.save(key, value);
        window = std::make_unique<frmEditor>(settings);
        // Each question is recorded and answered from the queue; with the queue empty the answer
        // is Cancel, so a question a test did not expect makes the window act as if cancelled. The
        // buttons offered are ignored.
        window->ask = [this](const QString &text, QMessageBox::StandardButtons) {
            questions << text;
            return answers.isEmpty() ? QMessageBox::Cancel : answers.takeFirst();
        };
        window->tell = [this](QMessageBox::Icon, const QString &text) { messages << text; };
        // An empty path means no file chosen; importsTable replaces this to give a save path.
        window->chooseFile = [](bool) { return QString(); };
        // Records the program followed by its arguments and reports a successful start;
        // showsInSimulator swaps in one that fails.
        window->startProgram = [this](const QString &program, const QStringList &arguments) {
            started << (QStringList{program} + arguments);
            return true;
        };
    }

    // Writes into the temporary directory and stops the run on a short write, since every later
    // comparison would be meaningless without the file.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture");
        return path;
    }

    // Always the same name, so a second call in one test overwrites the first file; stops the run
    // if the window refuses it.
    QString open(const QByteArray &bytes)
    {
        const QString path = write(QStringLiteral("routes.lv3"), bytes);
        if (!window->openFile(path))
            qFatal("cannot open the fixture");
        return path;
    }

    // Looks an action up by object name; the result is null for an unknown name, which
    // realDotsItem checks before use.
    QAction *action(const char *name) const
    {
        return window->findChild<QAction *>(QLatin1String(name));
    }

    // Makes the record's cell current, as a click in the table does.
    void select(int row, int cell = 0)
    {
        // The view shows proxy rows, so the source index is mapped through the proxy; a row hidden
        // by the find filter maps to an invalid index.
        window->table()->setCurrentIndex(proxy()->mapFromSource(model().index(row, cell)));
    }

    void edit(int row, int cell, const QString &text)
    {
        // Through the table's own model, as the cell editor writes it.
        const QModelIndex index = proxy()->mapFromSource(model().index(row, cell));
        // A failed QVERIFY here only returns from edit; the calling test goes on but is already
        // marked failed.
        QVERIFY(proxy()->setData(index, text, Qt::EditRole));
    }

    // The source model behind the proxy; row numbers here are document record indexes, unaffected
    // by the find filter.
    RecordModel &model() const { return window->records(); }
    QSortFilterProxyModel *proxy() const
    {
        // Assumes the table's model is a QSortFilterProxyModel; the cast is unchecked.
        return static_cast<QSortFilterProxyModel *>(window->table()->model());
    }
};

} // namespace

class tst_frmEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before any test makes a window.
    void initTestCase() { registerFontSubstitutes(); }

    void openAndSaveUnchanged()
    {
        Editor editor;
        const QByteArray bytes = big5(Header + Records);
        const QString path = editor.open(bytes);
        // The title carries the file name and the [*] placeholder, which Qt shows only while the
        // window is modified.
        QCOMPARE(editor.window->windowTitle(), "routes.lv3[*] - Lumivane 資料檔編輯器");
        QVERIFY(!editor.window->isWindowModified());
        // Four rows despite the mixed CRLF and LF endings and the extra trailing field.
        QCOMPARE(editor.model().rowCount(), 4);
        QCOMPARE(editor.window->headerField(0)->text(), "測試路線");
        QCOMPARE(editor.window->headerField(3)->text(), "1.0");
        // Kept open elsewhere meanwhile: saving replaces the file whole.
        editor.action("mnuSave")->trigger();
        // Identical bytes, including the bare-LF line and the trailing field of record 3C.
        QCOMPARE(readAll(path), bytes);
        // An unchanged file saves with no question and no message.
        QVERIFY(editor.messages.isEmpty());
        QVERIFY(editor.questions.isEmpty());
    }

    void longTextsComeBackWhole()
    {
        // Longer than a line edit holds: shown, not edited, and saved whole.
        const QString title(40000, u'長');
        // 40000 characters is past QLineEdit's default maximum length of 32767, so a line edit
        // could not hold either text whole.
        const QString english(40000, u'a');
        Editor editor;
        const QByteArray bytes =
            big5(title + QStringLiteral("\r\n作者\r\n版權\r\n1.0\r\n1|上|下|") + english +
                 QStringLiteral("|Down|1|\r\n"));
        const QString path = editor.open(bytes);
        // The over-long title field is read-only while the short author field stays editable.
        QVERIFY(editor.window->headerField(0)->isReadOnly());
        QVERIFY(!editor.window->headerField(1)->isReadOnly());
        QVERIFY(!editor.window->isWindowModified());
        editor.window->show();
        QVERIFY(QTest::qWaitForWindowActive(editor.window.get()));
        QTableView *table = editor.window->table();
        table->setCurrentIndex(editor.proxy()->index(0, EnglishXCell));
        table->edit(table->currentIndex());
        // Asking to edit the over-long cell opens no editor; focus stays on the table and the
        // status bar reports the length instead.
        QCOMPARE(QApplication::focusWidget(), table); // no cell editor
        QVERIFY(editor.window->statusBar()->currentMessage().contains(QStringLiteral("40000")));
        table->setCurrentIndex(editor.proxy()->index(0, EnglishYCell));
        table->edit(table->currentIndex());
        // The short English Y cell of the same record does open a line edit.
        QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        QVERIFY(editor.window->save());
        // The over-long texts come back unchanged on save.
        QCOMPARE(readAll(path), bytes);
    }

    void editsMarkModified()
    {
        Editor editor;
        const QByteArray bytes = big5(Header + Records);
        const QString path = editor.open(bytes);
        editor.edit(1, ChineseXCell, QStringLiteral("蘇屋邨"));
        // Modified follows the undo stack: undoing back to the file as read clears it, redo sets
        // it again.
        QVERIFY(editor.window->isWindowModified());
        editor.action("mnuUndo")->trigger();
        QVERIFY(!editor.window->isWindowModified());
        editor.action("mnuRedo")->trigger();
        QVERIFY(editor.window->isWindowModified());

        // A header field's typing is undoable too.
        editor.window->headerField(1)->setText(QStringLiteral("另一位作者"));
        // Typing in a header field reaches the document at once, not only on save.
        QCOMPARE(editor.model().document().header[1].text, "另一位作者");
        editor.action("mnuUndo")->trigger();
        QCOMPARE(editor.window->headerField(1)->text(), "作者");

        QVERIFY(editor.window->save());
        QVERIFY(!editor.window->isWindowModified());
        const QByteArray saved = readAll(path);
        // The edited record keeps its bare LF ending and the unchanged header is written back
        // first.
        QVERIFY(
            saved.contains(big5(QStringLiteral("\r\n2|蘇屋邨|尖沙咀碼頭|So Uk|Star Ferry|2|\n"))));
        QVERIFY(saved.startsWith(big5(Header)));
        // The undo history goes on past a save; undoing to the file as read
        // gives its bytes back.
        editor.action("mnuUndo")->trigger();
        QVERIFY(editor.window->isWindowModified());
        // The serialized document equals the original bytes while the window reports modified,
        // because the save moved the unmodified point past this state.
        QCOMPARE(serializeLv3Document(editor.model().document()), bytes);
    }

    void typedTextIsSaved()
    {
        Editor editor;
        const QString path = editor.open(big5(Header + Records));
        editor.window->show();
        QVERIFY(QTest::qWaitForWindowActive(editor.window.get()));
        QTableView *table = editor.window->table();
        const QModelIndex cell = editor.proxy()->index(3, RouteCell);
        table->setCurrentIndex(cell);
        table->edit(cell);
        auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(field);
        field->selectAll();
        // The typed text replaces the selected route 3C in the open editor.
        QTest::keyClicks(field, QStringLiteral("3D"));
        // Saved while the cell is still being edited: what was typed is in.
        editor.action("mnuSave")->trigger();
        // The route is the sixth field, and the trailing "extra" field is kept after it.
        QVERIFY(readAll(path).contains("|Jordan|3D|extra\r\n"));
        // Saving with the editor still open commits its text and leaves the window unmodified.
        QVERIFY(!editor.window->isWindowModified());
    }

    void keysGoWhereTheFocusIs()
    {
        Editor editor;
        editor.open(big5(Header + Records));
        editor.window->show();
        QVERIFY(QTest::qWaitForWindowActive(editor.window.get()));
        QTableView *table = editor.window->table();
        QLineEdit *find = editor.window->findField();

        table->setFocus();
        editor.select(1);
        // Alt+Down moves the current record, code 2, from row 1 to row 2, and the current row
        // follows it.
        QTest::keyClick(table, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(editor.model().document().records[2].cells[CodeCell], "2");
        QCOMPARE(editor.window->currentRow(), 2);
        // Delete removes that record: order 1, 12, 3C remains.
        QTest::keyClick(table, Qt::Key_Delete);
        QCOMPARE(editor.model().rowCount(), 3);

        // Ctrl+F: the find field; Del there edits the field, not the records.
        QTest::keyClick(table, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), find);
        QTest::keyClicks(find, QStringLiteral("Sta"));
        // Of the three remaining records only code 1 holds "Sta" (Star Ferry), so one proxy row is
        // left.
        QCOMPARE(editor.proxy()->rowCount(), 1);
        QTest::keyClick(find, Qt::Key_Home);
        QTest::keyClick(find, Qt::Key_Delete);
        // Home then Delete removes the field's first character, "Sta" → "ta"; the record count
        // stays at 3.
        QCOMPARE(find->text(), "ta");
        QCOMPARE(editor.model().rowCount(), 3);
        // Ctrl+Z there is the field's own; in the table it undoes the delete.
        QTest::keyClick(find, Qt::Key_Z, Qt::ControlModifier);
        // The field's own undo restores its text without touching the records.
        QCOMPARE(find->text(), "Sta");
        QCOMPARE(editor.model().rowCount(), 3);
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
        // With the table focused, Ctrl+Z undoes the delete and brings the count back to 4.
        QCOMPARE(editor.model().rowCount(), 4);
    }

    void closeAsksFirst()
    {
        Editor editor;
        const QByteArray bytes = big5(Header + Records);
        const QString path = editor.open(bytes);
        // Closing an unmodified window asks nothing, even though it was never shown.
        QVERIFY(editor.window->close()); // unchanged: no question
        QVERIFY(editor.questions.isEmpty());

        editor.window->show();
        editor.edit(0, RouteCell, QStringLiteral("1A"));
        editor.answers = {QMessageBox::Cancel};
        // A Cancel answer keeps the window open and the file untouched.
        QVERIFY(!editor.window->close());
        QCOMPARE(editor.questions.size(), 1);
        QVERIFY(editor.window->isVisible());
        QCOMPARE(readAll(path), bytes);

        editor.answers = {QMessageBox::Save};
        // A Save answer writes the change and then lets the window close.
        QVERIFY(editor.window->close());
        QVERIFY(readAll(path).contains("|Chuk Yuen Estate|Star Ferry|1A|\r\n"));
    }

    void repairsCharacters()
    {
        Editor editor;
        const QString path = editor.open(big5(Header + Records));
        // U+2F65, the Kangxi radical "field": Big5 holds its NFKC form 田.
        editor.edit(0, ChineseXCell, QStringLiteral("\u2F65心"));
        editor.window->headerField(0)->setText(QStringLiteral("\u2F65園"));
        // The undo position after the two edits, to count the steps the repair adds.
        const int steps = editor.model().undoStack()->index();

        editor.answers = {QMessageBox::No};
        // Answering No refuses the whole save: save returns false and the file keeps its old
        // bytes.
        QVERIFY(!editor.window->save());
        QCOMPARE(editor.questions.size(), 1);
        // The question names each replacement as the typed character followed by its Big5 form.
        QVERIFY(editor.questions.first().contains(QStringLiteral("\u2F65 → 田")));
        QCOMPARE(readAll(path), big5(Header + Records));

        editor.answers = {QMessageBox::Yes};
        QVERIFY(editor.window->save());
        // The repairs in both the record and the header make a single undo step.
        QCOMPARE(editor.model().undoStack()->index(), steps + 1); // one step for all
        QVERIFY(!editor.window->isWindowModified());
        const QByteArray saved = readAll(path);
        QVERIFY(saved.startsWith(big5(QStringLiteral("田園\r\n作者\r\n"))));
        // The repaired text is what gets written.
        QVERIFY(saved.contains(big5(QStringLiteral("\r\n1|田心|尖沙咀碼頭|"))));
        QCOMPARE(editor.model().document().records[0].cells[ChineseXCell], "田心");

        editor.action("mnuUndo")->trigger();
        // One undo restores both original characters, record and header together.
        QCOMPARE(editor.model().document().records[0].cells[ChineseXCell], "\u2F65心");
        QCOMPARE(editor.window->headerField(0)->text(), "\u2F65園");
    }

    void refusesUnrepairable()
    {
        Editor editor;
        const QByteArray bytes = big5(Header + Records);
        const QString path = editor.open(bytes);
        editor.edit(2, EnglishYCell, QStringLiteral("Tsim Sha Tsui \U0001F600"));
        // A repairable character exists as well, yet nothing is asked, because the save could not
        // succeed anyway.
        editor.edit(0, ChineseXCell, QStringLiteral("\u2F65心")); // repairable, before it
        editor.select(0, 0);
        QVERIFY(!editor.window->save());
        QVERIFY(editor.questions.isEmpty()); // nothing asked: nothing can be saved
        QCOMPARE(editor.messages.size(), 1);
        const QString message = editor.messages.first();
        QVERIFY2(message.contains(QStringLiteral("第 7 行")), qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("英文 Y")));
        QVERIFY(message.contains(QStringLiteral("\U0001F600")));
        QVERIFY(message.contains(QStringLiteral("U+1F600")));
        QCOMPARE(readAll(path), bytes);
        // The refused save leaves the window modified and the file unchanged.
        QVERIFY(editor.window->isWindowModified());
        // The selection moves from (0, 0) to the offending cell.
        QCOMPARE(editor.window->currentRow(), 2);
        QCOMPARE(editor.window->table()->currentIndex().column(), int(EnglishYCell));
    }

    void openProblems()
    {
        Editor editor;
        const QString lv3 = editor.open(big5(Header + Records));

        // A directory: said so, and the document on show stays.
        QVERIFY(!editor.window->openFile(editor.dir.path()));
        QCOMPARE(editor.messages.size(), 1);
        QVERIFY(editor.messages.last().contains(QStringLiteral("資料夾")));
        QCOMPARE(editor.model().rowCount(), 4);
        // The failed open keeps the document and file path already on show.
        QCOMPARE(editor.window->filePath(), lv3);

        // A file too large to be a data set is not read.
        const QString large = editor.write(QStringLiteral("large.lv3"), {});
        // One byte over 64 MiB: (64 << 20) + 1 = 67108865 bytes.
        QVERIFY(QFile::resize(large, (qint64(64) << 20) + 1));
        QVERIFY(!editor.window->openFile(large));
        QCOMPARE(editor.messages.size(), 2);
        QVERIFY(editor.messages.last().contains(QStringLiteral("64 MiB")));

        // A file not there yet: an empty document to be saved there.
        const QString missing = editor.dir.filePath(QStringLiteral("new.lv3"));
        // A missing file reports failure and a message, yet the window switches to an empty
        // document under that name.
        QVERIFY(!editor.window->openFile(missing));
        QCOMPARE(editor.messages.size(), 3);
        QVERIFY(editor.messages.last().contains(QStringLiteral("new.lv3")));
        QCOMPARE(editor.model().rowCount(), 0);
        QCOMPARE(editor.window->windowTitle(), "new.lv3[*] - Lumivane 資料檔編輯器");
        editor.window->headerField(0)->setText(QStringLiteral("新路線"));
        editor.action("mnuAddRecord")->trigger();
        editor.edit(0, CodeCell, QStringLiteral("8"));
        QVERIFY(editor.window->save());
        // Empty header lines are written as bare CRLF, and the added record holds its code and six
        // bars.
        QCOMPARE(readAll(missing), big5(QStringLiteral("新路線\r\n\r\n\r\n\r\n8||||||\r\n")));
    }

    void findingSelectsItsRecord()
    {
        Editor editor;
        editor.open(big5(Header + Records + QStringLiteral("2|重複|佐敦|Again|Jordan|2|\r\n")));
        editor.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.window.get()));
        const QList<Finding> findings = editor.window->checks()->findings();
        qsizetype chosen = -1;
        // Scanned for the error rather than taken first, since the list may also hold other
        // findings.
        for (qsizetype i = 0; i < findings.size(); ++i) {
            if (findings[i].record == 4 && findings[i].severity == Severity::Error)
                chosen = i;
        }
        QVERIFY(chosen >= 0);
        QCOMPARE(findings[chosen].line, 9);
        QVERIFY(editor.window->checks()->summary().contains(QStringLiteral("1 個錯誤")));

        // The filter hides the record: the click brings it back.
        editor.window->findField()->setText(QStringLiteral("Star Ferry"));
        // Only records 0 and 1 mention Star Ferry; record 4 is hidden by the filter.
        QCOMPARE(editor.proxy()->rowCount(), 2);
        QListWidget *list = editor.window->checks()->list();
        QListWidgetItem *item = list->item(int(chosen));
        QVERIFY(item->text().startsWith(QStringLiteral("第 9 行：錯誤：")));
        // Scrolled first so the item's rectangle is on screen for the click.
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
        // The click clears the filter so the hidden record can be shown, then selects its code
        // cell.
        QVERIFY(editor.window->findField()->text().isEmpty());
        QCOMPARE(editor.window->currentRow(), 4);
        QCOMPARE(editor.window->table()->currentIndex().column(), int(CodeCell));
    }

    void checksFollowChanges()
    {
        Editor editor;
        editor.open(big5(Header + Records));
        QVERIFY(editor.window->checks()->findings().isEmpty());
        // Code 2 on record 3 duplicates record 1; the finding is placed on record 3.
        editor.edit(3, CodeCell, QStringLiteral("2"));
        // Changes only start the timer: one run for a burst of them.
        QVERIFY(editor.window->checkTimer().isActive());
        // Nothing is checked until the timer fires or runChecks is called.
        QVERIFY(editor.window->checks()->findings().isEmpty());
        editor.window->runChecks();
        // A direct run stops the pending timer.
        QVERIFY(!editor.window->checkTimer().isActive());
        QCOMPARE(editor.window->checks()->findings().size(), 1);
        QCOMPARE(editor.window->checks()->findings().first().record, 3);
        editor.action("mnuUndo")->trigger();
        editor.window->runChecks();
        QVERIFY(editor.window->checks()->findings().isEmpty());
        // Undoing the duplicate leaves no findings and the no-errors summary.
        QCOMPARE(editor.window->checks()->summary(), "沒有錯誤或警告");
    }

    // A file larger than one slice of the checks opens at once; the
    // checks then run a slice a tick until all is checked.
    void largeFileCheckedInSlices()
    {
        QString text = Header;
        // Two full slices plus 10 records, and the appended duplicate, make three slices and so
        // three ticks.
        const int records = 2 * frmEditor::CheckSlice + 10;
        for (int i = 0; i < records; ++i)
            text += QStringLiteral("%1|甲|乙|E|W|%1|\r\n").arg(i);
        text += QStringLiteral("7|丙|丁|E|W|7|\r\n"); // a code used before
        Editor editor;
        editor.open(big5(text));
        QVERIFY(editor.window->checkTimer().isActive());
        // An interval of 0 runs the slices back to back from the event loop, with no pause as
        // after an edit.
        QCOMPARE(editor.window->checkTimer().interval(), 0);
        QVERIFY(editor.window->checks()->findings().isEmpty());
        int ticks = 0;
        // The bound of 100 ticks stops the loop if the timer never stops.
        while (editor.window->checkTimer().isActive() && ticks < 100) {
            editor.window->onCheckTick();
            ++ticks;
        }
        QCOMPARE(ticks, 3);
        QCOMPARE(editor.window->checks()->findings().size(), 1);
        // The appended record has index records, so its line is records + 5.
        QCOMPARE(editor.window->checks()->findings().first().line, records + 5);
        // An edit waits for the usual pause again.
        editor.edit(0, EnglishXCell, QStringLiteral("East"));
        // After the slices, an edit puts the timer back on the usual delay.
        QCOMPARE(editor.window->checkTimer().interval(), frmEditor::CheckDelayMs);
    }

    void previewFollowsRecord()
    {
        Editor editor;
        editor.open(big5(Header + Records));
        SignPreview *preview = editor.window->preview();
        editor.select(0);
        const QImage first = preview->frontImage();
        QVERIFY(!first.isNull());
        // Record 0 reports no pages.
        QCOMPARE(preview->pageCount(), 0);

        editor.select(1);
        const QImage second = preview->frontImage();
        // Each record draws its own image.
        QVERIFY(second != first);

        // An edit of the shown record shows at once.
        editor.edit(1, ChineseXCell, QStringLiteral("蘇屋邨"));
        QVERIFY(preview->frontImage() != second);
        // The upper text of destination X comes from the Chinese X cell.
        QCOMPARE(preview->picture().upperText, "蘇屋邨");
        const QImage side = preview->sideImage();
        editor.edit(1, RouteCell, QStringLiteral("2X"));
        // The route cell shows on the side image.
        QVERIFY(preview->sideImage() != side);
        QCOMPARE(preview->picture().routeNumber, "2X");
        editor.action("mnuUndo")->trigger();
        editor.action("mnuUndo")->trigger();
        // Two undos give back the exact earlier image, so drawing the same picture again gives the
        // same pixels.
        QCOMPARE(preview->frontImage(), second);

        // Destination Y, and the LED look.
        preview->setDestination(Destination::Y);
        // Destination Y takes its upper text from the Chinese Y cell.
        QCOMPARE(preview->picture().upperText, "尖沙咀碼頭");
        const QImage classic = preview->frontImage();
        editor.action("mnuLedLook")->trigger();
        QVERIFY(preview->frontImage() != classic);
    }

    // The real-dots item of 檢視 › 顯示效果: checked as Dots is stored,
    // greyed out (its check kept) in the classic look, which has no real
    // dots; the preview draws real dots only where the item is checked and
    // not greyed.
    void realDotsItem_data()
    {
        // Each row stores a look and a Dots value, then expects the item's state and the preview's
        // dot mode.
        QTest::addColumn<QString>("look");
        QTest::addColumn<QString>("dots");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("real"); // the preview's dots
        QTest::newRow("classic, fine") << "classic"
                                       << "fine" << false << false << false;
        QTest::newRow("classic, real") << "classic"
                                       << "real" << true << false << false;
        QTest::newRow("led, fine") << "led"
                                   << "fine" << false << true << false;
        QTest::newRow("led, real") << "led"
                                   << "real" << true << true << true;
        QTest::newRow("flipdot, real") << "flipdot"
                                       << "real" << true << true << true;
        // A Dots value that is neither fine nor real leaves the item unchecked and the preview in
        // fine dots.
        QTest::newRow("led, unreadable") << "led"
                                         << "many" << false << true << false;
    }

    void realDotsItem()
    {
        QFETCH(QString, look);
        QFETCH(QString, dots);
        QFETCH(bool, checked);
        QFETCH(bool, enabled);
        QFETCH(bool, real);
        // Both values are stored before the window is built, so the item reflects them from the
        // start.
        Editor editor({{SettingKey::Look, look}, {SettingKey::Dots, dots}});
        QAction *item = editor.action("mnuRealDots");
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("實車點陣(&R)"));
        QVERIFY(item->isCheckable());
        QCOMPARE(item->isChecked(), checked);
        QCOMPARE(item->isEnabled(), enabled);
        // Real dots only where the item is both checked and enabled.
        QCOMPARE(editor.window->preview()->dotMode(), real ? DotMode::Real : DotMode::Fine);
    }

    // Toggling the item stores Dots and switches the preview and the checks
    // together: with real dots the panel tells the long upper line a real
    // sign cuts (checked a slice at a time, as a real sign's cuts take
    // longer to find), and no short one; the classic look drops them and
    // the LED look brings them back, the choice kept all along.
    void realDotsFollowTheItem()
    {
        Editor editor({{SettingKey::Look, QStringLiteral("led")}});
        QString records;
        // Twice a real-dot slice of short records, so the long record at index 2 ×
        // RealDotCheckSlice lies beyond one slice.
        for (int i = 1; i <= 2 * frmEditor::RealDotCheckSlice; ++i)
            records += QStringLiteral("%1|中環|旺角|Central|Mong Kok|%1|\r\n").arg(i);
        records += QStringLiteral("99|將軍澳寶林北路巴士總站循環|旺角|Central|Mong Kok|99|\r\n");
        // Its file line is longRecord + 5.
        const qsizetype longRecord = 2 * frmEditor::RealDotCheckSlice;
        editor.open(big5(Header + records));
        editor.select(int(longRecord));
        SignPreview *preview = editor.window->preview();
        const QImage fine = preview->frontImage();
        // Runs pending check slices to the end, bounded at 100 ticks.
        const auto checkAll = [&] {
            for (int tick = 0; editor.window->checkTimer().isActive() && tick < 100; ++tick)
                editor.window->onCheckTick();
        };
        // Record indexes of findings that mention a real sign's cut.
        const auto cuts = [&] {
            QList<qsizetype> records;
            for (const Finding &finding : editor.window->checks()->findings()) {
                if (finding.text.contains(QStringLiteral("on a real sign")))
                    records << finding.record;
            }
            return records;
        };
        checkAll();
        // In fine dots no record is reported as cut.
        QCOMPARE(cuts(), QList<qsizetype>{});

        QAction *item = editor.action("mnuRealDots");
        item->trigger();
        // Triggering the checkable item stores real and switches the preview at once.
        QCOMPARE(editor.settings.value(SettingKey::Dots), QStringLiteral("real"));
        QCOMPARE(preview->dotMode(), DotMode::Real);
        const QImage real = preview->frontImage();
        QVERIFY(real != fine);
        // The real-dot checks need more than one slice here, so the timer is still running.
        QVERIFY(editor.window->checkTimer().isActive()); // more lines than a slice
        checkAll();
        QCOMPARE(cuts(), QList<qsizetype>{longRecord});
        const QList<Finding> &findings = editor.window->checks()->findings();
        const auto cut = std::find_if(findings.begin(), findings.end(), [](const Finding &f) {
            return f.text.contains(QStringLiteral("on a real sign"));
        });
        QCOMPARE(cut->cell, int(ChineseXCell));
        // The cut is reported on the Chinese X cell of the long record, at its file line.
        QCOMPARE(cut->line, longRecord + 5);
        QVERIFY(editor.window->checks()
                    ->list()
                    ->findItems(QStringLiteral("on a real sign: needs"), Qt::MatchContains)
                    .size() == 1);

        editor.action("mnuClassicLook")->trigger();
        // In the classic look the item is greyed but keeps its check, the preview falls back to
        // fine dots and the stored value stays real.
        QVERIFY(!item->isEnabled());
        QVERIFY(item->isChecked());
        QCOMPARE(preview->dotMode(), DotMode::Fine);
        checkAll();
        QCOMPARE(cuts(), QList<qsizetype>{});
        QCOMPARE(editor.settings.value(SettingKey::Dots), QStringLiteral("real"));

        editor.action("mnuLedLook")->trigger();
        QVERIFY(item->isEnabled());
        QCOMPARE(preview->dotMode(), DotMode::Real);
        // Back in the LED look the earlier real-dot image is drawn again, pixel for pixel.
        QCOMPARE(preview->frontImage(), real);
        checkAll();
        QCOMPARE(cuts(), QList<qsizetype>{longRecord});

        item->trigger();
        // Unchecking stores fine, and the image and findings return to their fine-dot state.
        QCOMPARE(editor.settings.value(SettingKey::Dots), QStringLiteral("fine"));
        QCOMPARE(preview->dotMode(), DotMode::Fine);
        QCOMPARE(preview->frontImage(), fine);
        checkAll();
        QCOMPARE(cuts(), QList<qsizetype>{});
    }

    void previewPages()
    {
        Editor editor;
        editor.open(big5(Header + Records));
        SignPreview *preview = editor.window->preview();
        editor.select(2);
        // Record 2, with its # marks, has two pages.
        QCOMPARE(preview->pageCount(), 2);
        const QImage opening = preview->frontImage();
        preview->nextPage();
        QCOMPARE(preview->page(), 1);
        const QImage next = preview->frontImage();
        QVERIFY(next != opening);
        preview->previousPage();
        QCOMPARE(preview->page(), 0);
        QCOMPARE(preview->frontImage(), opening);
        // Going back from the first page wraps to the last one.
        preview->previousPage(); // round to the last page
        QCOMPARE(preview->page(), 1);
        QCOMPARE(preview->frontImage(), next);

        // The wipe played tick by tick ends on the page it wipes in.
        preview->play();
        QVERIFY(preview->isPlaying());
        const QImage start = preview->frontImage();
        // Play starts from an image other than the page it ends on.
        QVERIFY(start != next);
        int ticks = 0;
        // The bound of 10000 ticks stops the loop should playing never end.
        while (preview->isPlaying() && ticks < 10000) {
            preview->onPlayTick();
            ++ticks;
        }
        QVERIFY(ticks > 1);
        QCOMPARE(preview->frontImage(), next);

        // The same picture again (another record's cell edited) keeps the page.
        editor.edit(0, RouteCell, QStringLiteral("1A"));
        // Another record's edit leaves the shown picture the same, so the page stays 1.
        QCOMPARE(preview->page(), 1);

        // In the flip-dot look Play starts from a blank sign, so discs turn
        // even for the picture already shown, and ends with every disc
        // settled.
        editor.action("mnuFlipDotLook")->trigger();
        editor.select(0);
        editor.edit(0, EnglishXCell, QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"));
        const QImage discs = preview->frontImage();
        preview->play();
        // In the flip-dot look Play first shows something other than the settled picture, even
        // though that picture was already on show.
        QVERIFY(preview->frontImage() != discs);
        for (ticks = 0; preview->isPlaying() && ticks < 10000; ++ticks)
            preview->onPlayTick();
        // Once playing ends, every disc matches the settled image.
        QCOMPARE(preview->frontImage(), discs);
    }

    // Real route data: the dialog shows what a route list holds and takes
    // the options; bad sources and bad operator lists are said in it; the
    // window shows the records as a new data set, with the report.
    void importRouteData()
    {
        Editor editor;
        // Three entries, all route 1: two from one operator, whose service types are 1 and 2, and
        // one from a second operator whose service type is the number 1, not a string.
        const QString json = editor.write(
            QStringLiteral("routeFareList.json"),
            QStringLiteral("{\"routeList\": {"
                           "\"a\": {\"route\": \"1\", \"co\": [\"kmb\"], \"bound\": "
                           "{\"kmb\": \"O\"}, \"serviceType\": \"1\", \"orig\": {\"en\": "
                           "\"CHUK YUEN ESTATE\", \"zh\": \"竹園邨\"}, \"dest\": {\"en\": "
                           "\"STAR FERRY\", \"zh\": \"尖沙咀碼頭\"}},"
                           "\"b\": {\"route\": \"1\", \"co\": [\"ctb\"], \"bound\": "
                           "{\"ctb\": \"O\"}, \"serviceType\": 1, \"orig\": {\"en\": "
                           "\"Central\", \"zh\": \"中環\"}, \"dest\": {\"en\": \"Happy "
                           "Valley (Upper)\", \"zh\": \"跑馬地 (上)\"}},"
                           "\"c\": {\"route\": \"1\", \"co\": [\"kmb\"], \"bound\": "
                           "{\"kmb\": \"O\"}, \"serviceType\": \"2\", \"orig\": {\"en\": "
                           "\"A\", \"zh\": \"甲\"}, \"dest\": {\"en\": \"B\", \"zh\": "
                           "\"乙\"}}}}")
                .toUtf8());
        frmRouteImport dialog;
        QPushButton *importButton =
            dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        // A missing source fails, sets an error and disables the Ok button.
        QVERIFY(!dialog.loadFiles({editor.dir.filePath(QStringLiteral("none.json"))}));
        QVERIFY(!dialog.error().isEmpty());
        QVERIFY(!importButton->isEnabled());
        const QString cut = editor.write(QStringLiteral("cut.json"), "{\"routeList\": {");
        // A truncated JSON file is reported as not a route list.
        QVERIFY(!dialog.loadFiles({cut}));
        QVERIFY2(dialog.error().contains(QStringLiteral("not a route list")),
                 qPrintable(dialog.error()));

        QVERIFY(dialog.loadFiles({json}));
        // Three directions, one of them a special service, and one route per operator.
        QVERIFY2(dialog.summary().contains(QStringLiteral("3 個方向，1 個特別班次")),
                 qPrintable(dialog.summary()));
        QVERIFY(dialog.summary().contains(QStringLiteral("ctb 1 條、kmb 1 條")));
        QVERIFY(importButton->isEnabled());
        // Bad operator lists, said in the dialog's words, not the command line's.
        dialog.setOperators(QStringLiteral("kmb,sunferry"));
        // An operator outside the accepted set is named in the error and blocks import.
        QVERIFY(dialog.error().contains(QStringLiteral("「sunferry」不是可以匯入的巴士營辦商")));
        QVERIFY(!importButton->isEnabled());
        // A list of only separators names the operators field, not a command-line option.
        dialog.setOperators(QStringLiteral(" , "));
        QVERIFY2(dialog.error().contains(QStringLiteral("「營辦商」")), qPrintable(dialog.error()));
        QVERIFY(!dialog.error().contains(QStringLiteral("--")));
        QVERIFY(!importButton->isEnabled());
        // Nothing of the operators named: nothing to import.
        dialog.setOperators(QStringLiteral("gmb"));
        QVERIFY2(dialog.error().contains(QStringLiteral("來源沒有")), qPrintable(dialog.error()));
        QVERIFY(!importButton->isEnabled());
        dialog.setOperators(QStringLiteral("ctb, KMB"));
        dialog.setTitleCase(true);
        QVERIFY(importButton->isEnabled());
        // Spaces are trimmed and case is lowered, so " KMB" becomes "kmb".
        QCOMPARE(dialog.options().operators, (QStringList{"ctb", "kmb"}));

        // Built straight from the dialog's source and options, without showing it.
        editor.window->chooseRouteImport = [&] {
            return routeDocument(dialog.source(), dialog.options());
        };
        editor.action("mnuImportRoutes")->trigger();
        // Both operators use code 1, so only one record is made and the report says which operator
        // took the code.
        QCOMPARE(editor.model().rowCount(), 1);
        // X and Y both carry the destination, and the space before the bracket is dropped from the
        // Chinese text.
        QCOMPARE(editor.model().document().records[0].line.text,
                 "1|跑馬地(上)|跑馬地(上)|Happy Valley (Upper)|Happy Valley (Upper)|1|");
        QVERIFY(editor.window->isWindowModified());
        QCOMPARE(editor.messages.size(), 1);
        QVERIFY2(editor.messages.first().contains(QStringLiteral("code 1 is taken by ctb")),
                 qPrintable(editor.messages.first()));
        // The service type 2 direction is left out, and the report names the option that would
        // include it.
        QVERIFY2(editor.messages.first().contains(
                     QStringLiteral("1 directions of special services left out (「包括特別班次」 "
                                    "imports them)")),
                 qPrintable(editor.messages.first()));
    }

    // A GTFS feed: the summary names its publisher, not its first agency.
    // An import that makes no record leaves the document on show.
    void importFeedNamesPublisherKeepsDocumentWhenEmpty()
    {
        Editor editor;
        const QString feed = editor.dir.filePath(QStringLiteral("feed.zip"));
        // The feed names two agencies but its feed_info names the publisher, and the summary uses
        // that.
        QVERIFY(writeZip(
            feed, {{"agency.txt", "agency_id,agency_name\nKMB,KMB\nNLB,NLB\n"},
                   {"routes.txt", "route_id,agency_id,route_short_name,route_long_name\n"
                                  "7,KMB,1,CHUK YUEN ESTATE - STAR FERRY\n"},
                   {"trips.txt", "route_id,service_id,trip_id\n7,1,7-1-1-0600\n"},
                   {"feed_info.txt", "feed_publisher_name,feed_lang\nTransport Department,en\n"}}));
        frmRouteImport dialog;
        QVERIFY(dialog.loadFiles({feed}));
        QVERIFY2(dialog.summary().startsWith(QStringLiteral("Transport Department：")),
                 qPrintable(dialog.summary()));

        const QString path = editor.open(big5(Header + Records));
        const Lv3Document before = editor.model().document();
        RouteImportOptions options;
        options.operators = {"ctb"};
        // Limited to an operator the feed does not hold, the import makes no record.
        const RouteDocument empty = routeDocument(dialog.source(), options);
        editor.window->chooseRouteImport = [&] { return empty; };
        editor.action("mnuImportRoutes")->trigger();
        // The empty import leaves records, header, path and modified state as they were, with one
        // message.
        QVERIFY(editor.model().document().records == before.records);
        QVERIFY(editor.model().document().header == before.header);
        QCOMPARE(editor.window->filePath(), path);
        QVERIFY(!editor.window->isWindowModified());
        QCOMPARE(editor.messages.size(), 1);
        QVERIFY2(editor.messages.first().startsWith(QStringLiteral("沒有匯入任何記錄")),
                 qPrintable(editor.messages.first()));

        // With default options a record is made, and the third header line names the publisher as
        // source.
        editor.window->chooseRouteImport = [&] { return routeDocument(dialog.source(), {}); };
        editor.action("mnuImportRoutes")->trigger();
        QCOMPARE(editor.model().document().header[2].text, "Source: Transport Department");
    }

    void fitsFonts()
    {
        Editor editor;
        editor.open(big5(
            Header + Records +
            QStringLiteral("40|荃灣西站經葵涌道|樂華|Tsuen Wan West|Lok Wah|40|\r\n"
                           "41|荃灣西站經葵涌道及青山公路^D|樂華|Tsuen Wan|Lok Wah|41|\r\n"
                           "42|屌荃灣|樂華|Tsuen Wan West Station Bus Terminus|Lok Wah|42|\r\n")));
        // Records 4 and 5 are too wide on opening; checks on a file this small have already run.
        QVERIFY(hasWidthWarning(editor.window->checks()->findings(), 4));
        QVERIFY(hasWidthWarning(editor.window->checks()->findings(), 5));
        const int steps = editor.model().undoStack()->index();

        editor.action("mnuFit")->trigger();
        // Fitting all records is a single undo step.
        QCOMPARE(editor.model().undoStack()->index(), steps + 1);
        // The too-wide record gets a ^F mark in its Chinese X text.
        QVERIFY(editor.model().document().records[4].cells[ChineseXCell].contains(u"^F"));
        // The record already carrying ^D is left unchanged; the message names it by line, 5 + 5 =
        // 10.
        QCOMPARE(editor.model().document().records[5].cells[ChineseXCell],
                 "荃灣西站經葵涌道及青山公路^D");
        editor.window->runChecks();
        QVERIFY(!hasWidthWarning(editor.window->checks()->findings(), 4));
        // The one left alone is named by its line.
        QCOMPARE(editor.messages.size(), 1);
        QVERIFY2(editor.messages.first().startsWith(QStringLiteral("1 筆記錄")),
                 qPrintable(editor.messages.first()));
        QVERIFY(editor.messages.first().contains(QStringLiteral("第 10 行（目的地 X）")));
        // A screened Chinese text would screen its group away: left, and named.
        QCOMPARE(editor.model().document().records[6].cells[ChineseXCell], "屌荃灣");
        QVERIFY(editor.messages.first().contains(QStringLiteral("過濾字詞")));
        QVERIFY(editor.messages.first().contains(QStringLiteral("第 11 行（目的地 X）")));

        editor.action("mnuUndo")->trigger();
        editor.window->runChecks();
        QVERIFY(hasWidthWarning(editor.window->checks()->findings(), 4));
        // One undo restores the width warning and a document equal to the file on disk, since
        // nothing was saved.
        QCOMPARE(serializeLv3Document(editor.model().document()),
                 readAll(editor.window->filePath()));
    }

    void clipboardAndRecords()
    {
        Editor editor;
        const QByteArray bytes = big5(Header + Records);
        editor.open(bytes);
        QTableView *table = editor.window->table();
        // Selects columns 1 and 2 of rows 0 and 1; selectedRows reports the rows, whatever the
        // columns.
        table->selectionModel()->select(
            QItemSelection(editor.proxy()->index(0, 1), editor.proxy()->index(1, 2)),
            QItemSelectionModel::ClearAndSelect);
        QCOMPARE(editor.window->selectedRows(), QList<int>({0, 1}));
        editor.action("mnuCopy")->trigger();
        // Two records copied, each line ended by a newline.
        QCOMPARE(QApplication::clipboard()->text().count(u'\n'), 2);

        editor.select(3);
        // Pasted after the current row 3, so the copies land at rows 4 and 5.
        editor.action("mnuPaste")->trigger();
        QCOMPARE(editor.model().rowCount(), 6);
        for (int i = 0; i < 2; ++i) {
            // All cells are copied, not only the two selected columns.
            QCOMPARE(editor.model().document().records[4 + i].cells,
                     editor.model().document().records[i].cells);
        }
        QCOMPARE(editor.window->selectedRows(), QList<int>({4, 5}));

        // The pasted block moves as one and stays selected.
        editor.action("mnuMoveUp")->trigger();
        // The block moves up one row together; record 3C, which was at row 3, ends at row 5.
        QCOMPARE(editor.window->selectedRows(), QList<int>({3, 4}));
        QCOMPARE(editor.model().document().records[5].cells[CodeCell], "3C");

        editor.action("mnuDelete")->trigger();
        QCOMPARE(editor.model().rowCount(), 4);
        // Deleting the two copies leaves the original lines, so the serialized size matches.
        QCOMPARE(serializeLv3Document(editor.model().document()).size(),
                 qsizetype(bytes.size())); // what was pasted, gone again: same lines
        // Deleting was a step; so were the move and the paste.
        for (int i = 0; i < 3; ++i)
            editor.action("mnuUndo")->trigger();
        QCOMPARE(serializeLv3Document(editor.model().document()), bytes);

        // Text a field cannot hold is refused whole, with a message.
        QApplication::clipboard()->setText(QStringLiteral("9\t甲|乙\n"));
        // A bar inside a field is refused for the whole paste: no rows added, one message.
        editor.action("mnuPaste")->trigger();
        QCOMPARE(editor.model().rowCount(), 4);
        QCOMPARE(editor.messages.size(), 1);

        editor.select(0);
        editor.action("mnuDuplicate")->trigger();
        // Duplicate inserts a copy after the current record.
        QCOMPARE(editor.model().document().records[1], editor.model().document().records[0]);
        editor.action("mnuAddRecord")->trigger();
        // A new record is all empty fields, placed after the current row and made current.
        QCOMPARE(editor.model().document().records[2].line.text, "||||||");
        QCOMPARE(editor.window->currentRow(), 2);
    }

    void showsInSimulator()
    {
        Editor editor;
        const QString path = editor.open(big5(Header + Records));
        editor.select(1);
        editor.action("mnuShowInSimulator")->trigger();
        QCOMPARE(editor.started.size(), 1);
        const QStringList run = editor.started.first();
        QVERIFY(run.first().endsWith(QStringLiteral("/lumivane")));
        // The program is started with the saved file and the current record's code.
        QCOMPARE(run.mid(1), QStringList({"--file", path, "--code", "2"}));

        // Destination Y; unsaved changes first asked about, cancelling stops it.
        editor.window->preview()->setDestination(Destination::Y);
        editor.edit(1, EnglishYCell, QStringLiteral("Central"));
        // With unsaved changes the question comes first; Cancel launches nothing and keeps the
        // changes unsaved.
        editor.answers = {QMessageBox::Cancel};
        editor.action("mnuShowInSimulator")->trigger();
        QCOMPARE(editor.started.size(), 1);
        QVERIFY(editor.window->isWindowModified());
        editor.answers = {QMessageBox::Save};
        editor.action("mnuShowInSimulator")->trigger();
        QCOMPARE(editor.started.size(), 2);
        // Save writes the file and then launches; with destination Y the code is passed with Z
        // appended, 2 → 2Z.
        QCOMPARE(editor.started.last().mid(1), QStringList({"--file", path, "--code", "2Z"}));
        QVERIFY(readAll(path).contains("|So Uk|Central|2|\n"));

        // A simulator that cannot be started is said so.
        editor.window->startProgram = [](const QString &, const QStringList &) { return false; };
        // A failed start is reported with a single message.
        editor.action("mnuShowInSimulator")->trigger();
        QCOMPARE(editor.messages.size(), 1);
    }

    void importsTable()
    {
        Editor editor;
        const QString table =
            editor.write(QStringLiteral("routes.csv"),
                         QStringLiteral("路線,往,返,To,Back\n"
                                        "1,竹園邨,尖沙咀碼頭,Chuk Yuen,Star Ferry\n"
                                        "2,\u2F65心,蘇屋,Tin Sum,So Uk\n"
                                        "3,\U0001F600,佐敦,Smile,Jordan\n")
                             .toUtf8());
        frmImport dialog;
        QVERIFY(dialog.loadFile(table));
        QCOMPARE(dialog.columnCount(), 5);
        // Column 0 feeds both code and route, which is allowed.
        dialog.setColumn(0, {CodeCell, RouteCell});
        // Two columns for one field would lose one of them: not importable.
        QPushButton *importButton =
            dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        QVERIFY(dialog.mappingError().isEmpty());
        QVERIFY(importButton->isEnabled());
        dialog.setColumn(2, {ChineseXCell});
        // Column 1 already maps to Chinese X, so a second column for it is named in the error and
        // blocks import.
        QVERIFY(dialog.mappingError().contains(QStringLiteral("中文 X")));
        QVERIFY(!importButton->isEnabled());
        dialog.setColumn(2, {ChineseYCell});
        QVERIFY(importButton->isEnabled());
        const ImportOptions options = dialog.options();
        // Columns in order, joined fields shown with +.
        QCOMPARE(columnListText(options.columns), "code+route,cx,cy,ex,ey");
        QVERIFY(options.header);
        // The first row is taken as the header, and the title comes from the file name without its
        // extension.
        QCOMPARE(options.title, "routes");

        editor.open(big5(Header + Records));
        editor.edit(0, RouteCell, QStringLiteral("1A"));
        editor.window->chooseImport = [&] { return importTable(dialog.rows(), dialog.options()); };
        // The unsaved edit is discarded when the import asks about it.
        editor.answers = {QMessageBox::Discard};
        editor.action("mnuImport")->trigger();
        QCOMPARE(editor.questions.size(), 1); // the changes above
        // The row holding the emoji is dropped, leaving 2 records.
        QCOMPARE(editor.model().rowCount(), 2);
        // Its Kangxi radical is replaced by the Big5 character.
        QCOMPARE(editor.model().document().records[1].line.text, "2|田心|蘇屋|Tin Sum|So Uk|2|");
        QCOMPARE(editor.window->windowTitle(), "未命名[*] - Lumivane 資料檔編輯器");
        QVERIFY(editor.window->isWindowModified());
        QCOMPARE(editor.messages.size(), 1);
        QVERIFY2(editor.messages.first().contains(QStringLiteral("第 4 行")),
                 qPrintable(editor.messages.first()));

        // Saved as a file of its own, then no longer new.
        const QString saved = editor.dir.filePath(QStringLiteral("imported.lv3"));
        editor.window->chooseFile = [&](bool save) { return save ? saved : QString(); };
        // An imported document has no file, so save asks chooseFile for a path.
        QVERIFY(editor.window->save());
        QVERIFY(!editor.window->isWindowModified());
        // Its first header line is the title taken from the CSV's name.
        QVERIFY(readAll(saved).startsWith(big5(QStringLiteral("routes\r\n"))));

        // Not UTF-8: said in the dialog.
        const QString latin = editor.write(QStringLiteral("latin.csv"), "a,\xE9t\xE9\n");
        // Latin-1 bytes are refused as not UTF-8.
        QVERIFY(!dialog.loadFile(latin));
        QVERIFY(dialog.error().contains(QStringLiteral("UTF-8")));
        // Route data is pointed to its own import.
        const QString list = editor.write(QStringLiteral("routes.json"), "{\"routeList\": {}}");
        // A route list in JSON is refused here, and the error points to the route data import.
        QVERIFY(!dialog.loadFile(list));
        QVERIFY2(dialog.error().contains(QStringLiteral("匯入路線資料")),
                 qPrintable(dialog.error()));
    }
};

// Builds the application and runs every slot of this test object.
QTEST_MAIN(tst_frmEditor)
#include "tst_frmEditor.moc"
