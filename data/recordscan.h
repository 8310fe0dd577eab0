#pragma once

#include "data/routetable.h"

#include <QStringView>

// The scan of one record line: the line is cut into fields at each "|", a
// field that holds a screened word anywhere becomes empty, fields past the
// seventh and text after the last "|" are dropped. The Chinese words compare
// exactly, the English ones after upper-casing each character (so
// "Damnation" matches DAMN).
struct RecordScan
{
    RouteTable::Record fields{}; // spans relative to the start of the line
    int fieldCount = 0;          // terminated fields, including dropped ones
    qsizetype lineLength = 0;    // characters up to the line end (CR, LF or end of text)
    qsizetype scannedChars = 0;  // characters looked at: lineLength, unless it overflowed
    bool overflow = false;       // a field would start past 16-bit position 32767
};

// Positions and field counts of a line are 16-bit in the file format, so a
// "|" at character position 32767 (1-based) or later is an overflow.
inline constexpr qsizetype MaxFieldStart = 32767;

// Scans the record line at the start of text, up to the first CR or LF.
RecordScan scanRecordLine(QStringView text);

// The first screened word in a field's text, as the list spells it ("DAMN"
// for "Damnation"); empty when there is none.
QString screenedWordIn(QStringView field);
