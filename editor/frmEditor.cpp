/*
 * Main window of the LV3 editor: header fields, a filterable record table, a preview dock and a
 * check dock, all over one RecordModel whose undo stack holds every edit. Edits go through the
 * model; its documentChanged signal restarts the single-shot check timer and refreshes the preview
 * and title, and the timer's ticks prepare large documents a slice at a time before one full
 * check. Message boxes, file choosers, import dialogs and starting the simulator all go through
 * the function members ask, tell, chooseFile, chooseImport, chooseRouteImport and startProgram set
 * in the constructor. Most actions call commitEdit first, so that an open cell editor's text
 * reaches the model before they read it.
 */
#include "editor/frmEditor.h"

#include "data/fontfit.h"
#include "data/lv3reader.h"
#include "editor/checkpanel.h"
#include "editor/clipboardtext.h"
#include "editor/commandline.h"
#include "editor/editormessages.h"
#include "editor/frmImport.h"
#include "editor/frmRouteImport.h"
#include "editor/signpreview.h"
#include "editor/simulatorlaunch.h"
#include "signs/realdots.h"
#include "signs/signexport.h"
#include "signs/textwidth.h"
#include "widgets/lookmenu.h"
#include "widgets/settings.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <set>
#include <utility>

namespace {

const QString ProgramName = QStringLiteral("Lumivane 資料檔編輯器");

// A line edit holds at most 32,767 characters and cuts off the rest of
// what it is given: a longer text is shown, not edited there, so that it
// comes back whole.
constexpr qsizetype LongestEditable = 32767;

QString tooLongText(qsizetype length)
{
    return QStringLiteral("這段文字有 %1 個字元，太長，無法在這裡修改。").arg(length);
}

// Refuses to open an editor on a text longer than LongestEditable and reports why through the
// callback instead, so the cell stays shown whole and cannot be cut on editing.
class CellDelegate : public QStyledItemDelegate
{
public:
    CellDelegate(std::function<void(const QString &)> refuse, QObject *parent)
        : QStyledItemDelegate(parent), refuse(std::move(refuse))
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // The length is that of the edit text, the one an editor would be given, not of what the
        // cell displays.
        const qsizetype length = index.data(Qt::EditRole).toString().size();
        if (length > LongestEditable) {
            refuse(tooLongText(length));
            return nullptr;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

private:
    std::function<void(const QString &)> refuse;
};

} // namespace

frmEditor::frmEditor(Settings &settings, QWidget *parent)
    : QMainWindow(parent), settings(settings), width(signTextWidth), checker(width)
{
    setObjectName(QStringLiteral("frmEditor"));

    // The table shows the proxy, not the model: every view index is mapped back with mapToSource
    // before the model's rows are used.
    proxy = new QSortFilterProxyModel(this);
    proxy->setSourceModel(&model);
    proxy->setFilterKeyColumn(-1); // a row matches when any of its cells does
    proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    // Must run before the loop, which reads the fields buildHeader puts into txtHeader.
    buildHeader(central);
    auto *headerLayout = new QGridLayout;
    // Two fields a grid row: index i goes to row i / 2, its label in column (i % 2) * 2 and the
    // field beside it, so field 3 sits in row 1, columns 2 and 3.
    for (int i = 0; i < int(txtHeader.size()); ++i) {
        auto *label = new QLabel(RecordModel::headerName(i) + QStringLiteral("："), central);
        label->setBuddy(txtHeader[size_t(i)]);
        headerLayout->addWidget(label, i / 2, (i % 2) * 2);
        headerLayout->addWidget(txtHeader[size_t(i)], i / 2, (i % 2) * 2 + 1);
    }
    layout->addLayout(headerLayout);

    txtFind = new QLineEdit(central);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setPlaceholderText(QStringLiteral("顯示含有這段文字的記錄"));
    txtFind->setClearButtonEnabled(true);
    auto *findLayout = new QHBoxLayout;
    auto *findLabel = new QLabel(QStringLiteral("尋找："), central);
    findLabel->setBuddy(txtFind);
    findLayout->addWidget(findLabel);
    findLayout->addWidget(txtFind, 1);
    layout->addLayout(findLayout);
    // Typing filters at once, as a plain substring of any column, in any case.
    connect(txtFind, &QLineEdit::textChanged, proxy, &QSortFilterProxyModel::setFilterFixedString);

    tblRecords = new QTableView(central);
    tblRecords->setObjectName(QStringLiteral("tblRecords"));
    tblRecords->setModel(proxy);
    tblRecords->setItemDelegate(new CellDelegate(
        [this](const QString &message) { statusBar()->showMessage(message); }, tblRecords));
    // The view keeps its own sorting off, so a row's place on screen is its place in the document.
    tblRecords->setSortingEnabled(false); // file order is the order the simulator reads
    tblRecords->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tblRecords->setSelectionBehavior(QAbstractItemView::SelectItems);
    tblRecords->setWordWrap(false);
    tblRecords->horizontalHeader()->setStretchLastSection(true);
    // A right click on the table lists the actions that buildMenus adds to it.
    tblRecords->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(tblRecords, 1);
    setCentralWidget(central);

    pnlPreview = new SignPreview(boardOptions(settings), settings.look(), this);
    auto *previewDock = new QDockWidget(QStringLiteral("預覽"), this);
    previewDock->setObjectName(QStringLiteral("dockPreview"));
    previewDock->setWidget(pnlPreview);
    addDockWidget(Qt::RightDockWidgetArea, previewDock);

    pnlChecks = new CheckPanel(this);
    auto *checksDock = new QDockWidget(QStringLiteral("檢查結果"), this);
    checksDock->setObjectName(QStringLiteral("dockChecks"));
    checksDock->setWidget(pnlChecks);
    addDockWidget(Qt::BottomDockWidgetArea, checksDock);
    connect(pnlChecks, &CheckPanel::findingChosen, this,
            [this](const Finding &finding) { selectCell(finding.record, finding.cell); });

    // One timer serves both the delayed check after an edit (CheckDelayMs) and the zero-delay
    // ticks of a sliced check.
    tmrChecks.setSingleShot(true);
    tmrChecks.setInterval(CheckDelayMs);
    connect(&tmrChecks, &QTimer::timeout, this, &frmEditor::onCheckTick);

    connect(&model, &RecordModel::documentChanged, this, &frmEditor::documentChanged);
    // Keeps the header field in step with the model after edits, undo and redo. A line too long to
    // edit is made read-only with a tooltip saying why.
    connect(&model, &RecordModel::headerLineChanged, this, [this](int i) {
        const Lv3Line &line = model.document().header[size_t(i)];
        QLineEdit *field = txtHeader[size_t(i)];
        const bool tooLong = line.text.size() > LongestEditable;
        field->setReadOnly(tooLong);
        field->setToolTip(tooLong ? tooLongText(line.text.size()) : QString());
        // Setting only a differing text leaves alone the cursor of a field being typed in, which
        // setText would move to the end.
        if (field->text() != line.text)
            field->setText(line.text);
        field->setPlaceholderText(line.present ? QString() : QStringLiteral("（檔案沒有這一行）"));
    });
    connect(&model, &RecordModel::cellRefused, this,
            [this](int, int, const QString &message) { statusBar()->showMessage(message); });
    connect(model.undoStack(), &QUndoStack::cleanChanged, this, &frmEditor::updateTitle);
    connect(tblRecords->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &frmEditor::updatePreview);

    // Builds a question box and relabels whichever standard buttons it has with captions and
    // mnemonics; the button that closed it is returned.
    ask = [this](const QString &text, QMessageBox::StandardButtons buttons) {
        QMessageBox box(QMessageBox::Question, ProgramName, text, buttons, this);
        const std::pair<QMessageBox::StandardButton, const char16_t *> captions[] = {
            {QMessageBox::Save, u"儲存(&S)"},
            {QMessageBox::Discard, u"不儲存(&N)"},
            {QMessageBox::Cancel, u"取消"},
            {QMessageBox::Yes, u"是(&Y)"},
            {QMessageBox::No, u"否(&N)"}};
        for (const auto &[button, caption] : captions) {
            if (QAbstractButton *b = box.button(button))
                b->setText(QString::fromUtf16(caption));
        }
        return QMessageBox::StandardButton(box.exec());
    };
    tell = [this](QMessageBox::Icon icon, const QString &text) {
        QMessageBox box(icon, ProgramName, text, QMessageBox::Ok, this);
        box.exec();
    };
    chooseFile = [this](bool save) {
        const QString filter = QStringLiteral("路線資料檔 (*.lv3);;所有檔案 (*)");
        // The dialog starts at the current file, or the home folder when there is none.
        const QString start = path.isEmpty() ? QDir::homePath() : path;
        return save ? QFileDialog::getSaveFileName(this, QStringLiteral("另存新檔"), start, filter)
                    : QFileDialog::getOpenFileName(this, QStringLiteral("開啟"), start, filter);
    };
    // A cancelled dialog gives no result, and the caller leaves the document as it is.
    chooseImport = [this]() -> std::optional<ImportResult> {
        frmImport dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return importTable(dialog.rows(), dialog.options());
    };
    chooseRouteImport = [this]() -> std::optional<RouteDocument> {
        frmRouteImport dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return routeDocument(dialog.source(), dialog.options());
    };
    // Detached: the simulator runs on its own and is not tied to the editor's lifetime.
    startProgram = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };

    buildMenus();
    resize(1200, 800);
    resizeDocks({checksDock}, {160}, Qt::Vertical);
    // Dot mode is settled before the first document is set, so the first check already uses the
    // chosen cuts.
    applyDots();
    // The window opens on an empty, unnamed document that is not marked as modified.
    setDocument(emptyDocument(), QString(), false);
    tblRecords->setFocus(Qt::OtherFocusReason);
}

frmEditor::~frmEditor()
{
    // The model is a member and goes before the window's widgets: its last
    // signals (the history announces itself clean as it goes) must not
    // reach the window, nor its rows the views.
    model.disconnect(this);
    model.undoStack()->disconnect(this);
    // The table goes first so that it does not react to the model's rows as they go; the proxy
    // then lets go of the model.
    delete tblRecords;
    tblRecords = nullptr;
    proxy->setSourceModel(nullptr);
}

void frmEditor::buildHeader(QWidget *parent)
{
    // Four object names, so txtHeader must hold no more than four fields.
    const char *const names[] = {"txtTitle", "txtAuthor", "txtCopyright", "txtVersion"};
    for (int i = 0; i < int(txtHeader.size()); ++i) {
        auto *field = new QLineEdit(parent);
        field->setObjectName(QLatin1String(names[i]));
        txtHeader[size_t(i)] = field;
        // Each change is a step of the history; keystrokes in a row merge.
        connect(field, &QLineEdit::textChanged, this, [this, i](const QString &text) {
            if (txtHeader[size_t(i)]->isReadOnly())
                return; // a line too long to edit here, shown cut
            // Only a text that differs from the model's becomes a step, so the text
            // headerLineChanged or undo puts back does not push a new one. When the model refuses
            // the text, the field gets the model's text back.
            if (text != model.document().header[size_t(i)].text && !model.setHeaderLine(i, text))
                txtHeader[size_t(i)]->setText(model.document().header[size_t(i)].text);
        });
    }
}

void frmEditor::buildMenus()
{
    // Every menu and action gets an object name, so each can be found by name.
    const auto menu = [this](const char *name, const QString &caption) {
        QMenu *m = menuBar()->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    const auto item = [this](QMenu *parent, const char *name, const QString &caption,
                             const QList<QKeySequence> &keys = {}) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcuts(keys);
        parent->addAction(a);
        return a;
    };

    QMenu *mnuFile = menu("mnuFile", QStringLiteral("檔案(&F)"));
    QAction *mnuOpen =
        item(mnuFile, "mnuOpen", QStringLiteral("開啟(&O)..."), {QKeySequence::Open});
    QAction *mnuSave = item(mnuFile, "mnuSave", QStringLiteral("儲存(&S)"), {QKeySequence::Save});
    QAction *mnuSaveAs = item(mnuFile, "mnuSaveAs", QStringLiteral("另存新檔(&A)..."),
                              {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    mnuFile->addSeparator();
    QAction *mnuImport = item(mnuFile, "mnuImport", QStringLiteral("匯入表格(&I)..."));
    QAction *mnuImportRoutes =
        item(mnuFile, "mnuImportRoutes", QStringLiteral("匯入路線資料(&R)..."));
    mnuFile->addSeparator();
    QAction *mnuExit = item(mnuFile, "mnuExit", QStringLiteral("結束(&X)"), {QKeySequence::Quit});
    connect(mnuOpen, &QAction::triggered, this, &frmEditor::openChosen);
    connect(mnuSave, &QAction::triggered, this, &frmEditor::save);
    connect(mnuSaveAs, &QAction::triggered, this, &frmEditor::saveAs);
    connect(mnuImport, &QAction::triggered, this, &frmEditor::importChosen);
    connect(mnuImportRoutes, &QAction::triggered, this, &frmEditor::importRoutesChosen);
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);

    QMenu *mnuEdit = menu("mnuEdit", QStringLiteral("編輯(&E)"));
    // Undo and redo come from the stack, which keeps their enabled state and step names current.
    QAction *mnuUndo = model.undoStack()->createUndoAction(this, QStringLiteral("復原(&U)"));
    mnuUndo->setObjectName(QStringLiteral("mnuUndo"));
    mnuUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuEdit->addAction(mnuUndo);
    QAction *mnuRedo = model.undoStack()->createRedoAction(this, QStringLiteral("取消復原(&R)"));
    mnuRedo->setObjectName(QStringLiteral("mnuRedo"));
    mnuRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    mnuEdit->addAction(mnuRedo);
    mnuEdit->addSeparator();
    // The record actions act on the table: their keys work while it has the
    // focus, so that Del or Ctrl+C in another field stays that field's.
    QList<QAction *> tableActions;
    const auto tableItem = [&](const char *name, const QString &caption,
                               const QList<QKeySequence> &keys = {}) {
        QAction *a = item(mnuEdit, name, caption, keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        tableActions << a;
        return a;
    };
    QAction *mnuCopy = tableItem("mnuCopy", QStringLiteral("複製(&C)"), {QKeySequence::Copy});
    QAction *mnuPaste = tableItem("mnuPaste", QStringLiteral("貼上(&P)"), {QKeySequence::Paste});
    mnuEdit->addSeparator();
    QAction *mnuAddRecord =
        tableItem("mnuAddRecord", QStringLiteral("新增記錄(&N)"), {QKeySequence(Qt::Key_Insert)});
    QAction *mnuDuplicate = tableItem("mnuDuplicate", QStringLiteral("複製記錄(&D)"),
                                      {QKeySequence(Qt::CTRL | Qt::Key_D)});
    QAction *mnuDelete =
        tableItem("mnuDelete", QStringLiteral("刪除記錄(&L)"), {QKeySequence(Qt::Key_Delete)});
    QAction *mnuMoveUp =
        tableItem("mnuMoveUp", QStringLiteral("上移(&K)"), {QKeySequence(Qt::ALT | Qt::Key_Up)});
    QAction *mnuMoveDown = tableItem("mnuMoveDown", QStringLiteral("下移(&J)"),
                                     {QKeySequence(Qt::ALT | Qt::Key_Down)});
    // The table actions are added to the table so that their widget-with-children shortcuts work
    // there and its context menu lists them.
    tblRecords->addActions(tableActions);
    mnuEdit->addSeparator();
    QAction *mnuFind = item(mnuEdit, "mnuFind", QStringLiteral("尋找(&F)"), {QKeySequence::Find});
    mnuEdit->addSeparator();
    QAction *mnuFit = item(mnuEdit, "mnuFit", QStringLiteral("自動調整字型大小(&Z)"));
    connect(mnuCopy, &QAction::triggered, this, &frmEditor::copyRecords);
    connect(mnuPaste, &QAction::triggered, this, &frmEditor::pasteRecords);
    connect(mnuAddRecord, &QAction::triggered, this, &frmEditor::addRecord);
    connect(mnuDuplicate, &QAction::triggered, this, &frmEditor::duplicateRecords);
    connect(mnuDelete, &QAction::triggered, this, &frmEditor::deleteRecords);
    connect(mnuMoveUp, &QAction::triggered, this, [this] { moveRecords(-1); });
    connect(mnuMoveDown, &QAction::triggered, this, [this] { moveRecords(1); });
    connect(mnuFind, &QAction::triggered, this, [this] {
        txtFind->setFocus(Qt::ShortcutFocusReason);
        txtFind->selectAll();
    });
    connect(mnuFit, &QAction::triggered, this, &frmEditor::fitFonts);

    QMenu *mnuView = menu("mnuView", QStringLiteral("檢視(&V)"));
    mnuView->addMenu(new LookMenu(
        settings.look(),
        [this](SignLook look) {
            pnlPreview->setLook(look);
            applyDots();
        },
        settings.dots(),
        [this](DotMode dots) {
            // The chosen dot mode is kept in the settings before it is applied.
            settings.save(SettingKey::Dots, dotModeName(dots));
            applyDots();
        },
        mnuView));

    QMenu *mnuTools = menu("mnuTools", QStringLiteral("工具(&T)"));
    QAction *mnuShowInSimulator =
        item(mnuTools, "mnuShowInSimulator", QStringLiteral("在模擬器顯示(&M)"),
             {QKeySequence(Qt::Key_F5)});
    connect(mnuShowInSimulator, &QAction::triggered, this, &frmEditor::showInSimulator);
}

void frmEditor::setDocument(const Lv3Document &document, const QString &file, bool unsaved)
{
    // The filter is cleared first, so proxy row 0 is model row 0 when the first record is made
    // current.
    txtFind->clear();
    model.setDocument(document);
    path = file;
    unsavedNew = unsaved;
    updateTitle();
    // An empty document leaves no current cell, and the preview then shows nothing.
    if (model.rowCount() > 0)
        tblRecords->setCurrentIndex(proxy->index(0, 0));
    checkAfresh();
    updatePreview();
}

void frmEditor::checkAfresh()
{
    // A large file is checked a slice at a time, so the window shows it at
    // once and stays usable while the checks run.
    checkedUpTo = 0;
    // A document of at most one slice is checked at once; a larger one clears the old findings and
    // starts zero-delay ticks.
    if (model.rowCount() <= checkSlice()) {
        runChecks();
    } else {
        pnlChecks->setFindings({});
        tmrChecks.start(0);
    }
}

int frmEditor::checkSlice() const
{
    // Finding a real sign's cuts sets every text of both destinations in its
    // bitmap fonts, some 12 ms a record: a tick takes fewer records to stay
    // short.
    return checksRealDots ? RealDotCheckSlice : CheckSlice;
}

void frmEditor::applyDots()
{
    // shownDots decides the mode from the look and the setting. The checker's cuts are replaced,
    // and everything checked again, only when the mode becomes real or stops being real.
    const DotMode mode = shownDots(pnlPreview->look(), settings.dots());
    pnlPreview->setDotMode(mode);
    const bool real = mode == DotMode::Real;
    if (real == checksRealDots)
        return;
    checksRealDots = real;
    checker.setDotCuts(real ? realDotCheck(settings.dotCount(SettingKey::FrontDots),
                                           settings.dotCount(SettingKey::SideDots))
                            : DotCuts{});
    checkAfresh();
}

void frmEditor::documentChanged()
{
    // Each change restarts the timer, so checks run CheckDelayMs after the last of a burst of
    // edits, not after each one.
    tmrChecks.start(CheckDelayMs);
    updatePreview();
    updateTitle();
}

void frmEditor::updateTitle()
{
    const QString name = path.isEmpty() ? QStringLiteral("未命名") : QFileInfo(path).fileName();
    setWindowTitle(name + QStringLiteral("[*] - ") + ProgramName);
    // Modified while the history differs from the last save, or while an imported document has
    // never been saved.
    setWindowModified(!model.undoStack()->isClean() || unsavedNew);
}

void frmEditor::updatePreview()
{
    const int row = currentRow();
    // No current row gives a null record, and the preview shows nothing.
    pnlPreview->setRecord(row >= 0 ? &model.document().records[row] : nullptr);
}

void frmEditor::runChecks()
{
    // Stopping the timer ends any sliced run or delayed check, since the full check covers it.
    tmrChecks.stop();
    checkedUpTo = 0;
    pnlChecks->setFindings(checker.check(model.document()));
}

void frmEditor::onCheckTick()
{
    // prepare returns the index after the last record it prepared: with 1,000 records and a slice
    // of 200, five ticks go by before the full check. Each zero-delay tick lets the window handle
    // events in between.
    checkedUpTo = checker.prepare(model.document(), checkedUpTo, checkSlice());
    if (checkedUpTo < model.document().records.size()) {
        tmrChecks.start(0);
        return;
    }
    runChecks();
}

int frmEditor::currentRow() const
{
    // Maps the view's current index back to the model; -1 when there is none.
    const QModelIndex current = proxy->mapToSource(tblRecords->currentIndex());
    return current.isValid() ? current.row() : -1;
}

QList<int> frmEditor::selectedRows() const
{
    // A set makes the rows ascending and each one once, though several cells of a row may be
    // selected.
    std::set<int> rows;
    for (const QModelIndex &index : tblRecords->selectionModel()->selectedIndexes())
        rows.insert(proxy->mapToSource(index).row());
    // Drops -1 in case an index did not map back to the model.
    rows.erase(-1);
    // With no selection, the current row alone is taken.
    if (rows.empty() && currentRow() >= 0)
        rows.insert(currentRow());
    return {rows.begin(), rows.end()};
}

void frmEditor::selectRows(int first, int count)
{
    // Out-of-range blocks are ignored, so a failed insertion selects nothing.
    if (count <= 0 || first < 0 || first + count > model.rowCount())
        return;
    txtFind->clear(); // the new rows may not match the filter
    const QModelIndex topLeft = proxy->mapFromSource(model.index(first, 0));
    const QModelIndex bottomRight =
        proxy->mapFromSource(model.index(first + count - 1, RecordCellCount - 1));
    // The current index moves without touching the selection; the whole block across every column
    // is then selected in one call.
    tblRecords->selectionModel()->setCurrentIndex(topLeft, QItemSelectionModel::NoUpdate);
    tblRecords->selectionModel()->select(QItemSelection(topLeft, bottomRight),
                                         QItemSelectionModel::ClearAndSelect);
    tblRecords->scrollTo(topLeft);
}

void frmEditor::selectCell(qsizetype record, int cell)
{
    if (record < 0) {
        // A negative record means a header line: the cell is clamped into the header's range and
        // that field gets the focus.
        QLineEdit *field = txtHeader[size_t(qBound(0, cell, int(txtHeader.size()) - 1))];
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        return;
    }
    if (record >= model.rowCount())
        return; // a finding of a record since deleted
    const QModelIndex source = model.index(int(record), qBound(0, cell, RecordCellCount - 1));
    // The filter is cleared only when it hides the cell, so an unfiltered view keeps its place.
    if (!proxy->mapFromSource(source).isValid())
        txtFind->clear();
    const QModelIndex index = proxy->mapFromSource(source);
    tblRecords->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    tblRecords->scrollTo(index);
    tblRecords->setFocus(Qt::OtherFocusReason);
}

void frmEditor::commitEdit()
{
    // The cell editors are the children of the table's viewport.
    const QList<QWidget *> editors =
        tblRecords->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *editor : editors) {
        if (!editor->isVisible())
            continue;
        QMetaObject::invokeMethod(tblRecords, "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(
            tblRecords, "closeEditor", Q_ARG(QWidget *, editor),
            Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
}

bool frmEditor::openFile(const QString &file)
{
    Lv3Document document;
    // An empty error means the file was read.
    const QString error = readDocumentFile(file, &document);
    const QFileInfo info(file);
    if (error.isEmpty()) {
        setDocument(document, info.absoluteFilePath(), false);
        return true;
    }
    // A dangling symlink is not taken as missing: it fails below instead of becoming a new file
    // bound to its target.
    if (!info.exists() && !info.isSymLink()) {
        // The path is kept, so saving writes the new file there; false still tells the caller that
        // nothing was read.
        setDocument(emptyDocument(), info.absoluteFilePath(), false);
        tell(QMessageBox::Information,
             QStringLiteral("找不到 %1。\n現在是一個空白的資料檔，儲存時會寫到這個檔案。")
                 .arg(QDir::toNativeSeparators(info.absoluteFilePath())));
        return false;
    }
    // Any other failure keeps the document on show, with openFailure giving the reason in the
    // window's words.
    tell(QMessageBox::Warning,
         QStringLiteral("無法開啟 %1（%2）。")
             .arg(QDir::toNativeSeparators(info.absoluteFilePath()), openFailure(file, error)));
    return false;
}

void frmEditor::openChosen()
{
    if (!maybeSave())
        return;
    const QString file = chooseFile(false);
    if (!file.isEmpty())
        openFile(file);
}

bool frmEditor::maybeSave()
{
    // Committing first lets an unfinished cell edit count as a change before the modified state is
    // read.
    commitEdit();
    if (!isWindowModified())
        return true;
    const QString name = path.isEmpty() ? QStringLiteral("未命名") : QFileInfo(path).fileName();
    switch (ask(QStringLiteral("「%1」有未儲存的變更，要儲存嗎？").arg(name),
                QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel)) {
    case QMessageBox::Save:
        // Returns whether the save succeeded, so a failed or cancelled save also stops what asked
        // for it.
        return save();
    case QMessageBox::Discard:
        return true;
    // Cancel, or a box closed any other way, stops the caller.
    default:
        return false;
    }
}

void frmEditor::closeEvent(QCloseEvent *event)
{
    if (maybeSave())
        event->accept();
    else
        event->ignore();
}

bool frmEditor::save()
{
    // An unnamed document asks for a file first.
    return path.isEmpty() ? saveAs() : saveTo(path);
}

bool frmEditor::saveAs()
{
    const QString file = chooseFile(true);
    // A cancelled dialog is a failed save.
    return !file.isEmpty() && saveTo(file);
}

bool frmEditor::repairUnencodable()
{
    const QList<Unencodable> problems = unencodableCharacters(model.document());
    if (problems.isEmpty())
        return true;
    for (const Unencodable &problem : problems) {
        if (problem.repair)
            continue;
        selectCell(problem.record, problem.cell);
        tell(QMessageBox::Warning, unrepairableMessage(problem));
        return false;
    }
    if (ask(repairQuestion(problems), QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;

    // Every changed line at once, as one step of the history.
    const Big5Repairs repairs = big5Repairs(model.document(), problems);
    QUndoStack *history = model.undoStack();
    // The header lines and the records change inside one macro, so a single undo takes back the
    // whole repair.
    history->beginMacro(QStringLiteral("改為標準字元"));
    for (const auto &[index, text] : repairs.header)
        model.setHeaderLine(index, text);
    model.replaceRecords(repairs.records, QStringLiteral("改為標準字元"));
    history->endMacro();
    // True only when the repaired document has nothing left that Big5-HKSCS cannot hold.
    return unencodableCharacters(model.document()).isEmpty();
}

bool frmEditor::saveTo(const QString &target)
{
    commitEdit();
    if (!repairUnencodable())
        return false;
    const QString file = QFileInfo(target).absoluteFilePath();
    // On a failed write, the path, the clean state and the title stay as they were.
    if (const QString why = writeDocumentFile(file, model.document()); !why.isEmpty()) {
        tell(QMessageBox::Warning, QStringLiteral("無法儲存 %1（%2）。檔案沒有改變。")
                                       .arg(QDir::toNativeSeparators(file), why));
        return false;
    }
    path = file;
    unsavedNew = false;
    // The history's current state becomes the saved one, which clears the modified mark with
    // unsavedNew.
    model.undoStack()->setClean();
    updateTitle();
    statusBar()->showMessage(QStringLiteral("已儲存 %1").arg(QDir::toNativeSeparators(file)), 5000);
    return true;
}

void frmEditor::importRoutesChosen()
{
    if (!maybeSave())
        return;
    if (const std::optional<RouteDocument> result = chooseRouteImport())
        showRouteImported(*result);
}

void frmEditor::showRouteImported(const RouteDocument &result)
{
    // An import without records leaves the document on show as it is.
    if (result.empty == NoRecords::None)
        setDocument(result.document, QString(), true);
    const EditorMessage message = routeImportedMessage(result);
    tell(message.warning ? QMessageBox::Warning : QMessageBox::Information, message.text);
}

void frmEditor::importChosen()
{
    if (!maybeSave())
        return;
    if (const std::optional<ImportResult> result = chooseImport())
        showImported(*result);
}

void frmEditor::showImported(const ImportResult &result)
{
    // An import without records leaves the document on show as it is.
    if (!result.document.records.isEmpty())
        setDocument(result.document, QString(), true);
    const EditorMessage message = importedMessage(result);
    tell(message.warning ? QMessageBox::Warning : QMessageBox::Information, message.text);
}

void frmEditor::copyRecords()
{
    commitEdit();
    QList<Lv3Record> records;
    for (int row : selectedRows())
        records << model.document().records[row];
    if (records.isEmpty())
        return;
    // The rows go out in file order as tab-separated text, in the form pasteRecords reads back.
    QGuiApplication::clipboard()->setText(recordsToTsv(records));
    statusBar()->showMessage(QStringLiteral("已複製 %1 筆記錄").arg(records.size()), 5000);
}

void frmEditor::pasteRecords()
{
    commitEdit();
    const PastedRecords pasted = recordsFromTsv(QGuiApplication::clipboard()->text());
    if (!pasted.error.isEmpty()) {
        tell(QMessageBox::Warning, pasted.error);
        return;
    }
    if (pasted.records.isEmpty()) {
        statusBar()->showMessage(QStringLiteral("剪貼簿沒有可以貼上的記錄"), 5000);
        return;
    }
    // Pasted rows go after the current row, or at the end when there is none, as one step of the
    // history.
    const int row = currentRow() >= 0 ? currentRow() + 1 : model.rowCount();
    model.insertRecords(row, pasted.records, QStringLiteral("貼上記錄"));
    // Selecting the pasted block also clears the filter, so the new rows are on show.
    selectRows(row, int(pasted.records.size()));
}

void frmEditor::addRecord()
{
    commitEdit();
    const int row = currentRow() >= 0 ? currentRow() + 1 : model.rowCount();
    // One new record made from no values, at the same place a paste would go.
    model.insertRecords(row, {makeRecord({})}, QStringLiteral("新增記錄"));
    selectRows(row, 1);
}

void frmEditor::duplicateRecords()
{
    commitEdit();
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    QList<Lv3Record> copies;
    for (int row : rows)
        copies << model.document().records[row];
    // Copies keep their order and go after the last selected row: copying rows 2 and 5 puts them
    // at 6 and 7.
    model.insertRecords(rows.last() + 1, copies, QStringLiteral("複製記錄"));
    selectRows(rows.last() + 1, int(copies.size()));
}

void frmEditor::deleteRecords()
{
    commitEdit();
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    model.removeRecords(rows);
    // The new current row is where the first deleted row was, or the new last row: deleting rows 8
    // and 9 of 10 makes row 7 current.
    const int next = qMin(rows.first(), model.rowCount() - 1);
    if (next >= 0) {
        const QModelIndex index = proxy->mapFromSource(model.index(next, 0));
        // A row hidden by the filter is not made current.
        if (index.isValid())
            tblRecords->selectionModel()->setCurrentIndex(index,
                                                          QItemSelectionModel::ClearAndSelect);
    }
}

void frmEditor::moveRecords(int by)
{
    commitEdit();
    // The selection moves with the records: the model moves its rows.
    if (!model.moveRecords(selectedRows(), by))
        statusBar()->showMessage(
            by < 0 ? QStringLiteral("已在最上面") : QStringLiteral("已在最下面"), 3000);
}

void frmEditor::fitFonts()
{
    commitEdit();
    QList<int> rows = selectedRows();
    // One row or none selected fits every record; two or more fit only those.
    if (rows.size() <= 1) {
        rows.clear();
        for (int row = 0; row < model.rowCount(); ++row)
            rows << row;
    }
    const FittedRecords fitted = fitRecords(model.document(), rows, width);
    // All changed records are replaced as one step, so one undo takes back the whole fitting.
    model.replaceRecords(fitted.changed, QStringLiteral("自動調整字型大小"));
    // Checked at once rather than after the delay, so the findings match the message that follows.
    runChecks();
    const EditorMessage message = fitMessage(fitted);
    tell(message.warning ? QMessageBox::Warning : QMessageBox::Information, message.text);
}

void frmEditor::showInSimulator()
{
    commitEdit();
    const int row = currentRow();
    if (row < 0) {
        tell(QMessageBox::Information, QStringLiteral("請先選擇要顯示的記錄。"));
        return;
    }
    // The simulator reads the file: what it shows must be saved first.
    if (isWindowModified() || path.isEmpty()) {
        if (ask(QStringLiteral("模擬器顯示的是檔案的內容，要先儲存變更嗎？"),
                QMessageBox::Save | QMessageBox::Cancel) != QMessageBox::Save ||
            !save())
            return;
    }
    // Saving may have repaired the code's characters.
    const QString code = storedRoute(model.document().records[currentRow()]).code;
    if (code.isEmpty()) {
        tell(QMessageBox::Information, QStringLiteral("這筆記錄沒有代號，模擬器無法顯示。"));
        return;
    }
    // The launch gets the program's folder, the file, the route code, and whether the preview is
    // showing destination Y.
    const SimulatorLaunch launch =
        simulatorLaunch(QCoreApplication::applicationDirPath(), path, code,
                        pnlPreview->destination() == Destination::Y);
    if (!startProgram(launch.program, launch.arguments))
        tell(QMessageBox::Warning,
             QStringLiteral("無法啟動模擬器 %1。").arg(QDir::toNativeSeparators(launch.program)));
}
