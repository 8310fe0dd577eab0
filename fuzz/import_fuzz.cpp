// libFuzzer target: any bytes as a table to import. The first byte picks
// the column mapping and the header switch; the rest is the table. Every
// record written must read back in the simulator's reader as six fields,
// and nothing written may fall outside Big5-HKSCS. The same bytes read as
// streamed comma-separated rows, in chunks the first byte sizes, give the
// rows of the whole text.
#include "data/csvstream.h"
#include "data/lv3reader.h"
#include "data/tableimport.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

const char *const Mappings[] = {
    "code,cx,cy,ex,ey,route", "code+route,cx,ex", "skip,code,skip,cx+cy,ex+ey,route",
    "code+cx,route+ey",       "cx,code",          "code,skip,skip,skip,skip,skip,skip,route",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t pick = data[0];
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const std::optional<QString> text = decodeTableText(bytes);
    if (!text)
        return 0;
    const QList<TableRow> rows = parseTable(*text);
    for (qsizetype i = 1; i < rows.size(); ++i)
        check(rows[i].line > rows[i - 1].line);

    // Streamed, in chunks of 1 to 64 bytes, the comma-separated rows are the
    // same as those of the whole text.
    // Compared as bytes: decoding a field on its own would drop a
    // byte-order mark that starts it.
    QList<QByteArray> whole, streamed;
    for (const TableRow &row : parseDelimited(*text, u','))
        whole << row.fields.join(u'\x1F').toUtf8();
    CsvStream csv([&](const CsvStream::Row &row) {
        QByteArray fields;
        for (qsizetype i = 0; i < row.size(); ++i)
            fields += (i > 0 ? "\x1F" : "") + row[i].toByteArray();
        streamed << fields;
        return true;
    });
    // The text as decoded (its byte-order marks taken off as decoding
    // takes them), so that both parsers read the same characters.
    const QByteArray encoded = text->toUtf8();
    QByteArrayView rest = encoded;
    const qsizetype chunk = pick % 64 + 1;
    bool fed = true;
    while (fed && !rest.isEmpty()) {
        const qsizetype take = qMin(chunk, rest.size());
        fed = csv.feed(rest.first(take));
        rest = rest.sliced(take);
    }
    // Only a row too wide to hold stops the stream here.
    check(fed || csv.tooWide());
    if (fed) {
        check(csv.finish());
        check(streamed == whole);
    }

    ImportOptions options;
    QString error;
    const auto columns = parseColumnList(
        QString::fromLatin1(Mappings[pick % (sizeof Mappings / sizeof *Mappings)]), &error);
    check(columns.has_value());
    options.columns = *columns;
    options.header = (pick & 0x80) != 0;
    options.title = text->left(20);
    const ImportResult result = importTable(rows, options);
    check(result.rows == result.document.records.size());
    check(result.rows + result.problems.size() <= rows.size() + 1);
    check(unencodableCharacters(result.document).isEmpty());

    const Lv3Contents read = readLv3Bytes(serializeLv3Document(result.document));
    check(!read.error);
    check(read.invalidChars == 0);
    check(read.shortRecordCount == 0);
    check(read.routes.size() == result.rows);
    return 0;
}
