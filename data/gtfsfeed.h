#pragma once

#include "data/routesource.h"

#include <QString>
#include <QStringList>

// Transit feeds in GTFS: a zip of CSV tables. Only routes.txt, trips.txt,
// agency.txt and feed_info.txt are taken out of it (a real feed's
// stop_times.txt runs to hundreds of megabytes), each refused when it would
// decompress to more than maxMemberBytes.

// Whether the bytes start as a zip file does.
bool looksLikeZip(QByteArrayView bytes);

// The feed's route directions. Each route_id's directions come from its
// trips: the standard direction_id and trip_headsign where given, else the
// second part of the trip_id ("route-bound-calendar-start", bound 2 running
// from the long name's destination back to its origin). A circular route's
// marker (" (CIRCULAR)", "(循環線)") is taken off its destination. Agencies map
// onto operator names (KMB and LWB kmb, CTB ctb, NLB nlb, LRTFeeder
// lrtfeeder, GMB gmb; a joint KMB+CTB both). Names fill the language they
// are written in, and the other too. The source's name is the feed's
// publisher (feed_info.txt's feed_publisher_name), else the file's name.
RouteSource readGtfsFeed(const QString &path, QString *error,
                         qint64 maxMemberBytes = MaxSourceBytes);

// Two feeds of the same routes, one in Chinese and one in English, in
// either order, joined by route_id and bound. Named by the Chinese feed's
// publisher, else the English one's, else the two files' names.
RouteSource readGtfsPair(const QString &first, const QString &second, QString *error,
                         qint64 maxMemberBytes = MaxSourceBytes);
