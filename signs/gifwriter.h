#pragma once

#include <QImage>
#include <QList>
#include <QString>

class QIODevice;

// One image of an animated GIF and how long it stays, in hundredths of a
// second.
struct GifFrame
{
    QImage image;
    int delayCs = 0;
};

// Timed stills (each from atMs on, the last until totalMs) as GIF frames:
// frames closer together than 20 ms are merged, the later one shown (web
// browsers slow down any frame shorter than that), and identical neighbours
// become one frame.
QList<GifFrame> gifFrames(const QList<QImage> &images, const QList<int> &atMs, int totalMs);

// Writes an animated GIF that loops forever: one palette for all frames
// (the colours themselves when there are no more than 256, else the 256
// that a median cut finds), each frame stored as the rectangle that changed
// since the one before. False with a reason when it could not be written.
bool writeGif(QIODevice &out, const QList<GifFrame> &frames, QString *error);
