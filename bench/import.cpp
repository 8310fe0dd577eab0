// Time and peak memory to read public route data and make it sign records:
// a generated route list of 3,500 entries (about the size of the real
// routeFareList.json) and a generated GTFS pair of 2,500 routes (Chinese
// and English), as editor --import does it, short of writing the file.
//
//   bench_import [repeats]   (default 3)
#include "bench/peakmemory.h"
#include "data/gtfsfeed.h"
#include "data/routerecords.h"
#include "data/routesource.h"
#include "data/tableimport.h"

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

const char *const Operators[] = {"kmb", "ctb", "nlb", "gmb", "lrtfeeder", "sunferry"};

QString place(int n, bool chinese)
{
    static const QStringList zh = {"中環",   "旺角", "沙田", "屯門",
                                   "將軍澳", "荃灣", "觀塘", "大埔"};
    static const QStringList en = {"CENTRAL",       "MONG KOK",  "SHA TIN",   "TUEN MUN",
                                   "TSEUNG KWAN O", "TSUEN WAN", "KWUN TONG", "TAI PO"};
    return (chinese ? zh : en)[n % 8] +
           (chinese ? QStringLiteral("第%1站") : QStringLiteral(" STOP %1")).arg(n);
}

QByteArray routeList(int entries)
{
    QJsonObject list;
    for (int i = 0; i < entries; ++i) {
        const int route = i / 2;
        const bool back = i % 2;
        const QString op = QLatin1String(Operators[route % 6]);
        const QJsonObject orig{{"zh", place(route, true)}, {"en", place(route, false)}};
        const QJsonObject dest{{"zh", place(route + 1, true)}, {"en", place(route + 1, false)}};
        list.insert(QStringLiteral("%1+1+%2").arg(route).arg(i),
                    QJsonObject{{"route", QString::number(route % 900 + 1) +
                                              (route >= 900 ? QStringLiteral("X") : QString())},
                                {"co", QJsonArray{op}},
                                {"bound", QJsonObject{{op, back ? "I" : "O"}}},
                                {"serviceType", route % 7 == 0 ? "2" : "1"},
                                {"orig", back ? dest : orig},
                                {"dest", back ? orig : dest},
                                {"stops", QJsonObject{{op, QJsonArray{"A1", "B2", "C3"}}}},
                                {"fares", QJsonArray{"4.5", "6.1"}}});
    }
    return QJsonDocument(QJsonObject{{"routeList", list}}).toJson(QJsonDocument::Compact);
}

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
    zip_t *archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    const QByteArray agency = "agency_id,agency_name,agency_url,agency_timezone\nKMB,Bus,https://"
                              "example.org,Asia/Hong_Kong\n";
    const QByteArray stops(8 << 20, 'x'); // a large member that must not be read
    const std::pair<const char *, const QByteArray *> members[] = {{"agency.txt", &agency},
                                                                   {"routes.txt", &routeText},
                                                                   {"trips.txt", &tripText},
                                                                   {"stop_times.txt", &stops}};
    for (const auto &[name, bytes] : members) {
        zip_source_t *source =
            zip_source_buffer(archive, bytes->constData(), zip_uint64_t(bytes->size()), 0);
        if (!source || zip_file_add(archive, name, source, 0) < 0)
            return false;
    }
    return zip_close(archive) == 0;
}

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

qsizetype toRecords(const RouteSource &source)
{
    const RouteImport routes = routeRecords(source, {});
    ImportOptions table;
    table.columns = *parseColumnList(QStringLiteral("code,cx,cy,ex,ey,route"), nullptr);
    table.header = false;
    return importTable(routes.rows, table).rows;
}

} // namespace

int main(int argc, char **argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QByteArray json = routeList(3500);
    const QString zh = dir.filePath("zh.zip"), en = dir.filePath("en.zip");
    if (!writeFeed(zh, 2500, true) || !writeFeed(en, 2500, false)) {
        std::fprintf(stderr, "cannot write the feeds\n");
        return 1;
    }
    std::printf("route list %.1f MB; feeds %.1f and %.1f MB\n", json.size() / 1e6,
                QFile(zh).size() / 1e6, QFile(en).size() / 1e6);
    time("route list, 3,500 entries", repeats, [&] {
        QString error;
        return toRecords(readRouteList(json, &error));
    });
    time("GTFS pair, 2,500 routes", repeats, [&] {
        QString error;
        return toRecords(readGtfsPair(zh, en, &error));
    });
    return 0;
}
