// Time and peak memory to read public route data and make it sign records:
// a generated route list of 3,500 entries (about the size of the real
// routeFareList.json, each with its stops, fares and frequencies, and the
// list of stops beside them) and a generated GTFS pair of 2,500 routes
// (Chinese and English), read from files as editor --import reads them,
// short of writing the data set.
//
//   bench_import [repeats]   (default 3)
#include "bench/peakmemory.h"
#include "data/routefile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Chosen by route number modulo six, so neighbouring routes get different operators.
const char *const Operators[] = {"kmb", "ctb", "nlb", "gmb", "lrtfeeder", "sunferry"};

// Cycles through eight base names and appends the number, so names repeat their base every eight
// numbers yet stay distinct; for example, 10 in English gives "SHA TIN STOP 10".
QString place(int n, bool chinese)
{
    static const QStringList zh = {"中環",   "旺角", "沙田", "屯門",
                                   "將軍澳", "荃灣", "觀塘", "大埔"};
    static const QStringList en = {"CENTRAL",       "MONG KOK",  "SHA TIN",   "TUEN MUN",
                                   "TSEUNG KWAN O", "TSUEN WAN", "KWUN TONG", "TAI PO"};
    return (chinese ? zh : en)[n % 8] +
           (chinese ? QStringLiteral("第%1站") : QStringLiteral(" STOP %1")).arg(n);
}

constexpr int StopCount = 9000;
constexpr int StopsPerRoute = 30;

// The multiplier is odd, so multiplication modulo 2^64 maps distinct numbers to distinct ids; the
// product is written as 16 zero-padded hex digits, and 0 gives sixteen zeros.
QString stopId(int n)
{
    return QStringLiteral("%1").arg(quint64(n) * 0x9E3779B97F4A7C15ull, 16, 16, QLatin1Char('0'));
}

// Each index is taken modulo StopCount, so every id a route names is in the stop list; route 1
// starts at stops 7, 20, 33.
QJsonArray stopIds(int route)
{
    QJsonArray ids;
    for (int s = 0; s < StopsPerRoute; ++s)
        ids.append(stopId((route * 7 + s * 13) % StopCount));
    return ids;
}

// One fare per stop gap, hence one fewer than the stops; values run from 4.5 to 19.7 in steps of
// 0.8, with route 0, stop 0 giving "4.5".
QJsonArray fares(int route)
{
    QJsonArray list;
    for (int s = 0; s < StopsPerRoute - 1; ++s)
        list.append(QString::number(4.5 + (route + s) % 20 * 0.8, 'f', 1));
    return list;
}

// Entries come in pairs per route: even indices run outbound, odd ones inbound with origin and
// destination swapped. Keys include the entry index, so none collide. Route numbers wrap at 900,
// and routes from 900 on get an X, so 3,500 entries (routes 0 to 1749) give "1" and "1X" but no
// duplicate route number. Every seventh route has service type 2.
QByteArray routeList(int entries)
{
    QJsonObject list;
    for (int i = 0; i < entries; ++i) {
        const int route = i / 2;
        const bool back = i % 2;
        const QString op = QLatin1String(Operators[route % 6]);
        const QJsonObject orig{{"zh", place(route, true)}, {"en", place(route, false)}};
        const QJsonObject dest{{"zh", place(route + 1, true)}, {"en", place(route + 1, false)}};
        list.insert(
            QStringLiteral("%1+1+%2").arg(route).arg(i),
            QJsonObject{
                {"route", QString::number(route % 900 + 1) +
                              (route >= 900 ? QStringLiteral("X") : QString())},
                {"co", QJsonArray{op}},
                {"bound", QJsonObject{{op, back ? "I" : "O"}}},
                {"serviceType", route % 7 == 0 ? "2" : "1"},
                {"orig", back ? dest : orig},
                {"dest", back ? orig : dest},
                {"stops", QJsonObject{{op, stopIds(route)}}},
                {"fares", fares(route)},
                {"freq", QJsonObject{{"31", QJsonObject{{"0600", QJsonArray{"2300", "600"}}}},
                                     {"287", QJsonObject{{"0630", QJsonValue()}}}}},
                {"gtfsId", QString::number(route + 1000)},
                {"seq", 1}});
    }
    // The stops the routes name, as the real file lists them.
    QJsonObject stops;
    for (int n = 0; n < StopCount; ++n) {
        stops.insert(
            stopId(n),
            QJsonObject{
                {"location", QJsonObject{{"lat", 22.3 + n * 1e-5}, {"lng", 114.1 + n * 1e-5}}},
                {"name", QJsonObject{{"en", place(n, false)}, {"zh", place(n, true)}}}});
    }
    // Compact output keeps the file size near that of the real file rather than adding
    // indentation.
    return QJsonDocument(QJsonObject{{"routeList", list}, {"stopList", stops}})
        .toJson(QJsonDocument::Compact);
}

// Writes a zip of CSV members; each route gets 40 trips whose ids alternate between directions 1
// and 2, and route short numbers wrap at 1200.
bool writeFeed(const QString &path, int routes, bool chinese)
{
    QByteArray routeText = "route_id,agency_id,route_short_name,route_long_name,route_type\n";
    QByteArray tripText = "route_id,service_id,trip_id\n";
    static const char *const Agencies[] = {"KMB", "CTB", "NLB", "KMB+CTB", "LWB", "GMB"};
    for (int r = 0; r < routes; ++r) {
        routeText += QStringLiteral("%1,%2,%3,\"%4 - %5\",3\n")
                         .arg(r + 1000)
                         .arg(QLatin1String(Agencies[r % 6]))
                         .arg(r % 1200 + 1)
                         .arg(place(r, chinese), place(r + 3, chinese))
                         .toUtf8();
        for (int trip = 0; trip < 40; ++trip)
            tripText += QStringLiteral("%1,1,%1-%2-1-%3\n")
                            .arg(r + 1000)
                            .arg(trip % 2 + 1)
                            .arg(trip)
                            .toUtf8();
    }
    int code = 0;
    // Create and truncate, so a file left at the path is replaced.
    zip_t *archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    const QByteArray agency = "agency_id,agency_name,agency_url,agency_timezone\nKMB,Bus,https://"
                              "example.org,Asia/Hong_Kong\n";
    // If the reader unpacked it, the 8 MiB would show in the time and peak memory.
    const QByteArray stops(8 << 20, 'x'); // a large member that must not be read
    const std::pair<const char *, const QByteArray *> members[] = {{"agency.txt", &agency},
                                                                   {"routes.txt", &routeText},
                                                                   {"trips.txt", &tripText},
                                                                   {"stop_times.txt", &stops}};
    for (const auto &[name, bytes] : members) {
        // libzip does not free these buffers and reads them when the archive is closed, so the
        // byte arrays must live until zip_close below.
        zip_source_t *source =
            zip_source_buffer(archive, bytes->constData(), zip_uint64_t(bytes->size()), 0);
        if (!source || zip_file_add(archive, name, source, 0) < 0)
            return false;
    }
    return zip_close(archive) == 0;
}

// A small zip whose trips.txt unpacks to 200 MB of trips of one route:
// reading it must take memory after the routes, not after the trips.
bool writeBomb(const QString &path)
{
    const QByteArray routes("route_id,agency_id,route_short_name,route_long_name\n"
                            "1,KMB,1,A - B\n");
    QByteArray trips("route_id,service_id,trip_id\n");
    // 200 << 20 is 209,715,200 bytes; reserving them up front keeps the loop from reallocating.
    trips.reserve(200 << 20);
    // Each line is 15 bytes and all are alike, so the member compresses to a small file.
    while (trips.size() < (200 << 20))
        trips += "1,1,1-1-1-0600\n";
    int code = 0;
    zip_t *archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (const auto &[name, bytes] : {std::pair{"routes.txt", &routes}, {"trips.txt", &trips}}) {
        zip_source_t *source =
            zip_source_buffer(archive, bytes->constData(), zip_uint64_t(bytes->size()), 0);
        if (!source || zip_file_add(archive, name, source, 0) < 0)
            return false;
    }
    return zip_close(archive) == 0;
}

// Peak memory is reset once, before all repeats, so the peak printed covers every repeat; the
// record count is that of the last one. With an even count the median taken is the upper middle.
template<typename F> void time(const char *name, int repeats, F &&run)
{
    std::vector<double> ms;
    resetPeakMemory();
    qsizetype records = 0;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        records = run();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-40s median %7.1f ms (best %.1f), %lld records, peak %.1f MB\n", name,
                ms[ms.size() / 2], ms.front(), qlonglong(records), peakMemoryMB());
}

// The data set editor --import would write, as the number of its records.
qsizetype imported(const QStringList &paths)
{
    // Failure is judged by the error text rather than the return value; on failure the count is
    // -1, which is printed as the record count while the remaining cases still run.
    QString error;
    const RouteSource source = readRouteSource(paths, &error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return -1;
    }
    // Empty options, so each source is turned into records with the defaults.
    return routeDocument(source, {}).document.records.size();
}

} // namespace

int main(int argc, char **argv)
{
    // Anything that is not a positive number becomes one repeat.
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString zh = dir.filePath("zh.zip"), en = dir.filePath("en.zip");
    const QString json = dir.filePath("routeFareList.json");
    QFile list(json);
    // The flush puts the bytes on disk before the file is read by path; if the list cannot be
    // written, the feeds are not written either.
    if (!list.open(QIODevice::WriteOnly) || list.write(routeList(3500)) < 0 || !list.flush() ||
        !writeFeed(zh, 2500, true) || !writeFeed(en, 2500, false)) {
        std::fprintf(stderr, "cannot write the sources\n");
        return 1;
    }
    std::printf("route list %.1f MB; feeds %.1f and %.1f MB\n", QFile(json).size() / 1e6,
                QFile(zh).size() / 1e6, QFile(en).size() / 1e6);
    time("route list, 3,500 entries", repeats, [&] { return imported({json}); });
    time("GTFS pair, 2,500 routes", repeats, [&] { return imported({zh, en}); });
    const QString bomb = dir.filePath("bomb.zip");
    if (!writeBomb(bomb)) {
        std::fprintf(stderr, "cannot write the zip bomb\n");
        return 1;
    }
    std::printf("zip bomb %.1f MB, trips.txt 200 MB unpacked\n", QFile(bomb).size() / 1e6);
    // Run once only, as writing and unpacking the large member is slow.
    time("GTFS feed, 200 MB of trips", 1, [&] { return imported({bomb}); });
    return 0;
}
