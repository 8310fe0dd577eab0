#include "data/routerecords.h"

#include "data/keyedcode.h"
#include "data/tableimport.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

namespace {

const QStringList SignWords = {"MTR",  "KCR", "HSR", "BBI",  "PTI",   "HKU",  "HKUST", "HZMB",
                               "YMCA", "LRT", "HK",  "HKIA", "PolyU", "CUHK", "AWE"};
const QStringList SmallWords = {"of", "and", "the", "via", "to"};
// Letters every controller face can key: the route face's cycle.
const QString VariantLetters = QStringLiteral("ABCDEFHKMNPRSTUXY");

bool romanNumeral(const QString &word)
{
    static const QRegularExpression roman(QStringLiteral("^(I{1,3}|IV|V|VI{1,3}|IX|X{1,3})$"));
    return roman.match(word).hasMatch();
}

QString capitalised(const QString &word)
{
    QString out = word.toLower();
    bool start = true;
    QChar previous;
    for (QChar &c : out) {
        if (c.isLetter()) {
            if (start)
                c = c.toUpper();
            start = false;
        } else if (c.isDigit()) {
            start = false; // 1st, 3rd
        } else if (c == u'/' || c == u'-' || c == u'(' || c == u'.') {
            start = true;
        } else if ((c == u'\'' || c == u'\u2019') && previous.isLetter()) {
            start = false; // King's, not King'S; but 'A' Block
        }
        previous = c;
    }
    return out;
}

// A word or a part of one between "/" and "-": a sign word as signs write
// it, a Roman numeral in capitals, anything else capitalised.
QString casedPart(const QString &part)
{
    qsizetype from = 0, to = part.size();
    while (from < to && !part[from].isLetterOrNumber())
        ++from;
    while (to > from && !part[to - 1].isLetterOrNumber())
        --to;
    const QString bare = part.mid(from, to - from);
    if (bare.isEmpty())
        return part;
    const auto sign = std::find_if(SignWords.begin(), SignWords.end(), [&](const QString &s) {
        return s.compare(bare, Qt::CaseInsensitive) == 0;
    });
    if (sign != SignWords.end())
        return part.left(from).toLower() + *sign + part.mid(to).toLower();
    if (romanNumeral(bare.toUpper()) && (bare == bare.toUpper() || bare.size() > 1))
        return part.left(from) + bare.toUpper() + part.mid(to);
    return capitalised(part);
}

// A place name compared without regard to case or spacing.
QString nameKey(const PlaceName &place)
{
    return chineseBrackets(place.zh) + u'|' + place.en.simplified().toCaseFolded();
}

struct Route
{
    QString route;
    int serviceType = 1;
    QStringList operators; // the chosen ones it runs under, as the source lists them
    QList<const RouteDirection *> directions;
    int rank = 0; // the best priority of its operators
};

QString sourcesOf(const Route &route)
{
    QStringList where;
    for (const RouteDirection *d : route.directions)
        where << d->where;
    return route.operators.join(u'+') + u' ' + where.join(QStringLiteral(", "));
}

// The record's cells as a record field holds them, each character
// Big5-HKSCS cannot hold in its NFKC form; when one has no such form,
// nothing, and that character in unheld.
std::optional<std::array<QString, RecordCellCount>> heldCells(const QStringList &fields,
                                                              QString *unheld)
{
    std::array<QString, RecordCellCount> cells;
    for (qsizetype i = 0; i < fields.size() && i < RecordFieldCount; ++i) {
        const QString text = recordFieldText(fields[i]);
        const std::optional<QString> repaired = big5Repaired(text);
        if (!repaired) {
            for (const Unencodable &problem : big5Problems(text)) {
                if (!problem.repair) {
                    *unheld = problem.character;
                    break;
                }
            }
            return std::nullopt;
        }
        cells[size_t(i)] = *repaired;
    }
    return cells;
}

} // namespace

QString titleCase(const QString &text)
{
    const QStringList words = text.simplified().split(u' ', Qt::SkipEmptyParts);
    QStringList out;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words[i];
        const QString lower = word.toLower();
        // "To" is a syllable of many Hong Kong names (To Kwa Wan, Kau To
        // Shan): only a "to" the source wrote in lower case is the small word.
        const bool small = i > 0 && SmallWords.contains(lower) && (lower != u"to" || word == lower);
        if (small) {
            out << lower;
            continue;
        }
        // Each part between "/" and "-" on its own: MTR/KCR, HKU-Shenzhen.
        QString cased;
        qsizetype start = 0;
        for (qsizetype at = 0; at <= word.size(); ++at) {
            if (at == word.size() || word[at] == u'/' || word[at] == u'-') {
                cased += casedPart(word.mid(start, at - start));
                if (at < word.size())
                    cased += word[at];
                start = at + 1;
            }
        }
        out << cased;
    }
    return out.join(u' ');
}

QString chineseBrackets(QString text)
{
    text.replace(u'\uFF08', u'(').replace(u'\uFF09', u')');
    static const QRegularExpression spaceBefore(QStringLiteral("\\s+\\("));
    text.replace(spaceBefore, QStringLiteral("("));
    static const QRegularExpression spaceAfterOpen(QStringLiteral("\\(\\s+"));
    text.replace(spaceAfterOpen, QStringLiteral("("));
    static const QRegularExpression spaceBeforeClose(QStringLiteral("\\s+\\)"));
    text.replace(spaceBeforeClose, QStringLiteral(")"));
    return text.trimmed();
}

QStringList operatorList(const QString &text)
{
    QStringList operators;
    for (const QString &part : text.split(u',')) {
        const QString name = part.trimmed().toLower();
        if (!name.isEmpty() && !operators.contains(name))
            operators << name;
    }
    return operators;
}

OperatorProblem checkOperators(const QStringList &operators)
{
    if (operators.isEmpty())
        return {OperatorProblem::NoOperator, {}};
    for (const QString &name : operators) {
        if (!isImportableOperator(name))
            return {OperatorProblem::NotABus, name};
    }
    return {};
}

QString importableOperators()
{
    return QStringLiteral("kmb, ctb, nlb, lrtfeeder, gmb");
}

RouteImport routeRecords(const RouteSource &source, const RouteImportOptions &options)
{
    RouteImport result;
    const auto rankOf = [&options](const QStringList &ops) {
        qsizetype best = options.operators.size();
        for (const QString &op : ops) {
            const qsizetype at = options.operators.indexOf(op);
            if (at >= 0)
                best = qMin(best, at);
        }
        return int(best);
    };

    // Every route number of the source, of every operator: no variant's
    // code may be one of them.
    QSet<QString> routeNumbers;
    for (const RouteDirection &d : source.directions)
        routeNumbers.insert(d.route.toUpper());

    // Directions of the chosen operators, joint duplicates merged (the
    // first kept), grouped into routes by number, service and operators.
    QList<Route> routes;
    QHash<QString, qsizetype> routeIndex;
    QSet<QString> seenDirections;
    int variantsLeft = 0;
    for (const RouteDirection &d : source.directions) {
        QStringList chosen;
        for (const QString &op : d.operators) {
            if (options.operators.contains(op) && !chosen.contains(op))
                chosen << op;
        }
        if (chosen.isEmpty())
            continue;
        if (d.serviceType >= 2 && !options.variants) {
            ++variantsLeft;
            continue;
        }
        QStringList sorted = chosen;
        sorted.sort();
        const QString directionKey = QStringLiteral("%1|%2|%3|%4")
                                         .arg(d.route, QString::number(d.serviceType),
                                              nameKey(d.origin), nameKey(d.destination));
        bool merged = false;
        for (const QString &op : chosen) {
            if (seenDirections.contains(directionKey + u'|' + op))
                merged = true;
        }
        for (const QString &op : chosen)
            seenDirections.insert(directionKey + u'|' + op);
        if (merged)
            continue;
        const QString key = QStringLiteral("%1|%2|%3")
                                .arg(d.route, QString::number(d.serviceType), sorted.join(u'+'));
        qsizetype at = routeIndex.value(key, -1);
        if (at < 0) {
            at = routes.size();
            routeIndex.insert(key, at);
            routes.append({d.route, d.serviceType, chosen, {}, rankOf(chosen)});
        }
        routes[at].directions << &d;
    }

    // Each code to the operator named first; services in order.
    std::stable_sort(routes.begin(), routes.end(),
                     [](const Route &a, const Route &b) { return a.rank < b.rank; });
    QHash<QString, const Route *> taken;
    QHash<QString, int> kept, dropped;
    QStringList variantLines;
    for (const Route &route : routes) {
        QString code = route.route.toUpper();
        if (route.serviceType >= 2) {
            // Route, "S", the service type, and a letter of the route cycle
            // when that is taken too: keyable on both faces, never ending
            // in Z, never a route number of the source.
            const QString base = code + u'S' + QString::number(route.serviceType);
            code = base;
            for (qsizetype i = 0; taken.contains(code) || routeNumbers.contains(code) ||
                                  commandWord(code).has_value();
                 ++i)
                code = base + VariantLetters.at(i % VariantLetters.size()) +
                       (i >= VariantLetters.size() ? QString::number(i / VariantLetters.size())
                                                   : QString());
        }
        const QString lead = route.operators.first();
        if (const Route *owner = taken.value(code)) {
            result.report << QStringLiteral("%1: left out: code %2 is taken by %3")
                                 .arg(sourcesOf(route), code, sourcesOf(*owner));
            ++dropped[lead];
            ++result.leftOut;
            continue;
        }

        // X: the outbound direction; Y: the inbound one, or X again.
        const RouteDirection *x = nullptr, *y = nullptr;
        for (const RouteDirection *d : route.directions) {
            if (d->bound == u'O' && !x)
                x = d;
            else if (d->bound == u'I' && !y)
                y = d;
        }
        if (!x)
            x = y ? y : route.directions.first();
        if (!y || y == x) {
            y = nullptr;
            for (const RouteDirection *d : route.directions) {
                if (d != x) {
                    y = d;
                    break;
                }
            }
        }
        for (const RouteDirection *d : route.directions) {
            if (d != x && d != y) {
                result.report << QStringLiteral("%1: left out: a third direction of route %2")
                                     .arg(d->where, code);
                ++result.leftOut;
            }
        }
        if (!y)
            y = x;
        const auto english = [&options](const QString &text) {
            return options.englishCase == EnglishCase::Title ? titleCase(text) : text.simplified();
        };
        // A record the data file cannot hold, even repaired, is left out
        // here, where its route and operator are known.
        QString unheld;
        const std::optional<std::array<QString, RecordCellCount>> cells =
            heldCells({code, chineseBrackets(x->destination.zh), chineseBrackets(y->destination.zh),
                       english(x->destination.en), english(y->destination.en), route.route},
                      &unheld);
        if (!cells) {
            result.report << QStringLiteral("%1: left out: Big5-HKSCS cannot hold \"%2\" (U+%3)")
                                 .arg(sourcesOf(route), unheld)
                                 .arg(unheld.toUcs4().value(0), 4, 16, QLatin1Char('0'));
            ++dropped[lead];
            ++result.leftOut;
            continue;
        }
        taken.insert(code, &route);
        ++kept[lead];
        result.records << makeRecord(*cells);
        if (route.serviceType >= 2) {
            variantLines << QStringLiteral("variant %1: %2 service %3, %4 to %5")
                                .arg(code, route.route, QString::number(route.serviceType),
                                     x->origin.zh + u' ' + x->origin.en,
                                     x->destination.zh + u' ' + x->destination.en);
        }
    }
    result.report << variantLines;
    if (variantsLeft > 0) {
        result.report
            << QStringLiteral("%1 directions of special services left out%2")
                   .arg(variantsLeft)
                   .arg(options.variantsControl.isEmpty()
                            ? QString()
                            : QStringLiteral(" (%1 imports them)").arg(options.variantsControl));
    }
    for (const QString &op : options.operators) {
        result.report << QStringLiteral("%1: %2 routes imported, %3 left out")
                             .arg(op)
                             .arg(kept.value(op))
                             .arg(dropped.value(op));
    }
    const QString ops = options.operators.join(QStringLiteral(", ")).toUpper();
    result.header = {options.title.isEmpty() ? QStringLiteral("%1 routes").arg(ops) : options.title,
                     QString(), QStringLiteral("Source: %1").arg(source.name),
                     source.version.isValid() ? source.version.toString(Qt::ISODate) : QString()};
    return result;
}
