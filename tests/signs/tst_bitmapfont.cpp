// Text set dot for dot in bitmap fonts: every lit dot of a set line is
// checked against the glyph bitmaps as this test reads them from the font
// files with its own small PCF reader (below), which shares nothing with
// the code under test or with Qt's font engines.
#include "signs/bitmapfont.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <zlib.h>

#include <optional>

namespace {

const QString FontDir = BitmapFonts::defaultDirectory();
const QString OutlineFont =
    QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf");

// ---- A PCF reader of the test's own -------------------------------------

// PCF table types and format bits (X11's pcf.h).
constexpr quint32 PcfProperties = 1u << 0;
constexpr quint32 PcfAccelerators = 1u << 1;
constexpr quint32 PcfMetrics = 1u << 2;
constexpr quint32 PcfBitmaps = 1u << 3;
constexpr quint32 PcfBdfEncodings = 1u << 5;
constexpr quint32 PcfBdfAccelerators = 1u << 8;

constexpr quint32 PcfGlyphPadMask = 3u << 0;
constexpr quint32 PcfByteMask = 1u << 2; // most significant byte first
constexpr quint32 PcfBitMask = 1u << 3;  // most significant bit first
constexpr quint32 PcfScanUnitMask = 3u << 4;
constexpr quint32 PcfCompressedMetrics = 0x100u;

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
        return index == 0xFFFF || index >= glyphs.size() ? -1 : int(index);
    }
    const PcfGlyph *glyph(char32_t c) const
    {
        if (c >= 0xD800 && c <= 0xDFFF)
            return nullptr;
        const int index = glyphFor(c);
        return index < 0 ? nullptr : &glyphs[size_t(index)];
    }
    // What X draws for a character the font lacks.
    const PcfGlyph &defaultGlyph() const
    {
        const int index = glyphFor(quint32(defaultChar));
        return glyphs[size_t(index < 0 ? 0 : index)];
    }
};

class PcfReader
{
public:
    explicit PcfReader(QByteArray data) : data(std::move(data)) {}

    std::optional<PcfFont> read(QString *error)
    {
        if (data.size() < 8 || data.left(4) != QByteArray("\1fcp", 4))
            return fail(error, "not a PCF file");
        struct Entry
        {
            quint32 format, size, offset;
        };
        QHash<quint32, Entry> tables;
        const quint32 count = u32(4, false);
        for (quint32 i = 0; i < count; ++i) {
            const qsizetype at = 8 + qsizetype(i) * 16;
            tables.insert(u32(at, false),
                          {u32(at + 4, false), u32(at + 8, false), u32(at + 12, false)});
        }
        if (!ok)
            return fail(error, "table of contents cut short");
        for (quint32 needed : {PcfProperties, PcfMetrics, PcfBitmaps, PcfBdfEncodings})
            if (!tables.contains(needed))
                return fail(error, "a table is missing");
        if (!tables.contains(PcfBdfAccelerators) && !tables.contains(PcfAccelerators))
            return fail(error, "no accelerators");

        PcfFont font;
        readProperties(tables[PcfProperties].offset, font);
        readAccelerators(tables.value(PcfBdfAccelerators, tables.value(PcfAccelerators)).offset,
                         font);
        const std::vector<PcfMetric> metrics = readMetrics(tables[PcfMetrics].offset);
        readBitmaps(tables[PcfBitmaps].offset, metrics, font);
        readEncodings(tables[PcfBdfEncodings].offset, font);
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

    quint8 u8(qsizetype at)
    {
        if (at < 0 || at >= data.size()) {
            ok = false;
            return 0;
        }
        return quint8(data[at]);
    }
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

    void readProperties(qsizetype at, PcfFont &font)
    {
        const quint32 format = formatAt(at);
        const bool be = format & PcfByteMask;
        const qint32 count = i32(at + 4, be);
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
            for (qsizetype c = strings + nameOffset; c < data.size() && data[c] != '\0'; ++c)
                name += data[c];
            if (name == "PIXEL_SIZE" && !isString)
                font.pixelSize = value;
        }
    }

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
        if ((format & 0xFF00) == PcfCompressedMetrics) {
            const int count = u16(at + 4, be);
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
        const qsizetype bitmapData = offsets + qsizetype(count) * 4 + 16;
        font.glyphs.resize(size_t(count));
        for (qint32 i = 0; i < count && ok; ++i) {
            PcfGlyph &g = font.glyphs[size_t(i)];
            g.metric = metrics[size_t(i)];
            const int columns = std::max(0, g.columns());
            const int rows = std::max(0, g.rows());
            const int rowBytes = (columns + 8 * pad - 1) / (8 * pad) * pad;
            const qsizetype start = bitmapData + i32(offsets + qsizetype(i) * 4, be);
            g.bits.assign(size_t(columns) * size_t(rows), 0);
            for (int y = 0; y < rows; ++y) {
                for (int x = 0; x < columns; ++x) {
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

    void readEncodings(qsizetype at, PcfFont &font)
    {
        const bool be = formatAt(at) & PcfByteMask;
        font.minByte2 = i16(at + 4, be);
        font.maxByte2 = i16(at + 6, be);
        font.minByte1 = i16(at + 8, be);
        font.maxByte1 = i16(at + 10, be);
        font.defaultChar = i16(at + 12, be);
        const int count = (font.maxByte2 - font.minByte2 + 1) * (font.maxByte1 - font.minByte1 + 1);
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

// ---- PCF files written by the test, in any layout the format allows ------

struct PcfLayout
{
    bool msbByte = true;
    bool msbBit = true;
    int pad = 4;  // bytes a glyph row is padded to: 1, 2 or 4
    int unit = 1; // bytes of a scan unit: 1, 2 or 4
    bool compressedMetrics = false;
};

struct FixtureGlyph
{
    char32_t code;
    PcfMetric metric;
    std::vector<quint8> bits;
};

class PcfWriter
{
public:
    explicit PcfWriter(const PcfLayout &layout) : layout(layout)
    {
        int padIndex = 0;
        while ((1 << padIndex) < layout.pad)
            ++padIndex;
        int unitIndex = 0;
        while ((1 << unitIndex) < layout.unit)
            ++unitIndex;
        format = quint32(padIndex) | quint32(unitIndex) << 4 | (layout.msbByte ? PcfByteMask : 0) |
                 (layout.msbBit ? PcfBitMask : 0);
    }

    QByteArray write(const std::vector<FixtureGlyph> &glyphs, int pixelSize, int ascent,
                     int descent, char32_t defaultChar)
    {
        struct Table
        {
            quint32 type, format;
            QByteArray body;
        };
        std::vector<Table> tables = {
            {PcfProperties, format, properties(pixelSize)},
            {PcfMetrics, metricsFormat(), metrics(glyphs)},
            {PcfBitmaps, format, bitmaps(glyphs)},
            {PcfBdfEncodings, format, encodings(glyphs, defaultChar)},
            {PcfBdfAccelerators, format, accelerators(glyphs, ascent, descent)},
        };
        QByteArray out("\1fcp", 4);
        putLe(out, quint32(tables.size()));
        quint32 offset = quint32(8 + 16 * tables.size());
        for (Table &t : tables) {
            while (t.body.size() % 4)
                t.body.append('\0');
            putLe(out, t.type);
            putLe(out, t.format);
            putLe(out, quint32(t.body.size()));
            putLe(out, offset);
            offset += quint32(t.body.size());
        }
        for (const Table &t : tables)
            out += t.body;
        return out;
    }

private:
    quint32 metricsFormat() const
    {
        return format | (layout.compressedMetrics ? PcfCompressedMetrics : 0);
    }
    static void putLe(QByteArray &out, quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            out.append(char(v >> (8 * i)));
    }
    void put(QByteArray &out, quint32 v, int bytes) const
    {
        for (int i = 0; i < bytes; ++i)
            out.append(char(v >> (8 * (layout.msbByte ? bytes - 1 - i : i))));
    }
    // Every table starts with its format, least significant byte first.
    QByteArray start(quint32 tableFormat) const
    {
        QByteArray out;
        putLe(out, tableFormat);
        return out;
    }

    QByteArray properties(int pixelSize) const
    {
        const QList<std::pair<QByteArray, QVariant>> props = {
            {"FAMILY_NAME", QByteArray("Fixture")},
            {"PIXEL_SIZE", pixelSize},
            {"CHARSET_REGISTRY", QByteArray("ISO10646")},
            {"CHARSET_ENCODING", QByteArray("1")},
        };
        QByteArray strings;
        QByteArray out = start(format);
        put(out, quint32(props.size()), 4);
        for (const auto &[name, value] : props) {
            put(out, quint32(strings.size()), 4);
            strings += name + '\0';
            const bool isString = value.typeId() == QMetaType::QByteArray;
            out.append(char(isString));
            if (isString) {
                put(out, quint32(strings.size()), 4);
                strings += value.toByteArray() + '\0';
            } else {
                put(out, quint32(value.toInt()), 4);
            }
        }
        if (props.size() & 3)
            out.append(QByteArray(4 - (props.size() & 3), '\0'));
        put(out, quint32(strings.size()), 4);
        return out + strings;
    }

    void putMetric(QByteArray &out, const PcfMetric &m, bool compressed) const
    {
        if (compressed) {
            for (int v : {m.leftBearing, m.rightBearing, m.width, m.ascent, m.descent})
                out.append(char(v + 0x80));
        } else {
            for (int v : {m.leftBearing, m.rightBearing, m.width, m.ascent, m.descent, 0})
                put(out, quint32(quint16(v)), 2);
        }
    }

    QByteArray metrics(const std::vector<FixtureGlyph> &glyphs) const
    {
        QByteArray out = start(metricsFormat());
        put(out, quint32(glyphs.size()), layout.compressedMetrics ? 2 : 4);
        for (const FixtureGlyph &g : glyphs)
            putMetric(out, g.metric, layout.compressedMetrics);
        return out;
    }

    // One glyph row: scan units in the table's byte order, bits from the
    // most or least significant end.
    QByteArray row(const FixtureGlyph &g, int y, int pad) const
    {
        const int columns = g.metric.rightBearing - g.metric.leftBearing;
        const int rowBytes = (columns + 8 * pad - 1) / (8 * pad) * pad;
        QByteArray out;
        for (int u = 0; u < rowBytes / layout.unit; ++u) {
            quint32 value = 0;
            for (int bit = 0; bit < 8 * layout.unit; ++bit) {
                const int x = u * 8 * layout.unit + bit;
                if (x < columns && g.bits[size_t(y) * size_t(columns) + size_t(x)])
                    value |= 1u << (layout.msbBit ? 8 * layout.unit - 1 - bit : bit);
            }
            put(out, value, layout.unit);
        }
        return out;
    }

    QByteArray bitmaps(const std::vector<FixtureGlyph> &glyphs) const
    {
        QByteArray out = start(format);
        put(out, quint32(glyphs.size()), 4);
        QByteArray data;
        for (const FixtureGlyph &g : glyphs) {
            put(out, quint32(data.size()), 4);
            for (int y = 0; y < g.metric.ascent + g.metric.descent; ++y)
                data += row(g, y, layout.pad);
        }
        // The data's size for each of the four paddings.
        for (int pad : {1, 2, 4, 8}) {
            quint32 size = 0;
            for (const FixtureGlyph &g : glyphs) {
                const int columns = g.metric.rightBearing - g.metric.leftBearing;
                size += quint32((columns + 8 * pad - 1) / (8 * pad) * pad *
                                (g.metric.ascent + g.metric.descent));
            }
            put(out, size, 4);
        }
        return out + data;
    }

    QByteArray encodings(const std::vector<FixtureGlyph> &glyphs, char32_t defaultChar) const
    {
        int min1 = 0xFF, max1 = 0, min2 = 0xFF, max2 = 0;
        for (const FixtureGlyph &g : glyphs) {
            min1 = std::min(min1, int(g.code >> 8));
            max1 = std::max(max1, int(g.code >> 8));
            min2 = std::min(min2, int(g.code & 0xFF));
            max2 = std::max(max2, int(g.code & 0xFF));
        }
        QByteArray out = start(format);
        for (int v : {min2, max2, min1, max1, int(defaultChar)})
            put(out, quint32(v), 2);
        for (int b1 = min1; b1 <= max1; ++b1) {
            for (int b2 = min2; b2 <= max2; ++b2) {
                quint32 index = 0xFFFF;
                for (size_t i = 0; i < glyphs.size(); ++i)
                    if (glyphs[i].code == char32_t(b1 << 8 | b2))
                        index = quint32(i);
                put(out, index, 2);
            }
        }
        return out;
    }

    QByteArray accelerators(const std::vector<FixtureGlyph> &glyphs, int ascent, int descent) const
    {
        PcfMetric lo = glyphs.front().metric, hi = lo;
        for (const FixtureGlyph &g : glyphs) {
            const PcfMetric &m = g.metric;
            lo = {std::min(lo.leftBearing, m.leftBearing),
                  std::min(lo.rightBearing, m.rightBearing), std::min(lo.width, m.width),
                  std::min(lo.ascent, m.ascent), std::min(lo.descent, m.descent)};
            hi = {std::max(hi.leftBearing, m.leftBearing),
                  std::max(hi.rightBearing, m.rightBearing), std::max(hi.width, m.width),
                  std::max(hi.ascent, m.ascent), std::max(hi.descent, m.descent)};
        }
        QByteArray out = start(format);
        out.append(QByteArray(8, '\0')); // no flags
        put(out, quint32(ascent), 4);
        put(out, quint32(descent), 4);
        put(out, 0, 4); // the overlap
        putMetric(out, lo, false);
        putMetric(out, hi, false);
        return out;
    }

    PcfLayout layout;
    quint32 format = 0;
};

// Glyphs whose every bit differs from its neighbours' in some glyph: rows
// wider than a byte, a 16-bit and a 32-bit unit, bearings left of the pen
// and ink above the line box.
std::vector<FixtureGlyph> fixtureGlyphs()
{
    quint32 seed = 12345;
    auto glyph = [&seed](char32_t code, PcfMetric m) {
        FixtureGlyph g{code, m, {}};
        const int count = (m.rightBearing - m.leftBearing) * (m.ascent + m.descent);
        for (int i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            g.bits.push_back((seed >> 16) & 1);
        }
        return g;
    };
    return {
        glyph(U'?', {0, 5, 6, 7, 0}),
        glyph(U'A', {-1, 36, 35, 9, 3}), // 37 columns
        glyph(U'B', {2, 9, 10, 7, 0}),
        glyph(U'j', {-3, 14, 12, 11, 2}), // 17 columns, above the ascent
        glyph(U'包', {0, 16, 16, 8, 2}),
    };
}

// ---- What a line should hold, from the files ----------------------------

using Dots = QSet<QPoint>;

// The lit dots of a line, relative to its first pen position on the
// baseline.
Dots litDots(const DotLine &line)
{
    Dots dots;
    for (int y = 0; y < line.size.height(); ++y)
        for (int x = 0; x < line.size.width(); ++x)
            if (line.at(x, y))
                dots.insert(QPoint(x - line.originX, y - line.baseline));
    return dots;
}

struct Expected
{
    Dots dots;
    int penEnd = 0; // after the last advance, without a gap after it
    int missing = 0;
    int inkLeft = 0, inkRight = 0, inkAbove = 0, inkBelow = 0;
};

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
            pen += font.defaultGlyph().metric.width;
        } else {
            for (int y = 0; y < g->rows(); ++y) {
                for (int x = 0; x < g->columns(); ++x) {
                    if (!g->at(x, y))
                        continue;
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
        if (i + 1 < chars.size())
            pen += extra;
    }
    e.penEnd = pen;
    return e;
}

QString describe(const Dots &dots)
{
    QStringList out;
    for (const QPoint &p : dots)
        out << QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
    out.sort();
    return out.join(QLatin1Char(' '));
}

// The line holds exactly the expected dots, and is no wider or taller than
// its pen travel, ink and the fonts' line boxes need.
void compareLine(const DotLine &line, const Expected &e, int ascent, int descent,
                 const QString &what)
{
    const Dots lit = litDots(line);
    QVERIFY2(lit == e.dots, qPrintable(what + QStringLiteral(": lost ") + describe(e.dots - lit) +
                                       QStringLiteral("; added ") + describe(lit - e.dots)));
    QCOMPARE(line.missing, e.missing);
    QCOMPARE(line.originX, -std::min(0, e.inkLeft));
    QCOMPARE(line.size.width(), std::max(e.penEnd, e.inkRight) + line.originX);
    QCOMPARE(line.baseline, std::max(ascent, e.inkAbove));
    QCOMPARE(line.size.height() - line.baseline, std::max(descent, e.inkBelow));
    QCOMPARE(line.bits.size(), size_t(line.size.width()) * size_t(line.size.height()));
}

const QStringList ChineseFiles = {"wenquanyi_9pt.pcf", "wenquanyi_10pt.pcf", "wenquanyi_13px.pcf",
                                  "wenquanyi_11pt.pcf", "wenquanyi_12pt.pcf"};
const QStringList LatinFiles = {"5x7.pcf.gz",  "5x8.pcf.gz",  "6x9.pcf.gz",  "6x10.pcf.gz",
                                "6x12.pcf.gz", "6x13.pcf.gz", "7x13.pcf.gz", "7x14.pcf.gz",
                                "8x13.pcf.gz", "9x15.pcf.gz", "9x18.pcf.gz", "10x20.pcf.gz"};
const QStringList LatinBoldFiles = {"6x13B.pcf.gz", "7x13B.pcf.gz", "7x14B.pcf.gz",
                                    "8x13B.pcf.gz", "9x15B.pcf.gz", "9x18B.pcf.gz"};

QString packageOf(const QString &file)
{
    return file.startsWith(QLatin1String("wenquanyi")) ? QStringLiteral("xfonts-wqy")
                                                       : QStringLiteral("xfonts-base");
}

#define REQUIRE_FONT(file)                                                                         \
    do {                                                                                           \
        if (!QFileInfo::exists(FontDir + QLatin1Char('/') + (file)))                               \
            QSKIP(qPrintable(QStringLiteral("%1/%2 is not installed (Debian package %3)")          \
                                 .arg(FontDir, file, packageOf(file))));                           \
    } while (false)

const QString ChineseSample = QStringLiteral("包車屯門碼頭灣鰂埗邨");
const QString LatinSample = QStringLiteral("ij!.,0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

} // namespace

class TestBitmapFont : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizesReadFromFile_data();
    void sizesReadFromFile();
    void chineseBySize();
    void latinByHeight_data();
    void latinByHeight();
    void sizeFromContentNotName();
    void linesMatchFile_data();
    void linesMatchFile();
    void everyPcfLayout_data();
    void everyPcfLayout();
    void fallbackFace();
    void unknownCharacters_data();
    void unknownCharacters();
    void emptyText();
    void outlineWholeDots_data();
    void outlineWholeDots();
    void outlineShrinksForDescenders();
    void outlineRefusesWhatItCannotDraw();
};

void TestBitmapFont::sizesReadFromFile_data()
{
    QTest::addColumn<QString>("file");
    for (const QStringList &files : {ChineseFiles, LatinFiles, LatinBoldFiles})
        for (const QString &file : files)
            QTest::newRow(qPrintable(file)) << file;
}

// The face's em and line box are the file's own, whatever size the loader
// happens to ask for; the reader sees them in the properties and the
// accelerators.
void TestBitmapFont::sizesReadFromFile()
{
    QFETCH(QString, file);
    REQUIRE_FONT(file);
    const QString path = FontDir + QLatin1Char('/') + file;
    const PcfFont *pcf = readFont(path);
    QVERIFY(pcf);
    QVERIFY(pcf->pixelSize > 0);
    const auto face = BitmapFace::load(path);
    QVERIFY(face);
    QCOMPARE(face->pixelSize(), pcf->pixelSize);
    QCOMPARE(face->ascent(), pcf->ascent);
    QCOMPARE(face->descent(), pcf->descent);
    QCOMPARE(face->lineHeight(), pcf->ascent + pcf->descent);
    QCOMPARE(face->blankAdvance(), pcf->defaultGlyph().metric.width);
}

// Each Chinese size from 12 to 16 dots is the file whose em that is, and no
// other size is offered.
void TestBitmapFont::chineseBySize()
{
    QMap<int, QString> bySize;
    for (const QString &file : ChineseFiles) {
        REQUIRE_FONT(file);
        const PcfFont *pcf = readFont(FontDir + QLatin1Char('/') + file);
        QVERIFY(pcf);
        bySize.insert(pcf->pixelSize, file);
    }
    QCOMPARE(bySize.keys(), (QList<int>{12, 13, 14, 15, 16}));

    const BitmapFonts fonts;
    for (auto it = bySize.cbegin(); it != bySize.cend(); ++it) {
        const BitmapFace *face = fonts.chinese(it.key());
        QVERIFY2(face, qPrintable(QString::number(it.key())));
        QCOMPARE(QFileInfo(face->path()).fileName(), it.value());
        QCOMPARE(face->pixelSize(), it.key());
        QCOMPARE(fonts.chinese(it.key()), face); // loaded once, kept
        for (char32_t c : {U'埗', U'邨', U'鰂'})
            QVERIFY(face->has(c));
    }
    for (int pixels : {0, 11, 17, 24})
        QCOMPARE(fonts.chinese(pixels), nullptr);
}

void TestBitmapFont::latinByHeight_data()
{
    QTest::addColumn<int>("maxHeight");
    QTest::addColumn<bool>("bold");
    for (int h : {4, 6, 7, 8, 11, 12, 13, 14, 16, 17, 18, 19, 20, 40})
        QTest::addRow("%d", h) << h << false;
    for (int h : {12, 13, 14, 15, 17, 18, 30})
        QTest::addRow("bold %d", h) << h << true;
}

// The tallest fixed face whose line fits, the narrowest of equally tall
// ones; heights as the reader finds them in the files.
void TestBitmapFont::latinByHeight()
{
    QFETCH(int, maxHeight);
    QFETCH(bool, bold);
    int bestHeight = 0;
    int bestAdvance = 0;
    QString bestFile;
    for (const QString &file : bold ? LatinBoldFiles : LatinFiles) {
        REQUIRE_FONT(file);
        const PcfFont *pcf = readFont(FontDir + QLatin1Char('/') + file);
        QVERIFY(pcf);
        const int height = pcf->ascent + pcf->descent;
        const int advance = pcf->glyph(U'M')->metric.width;
        if (height <= maxHeight &&
            (height > bestHeight || (height == bestHeight && advance < bestAdvance))) {
            bestHeight = height;
            bestAdvance = advance;
            bestFile = file;
        }
    }
    const BitmapFonts fonts;
    const BitmapFace *face = fonts.latin(maxHeight, bold);
    if (bestFile.isEmpty()) {
        QCOMPARE(face, nullptr);
        return;
    }
    QVERIFY(face);
    QCOMPARE(QFileInfo(face->path()).fileName(), bestFile);
    QCOMPARE(face->lineHeight(), bestHeight);
}

// A file named for one size but holding another is taken at the size it
// holds: asked for the size in its name, nothing is found.
void TestBitmapFont::sizeFromContentNotName()
{
    REQUIRE_FONT(QStringLiteral("wenquanyi_9pt.pcf"));
    REQUIRE_FONT(QStringLiteral("5x7.pcf.gz"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::copy(FontDir + "/wenquanyi_9pt.pcf", dir.filePath("wenquanyi_12pt.pcf")));
    QVERIFY(QFile::copy(FontDir + "/5x7.pcf.gz", dir.filePath("10x20.pcf.gz")));

    const BitmapFonts fonts(dir.path());
    QCOMPARE(fonts.chinese(16), nullptr);
    const BitmapFace *chinese = fonts.chinese(12);
    QVERIFY(chinese);
    QCOMPARE(chinese->path(), dir.filePath("wenquanyi_12pt.pcf"));

    QCOMPARE(fonts.latin(6), nullptr);
    const BitmapFace *latin = fonts.latin(20);
    QVERIFY(latin);
    QCOMPARE(latin->lineHeight(), 7);
    QCOMPARE(latin->path(), dir.filePath("10x20.pcf.gz"));
}

void TestBitmapFont::linesMatchFile_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &file : ChineseFiles)
        QTest::newRow(qPrintable(file)) << file;
    for (const char *file :
         {"5x7.pcf.gz", "6x9.pcf.gz", "6x13.pcf.gz", "6x13B.pcf.gz", "9x15.pcf.gz", "10x20.pcf.gz"})
        QTest::newRow(file) << QString::fromLatin1(file);
}

// Every sampled character alone, then whole lines at several spacings: the
// lit dots are the file's glyph bits at the pen positions, nothing lost or
// added. The characters are those that break sampled or padded glyph
// pictures: full-width ideographs with dense strokes, thin ones (i, j, !),
// dots low on the baseline, a descender with a bearing left of the pen.
void TestBitmapFont::linesMatchFile()
{
    QFETCH(QString, file);
    REQUIRE_FONT(file);
    const QString path = FontDir + QLatin1Char('/') + file;
    const PcfFont *pcf = readFont(path);
    QVERIFY(pcf);
    const auto face = BitmapFace::load(path);
    QVERIFY(face);

    for (const QString &sample : {ChineseSample, LatinSample}) {
        for (char32_t c : codePoints(sample)) {
            const QString text = QString::fromUcs4(&c, 1);
            QCOMPARE(face->has(c), pcf->glyph(c) != nullptr);
            compareLine(setLine(text, *face), expectedLine(text, *pcf, 1), pcf->ascent,
                        pcf->descent, text);
            if (QTest::currentTestFailed())
                return;
        }
    }
    for (int extra : {0, 1, 2}) {
        for (const QString &text :
             {ChineseSample, LatinSample, QStringLiteral("屯門 Tuen Mun 碼頭, jig!")}) {
            compareLine(setLine(text, *face, extra), expectedLine(text, *pcf, extra), pcf->ascent,
                        pcf->descent, QStringLiteral("%1 extra %2").arg(text).arg(extra));
            if (QTest::currentTestFailed())
                return;
        }
    }
}

void TestBitmapFont::everyPcfLayout_data()
{
    QTest::addColumn<bool>("msbByte");
    QTest::addColumn<bool>("msbBit");
    QTest::addColumn<int>("pad");
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("compressed");
    QTest::newRow("as X's fonts: MSB, MSB, pad 4, unit 1") << true << true << 4 << 1 << false;
    QTest::newRow("LSB bytes and bits, pad 1, compressed") << false << false << 1 << 1 << true;
    QTest::newRow("LSB bytes, MSB bits, pad 4, unit 4") << false << true << 4 << 4 << false;
    QTest::newRow("MSB bytes, LSB bits, pad 2, unit 2") << true << false << 2 << 2 << true;
    QTest::newRow("LSB bytes, MSB bits, pad 2, unit 2") << false << true << 2 << 2 << false;
    QTest::newRow("MSB bytes, LSB bits, pad 4, unit 4") << true << false << 4 << 4 << true;
}

// PCF files in every byte order, bit order, padding and scan unit, written
// here: the test's reader reads back the bits written, and the face sets
// them dot for dot, at the PIXEL_SIZE written (not the line box).
void TestBitmapFont::everyPcfLayout()
{
    PcfLayout layout;
    QFETCH(bool, msbByte);
    QFETCH(bool, msbBit);
    QFETCH(int, pad);
    QFETCH(int, unit);
    QFETCH(bool, compressed);
    layout = {msbByte, msbBit, pad, unit, compressed};

    const std::vector<FixtureGlyph> glyphs = fixtureGlyphs();
    const QByteArray bytes = PcfWriter(layout).write(glyphs, 14, 9, 3, U'?');
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("fixture.pcf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();

    QString error;
    const std::optional<PcfFont> pcf = PcfReader(bytes).read(&error);
    QVERIFY2(pcf, qPrintable(error));
    QCOMPARE(pcf->pixelSize, 14);
    QCOMPARE(pcf->ascent, 9);
    QCOMPARE(pcf->descent, 3);
    for (const FixtureGlyph &g : glyphs) {
        const PcfGlyph *read = pcf->glyph(g.code);
        QVERIFY(read);
        QCOMPARE(read->metric.leftBearing, g.metric.leftBearing);
        QCOMPARE(read->metric.width, g.metric.width);
        QVERIFY(read->bits == g.bits);
    }

    const auto face = BitmapFace::load(path);
    QVERIFY(face);
    QCOMPARE(face->pixelSize(), 14);
    QCOMPARE(face->lineHeight(), 12);
    QCOMPARE(face->blankAdvance(), 6);
    // "Z" is not in the font: a blank cell as wide as "?".
    for (const QString &text : {QStringLiteral("jA?B包"), QStringLiteral("AjZjB")}) {
        for (int extra : {0, 1, 3})
            compareLine(setLine(text, *face, extra), expectedLine(text, *pcf, extra), 9, 3, text);
    }
}

// A Latin face sets Chinese from the fallback face, on one baseline.
void TestBitmapFont::fallbackFace()
{
    const QString latinFile = QStringLiteral("6x13.pcf.gz");
    const QString chineseFile = QStringLiteral("wenquanyi_11pt.pcf");
    REQUIRE_FONT(latinFile);
    REQUIRE_FONT(chineseFile);
    const PcfFont *latinPcf = readFont(FontDir + '/' + latinFile);
    const PcfFont *chinesePcf = readFont(FontDir + '/' + chineseFile);
    QVERIFY(latinPcf && chinesePcf);
    const auto latin = BitmapFace::load(FontDir + '/' + latinFile);
    const auto chinese = BitmapFace::load(FontDir + '/' + chineseFile);
    QVERIFY(latin && chinese);

    const QString text = QStringLiteral("Aj包車B 鰂魚涌");
    const DotLine line = setLine(text, *latin, 1, &*chinese);
    const Expected e = expectedLine(text, *latinPcf, 1, chinesePcf);
    QCOMPARE(e.missing, 0);
    compareLine(line, e, std::max(latinPcf->ascent, chinesePcf->ascent),
                std::max(latinPcf->descent, chinesePcf->descent), text);
}

void TestBitmapFont::unknownCharacters_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("missing");
    const QString chinese = QStringLiteral("wenquanyi_9pt.pcf");
    const QString fixed = QStringLiteral("6x13.pcf.gz");
    const QString bao = QStringLiteral("包");
    const QString che = QStringLiteral("車");
    // U+20000 is one character in two UTF-16 units: one blank cell, not two.
    QTest::newRow("astral") << chinese << bao + QString::fromUcs4(U"\U00020000") + che << 1;
    QTest::newRow("two astral") << chinese << QString::fromUcs4(U"\U0001F68C\U00020000") + che << 2;
    QTest::newRow("private use") << chinese << bao + QChar(0xE000) + che << 1;
    QTest::newRow("Chinese in a Latin face") << fixed << QStringLiteral("A包B") << 1;
    // The fixed face draws U+FFFD: a lone surrogate must still be a blank
    // cell, not that glyph.
    QTest::newRow("lone high surrogate") << fixed << QStringLiteral("A") + QChar(0xD800) + "B" << 1;
    QTest::newRow("lone low surrogate at end") << fixed << QStringLiteral("A") + QChar(0xDC00) << 1;
    QTest::newRow("low before high") << fixed << QString(QChar(0xDC00)) + QChar(0xD800) + "B" << 2;
}

// A character no face has leaves a blank cell as wide as the default
// character, so the letters after it stand where they would; surrogate
// pairs count as one character, a lone surrogate as a missing one.
void TestBitmapFont::unknownCharacters()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(int, missing);
    REQUIRE_FONT(file);
    const PcfFont *pcf = readFont(FontDir + '/' + file);
    QVERIFY(pcf);
    const auto face = BitmapFace::load(FontDir + '/' + file);
    QVERIFY(face);
    if (file.startsWith(QLatin1String("6x13")))
        QVERIFY(pcf->glyph(0xFFFD));

    const DotLine line = setLine(text, *face, 2);
    const Expected e = expectedLine(text, *pcf, 2);
    QCOMPARE(e.missing, missing);
    compareLine(line, e, pcf->ascent, pcf->descent, text);
}

void TestBitmapFont::emptyText()
{
    const QString file = QStringLiteral("wenquanyi_12pt.pcf");
    REQUIRE_FONT(file);
    const auto face = BitmapFace::load(FontDir + '/' + file);
    QVERIFY(face);
    const DotLine line = setLine(QString(), *face);
    QCOMPARE(line.size, QSize(0, face->lineHeight()));
    QVERIFY(line.bits.empty());
    QCOMPARE(line.baseline, face->ascent());
    QCOMPARE(line.missing, 0);
    QVERIFY(!line.at(0, 0));
}

void TestBitmapFont::outlineWholeDots_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    for (int rows : {20, 24, 32, 40})
        for (const char *text : {"N21", "88", "968X"})
            QTest::addRow("%s in %d", text, rows) << QString::fromLatin1(text) << rows;
}

// Capitals and digits fill the rows asked for, in lit or dark dots only,
// the same every time, whatever was set before in the same font.
void TestBitmapFont::outlineWholeDots()
{
    QFETCH(QString, text);
    QFETCH(int, rows);
    if (!QFileInfo::exists(OutlineFont))
        QSKIP(qPrintable(OutlineFont + " is not installed (Debian package fonts-liberation)"));

    const DotLine line = setOutlineLine(text, OutlineFont, rows);
    QCOMPARE(line.size.height(), rows);
    QVERIFY(line.size.width() > 0);
    QCOMPARE(line.bits.size(), size_t(line.size.width()) * size_t(rows));
    QVERIFY(std::all_of(line.bits.begin(), line.bits.end(), [](quint8 b) { return b <= 1; }));
    QCOMPARE(line.missing, 0);

    int top = rows, bottom = -1;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < line.size.width(); ++x)
            if (line.at(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    QVERIFY2(bottom - top + 1 >= rows - 1,
             qPrintable(QStringLiteral("ink spans rows %1 to %2").arg(top).arg(bottom)));
    // No descenders here: the baseline is at the ink's foot.
    QVERIFY(std::abs(line.baseline - (bottom + 1)) <= 1);

    // Other sizes and another loading of the same file in between change
    // nothing.
    setOutlineLine(text, OutlineFont, rows + 7);
    setOutlineLine(QStringLiteral("Wg"), OutlineFont, 13);
    const DotLine again = setOutlineLine(text, OutlineFont, rows);
    QCOMPARE(again.size, line.size);
    QVERIFY(again.bits == line.bits);
    QCOMPARE(again.baseline, line.baseline);

    // Letter spacing adds whole dots between letters, not after the last.
    const DotLine wide = setOutlineLine(text, OutlineFont, rows, 4);
    QCOMPARE(wide.size.width(), line.size.width() + 3 * int(text.size() - 1));
}

// A descender must fit too: the capital shrinks to make room rather than
// the tail being cut off.
void TestBitmapFont::outlineShrinksForDescenders()
{
    if (!QFileInfo::exists(OutlineFont))
        QSKIP(qPrintable(OutlineFont + " is not installed (Debian package fonts-liberation)"));
    const int rows = 32;
    auto inkRows = [](const DotLine &line, int fromX, int toX) {
        int top = line.size.height(), bottom = -1;
        for (int y = 0; y < line.size.height(); ++y)
            for (int x = fromX; x < toX; ++x)
                if (line.at(x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return std::pair(top, bottom);
    };
    const DotLine n = setOutlineLine(QStringLiteral("N"), OutlineFont, rows, 0);
    const DotLine ny = setOutlineLine(QStringLiteral("Ny"), OutlineFont, rows, 0);
    QCOMPARE(ny.size.height(), rows);

    const auto [nTop, nBottom] = inkRows(n, 0, n.size.width());
    const auto [allTop, allBottom] = inkRows(ny, 0, ny.size.width());
    QVERIFY(allBottom - allTop + 1 >= rows - 1); // "Ny" fills the rows too
    // The capital of "Ny" ends on the baseline, above the tail of the y.
    const auto [capTop, capBottom] = inkRows(ny, ny.originX, ny.originX + 3);
    QVERIFY(capBottom < allBottom);
    QVERIFY(capBottom - capTop < nBottom - nTop);
}

void TestBitmapFont::outlineRefusesWhatItCannotDraw()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile junk(dir.filePath("junk.ttf"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a font at all");
    junk.close();

    for (const QString &path : {dir.filePath("absent.ttf"), junk.fileName(),
                                FontDir + QStringLiteral("/wenquanyi_9pt.pcf")}) {
        const DotLine line = setOutlineLine(QStringLiteral("12"), path, 24);
        QCOMPARE(line.size, QSize());
        QVERIFY(line.bits.empty());
    }
    QVERIFY(!BitmapFace::load(dir.filePath("absent.pcf")));
    QVERIFY(!BitmapFace::load(junk.fileName()));
    if (QFileInfo::exists(OutlineFont))
        QVERIFY(!BitmapFace::load(OutlineFont)); // outlines are no bitmap face
    QCOMPARE(setOutlineLine(QStringLiteral("12"), OutlineFont, 0).size, QSize());
}

QTEST_MAIN(TestBitmapFont)
#include "tst_bitmapfont.moc"
