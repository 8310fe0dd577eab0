/*
 * Reads PCF bitmap font bytes into a PcfFont and, from it, works out the dots a line of text
 * should light. PcfReader::read checks the signature and the table of contents, then reads the
 * properties, accelerators, metrics, bitmaps and encodings at their offsets. Every byte goes
 * through u8, which clears `ok` on a read past the end, so read checks `ok` once after all five
 * tables. readFont caches one parsed font per path, gunzipping ".gz" files first. expectedLine
 * lays glyphs out along a pen to give the dots, the pen's end, the count of missing characters and
 * the ink's extent.
 */
#pragma once

// A reader of PCF bitmap font files of the tests' own, sharing nothing with
// the code under test or with Qt's font engines: what a line set in a
// bitmap font should hold, read from the file itself.

#include <QFile>
#include <QHash>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QtDebug>

#include <zlib.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// ---- A PCF reader of the test's own -------------------------------------

// PCF table types and format bits (X11's pcf.h).
constexpr quint32 PcfProperties = 1u << 0;
constexpr quint32 PcfAccelerators = 1u << 1;
constexpr quint32 PcfMetrics = 1u << 2;
constexpr quint32 PcfBitmaps = 1u << 3;
constexpr quint32 PcfBdfEncodings = 1u << 5;
constexpr quint32 PcfBdfAccelerators = 1u << 8;

// Bits 0-1 hold the log2 of the glyph row padding and bits 4-5 the log2 of the scan unit, so a
// value of 2 in either field means 4 bytes.
constexpr quint32 PcfGlyphPadMask = 3u << 0;
constexpr quint32 PcfByteMask = 1u << 2; // most significant byte first
constexpr quint32 PcfBitMask = 1u << 3;  // most significant bit first
constexpr quint32 PcfScanUnitMask = 3u << 4;
// Compared against the format's second byte (format & 0xFF00) rather than tested as a single bit.
constexpr quint32 PcfCompressedMetrics = 0x100u;

// Bearings are measured from the pen position, so a glyph's bitmap is rightBearing - leftBearing
// columns wide, and ascent counts rows above the baseline.
struct PcfMetric
{
    int leftBearing = 0;
    int rightBearing = 0;
    int width = 0; // the advance
    int ascent = 0;
    int descent = 0;
};

struct PcfGlyph
{
    PcfMetric metric;
    // (rightBearing - leftBearing) x (ascent + descent), one byte a pixel.
    std::vector<quint8> bits;
    int columns() const { return metric.rightBearing - metric.leftBearing; }
    int rows() const { return metric.ascent + metric.descent; }
    // The bits are stored row by row with columns() entries per row, and row 0 is the top row.
    bool at(int x, int y) const { return bits[size_t(y) * size_t(columns()) + size_t(x)] != 0; }
};

struct PcfFont
{
    int pixelSize = 0; // the PIXEL_SIZE property
    int ascent = 0;    // the accelerators' font ascent and descent
    int descent = 0;
    int minByte2 = 0, maxByte2 = 0, minByte1 = 0, maxByte1 = 0, defaultChar = 0;
    std::vector<quint16> encoding;
    std::vector<PcfGlyph> glyphs;

    // Looks a code up in a two-byte table. For example, with minByte1 0x4E, minByte2 0 and
    // maxByte2 0xFF, code 0x5305 gives byte1 0x53 and byte2 0x05, so the entry is
    // (0x53-0x4E)*256+5 = 1285.
    int glyphFor(quint32 code) const
    {
        if (code > 0xFFFF)
            return -1;
        const int byte1 = int(code >> 8);
        const int byte2 = int(code & 0xFF);
        if (byte1 < minByte1 || byte1 > maxByte1 || byte2 < minByte2 || byte2 > maxByte2)
            return -1;
        const quint16 index =
            encoding[size_t((byte1 - minByte1) * (maxByte2 - minByte2 + 1) + (byte2 - minByte2))];
        // 0xFFFF in the encoding table marks an unmapped code; an index past the glyph list also
        // counts as absent.
        return index == 0xFFFF || index >= glyphs.size() ? -1 : int(index);
    }
    const PcfGlyph *glyph(char32_t c) const
    {
        // Surrogate code points are never looked up, so a lone surrogate passed on by codePoints
        // always counts as missing.
        if (c >= 0xD800 && c <= 0xDFFF)
            return nullptr;
        const int index = glyphFor(c);
        return index < 0 ? nullptr : &glyphs[size_t(index)];
    }
    // What X draws for a character the font lacks.
    const PcfGlyph &defaultGlyph() const
    {
        const int index = glyphFor(quint32(defaultChar));
        // When defaultChar itself is unmapped, glyph 0 is used.
        return glyphs[size_t(index < 0 ? 0 : index)];
    }
};

class PcfReader
{
public:
    explicit PcfReader(QByteArray data) : data(std::move(data)) {}

    std::optional<PcfFont> read(QString *error)
    {
        // Eight bytes hold the signature and the table count, both needed before any table can be
        // found.
        if (data.size() < 8 || data.left(4) != QByteArray("\1fcp", 4))
            return fail(error, "not a PCF file");
        struct Entry
        {
            quint32 format, size, offset;
        };
        QHash<quint32, Entry> tables;
        // After the signature and count, each table-of-contents entry is 16 bytes: type, format,
        // size and offset. Entry 2, for example, starts at byte 8+32 = 40.
        const quint32 count = u32(4, false);
        for (quint32 i = 0; i < count; ++i) {
            const qsizetype at = 8 + qsizetype(i) * 16;
            // Entries are keyed by table type, so a repeated type keeps the last entry.
            tables.insert(u32(at, false),
                          {u32(at + 4, false), u32(at + 8, false), u32(at + 12, false)});
        }
        if (!ok)
            return fail(error, "table of contents cut short");
        for (quint32 needed : {PcfProperties, PcfMetrics, PcfBitmaps, PcfBdfEncodings})
            if (!tables.contains(needed))
                return fail(error, "a table is missing");
        // BDF accelerators are preferred and plain accelerators are the fallback; the check here
        // guarantees one of the two exists.
        if (!tables.contains(PcfBdfAccelerators) && !tables.contains(PcfAccelerators))
            return fail(error, "no accelerators");

        PcfFont font;
        readProperties(tables[PcfProperties].offset, font);
        readAccelerators(tables.value(PcfBdfAccelerators, tables.value(PcfAccelerators)).offset,
                         font);
        // Metrics come before bitmaps because readBitmaps takes its glyph count and glyph sizes
        // from them.
        const std::vector<PcfMetric> metrics = readMetrics(tables[PcfMetrics].offset);
        readBitmaps(tables[PcfBitmaps].offset, metrics, font);
        readEncodings(tables[PcfBdfEncodings].offset, font);
        // This one check covers every read of all five tables, since any of them may have cleared
        // `ok`.
        if (!ok)
            return fail(error, "a table runs past the end of the file");
        return font;
    }

private:
    std::optional<PcfFont> fail(QString *error, const char *what)
    {
        *error = QString::fromLatin1(what);
        return std::nullopt;
    }

    // An out-of-range read returns 0 instead of stopping, so the callers parse on and leave the
    // failure for read() to report.
    quint8 u8(qsizetype at)
    {
        if (at < 0 || at >= data.size()) {
            ok = false;
            return 0;
        }
        return quint8(data[at]);
    }
    // For example, bytes 01 02 03 04 give 0x04030201 in least-significant-first order and
    // 0x01020304 when bigEndian is true.
    quint32 u32(qsizetype at, bool bigEndian)
    {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v |= quint32(u8(at + i)) << (bigEndian ? 8 * (3 - i) : 8 * i);
        return v;
    }
    qint32 i32(qsizetype at, bool bigEndian) { return qint32(u32(at, bigEndian)); }
    quint16 u16(qsizetype at, bool bigEndian)
    {
        return bigEndian ? quint16(u8(at) << 8 | u8(at + 1)) : quint16(u8(at) | u8(at + 1) << 8);
    }
    qint16 i16(qsizetype at, bool bigEndian) { return qint16(u16(at, bigEndian)); }

    // Each table starts with its format, always least significant byte
    // first; the rest is in the byte order the format names.
    quint32 formatAt(qsizetype at) { return u32(at, false); }

    // Layout: the format, a count, then count 9-byte entries (a 4-byte name offset, a 1-byte
    // string flag and a 4-byte value), padding to a multiple of 4, the pool size, and then the
    // string pool. For count 5 the entries end at 8+45 = 53, are padded to 56, and the pool starts
    // at 60.
    void readProperties(qsizetype at, PcfFont &font)
    {
        const quint32 format = formatAt(at);
        const bool be = format & PcfByteMask;
        const qint32 count = i32(at + 4, be);
        // Bounds the count before it is used to place the string pool.
        if (count < 0 || count > 10000) {
            ok = false;
            return;
        }
        qsizetype strings = at + 8 + qsizetype(count) * 9;
        if (count & 3)
            strings += 4 - (count & 3);
        strings += 4; // the string pool's size
        for (qint32 i = 0; i < count; ++i) {
            const qsizetype p = at + 8 + qsizetype(i) * 9;
            const qint32 nameOffset = i32(p, be);
            const bool isString = u8(p + 4) != 0;
            const qint32 value = i32(p + 5, be);
            QByteArray name;
            // A name runs to its NUL byte or to the end of the data.
            for (qsizetype c = strings + nameOffset; c < data.size() && data[c] != '\0'; ++c)
                name += data[c];
            // Only an integer PIXEL_SIZE is kept; every other property is skipped.
            if (name == "PIXEL_SIZE" && !isString)
                font.pixelSize = value;
        }
    }

    // After the 4-byte format come eight flag bytes, so the ascent sits at offset 12 and the
    // descent at offset 16.
    void readAccelerators(qsizetype at, PcfFont &font)
    {
        const bool be = formatAt(at) & PcfByteMask;
        // Eight one-byte flags, then the font's ascent and descent.
        font.ascent = i32(at + 4 + 8, be);
        font.descent = i32(at + 4 + 12, be);
    }

    std::vector<PcfMetric> readMetrics(qsizetype at)
    {
        const quint32 format = formatAt(at);
        const bool be = format & PcfByteMask;
        std::vector<PcfMetric> metrics;
        // A compressed table has a 2-byte count and 5 bytes per glyph, each biased by 0x80, so a
        // byte of 0x7D reads as -3. An uncompressed table has a 4-byte count and 12-byte entries
        // whose sixth field is ignored.
        if ((format & 0xFF00) == PcfCompressedMetrics) {
            const int count = u16(at + 4, be);
            // The loop also stops once `ok` clears, so a huge count in a short file ends at the
            // end of the data.
            for (int i = 0; i < count && ok; ++i) {
                const qsizetype p = at + 6 + qsizetype(i) * 5;
                metrics.push_back({u8(p) - 0x80, u8(p + 1) - 0x80, u8(p + 2) - 0x80,
                                   u8(p + 3) - 0x80, u8(p + 4) - 0x80});
            }
        } else {
            const qint32 count = i32(at + 4, be);
            for (qint32 i = 0; i < count && ok; ++i) {
                const qsizetype p = at + 8 + qsizetype(i) * 12;
                metrics.push_back(
                    {i16(p, be), i16(p + 2, be), i16(p + 4, be), i16(p + 6, be), i16(p + 8, be)});
            }
        }
        return metrics;
    }

    // A glyph's rows are padded to whole pad units; each row is read in scan
    // units, an integer of 1, 2 or 4 bytes in the table's byte order whose
    // bits run from the most or least significant end as the format says.
    void readBitmaps(qsizetype at, const std::vector<PcfMetric> &metrics, PcfFont &font)
    {
        const quint32 format = formatAt(at);
        const bool be = format & PcfByteMask;
        const bool msbFirst = format & PcfBitMask;
        const int pad = 1 << (format & PcfGlyphPadMask);
        const int unit = 1 << ((format & PcfScanUnitMask) >> 4);
        const qint32 count = i32(at + 4, be);
        if (count != qint32(metrics.size())) {
            ok = false;
            return;
        }
        const qsizetype offsets = at + 8;
        // The glyph offsets are followed by four 4-byte size totals, one for each padding; these
        // are skipped to reach the bitmap data.
        const qsizetype bitmapData = offsets + qsizetype(count) * 4 + 16;
        font.glyphs.resize(size_t(count));
        for (qint32 i = 0; i < count && ok; ++i) {
            PcfGlyph &g = font.glyphs[size_t(i)];
            g.metric = metrics[size_t(i)];
            // A negative extent is clamped to zero, which gives the glyph an empty bitmap.
            const int columns = std::max(0, g.columns());
            const int rows = std::max(0, g.rows());
            // Row length rounded up to whole pad units: 37 columns with pad 4 gives (37+31)/32*4 =
            // 8 bytes, and with pad 1 gives 5 bytes.
            const int rowBytes = (columns + 8 * pad - 1) / (8 * pad) * pad;
            // Glyph offsets are relative to the start of the bitmap data.
            const qsizetype start = bitmapData + i32(offsets + qsizetype(i) * 4, be);
            g.bits.assign(size_t(columns) * size_t(rows), 0);
            for (int y = 0; y < rows; ++y) {
                for (int x = 0; x < columns; ++x) {
                    // For example, with a 2-byte unit, x=20 falls in unit 1 at bit 4, which is
                    // shift 15-4 = 11 when bits run most significant first.
                    const int unitIndex = x / (8 * unit);
                    const int bit = x % (8 * unit);
                    const qsizetype unitAt = start + qsizetype(y) * rowBytes + unitIndex * unit;
                    quint32 value = 0;
                    for (int b = 0; b < unit; ++b)
                        value |= quint32(u8(unitAt + b)) << (be ? 8 * (unit - 1 - b) : 8 * b);
                    const int shift = msbFirst ? 8 * unit - 1 - bit : bit;
                    g.bits[size_t(y) * size_t(columns) + size_t(x)] = (value >> shift) & 1;
                }
            }
        }
    }

    // Layout: minByte2, maxByte2, minByte1, maxByte1 and the default character, then one 16-bit
    // glyph index per code, with byte1 selecting the row and byte2 the column.
    void readEncodings(qsizetype at, PcfFont &font)
    {
        const bool be = formatAt(at) & PcfByteMask;
        font.minByte2 = i16(at + 4, be);
        font.maxByte2 = i16(at + 6, be);
        font.minByte1 = i16(at + 8, be);
        font.maxByte1 = i16(at + 10, be);
        font.defaultChar = i16(at + 12, be);
        const int count = (font.maxByte2 - font.minByte2 + 1) * (font.maxByte1 - font.minByte1 + 1);
        // An inverted range gives a count of zero or less, which is rejected before the resize.
        if (count <= 0 || count > 65536) {
            ok = false;
            return;
        }
        font.encoding.resize(size_t(count));
        for (int i = 0; i < count; ++i)
            font.encoding[size_t(i)] = u16(at + 14 + qsizetype(i) * 2, be);
    }

    QByteArray data;
    bool ok = true;
};

// Reads in 64 KiB chunks. An open failure or a read error gives empty data, which read() then
// rejects as not being a PCF file.
QByteArray gunzip(const QString &path)
{
    QByteArray out;
    gzFile file = gzopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return out;
    char buffer[65536];
    int n;
    while ((n = gzread(file, buffer, sizeof buffer)) > 0)
        out.append(buffer, n);
    const bool failed = n < 0;
    gzclose(file);
    return failed ? QByteArray() : out;
}

// Fonts read once for the whole run; PCF files of several megabytes.
const PcfFont *readFont(const QString &path)
{
    // A failed path is cached as null, so its warning appears once. The returned pointers stay
    // valid for the whole run because the static hash holds them.
    static QHash<QString, std::shared_ptr<PcfFont>> read;
    if (auto found = read.constFind(path); found != read.constEnd())
        return found->get();
    QByteArray bytes;
    if (path.endsWith(QLatin1String(".gz"))) {
        bytes = gunzip(path);
    } else {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    QString error;
    auto font = PcfReader(bytes).read(&error);
    if (!font)
        qWarning() << path << error;
    auto shared = font ? std::make_shared<PcfFont>(std::move(*font)) : nullptr;
    read.insert(path, shared);
    return shared.get();
}

// ---- What a line should hold, from the files ----------------------------

using Dots = QSet<QPoint>;

// Coordinates are x from the first pen position and y from the baseline, negative above it. The
// ink bounds start at 0, so they always include the origin.
struct Expected
{
    Dots dots;
    int penEnd = 0; // after the last advance, without a gap after it
    int missing = 0;
    int inkLeft = 0, inkRight = 0, inkAbove = 0, inkBelow = 0;
};

// A valid pair becomes one code point; a lone surrogate is passed through as its own code unit.
std::vector<char32_t> codePoints(const QString &text)
{
    std::vector<char32_t> out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(text[i], text[i + 1]));
            ++i;
        } else {
            out.push_back(text[i].unicode());
        }
    }
    return out;
}

// Each glyph's bitmap at the pen plus its left bearing, its top `ascent`
// rows above the baseline; the pen moves by the advance plus `extra`. A
// character neither font has: a blank cell as wide as the first font's
// default character.
Expected expectedLine(const QString &text, const PcfFont &font, int extra,
                      const PcfFont *fallback = nullptr)
{
    Expected e;
    int pen = 0;
    const std::vector<char32_t> chars = codePoints(text);
    for (size_t i = 0; i < chars.size(); ++i) {
        const PcfGlyph *g = font.glyph(chars[i]);
        if (!g && fallback)
            g = fallback->glyph(chars[i]);
        if (!g) {
            ++e.missing;
            // A missing character advances by the main font's default glyph, even when a fallback
            // font is given.
            pen += font.defaultGlyph().metric.width;
        } else {
            for (int y = 0; y < g->rows(); ++y) {
                for (int x = 0; x < g->columns(); ++x) {
                    if (!g->at(x, y))
                        continue;
                    // For example, pen 10, left bearing -1 and x 0 give column 9, and with ascent
                    // 9 the top row (y 0) lands at -9.
                    const QPoint dot(pen + g->metric.leftBearing + x, y - g->metric.ascent);
                    e.dots.insert(dot);
                    e.inkLeft = std::min(e.inkLeft, dot.x());
                    e.inkRight = std::max(e.inkRight, dot.x() + 1);
                    e.inkAbove = std::max(e.inkAbove, -dot.y());
                    e.inkBelow = std::max(e.inkBelow, dot.y() + 1);
                }
            }
            pen += g->metric.width;
        }
        // The extra spacing goes only between characters, so three characters with extra 2 add 4.
        if (i + 1 < chars.size())
            pen += extra;
    }
    e.penEnd = pen;
    return e;
}

} // namespace
