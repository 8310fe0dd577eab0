#pragma once

#include "data/lv3document.h"

#include <QList>
#include <QUndoCommand>

class RecordModel;

// The steps of the editor's history. Each keeps the values it replaced, so
// undoing restores them exactly: an unchanged line gets its bytes back.

class SetRecordCommand : public QUndoCommand
{
public:
    SetRecordCommand(RecordModel *model, int row, const Lv3Record &after, const QString &text,
                     QUndoCommand *parent = nullptr);
    void redo() override;
    void undo() override;

private:
    RecordModel *model;
    int row;
    Lv3Record before;
    Lv3Record after;
};

// Typing into a header field: the keystrokes of one field in a row merge
// into one step, and typing the text back as it was takes the step away.
class SetHeaderCommand : public QUndoCommand
{
public:
    SetHeaderCommand(RecordModel *model, int index, const Lv3Line &after);
    void redo() override;
    void undo() override;
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    RecordModel *model;
    int index;
    Lv3Line before;
    Lv3Line after;
};

class InsertRecordsCommand : public QUndoCommand
{
public:
    InsertRecordsCommand(RecordModel *model, int row, const QList<Lv3Record> &records,
                         const QString &text);
    void redo() override;
    void undo() override;

private:
    RecordModel *model;
    int row;
    QList<Lv3Record> records;
};

class RemoveRecordsCommand : public QUndoCommand
{
public:
    // rows: ascending, each once.
    RemoveRecordsCommand(RecordModel *model, const QList<int> &rows);
    void redo() override;
    void undo() override;

private:
    RecordModel *model;
    QList<int> rows;
    QList<Lv3Record> records;
};

// Records moved one place up or down, each by swapping with its neighbour:
// a block of rows moves as one, the neighbour going round it.
class MoveRecordsCommand : public QUndoCommand
{
public:
    // swaps: the rows r whose records trade places with r + 1, in order.
    MoveRecordsCommand(RecordModel *model, const QList<int> &swaps, const QString &text);
    void redo() override;
    void undo() override;

private:
    RecordModel *model;
    QList<int> swaps;
};
