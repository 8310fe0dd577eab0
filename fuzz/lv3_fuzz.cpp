// libFuzzer target: any bytes as an LV3 file. The reader must never crash,
// hang or leak, and what it returns must hold together; the destination
// code grammar then runs over every text it found.
#include "data/destcodes.h"
#include "data/lv3reader.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Each broken rule calls std::abort, which libFuzzer records as a crash whether or not NDEBUG is
// set.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Runs every destination code function on one text and checks that none of their results grows
// beyond the text.
void exerciseGrammar(const QString &text)
{
    for (const destcodes::LayoutStep &step : destcodes::layoutSteps(text))
        check(step.upperText.size() <= text.size());
    qsizetype pageChars = 0;
    // Each page counts one character more, so the pages plus one character for each must fit
    // within the text.
    for (const QString &page : destcodes::splitPages(text))
        pageChars += page.size() + 1;
    check(pageChars <= text.size());
    check(destcodes::logoCode(text).text.size() <= text.size());
    check(destcodes::pageLogo(text).text.size() <= text.size());
    // Even an empty text pads out to at least 5 characters.
    check(destcodes::paddedCode(text).size() >= 5);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    int progressCalls = 0;
    const Lv3Contents read = readLv3Bytes(bytes, [&](qint64 scanned, qint64 total) {
        ++progressCalls;
        // Any progress report must give the whole input size as its total.
        check(scanned >= 0 && total == qint64(size));
    });
    check(read.fileBytes == qint64(size));
    check(read.invalidChars >= 0);
    check(read.shortRecords.size() <= MaxShortRecords);
    check(read.shortRecordCount >= read.shortRecords.size());
    check(read.routes.size() <= MaxRecords);
    // Without a header, no routes may be read.
    if (!read.header)
        check(read.routes.isEmpty());
    for (qsizetype i = 0; i < read.routes.size(); ++i) {
        for (int c = 0; c < RouteColumnCount; ++c) {
            const QStringView field = read.routes.field(i, RouteColumn(c));
            check(field.size() <= qsizetype(size));
            exerciseGrammar(field.toString());
        }
        // Looking up a row's own code must find that row or an earlier one with the same code,
        // never a later row.
        check(read.routes.indexOfCode(read.routes.field(i, RouteColumn::Code)) <= i);
    }
    // The whole input is also decoded as text on its own, whatever the reader made of it.
    exerciseGrammar(decodeLv3Text(bytes));
    return 0;
}
