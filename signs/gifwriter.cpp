#include "signs/gifwriter.h"

#include <QHash>
#include <QIODevice>

#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct Shade
{
    QRgb colour;
    qint64 count;
};

// A median cut: the box of colours with the widest channel range is split
// at its weighted median along that channel until there are enough boxes.
QList<QRgb> cutPalette(std::vector<Shade> shades, int size, QHash<QRgb, int> *index)
{
    struct Box
    {
        qsizetype begin, end; // in shades
    };
    const auto channel = [](QRgb c, int ch) {
        return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c);
    };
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
    std::vector<Box> boxes{{0, qsizetype(shades.size())}};
    while (int(boxes.size()) < size) {
        size_t pick = boxes.size();
        int pickRange = 0;
        for (size_t b = 0; b < boxes.size(); ++b) {
            int range = 0;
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
        std::sort(shades.begin() + box.begin, shades.begin() + box.end,
                  [&](const Shade &a, const Shade &b) {
                      return channel(a.colour, ch) < channel(b.colour, ch);
                  });
        qint64 total = 0;
        for (qsizetype i = box.begin; i < box.end; ++i)
            total += shades[size_t(i)].count;
        qint64 seen = 0;
        qsizetype split = box.begin + 1;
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
            index->insert(s.colour, int(palette.size()));
        }
        n = qMax<qint64>(1, n);
        palette << qRgb(int(r / n), int(g / n), int(b / n));
    }
    return palette;
}

// The rectangle in which two images of one size differ; empty when equal.
QRect changedArea(const QImage &before, const QImage &after)
{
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

int writeBytes(GifFileType *gif, const GifByteType *data, int length)
{
    auto *out = static_cast<QIODevice *>(gif->UserData);
    return int(out->write(reinterpret_cast<const char *>(data), length));
}

struct GifCloser
{
    void operator()(GifFileType *gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

} // namespace

QList<GifFrame> gifFrames(const QList<QImage> &images, const QList<int> &atMs, int totalMs)
{
    QList<GifFrame> frames;
    QList<int> startCs;
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int cs = (atMs[i] + 5) / 10;
        if (!frames.isEmpty() && cs - startCs.last() < 2) {
            frames.last().image = images[i]; // the later state wins
            continue;
        }
        if (!frames.isEmpty() && frames.last().image == images[i])
            continue;
        frames.append({images[i], 0});
        startCs << cs;
    }
    // Merging may have made neighbours equal.
    for (qsizetype i = frames.size() - 1; i > 0; --i) {
        if (frames[i].image == frames[i - 1].image) {
            frames.removeAt(i);
            startCs.removeAt(i);
        }
    }
    const int endCs = (totalMs + 5) / 10;
    for (qsizetype i = 0; i < frames.size(); ++i)
        frames[i].delayCs = qMax(2, (i + 1 < frames.size() ? startCs[i + 1] : endCs) - startCs[i]);
    return frames;
}

bool writeGif(QIODevice &out, const QList<GifFrame> &frames, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (frames.isEmpty())
        return fail(QStringLiteral("no frames"));
    const QSize size = frames.first().image.size();
    if (size.isEmpty() || size.width() > 65535 || size.height() > 65535)
        return fail(QStringLiteral("an image of %1 x %2 pixels cannot be a GIF")
                        .arg(size.width())
                        .arg(size.height()));

    // The colours of what each frame changes, counted.
    std::vector<QImage> images;
    std::vector<QRect> areas;
    QHash<QRgb, qint64> counts;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        QImage image = frames[i].image.convertToFormat(QImage::Format_RGB32);
        if (image.size() != size)
            return fail(QStringLiteral("the frames differ in size"));
        QRect area = i == 0 ? image.rect() : changedArea(images.back(), image);
        if (area.isEmpty())
            area = QRect(0, 0, 1, 1); // a frame must hold at least one pixel
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = area.left(); x <= area.right(); ++x)
                ++counts[line[x] | 0xff000000u];
        }
        images.push_back(std::move(image));
        areas.push_back(area);
    }
    std::vector<Shade> shades;
    shades.reserve(size_t(counts.size()));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        shades.push_back({it.key(), it.value()});
    QHash<QRgb, int> index;
    const QList<QRgb> palette = cutPalette(std::move(shades), 256, &index);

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
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&out, writeBytes, &code));
    if (!gif || !map)
        return fail(QString::fromUtf8(GifErrorString(code)));
    EGifSetGifVersion(gif.get(), true);
    const auto check = [&](int result) { return result == GIF_OK; };
    bool ok = check(EGifPutScreenDesc(gif.get(), size.width(), size.height(), bits, 0, map.get()));
    // Loop forever.
    static const GifByteType Netscape[] = "NETSCAPE2.0";
    static const GifByteType Loop[] = {1, 0, 0};
    ok = ok && check(EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE)) &&
         check(EGifPutExtensionBlock(gif.get(), 11, Netscape)) &&
         check(EGifPutExtensionBlock(gif.get(), 3, Loop)) &&
         check(EGifPutExtensionTrailer(gif.get()));
    std::vector<GifPixelType> line(size_t(size.width()));
    for (size_t i = 0; ok && i < images.size(); ++i) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = qBound(2, frames[qsizetype(i)].delayCs, 65535);
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        const QRect &area = areas[i];
        ok = check(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, extension)) &&
             check(EGifPutImageDesc(gif.get(), area.x(), area.y(), area.width(), area.height(),
                                    false, nullptr));
        for (int y = area.top(); ok && y <= area.bottom(); ++y) {
            const auto *pixels = reinterpret_cast<const QRgb *>(images[i].constScanLine(y));
            for (int x = 0; x < area.width(); ++x)
                line[size_t(x)] = GifPixelType(index.value(pixels[area.x() + x] | 0xff000000u));
            ok = check(EGifPutLine(gif.get(), line.data(), area.width()));
        }
    }
    if (!ok)
        return fail(out.errorString().isEmpty() ? QString::fromUtf8(GifErrorString(gif->Error))
                                                : out.errorString());
    int closeError = 0;
    const int closed = EGifCloseFile(gif.release(), &closeError);
    if (closed != GIF_OK)
        return fail(QString::fromUtf8(GifErrorString(closeError)));
    return true;
}
