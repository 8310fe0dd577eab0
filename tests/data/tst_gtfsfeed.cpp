// GTFS feeds read into route directions: bounds from the trip_id's second
// part or from direction_id and trip_headsign, circular routes' markers
// taken off, joint agencies, a Chinese and an English feed joined in either
// order, the feed's date, and bad feeds refused with a reason.
#include "data/gtfsfeed.h"
#include "data/routefile.h"
#include "data/routerecords.h"

#include "../zipfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A single agency, KMB, shared by feed(), feedShapes and pairInEitherOrder.
const QByteArray Agencies = "agency_id,agency_name,agency_url,agency_timezone\n"
                            "KMB,Kowloon Motor Bus,https://example.org,Asia/Hong_Kong\n";

// Route lines ("id,agency,number,long name") and trip ids, as a feed.
QList<QPair<QString, QByteArray>> feed(const QByteArray &routes, const QByteArray &trips)
{
    // Returns zip members as name and content pairs for writeZip. The routes header carries
    // route_type, and trips come whole, header included. feed_info supplies the start date that
    // oneFeed expects back as source.version.
    return {
        {"agency.txt", Agencies},
        {"routes.txt", "route_id,agency_id,route_short_name,route_long_name,route_type\n" + routes},
        {"trips.txt", trips},
        {"feed_info.txt", "feed_publisher_name,feed_publisher_url,feed_lang,feed_start_date\n"
                          "TD,https://example.org,en,20261101\n"}};
}

QStringList recordLines(const RouteSource &source)
{
    // Builds records with empty options and joins the first RecordFieldCount cells of each with
    // "|", so one record compares as one string.
    QStringList lines;
    for (const Lv3Record &record : routeRecords(source, {}).records)
        lines << QStringList(record.cells.begin(), record.cells.begin() + RecordFieldCount)
                     .join(u'|');
    return lines;
}

} // namespace

// dir lives as long as the test object, so every zip of every test lands in one temporary folder.
// Names such as bad.zip and path are rewritten as the cases go.
class tst_GtfsFeed : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private Q_SLOTS:
    void oneFeed_data()
    {
        QTest::addColumn<QByteArray>("routes");
        QTest::addColumn<QByteArray>("trips");
        QTest::addColumn<QStringList>("records");
        // The second part of each trip id is the bound. Three trips of bounds 1, 2 and 1 still
        // make one record, and bound 2's existence puts the long name's two ends, split at " - ",
        // on both sides.
        QTest::newRow("bounds from trip ids: bound 2 runs back")
            << QByteArray("1001,KMB,1,CHUK YUEN ESTATE - STAR FERRY,3\n")
            << QByteArray("route_id,service_id,trip_id\n"
                          "1001,1,1001-1-1-0600\n"
                          "1001,1,1001-2-1-0600\n"
                          "1001,1,1001-1-1-0620\n")
            << QStringList{"1|STAR FERRY|CHUK YUEN ESTATE|STAR FERRY|CHUK YUEN ESTATE|1"};
        // The "(CIRCULAR)" marker is stripped, leaving TAI O at both ends.
        QTest::newRow("circular marker taken off")
            << QByteArray("2002,KMB,11,TAI O - TAI O (CIRCULAR),3\n")
            << QByteArray("route_id,service_id,trip_id\n2002,1,2002-1-1-0600\n")
            << QStringList{"11|TAI O|TAI O|TAI O|TAI O|11"};
        // With no bound in the trip ids, direction_id 0 and 1 pick which headsign goes where.
        QTest::newRow("direction_id and headsign")
            << QByteArray("3003,KMB,5,ANYWHERE - SOMEWHERE,3\n")
            << QByteArray("route_id,service_id,trip_id,trip_headsign,direction_id\n"
                          "3003,1,t1,Harbour Front,0\n"
                          "3003,1,t2,Hill Top,1\n")
            << QStringList{"5|Harbour Front|Hill Top|Harbour Front|Hill Top|5"};
        // Only bound 1 runs here, so every destination field holds the far end of the long name.
        QTest::newRow("joint agency, one operator named")
            << QByteArray("4004,KMB+CTB,101,KWUN TONG - KENNEDY TOWN,3\n")
            << QByteArray("route_id,service_id,trip_id\n4004,1,4004-1-1-0600\n")
            << QStringList{"101|KENNEDY TOWN|KENNEDY TOWN|KENNEDY TOWN|KENNEDY TOWN|101"};
        // The route_type 4 route yields no record. Only the route_type 3 route comes out.
        QTest::newRow("ferries left out")
            << QByteArray("5005,FERRY,F1,CENTRAL - CHEUNG CHAU,4\n"
                          "5006,NLB,3M,MUI WO - TUNG CHUNG,3\n")
            << QByteArray("route_id,service_id,trip_id\n5006,1,5006-1-1-0600\n")
            << QStringList{"3M|TUNG CHUNG|TUNG CHUNG|TUNG CHUNG|TUNG CHUNG|3M"};
    }
    void oneFeed()
    {
        QFETCH(QByteArray, routes);
        QFETCH(QByteArray, trips);
        QFETCH(QStringList, records);
        const QString path = dir.filePath("feed.zip");
        QVERIFY(writeZip(path, feed(routes, trips)));
        QString error;
        const RouteSource source = readGtfsFeed(path, &error);
        // An empty error string means the read succeeded.
        QCOMPARE(error, QString());
        QCOMPARE(recordLines(source), records);
        QCOMPARE(source.version, QDate(2026, 11, 1));
        // A single feed fills both languages from its own names; pairInEitherOrder checks the
        // opposite case.
        QVERIFY(source.oneLanguage);
        // Complete: a note on a route of an operator not chosen (the ferry
        // has no trips) is not the chosen operators' loss.
        const RouteDocument document = routeDocument(source, {});
        QVERIFY2(document.complete, qPrintable(document.report.join(u'\n')));
        QVERIFY(document.report.contains("one feed: both languages filled from its own names"));
    }

    // Feeds shaped otherwise than the common case, read from their whole
    // routes.txt and trips.txt: what becomes records, and what the report
    // says of the routes guessed at or left out.
    void feedShapes_data()
    {
        QTest::addColumn<QByteArray>("routes");
        QTest::addColumn<QByteArray>("trips");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QString>("note"); // in the report; empty: a complete import
        // Trips of bounds 1 and 2 for route 1, reused by most rows.
        const QByteArray both("route_id,service_id,trip_id\n1,1,1-1-1-0600\n1,1,1-2-1-0600\n");
        QTest::newRow("no agency_id: the feed's one agency")
            << QByteArray("route_id,route_short_name,route_long_name\n1,1,A - B\n") << both
            << QStringList{"1|B|A|B|A|1"} << QString();
        // The byte-order mark and CR LF line ends must not leak into names, and the quoted comma
        // keeps "A, NORTH" as one field.
        QTest::newRow("byte-order mark, CR LF, quoted comma")
            << QByteArray("\xEF\xBB\xBFroute_id,agency_id,route_short_name,route_long_name\r\n"
                          "1,KMB,1,\"A, NORTH - B\"\r\n")
            << QByteArray("route_id,service_id,trip_id\r\n1,1,1-1-1-0600\r\n1,1,1-2-1-0600\r\n")
            << QStringList{"1|B|A, NORTH|B|A, NORTH|1"} << QString();
        QTest::newRow("byte-order mark before a quoted column name")
            << QByteArray("\xEF\xBB\xBF\"route_id\",\"agency_id\",route_short_name,"
                          "route_long_name\n1,KMB,1,A - B\n")
            << QByteArray("\xEF\xBB\xBF\"route_id\",service_id,trip_id\n1,1,1-1-1-0600\n"
                          "1,1,1-2-1-0600\n")
            << QStringList{"1|B|A|B|A|1"} << QString();
        // A long name without " - " has no second end, so the one name fills every field and the
        // report says so.
        QTest::newRow("no origin to run back to")
            << QByteArray(
                   "route_id,agency_id,route_short_name,route_long_name\n1,KMB,1,STAR FERRY\n")
            << both << QStringList{"1|STAR FERRY|STAR FERRY|STAR FERRY|STAR FERRY|1"}
            << "names no origin";
        // The repeated route still makes one record, but the report marks the import as not
        // complete.
        QTest::newRow("a route_id given twice")
            << QByteArray("route_id,agency_id,route_short_name,route_long_name\n"
                          "1,KMB,1,A - B\n1,KMB,1,A - B\n")
            << both << QStringList{"1|B|A|B|A|1"} << "route_id is given again";
        // Route 2 still gets a record, built from its long name's far end alone, with a note in
        // the report.
        QTest::newRow("a route without trips")
            << QByteArray("route_id,agency_id,route_short_name,route_long_name\n"
                          "1,KMB,1,A - B\n2,KMB,2,C - D\n")
            << both << QStringList{"1|B|A|B|A|1", "2|D|D|D|D|2"} << "route 2: no trips";
        // The trip of route 9, which routes.txt lacks, is passed over and leaves the import
        // complete.
        QTest::newRow("trips of unknown routes passed over")
            << QByteArray("route_id,agency_id,route_short_name,route_long_name\n1,KMB,1,A - B\n")
            << both + "9,1,9-1-1-0600\n"
            << QStringList{"1|B|A|B|A|1"} << QString();
        // An empty agency_id counts as the feed's one agency, the same as a missing column.
        QTest::newRow("an empty agency_id: the feed's one agency")
            << QByteArray("route_id,agency_id,route_short_name,route_long_name\n"
                          "1,KMB,1,A - B\n2,,2,C - D\n")
            << both + "2,1,2-1-1-0600\n"
            << QStringList{"1|B|A|B|A|1", "2|D|D|D|D|2"} << QString();
    }
    void feedShapes()
    {
        QFETCH(QByteArray, routes);
        QFETCH(QByteArray, trips);
        QFETCH(QStringList, records);
        QFETCH(QString, note);
        const QString path = dir.filePath("shape.zip");
        // These zips carry no feed_info.txt, unlike those built by feed().
        QVERIFY(writeZip(path,
                         {{"agency.txt", Agencies}, {"routes.txt", routes}, {"trips.txt", trips}}));
        QString error;
        const RouteSource source = readGtfsFeed(path, &error);
        QCOMPARE(error, QString());
        QCOMPARE(recordLines(source), records);
        const RouteDocument document = routeDocument(source, {});
        const QString report = document.report.join(u'\n');
        // An empty note means the document must be complete, and any note means it must not be.
        QCOMPARE(document.complete, note.isEmpty());
        if (!note.isEmpty())
            QVERIFY2(report.contains(note), qPrintable(report));
    }

    // UTF-8 read a chunk at a time: a character across two chunks is read
    // whole, and one cut off at the end of a table is not text.
    void textAcrossChunks()
    {
        const QByteArray routes("route_id,agency_id,route_short_name,route_long_name\n"
                                "1,KMB,1,A - B\n");
        QByteArray trips("route_id,service_id,trip_id,trip_headsign\n");
        const QByteArray last("1,1,1-1-1-0600,");
        // The headsign's first character starts one byte before 64 KiB.
        const QByteArray filler("9,1,9-1-1-0600,"); // and some x, and a line end
        // Adds filler lines, each for a trip of unknown route 9, while there is still room for one
        // more filler, a line end and last, with about 20 bytes to spare.
        while (trips.size() + filler.size() + 1 + last.size() < 65535 - 20)
            trips += filler + "x\n";
        // The final filler line is padded with x so that trips plus last make exactly 65535 bytes.
        // The headsign then starts at byte 65535, and its first character, three bytes in UTF-8,
        // crosses the 64 KiB mark.
        trips +=
            filler + QByteArray(65535 - last.size() - filler.size() - 1 - trips.size(), 'x') + "\n";
        QCOMPARE(trips.size() + last.size(), 65535);
        trips += last + QStringLiteral("甲乙").toUtf8() + "\n";
        const QString path = dir.filePath("chunks.zip");
        QVERIFY(writeZip(path, {{"routes.txt", routes}, {"trips.txt", trips}}));
        QString error;
        const RouteSource source = readGtfsFeed(path, &error);
        QCOMPARE(error, QString());
        // Route 9's trips are dropped, and the one trip of route 1 lends its headsign to every
        // destination field.
        QCOMPARE(recordLines(source), QStringList{"1|甲乙|甲乙|甲乙|甲乙|1"});

        // This trips.txt ends partway through a multi-byte sequence with no line end, which must
        // be reported instead of read as text.
        QVERIFY(writeZip(path, {{"routes.txt", routes},
                                {"trips.txt", "route_id,service_id,trip_id\n1,1,1-1-1-\xE7\x94"}}));
        readGtfsFeed(path, &error);
        QVERIFY2(error.contains("trips.txt is not UTF-8"), qPrintable(error));
    }

    // A feed zipped with its folder is read from it; a stray copy deeper
    // down never wins over the feed's own table.
    void membersFoundByFolder()
    {
        const QByteArray trips("route_id,service_id,trip_id\n1,1,1-1-1-0600\n");
        const QByteArray header("route_id,agency_id,route_short_name,route_long_name\n");
        const QString nested = dir.filePath("nested.zip");
        // The root routes.txt must be chosen over the copy under old/, or the record would carry
        // route number 9.
        QVERIFY(writeZip(nested, {{"old/routes.txt", header + "1,KMB,9,OLD - GONE\n"},
                                  {"old/trips.txt", trips},
                                  {"routes.txt", header + "1,KMB,1,A - B\n"},
                                  {"trips.txt", trips}}));
        const QString folder = dir.filePath("folder.zip");
        // Here the whole feed sits under gtfs/ and must be found there.
        QVERIFY(writeZip(folder, {{"gtfs/agency.txt", Agencies},
                                  {"gtfs/routes.txt", header + "1,KMB,1,A - B\n"},
                                  {"gtfs/trips.txt", trips}}));
        for (const QString &path : {nested, folder}) {
            QString error;
            const RouteSource source = readGtfsFeed(path, &error);
            QCOMPARE(error, QString());
            // Only bound 1 runs, so all four destination fields hold B.
            QCOMPARE(recordLines(source), QStringList{"1|B|B|B|B|1"});
        }
    }

    // A Chinese and an English feed, in either order, joined by route_id.
    void pairInEitherOrder()
    {
        const QString zh = dir.filePath("zh.zip"), en = dir.filePath("en.zip");
        const QByteArray trips("route_id,service_id,trip_id\n7,1,7-1-1-0600\n7,1,7-2-1-0600\n");
        // feed() gives both zips the same feed_info, so which feed is Chinese is not taken from
        // feed_lang here.
        QVERIFY(writeZip(zh, feed("7,KMB,1,竹園邨 - 尖沙咀碼頭,3\n", trips)));
        QVERIFY(writeZip(en, feed("7,KMB,1,CHUK YUEN ESTATE - STAR FERRY,3\n", trips)));
        for (const auto &[first, second] : {QPair(zh, en), QPair(en, zh)}) {
            QString error;
            const RouteSource source = readGtfsPair(first, second, &error);
            QCOMPARE(error, QString());
            QVERIFY(!source.oneLanguage);
            // Whichever order the files come in, the Chinese ends fill the first pair of fields
            // and the English ends the second.
            QCOMPARE(recordLines(source),
                     QStringList{"1|尖沙咀碼頭|竹園邨|STAR FERRY|CHUK YUEN ESTATE|1"});
        }
        // Feeds of other routes do not join.
        const QString other = dir.filePath("other.zip");
        // The other feed's only route is 99, so no route_id joins the Chinese feed's route 7.
        QVERIFY(writeZip(other, feed("99,KMB,2,CHEUNG SHA WAN - SO UK,3\n",
                                     "route_id,service_id,trip_id\n99,1,99-1-1-0600\n")));
        QString error;
        readGtfsPair(zh, other, &error);
        QVERIFY2(error.contains("do not match"), qPrintable(error));
        // The same English file given twice is refused as two English feeds.
        readGtfsPair(en, en, &error);
        QVERIFY2(error.contains("both feeds are in English"), qPrintable(error));
    }

    // The data set's source line names the feed's publisher, never an
    // agency of the feed; without a publisher it names the files read.
    void sourceLine_data()
    {
        // An empty zhInfo leaves feed_info.txt out, and enInfo "-" reads the Chinese zip alone.
        QTest::addColumn<QByteArray>("zhInfo"); // feed_info.txt; empty: none
        QTest::addColumn<QByteArray>("enInfo"); // "-": one feed, the Chinese one
        QTest::addColumn<QString>("line");
        const QByteArray td("feed_publisher_name,feed_lang\nTransport Department,zh\n");
        const QByteArray other("feed_publisher_name,feed_lang\nOpen Data Office,en\n");
        const QByteArray unnamed("feed_publisher_name,feed_lang\n,zh\n");
        QTest::newRow("publisher, agencies KMB and NLB")
            << td << QByteArray("-") << "Source: Transport Department";
        // A publisher quoted across a line break comes back with a space in place of the break.
        QTest::newRow("a publisher on more than one line")
            << QByteArray("feed_publisher_name\n\"Transport\nDepartment\"\n") << QByteArray("-")
            << "Source: Transport Department";
        QTest::newRow("no feed_info.txt: the file")
            << QByteArray() << QByteArray("-") << "Source: zh.zip";
        QTest::newRow("no publisher: the file") << unnamed << QByteArray("-") << "Source: zh.zip";
        QTest::newRow("pair: the Chinese feed's publisher")
            << td << other << "Source: Transport Department";
        QTest::newRow("pair: the English feed's publisher when the Chinese has none")
            << unnamed << other << "Source: Open Data Office";
        QTest::newRow("pair without a publisher: both files")
            << QByteArray() << QByteArray() << "Source: zh.zip, en.zip";
        // The expected line keeps only the printable parts, separated by single spaces.
        QTest::newRow("control characters in the publisher")
            << QByteArray("feed_publisher_name\nTransport\x1b[31m\x01"
                          "Department\x7f\n")
            << QByteArray("-") << "Source: Transport [31m Department";
        QTest::newRow("only control characters: the file")
            << QByteArray("feed_publisher_name\n\x01\x02\n") << QByteArray("-") << "Source: zh.zip";
        // 5000 characters are cut down to 200.
        QTest::newRow("a publisher too long for a header line: cut")
            << "feed_publisher_name\n" + QByteArray(5000, 'P') + '\n'
            << QByteArray("-") << "Source: " + QString(200, u'P');
    }
    void sourceLine()
    {
        QFETCH(QByteArray, zhInfo);
        QFETCH(QByteArray, enInfo);
        QFETCH(QString, line);
        // Both agencies are named, yet the expected line never names them.
        const QByteArray agencies = "agency_id,agency_name,agency_url,agency_timezone\n"
                                    "KMB,KMB,https://example.org,Asia/Hong_Kong\n"
                                    "NLB,NLB,https://example.org,Asia/Hong_Kong\n";
        const QByteArray trips("route_id,service_id,trip_id\n7,1,7-1-1-0600\n");
        const auto members = [&](const QByteArray &routes, const QByteArray &info) {
            QList<QPair<QString, QByteArray>> feed{
                {"agency.txt", agencies},
                {"routes.txt", "route_id,agency_id,route_short_name,route_long_name\n" + routes},
                {"trips.txt", trips}};
            // feed_info.txt is added only when there is content for it.
            if (!info.isEmpty())
                feed.append({"feed_info.txt", info});
            return feed;
        };
        const QString zh = dir.filePath("zh.zip"), en = dir.filePath("en.zip");
        QVERIFY(writeZip(zh, members("7,KMB,1,竹園邨 - 尖沙咀碼頭\n", zhInfo)));
        QString error;
        RouteSource source;
        if (enInfo == "-") {
            source = readGtfsFeed(zh, &error);
        } else {
            QVERIFY(writeZip(en, members("7,KMB,1,CHUK YUEN ESTATE - STAR FERRY\n", enInfo)));
            source = readGtfsPair(zh, en, &error);
        }
        QCOMPARE(error, QString());
        // The source line is the document's third header entry.
        QCOMPARE(routeDocument(source, {}).document.header[2].text, line);
    }

    // Bad feeds: a clear reason, nothing read.
    void badFeeds()
    {
        QString error;
        const QString none = dir.filePath("none.zip");
        // A zip with no routes.txt must yield no directions, and the error must name the table.
        QVERIFY(writeZip(none, {{"agency.txt", Agencies}}));
        QVERIFY(readGtfsFeed(none, &error).directions.isEmpty());
        QVERIFY2(error.contains("routes.txt"), qPrintable(error));

        // A member that decompresses past the cap, whatever the zip says.
        const QString bomb = dir.filePath("bomb.zip");
        // trips.txt holds 3 << 20 spaces, 3 MiB, while the read is capped at 1 << 20, 1 MiB, so
        // the check must count the bytes it actually decompresses.
        QVERIFY(writeZip(bomb, feed("1,KMB,1,A - B,3\n",
                                    "route_id,service_id,trip_id\n" + QByteArray(3 << 20, ' '))));
        error.clear();
        QVERIFY(readGtfsFeed(bomb, &error, 1 << 20).directions.isEmpty());
        QVERIFY2(error.contains("more than 1 MiB"), qPrintable(error));

        const QString text = dir.filePath("text.zip");
        QFile plain(text);
        // A plain text file under a .zip name must be refused as not a zip.
        QVERIFY(plain.open(QIODevice::WriteOnly) && plain.write("route_id\n1\n") > 0);
        plain.close();
        error.clear();
        readGtfsFeed(text, &error);
        QVERIFY2(error.contains("not a zip"), qPrintable(error));

        // A zip cut short.
        const QString whole = dir.filePath("whole.zip"), cut = dir.filePath("cut.zip");
        QVERIFY(writeZip(whole, feed("1,KMB,1,A - B,3\n", "route_id,service_id,trip_id\n")));
        QFile in(whole), out(cut);
        QVERIFY(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        // Keeps only the first half of a valid zip's bytes.
        out.write(in.read(in.size() / 2));
        out.close();
        error.clear();
        QVERIFY(readGtfsFeed(cut, &error).directions.isEmpty());
        QVERIFY2(!error.isEmpty(), "a truncated zip is refused");

        error.clear();
        // A path that does not exist must still set an error.
        readGtfsFeed(dir.filePath("missing.zip"), &error);
        QVERIFY(!error.isEmpty());

        // Tables that cannot tell the routes or their directions.
        const QByteArray routes("route_id,agency_id,route_short_name,route_long_name\n"
                                "1,KMB,1,A - B\n");
        const QByteArray trips("route_id,service_id,trip_id\n1,1,1-1-1-0600\n");
        // Each case pairs a zip's members with a fragment its error must contain; every case is
        // written to the same bad.zip.
        const QList<std::pair<QList<QPair<QString, QByteArray>>, QString>> bad = {
            {{{"routes.txt", routes}}, "no trips.txt"},
            {{{"routes.txt", routes}, {"trips.txt", "route_id,trip_id\n1,1-\xE9-1\n"}},
             "trips.txt is not UTF-8"},
            {{{"routes.txt",
               "route_id,agency_id,route_short_name,route_long_name\n1,KMB,1,A\xFF\n"},
              {"trips.txt", trips}},
             "routes.txt is not UTF-8"},
            // An encoded surrogate and an overlong "/" are not UTF-8 either.
            {{{"routes.txt",
               "route_id,agency_id,route_short_name,route_long_name\n1,KMB,1,A\xED\xA0\x80\n"},
              {"trips.txt", trips}},
             "routes.txt is not UTF-8"},
            {{{"routes.txt", routes}, {"trips.txt", "route_id,trip_id\n1,1-1\xC0\xAF-1\n"}},
             "trips.txt is not UTF-8"},
            {{{"routes.txt", routes}, {"trips.txt", "service_id,trip_id\n1,1-1-1-0600\n"}},
             "trips.txt has no route_id"},
            {{{"routes.txt", "route_id,agency_id\n"}, {"trips.txt", trips}}, "no routes in"},
            {{{"routes.txt", "id,route_short_name,route_long_name\nA,1,X - Y\n"},
              {"trips.txt", trips}},
             "routes.txt has no route_id"},
        };
        for (const auto &[members, message] : bad) {
            const QString path = dir.filePath("bad.zip");
            QVERIFY(writeZip(path, members));
            error.clear();
            // Every case must yield no directions, besides its error message.
            QVERIFY2(readGtfsFeed(path, &error).directions.isEmpty(), qPrintable(message));
            QVERIFY2(error.contains(message), qPrintable(error));
        }
    }
};

// QTEST_GUILESS_MAIN creates a core application without a GUI.
QTEST_GUILESS_MAIN(tst_GtfsFeed)
#include "tst_gtfsfeed.moc"
