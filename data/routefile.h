#pragma once

#include "data/lv3reader.h"
#include "data/routerecords.h"
#include "data/routesource.h"
#include "data/tableimport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reading a file to import, whatever it holds, the same way for the
// editor's command line and its window.

enum class SourceKind
{
    Table,     // tab- or comma-separated text
    RouteList, // routeFareList.json
    GtfsFeed,  // a zip
};

struct SourceFile
{
    SourceKind kind = SourceKind::Table;
    QByteArray bytes;      // a table's or route list's; a feed is read from its path
    QString error;         // why it cannot be read; empty when it can
    bool tooLarge = false; // the reason is its size
};

// The file's bytes (no more than MaxSourceBytes) and its kind, found from
// its content.
SourceFile readSourceFile(const QString &path);

// A table's rows, read from a file the same way by the command line and the
// table import dialog: no more than MaxLv3Bytes of UTF-8 text.
enum class TableError
{
    None,
    Unreadable, // detail says why
    TooLarge,
    NotUtf8,
    NotATable, // a route list or a GTFS feed: imported as route data
};
struct TableFile
{
    TableError error = TableError::None;
    QString detail;
    QList<TableRow> rows;
};
TableFile readTable(const SourceFile &source);
TableFile readTableFile(const QString &path);

// A route list, or one or two GTFS feeds, read into route directions; the
// data's date is the feed's, else the first file's. Why not, in error.
RouteSource readRouteSource(const QStringList &paths, QString *error);

// Why a route import made no record: such an import is not written.
enum class NoRecords
{
    None,       // records were made
    NoRoutes,   // the source has no route of the chosen operators
    AllLeftOut, // it has some, and the report says why each was left out
};

// The records of a route source as a new data set, with what was left out,
// repaired and coded, one line each.
struct RouteDocument
{
    Lv3Document document;
    QStringList report;
    QList<ImportProblem> problems; // rows Big5-HKSCS cannot hold
    bool complete = true;          // every direction of the chosen operators became a record
    NoRecords empty = NoRecords::None;
};
RouteDocument routeDocument(const RouteSource &source, const RouteImportOptions &options);
