/*
 * Turns a route list, a JSON object whose routeList object maps each entry key to one route
 * direction, into a RouteSource. readRouteList refuses oversized input, then parses it, and makes
 * each entry either a RouteDirection or, when a needed field is missing, a SourceNote with the
 * entry key and its operators. The other functions say which operators can be imported and whether
 * a source has any of them.
 */
#include "data/routesource.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Matched exactly, so names must already be lower case, as readRouteList and operatorList store
// them.
const char *const BusOperators[] = {"kmb", "ctb", "nlb", "lrtfeeder", "gmb"};

PlaceName placeOf(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    return {object.value(QLatin1String("zh")).toString().trimmed(),
            object.value(QLatin1String("en")).toString().trimmed()};
}

// A service type given as a number or as a string of digits; 0 when it is
// neither.
int serviceTypeOf(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return 1;
    // A number must be whole and from 1 to 999: 2 gives 2, while 2.5 and 1000 give 0.
    if (value.isDouble()) {
        const double number = value.toDouble();
        return number >= 1 && number <= 999 && number == int(number) ? int(number) : 0;
    }
    // Trimmed text such as " 3 " gives 3; a boolean, array or object reads as empty text and gives
    // 0.
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok && number >= 1 && number <= 999 ? number : 0;
}

} // namespace

bool isImportableOperator(const QString &name)
{
    for (const char *bus : BusOperators) {
        if (name == QLatin1String(bus))
            return true;
    }
    return false;
}

QStringList defaultOperators()
{
    return {"kmb", "ctb", "nlb", "lrtfeeder"};
}

bool hasRoutesOf(const RouteSource &source, const QStringList &operators)
{
    for (const RouteDirection &d : source.directions) {
        for (const QString &op : d.operators) {
            if (operators.contains(op))
                return true;
        }
    }
    return false;
}

bool looksLikeRouteList(QByteArrayView bytes)
{
    // A leading byte order mark is skipped.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Only the first non-whitespace byte decides; empty or all-whitespace input is no route list.
    for (char c : bytes) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        return c == '{' || c == '[';
    }
    return false;
}

RouteSource readRouteList(QByteArrayView bytes, QString *error)
{
    // error must point to a string; on failure it is set, and the source comes back with its name
    // and no directions.
    RouteSource source;
    source.name = QStringLiteral("route list");
    // The message gives the limit in MiB, which is 256.
    if (bytes.size() > MaxSourceBytes) {
        *error = QStringLiteral("larger than %1 MiB: not a route list").arg(MaxSourceBytes >> 20);
        return source;
    }
    QJsonParseError parse;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), bytes.size()), &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = QStringLiteral("not a route list: %1 at byte %2")
                     .arg(parse.errorString())
                     .arg(parse.offset);
        return source;
    }
    // An array root reads as an empty object here, so it gets this message rather than a parse
    // error.
    const QJsonValue list = document.object().value(QLatin1String("routeList"));
    if (!list.isObject()) {
        *error = QStringLiteral("not a route list: no \"routeList\" object");
        return source;
    }
    const QJsonObject entries = list.toObject();
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        const QJsonObject entry = it.value().toObject();
        RouteDirection direction;
        direction.id = it.key();
        direction.where = it.key();
        direction.route = entry.value(QLatin1String("route")).toString().trimmed();
        for (const QJsonValue &op : entry.value(QLatin1String("co")).toArray()) {
            const QString name = op.toString().trimmed().toLower();
            if (!name.isEmpty() && !direction.operators.contains(name))
                direction.operators << name;
        }
        direction.serviceType = serviceTypeOf(entry.value(QLatin1String("serviceType")));
        direction.origin = placeOf(entry.value(QLatin1String("orig")));
        direction.destination = placeOf(entry.value(QLatin1String("dest")));
        // The bound of the first operator that gives one: its names are
        // the entry's.
        const QJsonObject bounds = entry.value(QLatin1String("bound")).toObject();
        QString bound;
        // Bounds are looked up by the lower-cased operator name.
        for (const QString &op : std::as_const(direction.operators)) {
            bound = bounds.value(op).toString().trimmed().toUpper();
            if (!bound.isEmpty())
                break;
        }
        // Any bound starting with I, such as "inbound", is inbound; anything else is outbound,
        // though an empty one is noted and dropped below.
        direction.bound = bound.startsWith(u'I') ? u'I' : u'O';
        QString missing;
        // Only the first missing field is reported; the origin is never required, and a
        // destination in one language is enough.
        if (direction.route.isEmpty())
            missing = QStringLiteral("no route number");
        else if (direction.operators.isEmpty())
            missing = QStringLiteral("no operator");
        else if (bound.isEmpty())
            missing = QStringLiteral("no bound for its operators");
        else if (direction.serviceType == 0)
            missing = QStringLiteral("a service type that is not a number from 1 to 999");
        else if (direction.destination.zh.isEmpty() && direction.destination.en.isEmpty())
            missing = QStringLiteral("no destination");
        if (!missing.isEmpty()) {
            source.notes << SourceNote{QStringLiteral("%1: left out: %2").arg(it.key(), missing),
                                       direction.operators};
            continue;
        }
        source.directions << direction;
    }
    return source;
}
