#pragma once

#include <QRawFont>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// Text set dot for dot, as a real LED or flip-dot sign shows it: one font
// pixel per dot, from bitmap fonts loaded by file path (QRawFont reads .pcf
// and .pcf.gz through FreeType), so no font matching ever picks a face.
// Everything here belongs to the thread that made it (the glyph caches fill
// on first use), and must be gone before the QGuiApplication is.

// A line of text in dots: size.width() x size.height() dots, row-major, one
// byte a dot (1 lit, 0 dark). Bytes rather than packed bits: a sign of
// 160 x 32 dots is 5 KB, each dot is read with one index, and nothing needs
// unpacking before it is drawn or compared.
struct DotLine
{
    QSize size;               // 0 x 0 when no font could be loaded
    std::vector<quint8> bits; // size.width() * size.height() bytes
    int baseline = 0;         // rows above the baseline
    int originX = 0;          // column of the first letter's pen position
    int missing = 0;          // characters no face had, each a blank cell

    bool at(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < size.width() && y < size.height() &&
               bits[size_t(y) * size_t(size.width()) + size_t(x)] != 0;
    }
};

// One bitmap face: a font file's one strike, at its own pixel size.
class BitmapFace
{
public:
    // The face in a bitmap font file (PCF, gzip-compressed or not); nothing
    // when the file cannot be read or holds outlines (an sfnt font), since
    // only a face without outlines reports its em in pixels.
    static std::optional<BitmapFace> load(const QString &path);

    QString path() const { return filePath; }
    // The em in pixels, as the file states it (the PCF's PIXEL_SIZE: 12 for
    // WenQuanYi's 9 pt face, whose ideographs stand 12 dots apart).
    int pixelSize() const { return em; }
    // The font's line box: dots above and below the baseline (a few glyphs
    // may reach beyond it; a set line then grows to hold them).
    int ascent() const { return above; }
    int descent() const { return below; }
    int lineHeight() const { return above + below; }
    bool has(char32_t c) const { return glyph(c).present; }
    // Advance of the font's default character: the width of the blank cell
    // left for a character that no face has.
    int blankAdvance() const { return blank; }

    // A glyph as the file draws it: ink of width x height dots whose top
    // left stands `left` dots right of the pen and `top` rows above the
    // baseline.
    struct Glyph
    {
        bool present = false;
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        int advance = 0;
        std::vector<quint8> bits;
    };
    const Glyph &glyph(char32_t c) const;

private:
    BitmapFace() = default;

    QRawFont raw;
    QString filePath;
    int em = 0;
    int above = 0;
    int below = 0;
    int blank = 0;
    // Node by node, so a glyph handed out stays where it is while more are
    // made (a line holds several at once).
    mutable std::unordered_map<char32_t, Glyph> glyphs;
};

// The bitmap faces installed in one folder, each loaded on first use and
// kept. Faces are chosen by the sizes read from the files, never by their
// names.
class BitmapFonts
{
public:
    static QString defaultDirectory() { return QStringLiteral("/usr/share/fonts/X11/misc"); }
    explicit BitmapFonts(const QString &directory = defaultDirectory());
    ~BitmapFonts();

    // The WenQuanYi Bitmap Song face (xfonts-wqy, every wenquanyi_*.pcf
    // file) whose em is exactly `pixels` (12 to 16 installed); nullptr when
    // none is: no face ever stands in at another size.
    const BitmapFace *chinese(int pixels) const;
    // The tallest of X's fixed faces (xfonts-base: 5x7, 5x8, 6x9, 6x10,
    // 6x12, 6x13, 7x13, 7x14, 8x13, 9x15, 9x18, 10x20; bold: 6x13B, 7x13B,
    // 7x14B, 8x13B, 9x15B, 9x18B) whose line is not taller than `maxHeight`
    // rows; of equally tall faces the narrowest, which fits the most
    // letters on a sign. nullptr when none is.
    const BitmapFace *latin(int maxHeight, bool bold = false) const;

private:
    struct Shelf;
    std::unique_ptr<Shelf> shelf;
};

// Sets a line in a bitmap face, each glyph's dots exactly as the file has
// them. Each letter stands at the previous one's pen position plus its
// advance plus `extra` dots (no gap after the last). A character the face
// lacks is taken from `fallback` when that has it; one that neither has
// (a lone surrogate included) leaves a blank cell of the face's
// blankAdvance() and counts in `missing`. The line's rows are the taller
// line box of the two faces, so it keeps its height whatever the text;
// ink beyond the box, or left of the first pen position, widens the line
// rather than being cut.
DotLine setLine(const QString &text, const BitmapFace &face, int extra = 1,
                const BitmapFace *fallback = nullptr);

// Sets a line in an outline font file (TrueType or OpenType) at whole dots,
// for sizes no bitmap face has (a route number 20 to 40 rows tall). The
// glyphs' outlines, unhinted, are filled without antialiasing, so the dots
// depend only on the font file and the text. The font is sized so that the
// text's ink, together with that of the font's "H" and "0" (so a lone "-"
// is not blown up to the full height), spans `rows` rows: capitals and
// digits then fill the rows, and a text with descenders shrinks until
// they fit. The line is exactly `rows` rows tall, its ink centred in them.
// Letters advance by whole dots, plus `extra`. A null line (0 x 0) when the
// file cannot be loaded or has no outlines.
DotLine setOutlineLine(const QString &text, const QString &fontFile, int rows, int extra = 1);
// The same in a font loaded once by loadOutlineFont(), for a caller that
// sets many lines (a large font file is read once, not for every line).
DotLine setOutlineLine(const QString &text, const QRawFont &font, int rows, int extra = 1);
// An outline font file loaded for setOutlineLine(); an invalid font when
// the file cannot be read or has no outlines.
QRawFont loadOutlineFont(const QString &fontFile);
