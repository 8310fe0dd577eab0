// libFuzzer target: any bytes as a table to import. The first byte picks
// the column mapping and the header switch; the rest is the table. Every
// record written must read back in the simulator's reader as six fields,
// and nothing written may fall outside Big5-HKSCS.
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
