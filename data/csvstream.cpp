/*
 * Parses CSV a chunk at a time: feed walks the bytes and copies the unquoted field bytes into one
 * buffer, recording where each field ends; endRow turns those ends into views and hands the row
 * on. The flags persist between feeds, so a quoted field, a '""' escape or a CR LF split across
 * two chunks still reads as one. Once a callback returns false or a row grows too wide, feed and
 * finish do nothing and return false.
 */
#include "data/csvstream.h"

#include <cstring>

CsvStream::CsvStream(std::function<bool(const Row &)> onRow) : onRow(std::move(onRow)) {}

void CsvStream::endField()
{
    ends.append(text.size());
    fieldStart = text.size();
}

bool CsvStream::endRow()
{
    endField();
    row.resize(0);
    qsizetype start = 0;
    // The views are made only once the row is complete, because appending to text may move its
    // bytes.
    for (qsizetype end : std::as_const(ends)) {
        row.append(QByteArrayView(text.constData() + start, end - start));
        start = end;
    }
    // A row of one empty field (an empty line, or "") is passed over.
    const bool blank = row.size() == 1 && row.first().isEmpty();
    if (!blank && !onRow(row))
        stopped = true;
    // The buffers keep their room for the next row.
    text.resize(0);
    ends.resize(0);
    fieldStart = 0;
    started = false;
    return !stopped;
}

bool CsvStream::feed(QByteArrayView bytes)
{
    if (stopped)
        return false;
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    while (p < end) {
        if (quoted) {
            // The bytes up to the next quote go in at once.
            const auto *quote = static_cast<const char *>(std::memchr(p, '"', size_t(end - p)));
            if (!quote) {
                text.append(p, end - p);
                break;
            }
            text.append(p, quote - p);
            p = quote + 1;
            quoted = false;
            afterQuote = true;
            continue;
        }
        const char c = *p;
        // Because afterCr survives between feeds, an LF that opens the next chunk still belongs to
        // the CR before it.
        if (afterCr) {
            afterCr = false;
            if (c == '\n') {
                ++p;
                continue;
            }
        }
        // Inside quotes, a doubled quote stays text: "a""b" reads as a"b.
        if (afterQuote) {
            afterQuote = false;
            if (c == '"') {
                text.append('"');
                quoted = true;
                ++p;
                continue;
            }
        }
        if (c == ',') {
            // A row may hold up to MaxFields fields; the comma that would start one more stops the
            // reading.
            if (ends.size() + 1 >= MaxFields) {
                wide = stopped = true;
                return false;
            }
            endField();
            started = true;
            ++p;
        } else if (c == '\n' || c == '\r') {
            afterCr = c == '\r';
            ++p;
            if (!endRow())
                return false;
        } else if (c == '"' && text.size() == fieldStart) {
            quoted = true;
            started = true;
            ++p;
        } else {
            // A run of plain bytes; a quote inside a field is one of them.
            const char *run = p + 1;
            while (run < end && *run != ',' && *run != '\n' && *run != '\r')
                ++run;
            text.append(p, run - p);
            started = true;
            p = run;
        }
    }
    return true;
}

bool CsvStream::finish()
{
    if (stopped)
        return false;
    quoted = afterQuote = afterCr = false;
    // started covers rows that hold no bytes, such as a lone "," that gives two empty fields.
    if (started || !text.isEmpty() || !ends.isEmpty())
        return endRow();
    return true;
}
