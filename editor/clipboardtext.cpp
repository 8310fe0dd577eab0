#include "editor/clipboardtext.h"

#include <QStringList>

namespace {

QString quotedCell(const QString &cell)
{
    if (!cell.contains(u'\t') && !cell.contains(u'"') && !cell.contains(u'\n') &&
        !cell.contains(u'\r'))
        return cell;
    QString text = cell;
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

// The rows of a tab-separated text, each a list of cells. Quotes open a
// cell only at its start, as spreadsheets write them; a line end inside
// quotes stays in the cell.
QList<QStringList> tsvRows(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    bool any = false; // the row has begun
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
            continue;
        }
        if (c == u'"' && cell.isEmpty()) {
            quoted = true;
            any = true;
        } else if (c == u'\t') {
            row << cell;
            cell.clear();
            any = true;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            if (any) { // a line with nothing on it is no row
                row << cell;
                rows << row;
            }
            row.clear();
            cell.clear();
            any = false;
        } else {
            cell += c;
            any = true;
        }
    }
    if (any) {
        row << cell;
        rows << row;
    }
    return rows;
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
    const QList<QStringList> rows = tsvRows(text);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList &row = rows[r];
        std::array<QString, RecordCellCount> cells;
        for (qsizetype c = 0; c < row.size(); ++c) {
            const int cell = int(qMin<qsizetype>(c, RestCell));
            if (c > RestCell)
                cells[RestCell] += u'|';
            cells[size_t(cell)] += row[c];
        }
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
