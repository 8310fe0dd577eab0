#include "editor/editcommands.h"

#include "editor/recordmodel.h"

namespace {

// The runs of consecutive rows in an ascending list, as (first, count).
QList<std::pair<int, int>> runsOf(const QList<int> &rows)
{
    QList<std::pair<int, int>> runs;
    for (int row : rows) {
        if (!runs.isEmpty() && runs.last().first + runs.last().second == row)
            ++runs.last().second;
        else
            runs.append({row, 1});
    }
    return runs;
}

// More runs than this are taken and put back in one pass.
constexpr qsizetype RunsOneByOne = 16;

} // namespace

SetRecordCommand::SetRecordCommand(RecordModel *model, int row, const Lv3Record &after,
                                   const QString &text, QUndoCommand *parent)
    : QUndoCommand(text, parent), model(model), row(row), before(model->document().records[row]),
      after(after)
{}

void SetRecordCommand::redo()
{
    model->putRecord(row, after);
}

void SetRecordCommand::undo()
{
    model->putRecord(row, before);
}

SetHeaderCommand::SetHeaderCommand(RecordModel *model, int index, const Lv3Line &after)
    : QUndoCommand(QStringLiteral("修改%1").arg(RecordModel::headerName(index))), model(model),
      index(index), before(model->document().header[size_t(index)]), after(after)
{}

void SetHeaderCommand::redo()
{
    model->putHeaderLine(index, after);
}

void SetHeaderCommand::undo()
{
    model->putHeaderLine(index, before);
}

bool SetHeaderCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const SetHeaderCommand *>(other);
    if (next->index != index)
        return false;
    after = next->after;
    if (after.text == before.text) {
        // Back to where the step began: the line as it was read, bytes and
        // all, and no step left to undo.
        after = before;
        model->putHeaderLine(index, before);
        setObsolete(true);
    }
    return true;
}

InsertRecordsCommand::InsertRecordsCommand(RecordModel *model, int row,
                                           const QList<Lv3Record> &records, const QString &text)
    : QUndoCommand(text), model(model), row(row), records(records)
{}

void InsertRecordsCommand::redo()
{
    model->putRecords(row, records);
}

void InsertRecordsCommand::undo()
{
    model->takeRecords(row, int(records.size()));
}

RemoveRecordsCommand::RemoveRecordsCommand(RecordModel *model, const QList<int> &rows)
    : QUndoCommand(QStringLiteral("刪除記錄")), model(model), rows(rows)
{
    for (int row : rows)
        records.append(model->document().records[row]);
}

void RemoveRecordsCommand::redo()
{
    const QList<std::pair<int, int>> runs = runsOf(rows);
    if (runs.size() > RunsOneByOne) {
        model->takeScatteredRecords(rows);
        return;
    }
    // From the end, so the rows before each run keep their places.
    for (auto run = runs.crbegin(); run != runs.crend(); ++run)
        model->takeRecords(run->first, run->second);
}

void RemoveRecordsCommand::undo()
{
    const QList<std::pair<int, int>> runs = runsOf(rows);
    if (runs.size() > RunsOneByOne) {
        model->putScatteredRecords(rows, records);
        return;
    }
    qsizetype taken = 0;
    for (const auto &[first, count] : runs) {
        model->putRecords(first, records.mid(taken, count));
        taken += count;
    }
}

MoveRecordsCommand::MoveRecordsCommand(RecordModel *model, const QList<int> &swaps,
                                       const QString &text)
    : QUndoCommand(text), model(model), swaps(swaps)
{}

void MoveRecordsCommand::redo()
{
    for (int row : swaps)
        model->swapRecords(row);
}

void MoveRecordsCommand::undo()
{
    // Each swap undoes itself; taken in reverse order they undo the move.
    for (auto row = swaps.crbegin(); row != swaps.crend(); ++row)
        model->swapRecords(*row);
}
