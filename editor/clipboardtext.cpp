/*
 * Converts records to and from clipboard text with one line per record and cells separated by
 * tabs. recordsToTsv writes the fields, and the rest cell only when it is non-empty, quoting any
 * cell that the tab parser would otherwise split. recordsFromTsv reads rows with parseDelimited
 * and refuses the whole paste if any cell holds text a field cannot keep.
 */
#include "editor/clipboardtext.h"

#include "data/tableimport.h"

#include <QStringList>

namespace {

QString quotedCell(const QString &cell)
{
    // A cell with no tab, quote or line end is written as it is; any other cell is quoted with its
    // quotes doubled, so a"b becomes "a""b".
    if (!cell.contains(u'\t') && !cell.contains(u'"') && !cell.contains(u'\n') &&
        !cell.contains(u'\r'))
        return cell;
    QString text = cell;
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

} // namespace

QString recordsToTsv(const QList<Lv3Record> &records)
{
    QString text;
    for (const Lv3Record &record : records) {
        QStringList cells;
        for (int cell = 0; cell < RecordFieldCount; ++cell)
            cells << quotedCell(record.cells[size_t(cell)]);
        if (!record.cells[RestCell].isEmpty())
            cells << quotedCell(record.cells[RestCell]);
        text += cells.join(u'\t') + QStringLiteral("\n");
    }
    return text;
}

PastedRecords recordsFromTsv(const QString &text)
{
    PastedRecords pasted;
    // Quotes open a cell only at its start, as spreadsheets write them; a
    // line end inside quotes stays in the cell.
    const QList<TableRow> rows = parseDelimited(text, u'\t');
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList &row = rows[r].fields;
        std::array<QString, RecordCellCount> cells;
        for (qsizetype c = 0; c < row.size(); ++c) {
            // Columns from the seventh onward all go into the rest cell, each after a '|': a
            // nine-cell row puts x, y and z there as "x|y|z".
            const int cell = int(qMin<qsizetype>(c, RestCell));
            if (c > RestCell)
                cells[RestCell] += u'|';
            cells[size_t(cell)] += row[c];
        }
        // One refused cell clears every record gathered so far, so a paste is all or nothing; the
        // row and column in the message count from 1.
        for (int cell = 0; cell < RecordCellCount; ++cell) {
            if (!cellTextAllowed(cell, cells[size_t(cell)])) {
                pasted.error = QStringLiteral("第 %1 列第 %2 欄含有「|」或換行，不能放進欄位："
                                              "沒有貼上任何記錄。")
                                   .arg(r + 1)
                                   .arg(cell + 1);
                pasted.records.clear();
                return pasted;
            }
        }
        pasted.records << makeRecord(cells);
    }
    return pasted;
}
