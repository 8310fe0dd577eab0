#pragma once

#include "data/lv3document.h"

#include <QList>
#include <QString>

// Records on the clipboard as spreadsheets hold rows: one line per record,
// its cells separated by tabs. A cell holding a tab, a quote or a line end
// is quoted ("..." with "" for a quote), as spreadsheets write them.

// The six fields of each record, and the further fields as a seventh cell
// when the record has any.
QString recordsToTsv(const QList<Lv3Record> &records);

// The records a tab-separated text makes, or why it makes none. A row may
// have fewer than seven cells (the others are empty); cells after the
// seventh are further fields too, joined to it by "|" as the record line
// would hold them. A field cell with "|" or a line end is refused, naming
// its row and column: nothing is cut from what was copied.
struct PastedRecords
{
    QList<Lv3Record> records;
    QString error;
};
PastedRecords recordsFromTsv(const QString &text);
