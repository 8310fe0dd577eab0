#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QIODevice;
struct GifFileType;

// Timed stills (each from atMs on, in order) turned into GIF frames as they
// come: frames closer together than 20 ms are merged, the later one shown
// (web browsers slow down any frame shorter than that), identical
// neighbours become one frame, and each is held for whole centiseconds. It
// holds two frames at most: the one waiting to learn how long it stays,
// and the newest, which a frame within 20 ms may still replace.
class GifTiming
{
public:
    using Out = std::function<bool(const QImage &image, int delayCs)>;
    explicit GifTiming(Out out) : out(std::move(out)) {}

    // False when out() returned false.
    bool add(const QImage &image, qint64 atMs);
    // The last frame lasts until totalMs.
    bool finish(qint64 totalMs);

private:
    struct Still
    {
        QImage image;
        qint64 startCs = 0;
    };
    bool settlePending();

    Out out;
    std::optional<Still> held;
    std::optional<Still> pending;
};

// Writes an animated GIF that loops forever, frame by frame: one palette
// for all frames (the colours themselves when there are no more than 256,
// else the 256 that a median cut finds), each frame stored as the rectangle
// that changed since the one before. The palette needs every frame's
// colours first: the same frames are given to count() in a first pass, then
// to add() in a second. It keeps only the frame before.
class GifWriter
{
public:
    GifWriter();
    ~GifWriter();

    // First pass: the colours of what each frame changes.
    void count(const QImage &image);

    // Second pass. False with a reason when it could not be written.
    bool begin(QIODevice &out, QSize size, QString *error);
    bool add(const QImage &image, int delayCs, QString *error);
    bool finish(QString *error);

private:
    QRect changed(const QImage &image) const;

    QHash<QRgb, qint64> counts;
    QHash<QRgb, int> index;
    QImage previous;
    QSize size;
    QIODevice *device = nullptr;
    struct Closer
    {
        void operator()(GifFileType *gif) const;
    };
    std::unique_ptr<GifFileType, Closer> gif;
};
