#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Route data as the public sources give it: each direction of each route,
// read from a route list (JSON) or a transit feed, before it becomes sign
// records.

// A place in both languages.
struct PlaceName
{
    QString zh;
    QString en;
};

struct RouteDirection
{
    QString id;            // the source's key: a feed's route_id, a route list's entry key
    QString route;         // the route number, as the operator writes it
    QStringList operators; // lower case (kmb, ctb, ...), in the source's order
    QChar bound;           // 'O' outbound or 'I' inbound, by the first operator
    int serviceType = 1;   // 1 the normal service; 2 and up variants
    PlaceName origin;
    PlaceName destination;
    QString where; // the source's key or line, for messages
};

// Something the source holds that was left out or guessed at, and the
// operators it concerns (none known: whichever are chosen).
struct SourceNote
{
    QString text;
    QStringList operators;
};

struct RouteSource
{
    QList<RouteDirection> directions;
    QString name;             // what the source is, for the header and report
    QDate version;            // the data's date, when the source gives one
    bool oneLanguage = false; // both languages filled from one language's names
    QList<SourceNote> notes;  // entries left out as unreadable, or guessed at
};

// Sources larger than this are refused: the real ones are far smaller.
inline constexpr qint64 MaxSourceBytes = qint64(256) << 20;

// The operators the sources name. Buses (and green minibuses) can be
// imported; ferries and rail cannot.
bool isImportableOperator(const QString &name);
QStringList defaultOperators(); // kmb, ctb, nlb, lrtfeeder

// Whether the source has a direction run by one of the operators.
bool hasRoutesOf(const RouteSource &source, const QStringList &operators);

// Reads a route list (routeFareList.json): its routeList's entries. Why
// not, in error, when the bytes are not such a list.
RouteSource readRouteList(QByteArrayView bytes, QString *error);

// Whether the bytes look like a route list: JSON, an object (or an array,
// to be told it is not a route list rather than not a table).
bool looksLikeRouteList(QByteArrayView bytes);
