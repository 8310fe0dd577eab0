#pragma once

#include "data/lv3document.h"

#include <QAbstractTableModel>
#include <QList>
#include <QUndoStack>

#include <utility>

// The records of an LV3 document as a table: one row per record line, in
// file order, one column per cell. The model owns the document and its undo
// history: every change goes through the history, so undoing gives back the
// very values (pristine bytes included) that were there before.
class RecordModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RecordModel(QObject *parent = nullptr);

    // A new document; the history starts afresh, clean.
    void setDocument(const Lv3Document &document);
    const Lv3Document &document() const { return doc; }
    QUndoStack *undoStack() { return &history; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // An edit of a cell through setCell; a refused text is announced.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // The undoable changes. Each is one step of the history (a batch of
    // replacements too); the ones that refuse return false and change
    // nothing.
    bool setCell(int row, int cell, const QString &text); // refused when cellTextAllowed is not
    bool setHeaderLine(int index, const QString &text);   // refused with a line end
    void insertRecords(int row, const QList<Lv3Record> &records, const QString &what);
    void removeRecords(const QList<int> &rows);
    bool moveRecords(const QList<int> &rows, int by); // by -1 (up) or 1 (down)
    void replaceRecords(const QList<std::pair<int, Lv3Record>> &records, const QString &what);

    // The changes the commands make, outside the history: only the undo
    // commands call these.
    void putRecord(int row, const Lv3Record &record);
    void putHeaderLine(int index, const Lv3Line &line);
    void putRecords(int row, const QList<Lv3Record> &records);
    void takeRecords(int row, int count);
    // Rows in many runs (ascending, each once) taken out or put back in one
    // pass, the views reset once: run by run each would cost a pass over the
    // whole table, and a filtered selection of a large file has thousands.
    void takeScatteredRecords(const QList<int> &rows);
    void putScatteredRecords(const QList<int> &rows, const QList<Lv3Record> &records);
    void swapRecords(int row); // row and row + 1

    static QString cellName(int cell);    // 代號 ... 其他欄位
    static QString headerName(int index); // 名稱, 作者, 版權, 版本

Q_SIGNALS:
    // Something in the document changed: a record, a header line, the rows.
    void documentChanged();
    void headerLineChanged(int index);
    // An edit in the table was refused: why, quoting what was typed.
    void cellRefused(int row, int cell, const QString &message);

private:
    Lv3Document doc;
    QUndoStack history;
};

// A document with nothing in it yet: four empty header lines.
Lv3Document emptyDocument();
