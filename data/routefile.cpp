/*
 * Reads files offered for import and shapes route data into a new LV3 document. readSourceFile
 * checks a path, caps its size and sorts it by content into a zip feed, a route list or a table.
 * readTable and readTableFile turn a table-kind source into rows, and readRouteSource turns one
 * route list or one or two feeds into a RouteSource. routeDocument then takes such a source with
 * the import options, gathers the report lines for the chosen operators, and fits the four header
 * lines to Big5-HKSCS before handing over the records.
 */
#include "data/routefile.h"

#include "data/gtfsfeed.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

SourceFile readSourceFile(const QString &path)
{
    SourceFile source;
    const QFileInfo info(path);
    QFile file(path);
    if (!info.exists()) {
        source.error = QStringLiteral("cannot read: no such file");
        return source;
    }
    if (!info.isFile()) {
        source.error = QStringLiteral("cannot read: not a regular file");
        return source;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        source.error = QStringLiteral("cannot read: %1").arg(file.errorString());
        return source;
    }
    // tooLarge is set apart from error so that readTable reports TooLarge rather than Unreadable.
    if (file.size() > MaxSourceBytes) {
        source.tooLarge = true;
        source.error = QStringLiteral("larger than %1 MiB").arg(MaxSourceBytes >> 20);
        return source;
    }
    // peek leaves the read position at the start, so the read below still gets the file from its
    // first byte; a feed keeps no bytes and is read again from its path.
    const QByteArray start = file.peek(4);
    if (looksLikeZip(start)) {
        source.kind = SourceKind::GtfsFeed;
        return source;
    }
    source.bytes = file.read(MaxSourceBytes + 1);
    // A read error is recorded, but the kind is still decided from whatever bytes arrived.
    if (file.error() != QFileDevice::NoError)
        source.error = QStringLiteral("cannot read: %1").arg(file.errorString());
    source.kind = looksLikeRouteList(source.bytes) ? SourceKind::RouteList : SourceKind::Table;
    return source;
}

TableFile readTable(const SourceFile &source)
{
    TableFile table;
    // Checks run in order: size first, even for a file that was read, then read errors, then kind,
    // and the UTF-8 decode last.
    if (source.tooLarge || source.bytes.size() > MaxLv3Bytes) {
        table.error = TableError::TooLarge;
    } else if (!source.error.isEmpty()) {
        table.error = TableError::Unreadable;
        table.detail = source.error;
    } else if (source.kind != SourceKind::Table) {
        table.error = TableError::NotATable;
    } else if (const std::optional<QString> text = decodeTableText(source.bytes)) {
        table.rows = parseTable(*text);
    } else {
        table.error = TableError::NotUtf8;
    }
    return table;
}

TableFile readTableFile(const QString &path)
{
    // Too large to be a table: refused before it is read.
    const QFileInfo info(path);
    // A quick size test on the path, giving the same TooLarge result that readTable would give
    // without reading the file.
    if (info.isFile() && info.size() > MaxLv3Bytes)
        return {TableError::TooLarge, {}, {}};
    return readTable(readSourceFile(path));
}

RouteSource readRouteSource(const QStringList &paths, QString *error)
{
    // Callers take an empty error as success, so it is cleared before anything can fail.
    error->clear();
    if (paths.isEmpty() || paths.size() > 2) {
        *error = QStringLiteral("one route list, or one or two GTFS feeds");
        return {};
    }
    // Each error names the file it is about.
    const auto fail = [&](const QString &path, const QString &why) {
        *error = path.isEmpty() ? why : QStringLiteral("%1: %2").arg(path, why);
        return RouteSource();
    };
    const SourceFile first = readSourceFile(paths.first());
    if (!first.error.isEmpty())
        return fail(paths.first(), first.error);
    RouteSource source;
    if (first.kind == SourceKind::RouteList) {
        if (paths.size() > 1)
            return fail(
                paths.first(),
                QStringLiteral("a route list is imported alone, not with %1").arg(paths[1]));
        // readRouteList reports through the same error string; fail then rewrites that message
        // with the path in front.
        source = readRouteList(first.bytes, error);
        if (!error->isEmpty())
            return fail(paths.first(), *error);
        source.name = QFileInfo(paths.first()).fileName();
    } else if (first.kind == SourceKind::GtfsFeed) {
        if (paths.size() > 1) {
            // The pair's message already names its file, so it is passed on unprefixed.
            source = readGtfsPair(paths[0], paths[1], error); // names the file itself
            if (!error->isEmpty())
                return {};
        } else {
            source = readGtfsFeed(paths[0], error);
            if (!error->isEmpty())
                return fail(paths.first(), *error);
        }
    } else {
        return fail(paths.first(), QStringLiteral("neither a route list (JSON) nor a GTFS feed "
                                                  "(zip)"));
    }
    if (!source.version.isValid())
        source.version = QFileInfo(paths.first()).lastModified().date();
    return source;
}

namespace {

Lv3Line newLine(const QString &text)
{
    Lv3Line line;
    line.text = text;
    // Every header line ends in CR LF, as LV3 files do.
    line.end = "\r\n";
    return line;
}

// The first character of text that Big5-HKSCS cannot hold, even in its
// NFKC form.
QString unheldCharacter(const QString &text)
{
    // Returns the first character whose problem has no repair; empty when every problem is
    // repairable.
    for (const Unencodable &problem : big5Problems(text)) {
        if (!problem.repair)
            return problem.character;
    }
    return {};
}

// text with each character Big5-HKSCS cannot hold in its NFKC form, or as
// "?" when it has none.
QString heldOrMarked(const QString &text)
{
    QString held;
    for (const QChar *at = text.begin(); at != text.end();) {
        // Steps by code point so that a surrogate pair reaches big5Repaired whole; a high
        // surrogate at the very end is taken alone.
        const qsizetype length = at->isHighSurrogate() && at + 1 != text.end() ? 2 : 1;
        const QString character(at, length);
        at += length;
        held += big5Repaired(character).value_or(QStringLiteral("?"));
    }
    return held;
}

} // namespace

RouteDocument routeDocument(const RouteSource &source, const RouteImportOptions &options)
{
    RouteDocument result;
    const RouteImport routes = routeRecords(source, options);
    // What was left out or guessed at of the chosen operators' routes.
    int notes = 0;
    for (const SourceNote &note : source.notes) {
        // A note naming no operators applies to every import; otherwise at least one of its
        // operators must be chosen.
        const bool chosen =
            note.operators.isEmpty() ||
            std::any_of(note.operators.begin(), note.operators.end(),
                        [&](const QString &op) { return options.operators.contains(op); });
        if (chosen) {
            result.report << note.text;
            ++notes;
        }
    }
    if (source.oneLanguage)
        result.report << QStringLiteral("one feed: both languages filled from its own names");
    result.report += routes.report;
    if (routes.records.isEmpty()) {
        result.empty =
            hasRoutesOf(source, options.operators) ? NoRecords::AllLeftOut : NoRecords::NoRoutes;
    }
    // A title Big5-HKSCS cannot hold is left empty and named; the source's
    // name and date are kept, any character without a repair as "?".
    Lv3Document &document = result.document;
    for (int line = 0; line < 4; ++line) {
        // value() yields an empty entry when the import gave fewer than four header lines.
        QString text = recordFieldText(routes.header.value(line));
        if (const std::optional<QString> repaired = big5Repaired(text)) {
            text = *repaired;
        } else if (line == 0) {
            result.problems.append({0, unheldCharacter(text)});
            text.clear();
        } else {
            text = heldOrMarked(text);
        }
        document.header[size_t(line)] = newLine(text);
    }
    document.records = routes.records;
    // Any route left out, any note shown, or an empty import makes the result incomplete.
    result.complete = routes.leftOut == 0 && notes == 0 && !routes.records.isEmpty();
    return result;
}
