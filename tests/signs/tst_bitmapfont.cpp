// Text set dot for dot in bitmap fonts: every lit dot of a set line is
// checked against the glyph bitmaps as this test reads them from the font
// files with its own small PCF reader (below), which shares nothing with
// the code under test or with Qt's font engines.
#include "../pcfreader.h"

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
    void longLineOfNewGlyphs();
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

// A line of hundreds of characters never set before: the face reads each
// glyph as the line is set, and the glyphs read first must stay whole while
// the later ones are added (a face that keeps them in a table that moves its
// entries as it grows would draw the first from freed memory).
void TestBitmapFont::longLineOfNewGlyphs()
{
    const QString file = QStringLiteral("wenquanyi_12pt.pcf");
    REQUIRE_FONT(file);
    const PcfFont *pcf = readFont(FontDir + '/' + file);
    QVERIFY(pcf);
    const auto face = BitmapFace::load(FontDir + '/' + file);
    QVERIFY(face);
    QString text;
    for (char32_t c = 0x4E00; text.size() < 600; ++c) {
        if (pcf->glyph(c))
            text += QString::fromUcs4(&c, 1);
    }
    const DotLine first = setLine(text, *face);
    compareLine(first, expectedLine(text, *pcf, 1), pcf->ascent, pcf->descent,
                QStringLiteral("600 new glyphs"));
    QCOMPARE(setLine(text, *face).bits, first.bits);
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
