#include "signs/bitmapfont.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// A face loaded from bytes gets a FreeType face of its own, so no other
// font's size settings can reach it. The size asked for does not matter for
// a bitmap file: FreeType takes the file's one strike whatever is asked.
constexpr int AskedBitmapPixels = 16;

// Outlines are read at this size and scaled: large enough that rounding in
// the path is far below a dot.
constexpr int OutlineDesignPixels = 256;

bool isCharacter(char32_t c)
{
    return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

// The text's characters; a surrogate without its partner becomes a value
// that is no character, so it is set as a missing one rather than as
// whatever glyph a font has for U+FFFD.
std::vector<char32_t> characters(const QString &text)
{
    std::vector<char32_t> out;
    out.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else if (c.isSurrogate()) {
            out.push_back(0x110000);
        } else {
            out.push_back(c.unicode());
        }
    }
    return out;
}

quint32 glyphIndex(const QRawFont &raw, char32_t c)
{
    if (!isCharacter(c))
        return 0;
    const auto utf16 = QChar::fromUcs4(c);
    const QStringView view = utf16;
    quint32 index = 0;
    int count = 1;
    if (!raw.glyphIndexesForChars(view.data(), int(view.size()), &index, &count) || count != 1)
        return 0;
    return index;
}

// Whether a pixel of a glyph picture is ink. Qt hands a bitmap glyph back
// as a one-bit picture or an 8-bit alpha map (0 or 255 only), depending on
// the rendering settings; half coverage and up is ink either way.
class InkReader
{
public:
    explicit InkReader(const QImage &image) : image(image)
    {
        switch (image.format()) {
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
        case QImage::Format_Indexed8:
            for (QRgb c : image.colorTable())
                inkIndex.push_back(qAlpha(c) >= 128 && qGray(c) >= 128);
            break;
        case QImage::Format_Alpha8:
        case QImage::Format_Grayscale8:
            break;
        default:
            this->image = image.convertToFormat(QImage::Format_ARGB32);
        }
    }

    bool ink(int x, int y) const
    {
        switch (image.format()) {
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
        case QImage::Format_Indexed8: {
            const int index = image.pixelIndex(x, y);
            return index < int(inkIndex.size()) && inkIndex[size_t(index)];
        }
        case QImage::Format_Alpha8:
        case QImage::Format_Grayscale8:
            return image.constScanLine(y)[x] >= 128;
        default:
            return qAlpha(reinterpret_cast<const QRgb *>(image.constScanLine(y))[x]) >= 128;
        }
    }

private:
    QImage image;
    std::vector<bool> inkIndex;
};

int advanceOf(const QRawFont &raw, quint32 index)
{
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(QList<quint32>{index});
    return advances.isEmpty() ? 0 : qRound(advances.first().x());
}

} // namespace

std::optional<BitmapFace> BitmapFace::load(const QString &path)
{
    BitmapFace face;
    // Qt asks fontconfig for its rendering defaults (antialiasing, hinting)
    // for any face it loads; neither changes a bitmap strike's glyphs,
    // which are copied bit for bit, and the face itself is the file's.
    face.raw.loadFromFile(path, AskedBitmapPixels, QFont::PreferNoHinting);
    if (!face.raw.isValid())
        return std::nullopt;
    // An sfnt font (TrueType, OpenType, even a bitmap-only one) states its
    // em in design units; a face without outline tables (PCF, BDF) states
    // it in pixels, and Qt reports that, the strike FreeType took, as
    // unitsPerEm(). pixelSize() would only repeat the size asked for.
    if (!face.raw.fontTable("head").isEmpty())
        return std::nullopt;
    face.filePath = path;
    face.em = qRound(face.raw.unitsPerEm());
    face.above = qRound(face.raw.ascent());
    face.below = qRound(face.raw.descent());
    if (face.em <= 0 || face.above + face.below <= 0)
        return std::nullopt;
    // FreeType keeps the font's default character as glyph 0.
    face.blank = std::max(0, advanceOf(face.raw, 0));
    return face;
}

const BitmapFace::Glyph &BitmapFace::glyph(char32_t c) const
{
    if (auto found = glyphs.find(c); found != glyphs.end())
        return found->second;

    Glyph g;
    const quint32 index = glyphIndex(raw, c);
    if (index != 0) {
        g.present = true;
        g.advance = advanceOf(raw, index);
        // The picture is exactly the glyph's bitmap; its bounding box (in
        // pixels, y down from the baseline) says where it stands.
        const QImage picture = raw.alphaMapForGlyph(index, QRawFont::PixelAntialiasing);
        const QRectF box = raw.boundingRect(index);
        if (!picture.isNull()) {
            g.left = qRound(box.x());
            g.top = -qRound(box.y());
            g.width = picture.width();
            g.height = picture.height();
            g.bits.resize(size_t(g.width) * size_t(g.height));
            const InkReader reader(picture);
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x)
                    g.bits[size_t(y) * size_t(g.width) + size_t(x)] = reader.ink(x, y) ? 1 : 0;
        }
    }
    return glyphs.emplace(c, std::move(g)).first->second;
}

namespace {

const char *const LatinNames[] = {"5x7",  "5x8",  "6x9",  "6x10", "6x12", "6x13",
                                  "7x13", "7x14", "8x13", "9x15", "9x18", "10x20"};
const char *const LatinBoldNames[] = {"6x13B", "7x13B", "7x14B", "8x13B", "9x15B", "9x18B"};

// Bitmap faces by file, each loaded once.
std::vector<BitmapFace> loadAll(const QStringList &paths)
{
    std::vector<BitmapFace> faces;
    for (const QString &path : paths)
        if (auto face = BitmapFace::load(path))
            faces.push_back(std::move(*face));
    return faces;
}

// The file a fixed face's name stands for: Debian compresses them, but a
// folder may hold them plain.
QStringList fixedFiles(const QDir &dir, const char *const *names, size_t count)
{
    QStringList paths;
    for (size_t i = 0; i < count; ++i) {
        for (const char *suffix : {".pcf.gz", ".pcf"}) {
            const QString path = dir.filePath(QLatin1String(names[i]) + QLatin1String(suffix));
            if (QFileInfo::exists(path)) {
                paths << path;
                break;
            }
        }
    }
    return paths;
}

const BitmapFace *tallestLatin(const std::vector<BitmapFace> &faces, int maxHeight)
{
    const BitmapFace *best = nullptr;
    for (const BitmapFace &face : faces) {
        if (face.lineHeight() > maxHeight)
            continue;
        const int width = face.glyph(U'M').advance;
        if (!best || face.lineHeight() > best->lineHeight() ||
            (face.lineHeight() == best->lineHeight() && width < best->glyph(U'M').advance))
            best = &face;
    }
    return best;
}

} // namespace

struct BitmapFonts::Shelf
{
    QDir dir;
    std::optional<std::vector<BitmapFace>> chinese;
    std::optional<std::vector<BitmapFace>> latin;
    std::optional<std::vector<BitmapFace>> latinBold;
};

BitmapFonts::BitmapFonts(const QString &directory) : shelf(std::make_unique<Shelf>())
{
    shelf->dir = QDir(directory);
}

BitmapFonts::~BitmapFonts() = default;

const BitmapFace *BitmapFonts::chinese(int pixels) const
{
    if (!shelf->chinese) {
        // Every WenQuanYi Bitmap Song file, whatever size its name says:
        // the face is chosen by the em read from the file.
        QStringList paths;
        const QStringList names = shelf->dir.entryList(
            {QStringLiteral("wenquanyi_*.pcf"), QStringLiteral("wenquanyi_*.pcf.gz")}, QDir::Files,
            QDir::Name);
        for (const QString &name : names)
            paths << shelf->dir.filePath(name);
        shelf->chinese = loadAll(paths);
    }
    for (const BitmapFace &face : *shelf->chinese)
        if (face.pixelSize() == pixels)
            return &face;
    return nullptr;
}

const BitmapFace *BitmapFonts::latin(int maxHeight, bool bold) const
{
    auto &faces = bold ? shelf->latinBold : shelf->latin;
    if (!faces) {
        faces = bold ? loadAll(fixedFiles(shelf->dir, LatinBoldNames, std::size(LatinBoldNames)))
                     : loadAll(fixedFiles(shelf->dir, LatinNames, std::size(LatinNames)));
    }
    return tallestLatin(*faces, maxHeight);
}

DotLine setLine(const QString &text, const BitmapFace &face, int extra, const BitmapFace *fallback)
{
    struct Placed
    {
        const BitmapFace::Glyph *glyph;
        int pen;
    };
    const std::vector<char32_t> chars = characters(text);
    std::vector<Placed> placed;
    placed.reserve(chars.size());

    DotLine line;
    int above = face.ascent();
    int below = face.descent();
    if (fallback) {
        above = std::max(above, fallback->ascent());
        below = std::max(below, fallback->descent());
    }
    int pen = 0;
    int left = 0;
    int right = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        const BitmapFace::Glyph *g = &face.glyph(chars[i]);
        if (!g->present && fallback)
            g = &fallback->glyph(chars[i]);
        int advance = 0;
        if (g->present) {
            advance = g->advance;
            if (!g->bits.empty()) {
                placed.push_back({g, pen});
                left = std::min(left, pen + g->left);
                right = std::max(right, pen + g->left + g->width);
                above = std::max(above, g->top);
                below = std::max(below, g->height - g->top);
            }
        } else {
            advance = face.blankAdvance();
            ++line.missing;
        }
        pen += advance;
        left = std::min(left, pen);
        right = std::max(right, pen);
        if (i + 1 < chars.size())
            pen += extra;
    }

    line.originX = -left;
    line.baseline = above;
    line.size = QSize(right - left, above + below);
    line.bits.assign(size_t(line.size.width()) * size_t(line.size.height()), 0);
    const size_t stride = size_t(line.size.width());
    for (const Placed &p : placed) {
        const BitmapFace::Glyph &g = *p.glyph;
        const int x0 = line.originX + p.pen + g.left;
        const int y0 = line.baseline - g.top;
        for (int y = 0; y < g.height; ++y) {
            const quint8 *src = g.bits.data() + size_t(y) * size_t(g.width);
            quint8 *dst = line.bits.data() + size_t(y0 + y) * stride + size_t(x0);
            for (int x = 0; x < g.width; ++x)
                dst[x] |= src[x];
        }
    }
    return line;
}

DotLine setOutlineLine(const QString &text, const QString &fontFile, int rows, int extra)
{
    if (rows <= 0)
        return {};
    // The outlines, not Qt's glyph pictures: those follow the hinting and
    // antialiasing a user's fontconfig settings ask for.
    QRawFont raw;
    raw.loadFromFile(fontFile, OutlineDesignPixels, QFont::PreferNoHinting);
    // Outlines come from the 'glyf' or 'CFF ' table of an sfnt font.
    if (!raw.isValid() || raw.fontTable("head").isEmpty())
        return {};

    struct Letter
    {
        quint32 index = 0;
        QPainterPath path; // at OutlineDesignPixels, y down, pen at 0
        qreal advance = 0;
    };
    const std::vector<char32_t> chars = characters(text);
    std::vector<Letter> letters(chars.size());
    int missing = 0;
    QList<quint32> indexes;
    for (size_t i = 0; i < chars.size(); ++i) {
        letters[i].index = glyphIndex(raw, chars[i]);
        if (letters[i].index == 0)
            ++missing;
        else
            letters[i].path = raw.pathForGlyph(letters[i].index);
        indexes << letters[i].index;
    }
    // A missing character keeps the default glyph's advance, blank.
    const QList<QPointF> advances =
        raw.advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics);
    for (size_t i = 0; i < letters.size() && i < size_t(advances.size()); ++i)
        letters[i].advance = advances[qsizetype(i)].x();

    // The height to fill: the text's ink and that of the font's capitals
    // and digits.
    QRectF reference;
    for (const Letter &l : letters)
        if (!l.path.isEmpty())
            reference |= l.path.boundingRect();
    for (char32_t c : {U'H', U'0'}) {
        const quint32 index = glyphIndex(raw, c);
        if (index != 0)
            reference |= raw.pathForGlyph(index).boundingRect();
    }
    if (reference.height() <= 0)
        reference = QRectF(0, -raw.ascent(), 1, raw.ascent() + raw.descent());

    // Rendered with room all round so that nothing is cut, then cropped.
    // Filling without antialiasing lights a dot whose centre lies inside an
    // outline; with the ink's top on a row boundary, ink `rows` tall lights
    // `rows` rows, and the scale shrinks in the rare case it lights more.
    const int margin = 4;
    qreal scale = rows / reference.height();
    for (int attempt = 0; attempt < 16; ++attempt) {
        const qreal baselineY = margin - reference.top() * scale;
        std::vector<int> pens(letters.size());
        int pen = 0;
        qreal inkLeft = 0;
        qreal inkRight = 0;
        for (size_t i = 0; i < letters.size(); ++i) {
            pens[i] = pen;
            if (!letters[i].path.isEmpty()) {
                const QRectF box = letters[i].path.boundingRect();
                inkLeft = std::min(inkLeft, pen + box.left() * scale);
                inkRight = std::max(inkRight, pen + box.right() * scale);
            }
            pen += int(std::lround(letters[i].advance * scale));
            if (i + 1 < letters.size())
                pen += extra;
        }
        const int shift = margin + int(std::ceil(std::max<qreal>(0, -inkLeft)));
        const int width = shift + std::max(pen, int(std::ceil(inkRight))) + margin;
        QImage image(std::max(1, width), rows + 2 * margin, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            for (size_t i = 0; i < letters.size(); ++i) {
                if (letters[i].path.isEmpty())
                    continue;
                painter.setTransform(QTransform(scale, 0, 0, scale, shift + pens[i], baselineY));
                painter.drawPath(letters[i].path);
            }
        }

        int top = image.height();
        int bottom = -1;
        int leftInk = image.width();
        int rightInk = -1;
        for (int y = 0; y < image.height(); ++y) {
            const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(row[x]) >= 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    leftInk = std::min(leftInk, x);
                    rightInk = std::max(rightInk, x);
                }
            }
        }
        if (bottom >= 0 && bottom - top + 1 > rows) {
            scale *= qreal(rows) / (bottom - top + 1 + 0.5);
            continue;
        }

        // Rows: the ink centred in `rows`; columns: from the first pen
        // position (or ink left of it) to the last advance (or ink past it).
        const int firstRow = bottom < 0 ? margin : top - (rows - (bottom - top + 1)) / 2;
        const int firstColumn = bottom < 0 ? shift : std::min(shift, leftInk);
        const int endColumn = bottom < 0 ? shift + pen : std::max(shift + pen, rightInk + 1);
        DotLine line;
        line.size = QSize(endColumn - firstColumn, rows);
        line.originX = shift - firstColumn;
        line.baseline = int(std::lround(baselineY)) - firstRow;
        line.missing = missing;
        line.bits.assign(size_t(line.size.width()) * size_t(rows), 0);
        for (int y = 0; y < rows; ++y) {
            const int sy = firstRow + y;
            if (sy < 0 || sy >= image.height())
                continue;
            const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(sy));
            for (int x = 0; x < line.size.width(); ++x)
                line.bits[size_t(y) * size_t(line.size.width()) + size_t(x)] =
                    qAlpha(row[firstColumn + x]) >= 128 ? 1 : 0;
        }
        return line;
    }
    return {};
}
