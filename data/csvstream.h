#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>

// Comma-separated rows read a chunk at a time, so that a large table is
// never held whole: fields quoted with '"' ('""' inside quotes is one '"';
// quoted fields may span lines), lines ending in LF, CR LF or a lone CR.
// Rows of one empty field (empty lines) are passed over. A row's fields
// are views of the bytes they hold, valid while the row is handed on.
class CsvStream
{
public:
    using Row = QList<QByteArrayView>;
    // Called for each row; returning false stops the reading.
    explicit CsvStream(std::function<bool(const Row &)> onRow);

    // The next bytes; false once a row has stopped the reading.
    bool feed(QByteArrayView bytes);
    // The last row when the text does not end with a line end.
    bool finish();
    // Whether a row stopped the reading, or a row ran past MaxFields (which
    // stops it too: a row's fields are held until it ends).
    bool stoppedEarly() const { return stopped; }
    bool tooWide() const { return wide; }
    static constexpr qsizetype MaxFields = 4096;

private:
    void endField();
    bool endRow();

    std::function<bool(const Row &)> onRow;
    QByteArray text;          // the row's fields, unquoted, one after another
    QList<qsizetype> ends;    // where each field of the row ends in text
    qsizetype fieldStart = 0; // where the field being read starts
    Row row;
    bool quoted = false;     // inside a quoted field
    bool afterQuote = false; // a quote just closed a quoted part: '"' next is an escaped one
    bool afterCr = false;    // a CR ended the row: an LF next belongs to it
    bool started = false;    // the row holds something, even an empty field
    bool stopped = false;
    bool wide = false;
};
