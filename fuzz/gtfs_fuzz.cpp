// libFuzzer target: any bytes as a GTFS feed (a zip), written to a
// temporary file and read, alone and as a pair with itself. Nothing may
// crash, hang or read past the cap on a member's size.
#include "data/gtfsfeed.h"
#include "data/routefile.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QTemporaryFile file;
    if (!file.open())
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    QString error;
    const RouteSource one = readGtfsFeed(file.fileName(), &error, qint64(1) << 20);
    routeDocument(one, {});
    readGtfsPair(file.fileName(), file.fileName(), &error, qint64(1) << 20);
    return 0;
}
