#include "data/routefile.h"

#include "data/gtfsfeed.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

SourceFile readSourceFile(const QString &path)
{
    SourceFile source;
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        source.error = QStringLiteral("cannot read: %1")
                           .arg(info.isDir() ? QStringLiteral("not a file") : file.errorString());
        return source;
    }
    if (file.size() > MaxSourceBytes) {
        source.tooLarge = true;
        source.error = QStringLiteral("larger than %1 MiB").arg(MaxSourceBytes >> 20);
        return source;
    }
    const QByteArray start = file.peek(4);
    if (looksLikeZip(start)) {
        source.kind = SourceKind::GtfsFeed;
        return source;
    }
    source.bytes = file.read(MaxSourceBytes + 1);
    if (file.error() != QFileDevice::NoError)
        source.error = QStringLiteral("cannot read: %1").arg(file.errorString());
    source.kind = looksLikeRouteList(source.bytes) ? SourceKind::RouteList : SourceKind::Table;
    return source;
}

TableFile readTable(const SourceFile &source)
{
    TableFile table;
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
    return readTable(readSourceFile(path));
}

RouteSource readRouteSource(const QStringList &paths, QString *error)
{
    error->clear();
    if (paths.isEmpty() || paths.size() > 2) {
        *error = QStringLiteral("one route list, or one or two GTFS feeds");
        return {};
    }
    const SourceFile first = readSourceFile(paths.first());
    if (!first.error.isEmpty()) {
        *error = first.error;
        return {};
    }
    RouteSource source;
    if (first.kind == SourceKind::RouteList) {
        if (paths.size() > 1) {
            *error = QStringLiteral("a route list is imported alone, not with %1").arg(paths[1]);
            return {};
        }
        source = readRouteList(first.bytes, error);
        source.name = QFileInfo(paths.first()).fileName();
    } else if (first.kind == SourceKind::GtfsFeed) {
        source = paths.size() > 1 ? readGtfsPair(paths[0], paths[1], error)
                                  : readGtfsFeed(paths[0], error);
    } else {
        *error = QStringLiteral("neither a route list (JSON) nor a GTFS feed (zip)");
        return {};
    }
    if (!error->isEmpty())
        return {};
    if (!source.version.isValid())
        source.version = QFileInfo(paths.first()).lastModified().date();
    return source;
}

RouteDocument routeDocument(const RouteSource &source, const RouteImportOptions &options)
{
    RouteDocument result;
    const RouteImport routes = routeRecords(source, options);
    result.report = source.notes + routes.report;
    ImportOptions table;
    table.columns = *parseColumnList(QStringLiteral("code,cx,cy,ex,ey,route"), nullptr);
    table.header = false;
    table.title = routes.header.value(0);
    ImportResult imported = importTable(routes.rows, table);
    for (int line = 1; line < 4; ++line)
        imported.document.header[size_t(line)].text = routes.header.value(line);
    result.document = std::move(imported.document);
    result.problems = imported.problems;
    // A single feed's note that it fills both languages is no loss.
    const bool onlyOneFeedNote = source.oneLanguage && source.notes.size() == 1;
    result.complete = routes.leftOut == 0 && result.problems.isEmpty() &&
                      (source.notes.isEmpty() || onlyOneFeedNote);
    return result;
}
