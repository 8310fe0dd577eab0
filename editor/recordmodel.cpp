/*
 * RecordModel holds an Lv3Document and a QUndoStack. The public edit methods check their input,
 * drop changes that would change nothing, and push one undo command each. QUndoStack::push runs
 * that command's redo at once, and the commands change the document through the put, take and swap
 * methods. Those methods send Qt's model signals and then documentChanged. Row headers are file
 * line numbers, so inserting or removing rows also announces changed vertical headers for the rows
 * below.
 */
#include "editor/recordmodel.h"

#include "editor/editcommands.h"

#include <algorithm>

namespace {

// The captions are in cell order, and the array holds RecordCellCount of them, so cellName takes
// only 0 to RecordCellCount - 1.
const char16_t *const CellNames[RecordCellCount] = {u"代號",   u"中文 X",   u"中文 Y",  u"英文 X",
                                                    u"英文 Y", u"路線號碼", u"其他欄位"};
// There is one caption per header line, so headerName takes only 0 to 3.
const char16_t *const HeaderNames[4] = {u"名稱", u"作者", u"版權", u"版本"};

// Rows ascending, each once, all within the table.
QList<int> cleanRows(QList<int> rows, int count)
{
    // The list is sorted before std::unique, which removes only adjacent duplicates. For example,
    // {5, 2, 5, -1} with count 4 sorts and dedups to {-1, 2, 5}, and the range check then leaves
    // {2}.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.removeIf([count](int row) { return row < 0 || row >= count; });
    return rows;
}

} // namespace

Lv3Document emptyDocument()
{
    Lv3Document document;
    // Every header line gets a CRLF end, the same end setHeaderLine gives a line the file lacked.
    for (Lv3Line &line : document.header)
        line.end = "\r\n";
    return document;
}

RecordModel::RecordModel(QObject *parent) : QAbstractTableModel(parent), doc(emptyDocument()) {}

QString RecordModel::cellName(int cell)
{
    return QString::fromUtf16(CellNames[cell]);
}

QString RecordModel::headerName(int index)
{
    return QString::fromUtf16(HeaderNames[index]);
}

void RecordModel::setDocument(const Lv3Document &document)
{
    beginResetModel();
    // The history is emptied before the old document is replaced, so no command is left referring
    // to its rows; setClean then marks the new document as unmodified.
    history.clear();
    doc = document;
    endResetModel();
    history.setClean();
    // The reset covers only the table, so each header line is announced separately.
    for (int i = 0; i < int(doc.header.size()); ++i)
        Q_EMIT headerLineChanged(i);
    Q_EMIT documentChanged();
}

int RecordModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(doc.records.size());
}

int RecordModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : RecordCellCount;
}

QVariant RecordModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= doc.records.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return doc.records[index.row()].cells[size_t(index.column())];
    return {};
}

QVariant RecordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < RecordCellCount ? cellName(section) : QVariant();
    // The file's line number, as the checks and a text editor count.
    return QString::number(Lv3Document::lineOf(section));
}

Qt::ItemFlags RecordModel::flags(const QModelIndex &index) const
{
    // Every cell accepts editing, and setData decides which text is kept.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool RecordModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const QString text = value.toString();
    if (setCell(index.row(), index.column(), text))
        return true;
    // With a valid index, the row and column are in range, so a refusal comes from
    // cellTextAllowed. The message names the file line, the column, what that column may not
    // contain (a line break for RestCell, and also "|" for the others) and the typed text.
    Q_EMIT cellRefused(index.row(), index.column(),
                       QStringLiteral("第 %1 行的%2不可含有%3，沒有採用所輸入的「%4」。")
                           .arg(Lv3Document::lineOf(index.row()))
                           .arg(cellName(index.column()),
                                index.column() == RestCell ? QStringLiteral("換行")
                                                           : QStringLiteral("「|」或換行"),
                                text));
    return false;
}

bool RecordModel::setCell(int row, int cell, const QString &text)
{
    if (row < 0 || row >= doc.records.size() || cell < 0 || cell >= RecordCellCount ||
        !cellTextAllowed(cell, text))
        return false;
    const Lv3Record &record = doc.records[row];
    if (record.cells[size_t(cell)] == text)
        return true; // nothing to change: the line keeps its bytes
    // withCell gives a copy of the record with this one cell replaced, and the command applies it
    // when pushed.
    history.push(new SetRecordCommand(this, row, withCell(record, cell, text),
                                      QStringLiteral("修改%1").arg(cellName(cell))));
    return true;
}

bool RecordModel::setHeaderLine(int index, const QString &text)
{
    if (index < 0 || index >= int(doc.header.size()) || text.contains(u'\r') ||
        text.contains(u'\n'))
        return false;
    const Lv3Line &line = doc.header[size_t(index)];
    if (line.text == text)
        return true;
    Lv3Line changed = withText(line, text);
    if (!line.present)
        changed.end = "\r\n"; // a line the file lacked is written as a new one
    history.push(new SetHeaderCommand(this, index, changed));
    return true;
}

void RecordModel::insertRecords(int row, const QList<Lv3Record> &records, const QString &what)
{
    if (records.isEmpty())
        return;
    // An out-of-range row is clamped: -3 inserts at the top, and a row past the end appends.
    row = std::clamp(row, 0, rowCount());
    history.push(new InsertRecordsCommand(this, row, records, what));
}

void RecordModel::removeRecords(const QList<int> &rows)
{
    const QList<int> taken = cleanRows(rows, rowCount());
    // Nothing is pushed when no row survives cleaning, such as an empty or entirely out-of-range
    // list.
    if (!taken.isEmpty())
        history.push(new RemoveRecordsCommand(this, taken));
}

bool RecordModel::moveRecords(const QList<int> &rows, int by)
{
    const QList<int> moved = cleanRows(rows, rowCount());
    if (moved.isEmpty() || (by != -1 && by != 1))
        return false;
    // The command receives the upper row of each adjacent swap, in an order where no swap disturbs
    // a later one. For rows {2, 3} moved up, the swaps are {1, 2}. Moved down, they are {3, 2}.
    QList<int> swaps;
    if (by < 0) {
        // If the block touches the edge, the whole move is refused, even if some rows could move:
        // {0, 4} moved up returns false.
        if (moved.first() == 0)
            return false;
        for (int row : moved)
            swaps << row - 1;
    } else {
        if (moved.last() == rowCount() - 1)
            return false;
        for (auto row = moved.crbegin(); row != moved.crend(); ++row)
            swaps << *row;
    }
    history.push(new MoveRecordsCommand(this, swaps,
                                        by < 0 ? QStringLiteral("上移") : QStringLiteral("下移")));
    return true;
}

void RecordModel::replaceRecords(const QList<std::pair<int, Lv3Record>> &records,
                                 const QString &what)
{
    QList<std::pair<int, Lv3Record>> changed;
    for (const auto &[row, record] : records) {
        // Out-of-range rows and records equal to the current ones are dropped, so a batch with
        // nothing new adds no step.
        if (row >= 0 && row < rowCount() && doc.records[row] != record)
            changed.append({row, record});
    }
    if (changed.isEmpty())
        return;
    // The per-row commands are children of one parent command, so undo and redo run them all as a
    // single history step.
    auto *step = new QUndoCommand(what);
    for (const auto &[row, record] : changed)
        new SetRecordCommand(this, row, record, what, step);
    history.push(step);
}

void RecordModel::putRecord(int row, const Lv3Record &record)
{
    // There is no range check here, so the row must already be valid.
    doc.records[row] = record;
    Q_EMIT dataChanged(index(row, 0), index(row, RecordCellCount - 1));
    Q_EMIT documentChanged();
}

void RecordModel::putHeaderLine(int index, const Lv3Line &line)
{
    doc.header[size_t(index)] = line;
    Q_EMIT headerLineChanged(index);
    Q_EMIT documentChanged();
}

void RecordModel::putRecords(int row, const QList<Lv3Record> &records)
{
    // records must not be empty, or the last row would come before the first; insertRecords
    // returns early on an empty list.
    beginInsertRows({}, row, row + int(records.size()) - 1);
    for (qsizetype i = 0; i < records.size(); ++i)
        doc.records.insert(row + i, records[i]);
    endInsertRows();
    // Every line number below the new rows changed.
    Q_EMIT headerDataChanged(Qt::Vertical, row, rowCount() - 1);
    Q_EMIT documentChanged();
}

void RecordModel::takeRecords(int row, int count)
{
    beginRemoveRows({}, row, row + count - 1);
    doc.records.remove(row, count);
    endRemoveRows();
    // Line numbers change only for rows left below the removed ones, so removing the final rows
    // announces no header change.
    if (row < rowCount())
        Q_EMIT headerDataChanged(Qt::Vertical, row, rowCount() - 1);
    Q_EMIT documentChanged();
}

void RecordModel::takeScatteredRecords(const QList<int> &rows)
{
    beginResetModel();
    QList<Lv3Record> kept;
    kept.reserve(doc.records.size() - rows.size());
    qsizetype next = 0;
    // rows must be ascending and unique, because the walk matches them in order against the
    // running index. For example, rows {1, 3} out of 5 records keeps records 0, 2 and 4.
    for (qsizetype r = 0; r < doc.records.size(); ++r) {
        if (next < rows.size() && rows[next] == r)
            ++next;
        else
            kept.append(std::move(doc.records[r]));
    }
    doc.records = std::move(kept);
    endResetModel();
    Q_EMIT documentChanged();
}

void RecordModel::putScatteredRecords(const QList<int> &rows, const QList<Lv3Record> &records)
{
    beginResetModel();
    QList<Lv3Record> all;
    const qsizetype total = doc.records.size() + records.size();
    all.reserve(total);
    qsizetype next = 0;
    qsizetype old = 0;
    // rows are the positions the records end up at, in ascending order. For example, with A B C
    // and rows {1, 3} holding X and Y, the total is 5 and the result is A X B Y C.
    for (qsizetype r = 0; r < total; ++r) {
        if (next < rows.size() && rows[next] == r)
            all.append(records[next++]);
        else
            all.append(std::move(doc.records[old++]));
    }
    doc.records = std::move(all);
    endResetModel();
    Q_EMIT documentChanged();
}

void RecordModel::swapRecords(int row)
{
    // Row + 1 moves above row: views keep their selection on the records.
    beginMoveRows({}, row + 1, row + 1, {}, row);
    doc.records.swapItemsAt(row, row + 1);
    endMoveRows();
    Q_EMIT documentChanged();
}
