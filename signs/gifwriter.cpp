/*
 * Writes an endlessly looping animated GIF with one global palette of at most 256 colours. Frames
 * go first through count, which tallies the colours of each frame's changed rectangle. begin then
 * cuts those tallies by median cut, keeps a colour-to-entry index and writes the header. add
 * writes each frame's changed rectangle through that index, and finish closes the file. GifTiming
 * sits before an out function: it merges frames under two hundredths apart, drops repeats, and
 * passes each still with the delay its successor fixes.
 */
#include "signs/gifwriter.h"

#include <QHash>
#include <QIODevice>

#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// One distinct colour and how many counted pixels had it. The count weights both the median split
// and the averaged palette entry.
struct Shade
{
    QRgb colour;
    qint64 count;
};

// A median cut: the box of colours with the widest channel range is split
// at its weighted median along that channel until there are enough boxes.
QList<QRgb> cutPalette(std::vector<Shade> shades, int size, QHash<QRgb, int> *index)
{
    // A half-open run of shades. Splitting sorts only its own run, so boxes stay contiguous and
    // disjoint.
    struct Box
    {
        qsizetype begin, end; // in shades
    };
    const auto channel = [](QRgb c, int ch) {
        return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c);
    };
    // Returns the channel with the largest max-min spread and writes that spread. On a tie the
    // earlier channel wins, because only a strictly larger range replaces it.
    const auto widest = [&](const Box &box, int *range) {
        int best = 0;
        *range = -1;
        for (int ch = 0; ch < 3; ++ch) {
            int lo = 255, hi = 0;
            for (qsizetype i = box.begin; i < box.end; ++i) {
                lo = qMin(lo, channel(shades[size_t(i)].colour, ch));
                hi = qMax(hi, channel(shades[size_t(i)].colour, ch));
            }
            if (hi - lo > *range) {
                *range = hi - lo;
                best = ch;
            }
        }
        return best;
    };
    // One box starts with every shade. With no shades, nothing can be split and the palette is a
    // single black entry.
    std::vector<Box> boxes{{0, qsizetype(shades.size())}};
    while (int(boxes.size()) < size) {
        size_t pick = boxes.size();
        int pickRange = 0;
        for (size_t b = 0; b < boxes.size(); ++b) {
            int range = 0;
            // Only boxes of two or more shades compete, and the one with the widest single-channel
            // spread is split next.
            if (boxes[b].end - boxes[b].begin > 1) {
                widest(boxes[b], &range);
                if (range > pickRange) {
                    pickRange = range;
                    pick = b;
                }
            }
        }
        if (pick == boxes.size())
            break; // every box holds one colour
        const Box box = boxes[pick];
        int range = 0;
        const int ch = widest(box, &range);
        // Sorting just this box's run along the chosen channel puts the median walk in channel
        // order.
        std::sort(shades.begin() + box.begin, shades.begin() + box.end,
                  [&](const Shade &a, const Shade &b) {
                      return channel(a.colour, ch) < channel(b.colour, ch);
                  });
        qint64 total = 0;
        for (qsizetype i = box.begin; i < box.end; ++i)
            total += shades[size_t(i)].count;
        qint64 seen = 0;
        qsizetype split = box.begin + 1;
        // The walk stops once half the pixel weight is seen and never splits at begin or end, so
        // both halves hold shades. Example: counts 1, 1, 8 give total 10; seen reaches 2, the
        // split lands at begin+2, and the heavy shade stands alone.
        for (qsizetype i = box.begin; i < box.end - 1; ++i) {
            seen += shades[size_t(i)].count;
            split = i + 1;
            if (seen * 2 >= total)
                break;
        }
        boxes[pick] = {box.begin, split};
        boxes.push_back({split, box.end});
    }
    QList<QRgb> palette;
    for (const Box &box : boxes) {
        qint64 r = 0, g = 0, b = 0, n = 0;
        for (qsizetype i = box.begin; i < box.end; ++i) {
            const Shade &s = shades[size_t(i)];
            r += qRed(s.colour) * s.count;
            g += qGreen(s.colour) * s.count;
            b += qBlue(s.colour) * s.count;
            n += s.count;
            // Every shade in the box maps to this box's entry, the index add looks pixels up in.
            index->insert(s.colour, int(palette.size()));
        }
        n = qMax<qint64>(1, n);
        // The entry is the count-weighted mean of its shades, truncated.
        palette << qRgb(int(r / n), int(g / n), int(b / n));
    }
    return palette;
}

// The rectangle in which two images of one size differ; empty when equal.
QRect changedArea(const QImage &before, const QImage &after)
{
    // Whole rows are compared with memcmp to find the first and last differing rows, then columns
    // are narrowed within those rows only. The images are taken as 4 bytes a pixel.
    int top = -1, bottom = -1;
    const qsizetype bytes = after.width() * 4;
    for (int y = 0; y < after.height(); ++y) {
        if (memcmp(before.constScanLine(y), after.constScanLine(y), size_t(bytes)) != 0) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    if (top < 0)
        return {};
    int left = after.width(), right = -1;
    for (int y = top; y <= bottom; ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(before.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(after.constScanLine(y));
        // Each row can only pull left lower and right higher, so later rows search a shrinking
        // span.
        for (int x = 0; x < left; ++x) {
            if (a[x] != b[x]) {
                left = x;
                break;
            }
        }
        for (int x = after.width() - 1; x > right; --x) {
            if (a[x] != b[x]) {
                right = x;
                break;
            }
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Output callback for libgif. It writes to the device handed to EGifOpen and returns the byte
// count the device reports.
int writeBytes(GifFileType *gif, const GifByteType *data, int length)
{
    auto *out = static_cast<QIODevice *>(gif->UserData);
    return int(out->write(reinterpret_cast<const char *>(data), length));
}

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

bool GifTiming::add(const QImage &image, qint64 atMs)
{
    // Rounds milliseconds to the nearest hundredth of a second, the GIF delay unit: 1234 ms gives
    // 123.
    const qint64 cs = (atMs + 5) / 10;
    // A frame under 2 hundredths after the pending one replaces its picture but keeps its start,
    // since no still here lasts under 2.
    if (pending && cs - pending->startCs < 2) {
        pending->image = image; // the later state wins
        return true;
    }
    // An unchanged picture lengthens the pending still instead of starting another.
    if (pending && pending->image == image)
        return true;
    if (!settlePending())
        return false;
    pending = Still{image, cs};
    return true;
}

// The newest frame can no longer be replaced: it follows the held one,
// unless merging made the two equal.
bool GifTiming::settlePending()
{
    if (!pending)
        return true;
    // The pending still becomes held, and the previously held one is only written now, when this
    // start fixes its delay. Example: held at 100 and next at 113 give a delay of 13.
    Still next = std::move(*pending);
    pending.reset();
    // Merging made the two equal, so the held still simply lasts longer.
    if (held && held->image == next.image)
        return true;
    if (held && !out(held->image, int(qMax<qint64>(2, next.startCs - held->startCs))))
        return false;
    held = std::move(next);
    return true;
}

bool GifTiming::finish(qint64 totalMs)
{
    if (!settlePending())
        return false;
    if (!held)
        return true;
    // The last still runs to the total length, at least 2 hundredths.
    const qint64 endCs = (totalMs + 5) / 10;
    const bool ok = out(held->image, int(qMax<qint64>(2, endCs - held->startCs)));
    held.reset();
    return ok;
}

// Closes the file it is handed through EGifCloseFile and discards the error code.
void GifWriter::Closer::operator()(GifFileType *file) const
{
    int error = 0;
    EGifCloseFile(file, &error);
}

GifWriter::GifWriter() = default;
GifWriter::~GifWriter() = default;

// The rectangle of a frame that differs from the one before: all of the
// first; at least one pixel, as a GIF frame must hold one.
QRect GifWriter::changed(const QImage &image) const
{
    // The first frame, or one after previous was cleared, counts as changed in full.
    QRect area = previous.isNull() ? image.rect() : changedArea(previous, image);
    return area.isEmpty() ? QRect(0, 0, 1, 1) : area;
}

void GifWriter::count(const QImage &frame)
{
    // RGB32 keeps every pixel opaque, and the OR below makes the tally keys match the lookups in
    // add.
    const QImage image = frame.convertToFormat(QImage::Format_RGB32);
    // A size change makes this frame count in full.
    if (!previous.isNull() && previous.size() != image.size())
        previous = {};
    const QRect area = changed(image);
    // Only the changed rectangle is tallied, the same rectangle add later writes.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[line[x] | 0xff000000u];
    }
    previous = image;
}

bool GifWriter::begin(QIODevice &out, QSize imageSize, QString *error)
{
    previous = {};
    size = imageSize;
    // GIF stores width and height in 16 bits.
    if (size.isEmpty() || size.width() > 65535 || size.height() > 65535)
        return fail(error, QStringLiteral("an image of %1 x %2 pixels cannot be a GIF")
                               .arg(size.width())
                               .arg(size.height()));
    std::vector<Shade> shades;
    shades.reserve(size_t(counts.size()));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        shades.push_back({it.key(), it.value()});
    // The tallies are spent here, so a new sequence needs a fresh count pass.
    counts.clear();
    index.clear();
    const QList<QRgb> palette = cutPalette(std::move(shades), 256, &index);

    // The colour table must be a power of two in size. 5 colours need 3 bits, a table of 8, with
    // the spare entries black.
    int bits = 1;
    while ((1 << bits) < palette.size())
        ++bits;
    std::vector<GifColorType> colours(size_t(1) << bits, GifColorType{0, 0, 0});
    for (qsizetype i = 0; i < palette.size(); ++i)
        colours[size_t(i)] = {GifByteType(qRed(palette[i])), GifByteType(qGreen(palette[i])),
                              GifByteType(qBlue(palette[i]))};
    std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(
        GifMakeMapObject(1 << bits, colours.data()), &GifFreeMapObject);

    int code = 0;
    device = &out;
    gif.reset(EGifOpen(&out, writeBytes, &code));
    if (!gif || !map)
        return fail(error, QString::fromUtf8(GifErrorString(code)));
    // true asks for the GIF89 header, which the extensions written below belong to.
    EGifSetGifVersion(gif.get(), true);
    const auto check = [](int result) { return result == GIF_OK; };
    // Writes background colour 0 and the global map. Frames pass no local map, so all of them use
    // this one.
    bool ok = check(EGifPutScreenDesc(gif.get(), size.width(), size.height(), bits, 0, map.get()));
    // Loop forever.
    static const GifByteType Netscape[] = "NETSCAPE2.0";
    static const GifByteType Loop[] = {1, 0, 0};
    ok = ok && check(EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE)) &&
         check(EGifPutExtensionBlock(gif.get(), 11, Netscape)) &&
         check(EGifPutExtensionBlock(gif.get(), 3, Loop)) &&
         check(EGifPutExtensionTrailer(gif.get()));
    // The device's own error text is preferred over libgif's.
    if (!ok)
        return fail(error, out.errorString().isEmpty()
                               ? QString::fromUtf8(GifErrorString(gif->Error))
                               : out.errorString());
    return true;
}

bool GifWriter::add(const QImage &frame, int delayCs, QString *error)
{
    if (!gif)
        return fail(error, QStringLiteral("the GIF was not begun"));
    const QImage image = frame.convertToFormat(QImage::Format_RGB32);
    if (image.size() != size)
        return fail(error, QStringLiteral("the frames differ in size"));
    const auto check = [](int result) { return result == GIF_OK; };
    // Frames are left in place, so each rectangle draws over the whole picture before it.
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    // The delay is in hundredths of a second, clamped to 2 to 65535.
    control.DelayTime = qBound(2, delayCs, 65535);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    const QRect area = changed(image);
    bool ok = check(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, extension)) &&
              check(EGifPutImageDesc(gif.get(), area.x(), area.y(), area.width(), area.height(),
                                     false, nullptr));
    std::vector<GifPixelType> line(size_t(area.width()));
    for (int y = area.top(); ok && y <= area.bottom(); ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < area.width(); ++x)
            line[size_t(x)] = GifPixelType(index.value(pixels[area.x() + x] | 0xff000000u));
        ok = check(EGifPutLine(gif.get(), line.data(), area.width()));
    }
    previous = image;
    if (!ok)
        return fail(error, device->errorString().isEmpty()
                               ? QString::fromUtf8(GifErrorString(gif->Error))
                               : device->errorString());
    return true;
}

bool GifWriter::finish(QString *error)
{
    if (!gif)
        return fail(error, QStringLiteral("no frames"));
    int closeError = 0;
    // release hands the handle to EGifCloseFile, so the member no longer owns it.
    const int closed = EGifCloseFile(gif.release(), &closeError);
    previous = {};
    if (closed != GIF_OK)
        return fail(error, QString::fromUtf8(GifErrorString(closeError)));
    return true;
}
