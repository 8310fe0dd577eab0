#pragma once

#include "data/lverror.h"
#include "data/routetable.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The four header lines of an LV3 file.
struct Lv3Header
{
    QString title;
    QString author;
    QString copyright;
    QString versionNo;
};

// A record line with fewer than the six fields a record needs. It still
// gives a whole record (missing fields empty); the line is reported so the
// user can mend the file.
struct ShortRecord
{
    qsizetype line = 0; // 1-based line number in the file
    int fields = 0;     // terminated fields found on the line

    bool operator==(const ShortRecord &) const = default;
};

// What a read produced. On an error everything read before it is kept: the
// header when all four lines were read, and the records before the failing
// line.
struct Lv3Contents
{
    std::optional<Lv3Header> header;
    RouteTable routes;
    QList<ShortRecord> shortRecords; // the first MaxShortRecords of them
    qsizetype shortRecordCount = 0;  // all of them
    qsizetype invalidChars = 0;      // replacement characters for undecodable bytes
    qint64 fileBytes = 0;            // the file's length, taken before reading
    qint64 scannedChars = 0;         // record-line characters scanned
    bool opened = false;             // the file was opened (errors before that: none)
    std::optional<LvError> error;
};

// Called while reading with the record characters scanned so far and the
// file's length in bytes (the two do not meet: Chinese characters take two
// bytes, and line ends and the header are not scanned).
using Lv3Progress = std::function<void(qint64 scannedChars, qint64 fileBytes)>;

// Files larger than this, or with more records, are refused with error 7:
// no route data set comes near them, and a file of nothing but bars would
// otherwise take memory out of all proportion to its size.
inline constexpr qint64 MaxLv3Bytes = qint64(64) << 20;
inline constexpr qsizetype MaxRecords = 1000000;
inline constexpr qsizetype MaxShortRecords = 100;

Lv3Contents readLv3File(const QString &path, const Lv3Progress &progress = {});

// The same on bytes already in memory; fileBytes is bytes.size().
Lv3Contents readLv3Bytes(QByteArrayView bytes, const Lv3Progress &progress = {});

// The first line of an LV3 file (its title), decoded as the file is: what
// the data file picker lists. Empty for a file that is empty, unreadable or
// not a regular file. Only the start of the file is read.
QString readLv3FirstLine(const QString &path);

// Decodes an LV3 file's bytes: Big5-HKSCS, or UTF-8 when the bytes start with
// a UTF-8 byte-order mark (which is dropped). Undecodable bytes become
// U+FFFD; their count goes to invalidChars when given.
QString decodeLv3Text(QByteArrayView bytes, qsizetype *invalidChars = nullptr);
