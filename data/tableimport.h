#pragma once

#include "data/lv3document.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Importing route lists kept as tables: tab- or comma-separated UTF-8 text
// (a spreadsheet's export, a public route list), one record per row.

// The rows of a table: tab-separated when its first line holds a tab,
// comma-separated otherwise, fields quoted with '"' as spreadsheets write
// them ('""' inside quotes is one '"'; quoted fields may span lines). Lines
// end with LF, CR LF or a lone CR. Each
// row keeps the 1-based line it starts on.
struct TableRow
{
    qsizetype line = 0;
    QStringList fields;
};
QList<TableRow> parseTable(const QString &text);
// The same with the separator given (a clipboard's rows are tab-separated
// even when they have one column).
QList<TableRow> parseDelimited(const QString &text, QChar separator);

// What an input column fills: nothing, or one or two record cells.
using ColumnTarget = QList<int>; // RecordCell values; empty: skipped

// A column list such as "code+route,cx,skip,ex": the targets in column
// order, or nothing (and why) when a name is not one of code, cx, cy, ex,
// ey, route, skip.
std::optional<QList<ColumnTarget>> parseColumnList(const QString &list, QString *error);
QString columnListText(const QList<ColumnTarget> &columns);

struct ImportOptions
{
    QList<ColumnTarget> columns;
    bool header = true; // the first row names the columns
    QString title;
};

// A row left out: Big5-HKSCS cannot hold one of its characters, even in
// its NFKC form.
struct ImportProblem
{
    qsizetype line = 0;
    QString character;
};

struct ImportResult
{
    Lv3Document document;
    QList<ImportProblem> problems;
    int rows = 0; // rows written
};

// Text as a record's field can hold it: "|" and line ends become spaces.
QString recordFieldText(QString text);

// The records in row order, texts repaired to their NFKC form where
// Big5-HKSCS cannot hold them as written. Characters that cannot stand in a
// field ("|", line ends) become spaces.
ImportResult importTable(const QList<TableRow> &rows, const ImportOptions &options);

// Decodes a table file's bytes as UTF-8 (a byte-order mark is dropped);
// nothing when they are not UTF-8.
std::optional<QString> decodeTableText(QByteArrayView bytes);
