// libFuzzer target: any bytes as a route list (JSON), read and made into
// sign records with and without variants and title case. Nothing may
// crash, and every record must have a code and read back as the same six
// fields.
#include "data/routerecords.h"
#include "data/routesource.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QString error;
    const RouteSource source = readRouteList(
        QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), &error);
    for (const bool variants : {false, true}) {
        RouteImportOptions options;
        options.variants = variants;
        options.englishCase = variants ? EnglishCase::Title : EnglishCase::Keep;
        options.operators = {"ctb", "kmb", "nlb", "lrtfeeder", "gmb"};
        for (const Lv3Record &record : routeRecords(source, options).records) {
            if (record.cells[CodeCell].isEmpty() || recordFromText(record.line.text) != record)
                std::abort();
        }
    }
    return 0;
}
