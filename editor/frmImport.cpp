/*
 * The table import dialog: a picked file is read into rows, a preview shows up to eight of them,
 * and one combo box per column chooses which record field that column fills. loadFile stores the
 * rows and calls showRows, which rebuilds the boxes and preview and then calls checkMapping.
 * checkMapping enables the import button only when rows are shown and mappingError finds no field
 * filled twice. options reads the boxes, the header box and the title, through targets, whose
 * order matches TargetNames index for index.
 */
#include "editor/frmImport.h"

#include "data/routefile.h"
#include "editor/importparts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The rows the dialog shows of a table, and the columns it offers at most.
constexpr int ShownRows = 8;
// Caps the number of column boxes even when a row has more fields, so the extra fields are never
// offered.
constexpr int MaxColumns = 40;

const char16_t *const TargetNames[] = {u"略過",   u"代號",   u"中文 X",   u"中文 Y",
                                       u"英文 X", u"英文 Y", u"路線號碼", u"代號+路線號碼"};

} // namespace

QList<ColumnTarget> frmImport::targets()
{
    // An empty target means the column is skipped. Each index here pairs with the name at the same
    // index in TargetNames, and the last entry fills two fields from one column.
    return {{},
            {CodeCell},
            {ChineseXCell},
            {ChineseYCell},
            {EnglishXCell},
            {EnglishYCell},
            {RouteCell},
            {CodeCell, RouteCell}};
}

frmImport::frmImport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("匯入表格"));

    const SourceRow source =
        makeSourceRow(this, QStringLiteral("表格檔案："), QStringLiteral("txtFile"));
    txtFile = source.field;
    lblError = makeErrorLabel(this, QStringLiteral("lblError"));
    tblRows = new QTableWidget(this);
    tblRows->setObjectName(QStringLiteral("tblRows"));
    tblRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblRows->setMinimumHeight(160);
    columnsLayout = new QGridLayout;
    chkHeader = new QCheckBox(QStringLiteral("第一列是欄位名稱(&H)"), this);
    chkHeader->setObjectName(QStringLiteral("chkHeader"));
    chkHeader->setChecked(true);
    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    buttons = makeImportButtons(this);

    auto *form = new QFormLayout;
    form->addRow(chkHeader);
    form->addRow(QStringLiteral("資料檔名稱(&T)："), txtTitle);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(source.layout);
    layout->addWidget(lblError);
    layout->addWidget(tblRows, 1);
    layout->addWidget(new QLabel(QStringLiteral("每一欄填入："), this));
    layout->addLayout(columnsLayout);
    lblMapping = makeErrorLabel(this, QStringLiteral("lblMapping"));
    layout->addWidget(lblMapping);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(source.browse, &QPushButton::clicked, this, &frmImport::browse);
    // Toggling the header box rebuilds the preview, since the first row switches between column
    // names and data.
    connect(chkHeader, &QCheckBox::toggled, this, &frmImport::showRows);
    resize(640, 480);
}

void frmImport::browse()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("匯入表格"), txtFile->text(),
                                     QStringLiteral("表格 (*.tsv *.csv *.txt);;所有檔案 (*)"));
    if (!path.isEmpty())
        loadFile(path);
}

bool frmImport::loadFile(const QString &path)
{
    // Shows the reason in the error label and reports failure; error() reads that same label back.
    const auto fail = [this](const QString &why) {
        lblError->setText(why);
        lblError->show();
        return false;
    };
    txtFile->setText(QDir::toNativeSeparators(path));
    // The old rows are cleared and shown before reading, so a failed load leaves an empty preview
    // and a disabled import button rather than the previous file.
    tableRows.clear();
    showRows();
    const QFileInfo info(path);
    TableFile table = readTableFile(path);
    switch (table.error) {
    case TableError::None:
        break;
    case TableError::Unreadable:
        return fail(QStringLiteral("%1：%2").arg(info.fileName(), table.detail));
    case TableError::TooLarge:
        return fail(QStringLiteral("%1 大於 %2 MiB，不像是路線表。")
                        .arg(info.fileName())
                        .arg(MaxLv3Bytes >> 20));
    case TableError::NotUtf8:
        return fail(
            QStringLiteral("%1 不是 UTF-8 文字，請以 UTF-8 匯出表格。").arg(info.fileName()));
    case TableError::NotATable:
        return fail(QStringLiteral("%1 是路線清單或 GTFS 檔，請用「檔案 › 匯入路線資料」。")
                        .arg(info.fileName()));
    }
    tableRows = std::move(table.rows);
    if (tableRows.isEmpty())
        return fail(QStringLiteral("%1 沒有任何資料。").arg(info.fileName()));
    lblError->hide();
    lblError->clear();
    // The file's base name is offered as the title only when the field is empty, so a title
    // already typed is kept across loads.
    if (txtTitle->text().isEmpty())
        txtTitle->setText(info.completeBaseName());
    showRows();
    return true;
}

QString frmImport::error() const
{
    return lblError->text();
}

void frmImport::showRows()
{
    // Finds the widest row, since rows may have different field counts, then applies the
    // MaxColumns cap.
    int columns = 0;
    for (const TableRow &row : tableRows)
        columns = qMax(columns, int(row.fields.size()));
    columns = qMin(columns, MaxColumns);

    // One box per column, each first offering the field of its place.
    while (cboColumns.size() > columns)
        delete cboColumns.takeLast();
    while (cboColumns.size() < columns) {
        const int column = int(cboColumns.size());
        auto *box = new QComboBox(this);
        box->setObjectName(QStringLiteral("cboColumn%1").arg(column));
        for (const char16_t *name : TargetNames)
            box->addItem(QString::fromUtf16(name));
        // Column c first offers the field at index c + 1, so the first columns map in order;
        // columns from RecordFieldCount onward start on skip.
        box->setCurrentIndex(column < RecordFieldCount ? column + 1 : 0);
        // Four boxes per grid row; column 5, for example, lands in row 1, column 1.
        columnsLayout->addWidget(box, column / 4, column % 4);
        connect(box, &QComboBox::currentIndexChanged, this, &frmImport::checkMapping);
        cboColumns.append(box);
    }

    const bool header = chkHeader->isChecked();
    tblRows->clear();
    tblRows->setColumnCount(columns);
    QStringList names;
    for (int c = 0; c < columns; ++c) {
        // With the header box checked, the first row names the columns; a column it lacks gets a
        // numbered name instead.
        names << (header && !tableRows.isEmpty() && c < tableRows.first().fields.size()
                      ? tableRows.first().fields[c]
                      : QStringLiteral("第 %1 欄").arg(c + 1));
    }
    tblRows->setHorizontalHeaderLabels(names);
    const qsizetype first = header ? 1 : 0;
    // At most ShownRows rows, skipping the header row. Three rows with a header give 2 shown; a
    // single row with a header gives 0, which leaves the import button disabled.
    const qsizetype shown =
        qMin<qsizetype>(ShownRows, qMax<qsizetype>(0, tableRows.size() - first));
    tblRows->setRowCount(int(shown));
    QStringList lines;
    for (qsizetype r = 0; r < shown; ++r) {
        const TableRow &row = tableRows[first + r];
        // Rows are labelled with their line numbers in the file, not their place in the preview.
        lines << QString::number(row.line);
        for (int c = 0; c < columns && c < row.fields.size(); ++c)
            tblRows->setItem(int(r), c, new QTableWidgetItem(row.fields[c]));
    }
    tblRows->setVerticalHeaderLabels(lines);
    rowsShown = shown;
    checkMapping();
}

QString frmImport::mappingError() const
{
    // A field filled from two columns would keep only the last one's text.
    QList<int> filled;
    // Every field of every column's target is collected. If column 0 fills 代號 and another column
    // fills 代號+路線號碼, the code field is met twice and the error names it.
    for (const ColumnTarget &target : options().columns) {
        for (int cell : target) {
            if (filled.contains(cell)) {
                return QStringLiteral("有兩欄都填入「%1」：其中一欄的文字會遺失。")
                    .arg(QString::fromUtf16(TargetNames[cell + 1]));
            }
            filled << cell;
        }
    }
    return {};
}

void frmImport::checkMapping()
{
    const QString error = mappingError();
    lblMapping->setText(error);
    lblMapping->setVisible(!error.isEmpty());
    // Import needs at least one previewed data row and no field filled from two columns.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(rowsShown > 0 && error.isEmpty());
}

ImportOptions frmImport::options() const
{
    ImportOptions options;
    const QList<ColumnTarget> all = targets();
    for (const QComboBox *box : cboColumns)
        options.columns.append(all.value(box->currentIndex()));
    options.header = chkHeader->isChecked();
    options.title = txtTitle->text();
    return options;
}

void frmImport::setColumn(int column, const ColumnTarget &target)
{
    const int index = int(targets().indexOf(target));
    // An unknown target or an out-of-range column is ignored, and the boxes stay as they were.
    if (column >= 0 && column < cboColumns.size() && index >= 0)
        cboColumns[column]->setCurrentIndex(index);
}

void frmImport::setHeaderRow(bool header)
{
    chkHeader->setChecked(header);
}

void frmImport::setTitle(const QString &title)
{
    txtTitle->setText(title);
}
