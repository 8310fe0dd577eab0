#include "data/gtfsfeed.h"

#include "data/tableimport.h"

#include <QFile>
#include <QHash>

#include <zip.h>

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

// One CSV table of the feed: its rows, and where each column is.
struct Table
{
    QHash<QString, qsizetype> columns;
    QList<QStringList> rows;
    bool present = false;

    QString value(const QStringList &row, const QString &name) const
    {
        const qsizetype at = columns.value(name, -1);
        return at >= 0 ? row.value(at).trimmed() : QString();
    }
};

// Reads a member, refusing more than the cap however it is compressed: the
// size a zip states is not trusted, the bytes read are counted.
std::optional<QByteArray> readMember(zip_t *archive, const char *name, qint64 cap, QString *error)
{
    const zip_int64_t index = zip_name_locate(archive, name, ZIP_FL_NOCASE | ZIP_FL_NODIR);
    if (index < 0)
        return QByteArray();
    std::unique_ptr<zip_file_t, MemberCloser> file(
        zip_fopen_index(archive, zip_uint64_t(index), 0));
    if (!file) {
        *error = QStringLiteral("%1 cannot be read: %2")
                     .arg(QLatin1String(name), QString::fromUtf8(zip_strerror(archive)));
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[1 << 16];
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            *error =
                QStringLiteral("%1 cannot be read: %2")
                    .arg(QLatin1String(name), QString::fromUtf8(zip_file_strerror(file.get())));
            return std::nullopt;
        }
        if (got == 0)
            break;
        if (bytes.size() + got > cap) {
            *error = QStringLiteral("%1 would decompress to more than %2 MiB: not a feed to "
                                    "import")
                         .arg(QLatin1String(name))
                         .arg(cap >> 20);
            return std::nullopt;
        }
        bytes.append(buffer, qsizetype(got));
    }
    if (bytes.isEmpty())
        bytes = QByteArray("", 0); // present, but empty
    return bytes;
}

Table tableOf(const QByteArray &bytes, bool present)
{
    Table table;
    table.present = present;
    const std::optional<QString> text = decodeTableText(bytes);
    if (!text)
        return table;
    QList<TableRow> rows = parseDelimited(*text, u',');
    if (rows.isEmpty())
        return table;
    const QStringList &names = rows.first().fields;
    for (qsizetype c = 0; c < names.size(); ++c)
        table.columns.insert(names[c].trimmed(), c);
    table.rows.reserve(rows.size() - 1);
    for (qsizetype r = 1; r < rows.size(); ++r) {
        QStringList &fields = rows[r].fields;
        if (fields.size() == 1 && fields.first().isEmpty())
            continue;
        table.rows << std::move(fields);
    }
    return table;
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
    QHash<QString, qsizetype> firstDirection; // route_id → its first direction
    bool chinese = false;
};

Feed readFeed(const QString &path, QString *error, qint64 cap)
{
    Feed feed;
    feed.source.name = QStringLiteral("GTFS feed");
    error->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return feed;
    }
    if (!looksLikeZip(file.peek(4))) {
        *error = QStringLiteral("not a zip file");
        return feed;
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
        return feed;
    }
    const auto member = [&](const char *name) -> std::optional<Table> {
        const std::optional<QByteArray> bytes = readMember(archive.get(), name, cap, error);
        if (!bytes)
            return std::nullopt;
        return tableOf(*bytes, !bytes->isNull());
    };
    const std::optional<Table> routes = member("routes.txt");
    const std::optional<Table> trips = routes ? member("trips.txt") : std::nullopt;
    const std::optional<Table> agencies = trips ? member("agency.txt") : std::nullopt;
    const std::optional<Table> info = agencies ? member("feed_info.txt") : std::nullopt;
    if (!info)
        return feed;
    if (!routes->present || routes->rows.isEmpty()) {
        *error = QStringLiteral("no routes.txt with routes in it: not a GTFS feed");
        return feed;
    }
    if (!info->rows.isEmpty()) {
        const QStringList &row = info->rows.first();
        QString date = info->value(row, "feed_start_date");
        if (date.isEmpty())
            date = info->value(row, "feed_version");
        feed.source.version = QDate::fromString(date.left(8), QStringLiteral("yyyyMMdd"));
    }
    if (!agencies->rows.isEmpty() &&
        !agencies->value(agencies->rows.first(), "agency_name").isEmpty())
        feed.source.name = agencies->value(agencies->rows.first(), "agency_name");

    // Each route's bounds from its trips: 'O' or 'I', and a headsign.
    QHash<QString, QList<QPair<QChar, QString>>> bounds;
    for (const QStringList &trip : trips->rows) {
        const QString route = trips->value(trip, "route_id");
        QChar bound;
        const QString direction = trips->value(trip, "direction_id");
        if (!direction.isEmpty()) {
            bound = direction == u"1" ? u'I' : u'O';
        } else {
            const QStringList parts = trips->value(trip, "trip_id").split(u'-');
            bound = parts.value(1) == u"2" ? u'I' : u'O';
        }
        QList<QPair<QChar, QString>> &known = bounds[route];
        const QString headsign = trips->value(trip, "trip_headsign");
        bool seen = false;
        for (const auto &[b, h] : known)
            seen = seen || b == bound;
        if (!seen)
            known.append({bound, headsign});
    }

    // A route number run again by the same operators is a special service.
    QHash<QString, int> services;
    int chinese = 0;
    for (const QStringList &row : routes->rows) {
        const QString id = routes->value(row, "route_id");
        const QString number = routes->value(row, "route_short_name");
        const QStringList operators = operatorsOf(routes->value(row, "agency_id"));
        const Ends ends = endsOf(routes->value(row, "route_long_name"));
        if (id.isEmpty() || number.isEmpty() || ends.destination.isEmpty()) {
            feed.source.notes << QStringLiteral("routes.txt route %1: left out: no number or "
                                                "name")
                                     .arg(id);
            continue;
        }
        chinese += hasChinese(ends.destination) ? 1 : 0;
        const int service = ++services[number + u'|' + operators.join(u'+')];
        QList<QPair<QChar, QString>> known = bounds.value(id);
        if (known.isEmpty())
            known.append({u'O', QString()});
        if (ends.circular && known.size() > 1)
            known.resize(1);
        feed.firstDirection.insert(id, feed.source.directions.size());
        for (const auto &[bound, headsign] : known) {
            RouteDirection d;
            d.route = number;
            d.operators = operators;
            d.bound = bound;
            d.serviceType = service;
            const bool back = bound == u'I' && !ends.circular;
            QString from = back ? ends.destination : ends.origin;
            QString to = back ? ends.origin : ends.destination;
            if (!headsign.isEmpty())
                to = headsign;
            d.origin = {from, from};
            d.destination = {to, to};
            d.where = QStringLiteral("routes.txt route %1 bound %2").arg(id, QString(bound));
            feed.source.directions << d;
        }
    }
    feed.chinese = chinese * 2 > int(routes->rows.size());
    feed.source.oneLanguage = true;
    return feed;
}

} // namespace

bool looksLikeZip(QByteArrayView bytes)
{
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06");
}

RouteSource readGtfsFeed(const QString &path, QString *error, qint64 maxMemberBytes)
{
    Feed feed = readFeed(path, error, maxMemberBytes);
    if (error->isEmpty())
        feed.source.notes << QStringLiteral("one feed: both languages filled from its own names");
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
    QHash<QString, const RouteDirection *> english;
    for (const RouteDirection &d : en.source.directions)
        english.insert(d.where, &d);
    int unmatched = 0;
    for (RouteDirection &d : zh.source.directions) {
        const RouteDirection *other = english.value(d.where);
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
        zh.source.notes << QStringLiteral("%1 directions have no English name: the Chinese one "
                                          "is used")
                               .arg(unmatched);
    zh.source.oneLanguage = false;
    return zh.source;
}
