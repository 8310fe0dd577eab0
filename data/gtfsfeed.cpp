#include "data/gtfsfeed.h"

#include "data/csvstream.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <zip.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

struct ZipCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct MemberCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// The most routes a feed may hold: the real ones have a few thousand.
constexpr qsizetype MaxFeedRoutes = 100000;

// Where each column of a table is, from its header row.
struct Columns
{
    QHash<QString, qsizetype> at;

    explicit Columns(const CsvStream::Row &header)
    {
        for (qsizetype c = 0; c < header.size(); ++c)
            at.insert(QString::fromUtf8(header[c]).trimmed(), c);
    }
    qsizetype index(const char *name) const { return at.value(QLatin1String(name), -1); }
};

QByteArrayView bytesAt(const CsvStream::Row &row, qsizetype column)
{
    return column >= 0 && column < row.size() ? row[column].trimmed() : QByteArrayView();
}

QString textAt(const CsvStream::Row &row, qsizetype column)
{
    return QString::fromUtf8(bytesAt(row, column));
}

// Whether bytes taken a chunk at a time are UTF-8 text: a sequence a chunk
// cuts off is checked with the next, and one left at the end is not text.
class Utf8Check
{
public:
    bool take(QByteArrayView bytes)
    {
        QByteArray whole = carry;
        whole.append(bytes);
        const qsizetype tail = cutOff(whole);
        carry = whole.right(tail);
        whole.chop(tail);
        return whole.isValidUtf8();
    }
    bool finish() const { return carry.isEmpty(); }

private:
    // How many bytes at the end start a sequence that goes on past them.
    static qsizetype cutOff(QByteArrayView bytes)
    {
        for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
            const auto c = uchar(bytes[bytes.size() - back]);
            if ((c & 0xC0) == 0x80)
                continue; // a continuation byte: its lead is further back
            const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            return length > back ? back : 0;
        }
        return 0;
    }

    QByteArray carry;
};

// The feed's members, found in the zip's top folder or, when the feed was
// zipped with its folder, in the folder that holds routes.txt.
class Members
{
public:
    Members(zip_t *archive, qint64 cap) : archive(archive), cap(cap)
    {
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        qsizetype depth = -1;
        for (zip_int64_t i = 0; i < count; ++i) {
            const char *raw = zip_get_name(archive, zip_uint64_t(i), 0);
            if (!raw)
                continue;
            const QString name = QString::fromUtf8(raw);
            const qsizetype slash = name.lastIndexOf(u'/');
            if (name.mid(slash + 1).compare(u"routes.txt", Qt::CaseInsensitive) != 0)
                continue;
            const qsizetype level = name.count(u'/');
            if (depth < 0 || level < depth) {
                depth = level;
                folder = name.left(slash + 1);
            }
        }
    }

    bool has(const char *name) const { return index(name) >= 0; }

    // Reads a member's rows, the header first, a chunk at a time: the cap
    // counts the bytes read, not the size the zip states. False, with why,
    // when it cannot be read, holds too much or is not UTF-8 text.
    bool rows(const char *name, const std::function<bool(const CsvStream::Row &)> &onRow,
              QString *error) const
    {
        const zip_int64_t at = index(name);
        if (at < 0)
            return true;
        std::unique_ptr<zip_file_t, MemberCloser> file(
            zip_fopen_index(archive, zip_uint64_t(at), 0));
        if (!file) {
            *error = QStringLiteral("%1 cannot be read: %2")
                         .arg(QLatin1String(name), QString::fromUtf8(zip_strerror(archive)));
            return false;
        }
        CsvStream csv(onRow);
        Utf8Check utf8;
        char buffer[1 << 16];
        qint64 total = 0;
        for (;;) {
            const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
            if (got < 0) {
                *error =
                    QStringLiteral("%1 cannot be read: %2")
                        .arg(QLatin1String(name), QString::fromUtf8(zip_file_strerror(file.get())));
                return false;
            }
            if (got == 0)
                break;
            total += got;
            if (total > cap) {
                *error = QStringLiteral("%1 would decompress to more than %2 MiB: not a feed to "
                                        "import")
                             .arg(QLatin1String(name))
                             .arg(cap >> 20);
                return false;
            }
            QByteArrayView bytes(buffer, qsizetype(got));
            if (!utf8.take(bytes)) {
                *error = QStringLiteral("%1 is not UTF-8 text").arg(QLatin1String(name));
                return false;
            }
            // A byte-order mark goes before the parsing, so that a quoted
            // first column name is still quoted.
            if (total == got && bytes.startsWith("\xEF\xBB\xBF"))
                bytes = bytes.sliced(3);
            if (!csv.feed(bytes))
                break;
        }
        if (csv.tooWide()) {
            *error = QStringLiteral("%1 has a row of more than %2 fields: not a feed to import")
                         .arg(QLatin1String(name))
                         .arg(CsvStream::MaxFields);
            return false;
        }
        if (csv.stoppedEarly())
            return true;
        if (!utf8.finish()) {
            *error = QStringLiteral("%1 is not UTF-8 text").arg(QLatin1String(name));
            return false;
        }
        csv.finish();
        return true;
    }

private:
    zip_int64_t index(const char *name) const
    {
        return zip_name_locate(archive, (folder + QLatin1String(name)).toUtf8().constData(),
                               ZIP_FL_NOCASE);
    }

    zip_t *archive;
    qint64 cap;
    QString folder; // "" or "name/"
};

// A small member: its columns and no more than limit rows after the header.
struct SmallTable
{
    std::optional<Columns> columns;
    QList<QStringList> rows;

    QString value(const char *name, qsizetype row = 0) const
    {
        const qsizetype column = columns ? columns->index(name) : -1;
        return column >= 0 && row < rows.size() ? rows[row].value(column) : QString();
    }
};
bool readSmallTable(const Members &members, const char *name, qsizetype limit, SmallTable *table,
                    QString *error)
{
    return members.rows(
        name,
        [&](const CsvStream::Row &row) {
            if (!table->columns) {
                table->columns.emplace(row);
                return true;
            }
            QStringList fields;
            for (qsizetype c = 0; c < row.size(); ++c)
                fields << textAt(row, c);
            table->rows.append(fields);
            return table->rows.size() < limit;
        },
        error);
}

QStringList operatorsOf(const QString &agency)
{
    QStringList operators;
    for (const QString &part : agency.split(u'+', Qt::SkipEmptyParts)) {
        const QString name = part.trimmed().toUpper();
        QString op;
        if (name == u"KMB" || name == u"LWB")
            op = QStringLiteral("kmb");
        else if (name == u"CTB" || name == u"NWFB")
            op = QStringLiteral("ctb");
        else if (name == u"NLB")
            op = QStringLiteral("nlb");
        else if (name == u"LRTFEEDER")
            op = QStringLiteral("lrtfeeder");
        else if (name == u"GMB")
            op = QStringLiteral("gmb");
        else
            op = part.trimmed().toLower();
        if (!operators.contains(op))
            operators << op;
    }
    return operators;
}

bool hasChinese(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x2E80)
            return true;
    }
    return false;
}

// A long name's two ends, and whether it is a circular route's.
struct Ends
{
    QString origin, destination;
    bool circular = false;
};

Ends endsOf(QString longName)
{
    Ends ends;
    longName = longName.trimmed();
    for (const QString &marker :
         {QStringLiteral("(CIRCULAR)"), QStringLiteral("(循環線)"), QStringLiteral("（循環線）")}) {
        if (longName.endsWith(marker, Qt::CaseInsensitive)) {
            ends.circular = true;
            longName.chop(marker.size());
            longName = longName.trimmed();
        }
    }
    const qsizetype dash = longName.indexOf(QStringLiteral(" - "));
    if (dash < 0) {
        ends.destination = longName;
        return ends;
    }
    ends.origin = longName.left(dash).trimmed();
    ends.destination = longName.mid(dash + 3).trimmed();
    if (ends.circular && ends.destination.isEmpty())
        ends.destination = ends.origin;
    return ends;
}

struct Feed
{
    RouteSource source;
    QString publisher; // feed_info.txt's feed_publisher_name; may be empty
    bool chinese = false;
};

// The feed's zip, opened once its file is known to be one.
std::unique_ptr<zip_t, ZipCloser> openZip(const QString &path, QString *error)
{
    // A FIFO or a device would block the open, or never end.
    const QFileInfo entry(path);
    if (!entry.isFile()) {
        *error = entry.exists() ? QStringLiteral("cannot read: not a regular file")
                                : QStringLiteral("cannot read: no such file");
        return nullptr;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return nullptr;
    }
    if (file.size() > MaxSourceBytes) {
        *error = QStringLiteral("larger than %1 MiB").arg(MaxSourceBytes >> 20);
        return nullptr;
    }
    if (!looksLikeZip(file.peek(4))) {
        *error = QStringLiteral("not a zip file");
        return nullptr;
    }
    file.close();
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code));
    if (!archive) {
        zip_error_t why;
        zip_error_init_with_code(&why, code);
        *error = QStringLiteral("not a readable zip file: %1")
                     .arg(QString::fromUtf8(zip_error_strerror(&why)));
        zip_error_fini(&why);
    }
    return archive;
}

// What agency.txt and feed_info.txt say of the feed as a whole.
struct FeedHead
{
    QString publisher;
    QDate version;
    QString onlyAgency; // a feed of one agency may leave agency_id out of routes.txt
};

// The publisher as the data set's source line can hold it: one line of
// printable text, cut to a length a header line can take.
QString publisherName(const QString &text)
{
    constexpr qsizetype MaxLength = 200;
    QString name;
    for (const QChar c : text)
        name +=
            c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ? u' ' : c;
    return name.simplified().left(MaxLength).trimmed();
}

bool readHead(const Members &members, FeedHead *head, QString *error)
{
    SmallTable agencies, info;
    if (!readSmallTable(members, "agency.txt", 1000, &agencies, error) ||
        !readSmallTable(members, "feed_info.txt", 1, &info, error))
        return false;
    if (!info.rows.isEmpty()) {
        head->publisher = publisherName(info.value("feed_publisher_name"));
        QString date = info.value("feed_start_date");
        if (date.isEmpty())
            date = info.value("feed_version");
        head->version = QDate::fromString(date.left(8), QStringLiteral("yyyyMMdd"));
    }
    if (agencies.rows.size() == 1) {
        const QString id = agencies.value("agency_id");
        head->onlyAgency = id.isEmpty() ? agencies.value("agency_name") : id;
    }
    return true;
}

// A route of routes.txt and the bounds its trips run in.
struct FeedRoute
{
    QString id, number, agency, longName;
    QList<QPair<QChar, QString>> bounds; // 'O' or 'I', with the first headsign
};

struct FeedRoutes
{
    QList<FeedRoute> routes; // each route_id once, in the table's order
    QHash<QByteArray, qsizetype> byId;
    QString onlyAgency;

    QStringList operatorsOf(const QString &agency) const
    {
        return ::operatorsOf(agency.isEmpty() ? onlyAgency : agency);
    }
};

// The routes of routes.txt; a route_id given again is noted and left out.
bool readRoutes(const Members &members, FeedRoutes *table, QList<SourceNote> *notes, QString *error)
{
    std::optional<Columns> columns;
    qsizetype idColumn = -1, numberColumn = -1, agencyColumn = -1, nameColumn = -1;
    qsizetype rowsRead = 0;
    bool tooMany = false;
    const bool read = members.rows(
        "routes.txt",
        [&](const CsvStream::Row &row) {
            if (!columns) {
                columns.emplace(row);
                idColumn = columns->index("route_id");
                numberColumn = columns->index("route_short_name");
                agencyColumn = columns->index("agency_id");
                nameColumn = columns->index("route_long_name");
                return idColumn >= 0;
            }
            // Repeated rows count too: the notes they leave stay bounded.
            if (++rowsRead > MaxFeedRoutes) {
                tooMany = true;
                return false;
            }
            const QByteArray id = bytesAt(row, idColumn).toByteArray();
            FeedRoute route{QString::fromUtf8(id),
                            textAt(row, numberColumn),
                            textAt(row, agencyColumn),
                            textAt(row, nameColumn),
                            {}};
            if (table->byId.contains(id)) {
                notes->append(SourceNote{
                    QStringLiteral("routes.txt route %1: left out: its route_id is given again")
                        .arg(route.id),
                    table->operatorsOf(route.agency)});
                return true;
            }
            table->byId.insert(id, table->routes.size());
            table->routes.append(std::move(route));
            return true;
        },
        error);
    if (!read)
        return false;
    if (columns && idColumn < 0)
        *error = QStringLiteral("routes.txt has no route_id column: not a GTFS feed");
    else if (tooMany)
        *error = QStringLiteral("routes.txt holds more than %1 rows: not a feed to import")
                     .arg(MaxFeedRoutes);
    else if (table->routes.isEmpty())
        *error = QStringLiteral("no routes in routes.txt: not a GTFS feed");
    return error->isEmpty();
}

// A trip's bound: direction_id where given, else the second part of a
// trip_id written "route-bound-calendar-start" (2 runs back).
QChar boundOf(QByteArrayView direction, QByteArrayView tripId)
{
    if (!direction.isEmpty())
        return direction == "1" ? u'I' : u'O';
    const qsizetype first = tripId.indexOf('-');
    const QByteArrayView rest = first < 0 ? QByteArrayView() : tripId.sliced(first + 1);
    const qsizetype second = rest.indexOf('-');
    return (second < 0 ? rest : rest.first(second)) == "2" ? u'I' : u'O';
}

// Each route's bounds from its trips; trips of unknown routes are passed
// over, so what is kept follows the routes, not the trips.
bool readTripBounds(const Members &members, FeedRoutes *table, QString *error)
{
    std::optional<Columns> columns;
    qsizetype routeColumn = -1, directionColumn = -1, tripColumn = -1, headsignColumn = -1;
    const bool read = members.rows(
        "trips.txt",
        [&](const CsvStream::Row &trip) {
            if (!columns) {
                columns.emplace(trip);
                routeColumn = columns->index("route_id");
                directionColumn = columns->index("direction_id");
                tripColumn = columns->index("trip_id");
                headsignColumn = columns->index("trip_headsign");
                return routeColumn >= 0 && (directionColumn >= 0 || tripColumn >= 0);
            }
            const qsizetype at = table->byId.value(bytesAt(trip, routeColumn).toByteArray(), -1);
            if (at < 0 || table->routes[at].bounds.size() == 2)
                return true; // an unknown route, or both bounds known
            const QChar bound = boundOf(bytesAt(trip, directionColumn), bytesAt(trip, tripColumn));
            QList<QPair<QChar, QString>> &known = table->routes[at].bounds;
            for (const auto &[b, h] : known) {
                if (b == bound)
                    return true;
            }
            known.append({bound, textAt(trip, headsignColumn)});
            return true;
        },
        error);
    if (!read)
        return false;
    if (routeColumn < 0 || (directionColumn < 0 && tripColumn < 0)) {
        *error = QStringLiteral("trips.txt has no route_id, or neither direction_id nor trip_id: "
                                "the routes' directions cannot be told");
        return false;
    }
    return true;
}

// The routes' directions, each route's bounds running between the two ends
// of its long name; what cannot become a direction is noted. A route number
// run again by the same operators is a special service.
void addDirections(const FeedRoutes &table, Feed *feed)
{
    QHash<QString, int> services;
    int chinese = 0;
    for (const FeedRoute &route : table.routes) {
        const QStringList operators = table.operatorsOf(route.agency);
        const Ends ends = endsOf(route.longName);
        const auto note = [&](const QString &text) {
            feed->source.notes << SourceNote{text, operators};
        };
        if (route.id.isEmpty() || route.number.isEmpty() || ends.destination.isEmpty()) {
            note(QStringLiteral("routes.txt route %1: left out: no number or name").arg(route.id));
            continue;
        }
        if (operators.isEmpty()) {
            note(QStringLiteral("routes.txt route %1: left out: no agency").arg(route.id));
            continue;
        }
        chinese += hasChinese(ends.destination) ? 1 : 0;
        const int service = ++services[route.number + u'|' + operators.join(u'+')];
        QList<QPair<QChar, QString>> known = route.bounds;
        if (known.isEmpty()) {
            note(QStringLiteral("routes.txt route %1: no trips: taken as running one way")
                     .arg(route.id));
            known.append({u'O', QString()});
        }
        if (ends.circular && known.size() > 1)
            known.resize(1);
        for (const auto &[bound, headsign] : known) {
            const bool back = bound == u'I' && !ends.circular;
            const QString where =
                QStringLiteral("routes.txt route %1 bound %2").arg(route.id, QString(bound));
            if (back && ends.origin.isEmpty() && headsign.isEmpty()) {
                note(QStringLiteral("%1: left out: its long name names no origin to run back to")
                         .arg(where));
                continue;
            }
            RouteDirection d;
            d.id = route.id;
            d.route = route.number;
            d.operators = operators;
            d.bound = bound;
            d.serviceType = service;
            const QString from = back ? ends.destination : ends.origin;
            const QString to = !headsign.isEmpty() ? headsign
                               : back              ? ends.origin
                                                   : ends.destination;
            d.origin = {from, from};
            d.destination = {to, to};
            d.where = where;
            feed->source.directions << d;
        }
    }
    feed->chinese = chinese * 2 > int(table.routes.size());
}

Feed readFeed(const QString &path, QString *error, qint64 cap)
{
    Feed feed;
    error->clear();
    const std::unique_ptr<zip_t, ZipCloser> archive = openZip(path, error);
    if (!archive)
        return feed;
    const Members members(archive.get(), cap);
    if (!members.has("routes.txt")) {
        *error = QStringLiteral("no routes.txt: not a GTFS feed");
        return feed;
    }
    if (!members.has("trips.txt")) {
        *error = QStringLiteral("no trips.txt: the routes' directions cannot be told");
        return feed;
    }
    FeedHead head;
    if (!readHead(members, &head, error))
        return feed;
    feed.publisher = head.publisher;
    feed.source.version = head.version;
    FeedRoutes table;
    table.onlyAgency = head.onlyAgency;
    if (!readRoutes(members, &table, &feed.source.notes, error) ||
        !readTripBounds(members, &table, error))
        return feed;
    addDirections(table, &feed);
    feed.source.oneLanguage = true;
    return feed;
}

// What the data set's source line names: the feed's publisher (the
// Chinese feed's first), else the files read.
QString sourceName(const QList<const Feed *> &feeds, const QStringList &paths)
{
    for (const Feed *feed : feeds) {
        if (!feed->publisher.isEmpty())
            return feed->publisher;
    }
    QStringList files;
    for (const QString &path : paths)
        files << QFileInfo(path).fileName();
    return files.join(QStringLiteral(", "));
}

} // namespace

bool looksLikeZip(QByteArrayView bytes)
{
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06");
}

RouteSource readGtfsFeed(const QString &path, QString *error, qint64 maxMemberBytes)
{
    Feed feed = readFeed(path, error, maxMemberBytes);
    feed.source.name = sourceName({&feed}, {path});
    return feed.source;
}

RouteSource readGtfsPair(const QString &first, const QString &second, QString *error,
                         qint64 maxMemberBytes)
{
    Feed a = readFeed(first, error, maxMemberBytes);
    if (!error->isEmpty()) {
        *error = QStringLiteral("%1: %2").arg(first, *error);
        return {};
    }
    Feed b = readFeed(second, error, maxMemberBytes);
    if (!error->isEmpty()) {
        *error = QStringLiteral("%1: %2").arg(second, *error);
        return {};
    }
    if (a.chinese == b.chinese) {
        *error = QStringLiteral("both feeds are in %1: give one in Chinese and one in English")
                     .arg(a.chinese ? QStringLiteral("Chinese") : QStringLiteral("English"));
        return {};
    }
    Feed &zh = a.chinese ? a : b;
    const Feed &en = a.chinese ? b : a;
    // The English names by route_id and bound.
    QHash<std::pair<QString, QChar>, const RouteDirection *> english;
    for (const RouteDirection &d : en.source.directions)
        english.insert({d.id, d.bound}, &d);
    int unmatched = 0;
    for (RouteDirection &d : zh.source.directions) {
        const RouteDirection *other = english.value({d.id, d.bound});
        if (!other) {
            ++unmatched;
            continue;
        }
        d.origin.en = other->origin.en;
        d.destination.en = other->destination.en;
    }
    if (unmatched * 2 > zh.source.directions.size() || zh.source.directions.isEmpty()) {
        *error = QStringLiteral("the two feeds' route_ids do not match: not the same routes in "
                                "two languages");
        return {};
    }
    if (unmatched > 0)
        zh.source.notes << SourceNote{QStringLiteral("%1 directions have no English name: the "
                                                     "Chinese one is used")
                                          .arg(unmatched),
                                      {}};
    zh.source.notes += en.source.notes;
    zh.source.oneLanguage = false;
    zh.source.name = sourceName({&zh, &en}, {first, second});
    return zh.source;
}
