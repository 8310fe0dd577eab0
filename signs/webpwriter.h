#pragma once

#include <QImage>
#include <QString>

class QIODevice;
struct WebPAnimEncoder;

// Writes a lossless animated WebP that loops forever, frame by frame, each
// frame shown from its time in ms until the next. The encoder keeps what it
// has compressed so far and the frame before, not every frame.
class WebpWriter
{
public:
    WebpWriter();
    ~WebpWriter();
    WebpWriter(const WebpWriter &) = delete;
    WebpWriter &operator=(const WebpWriter &) = delete;

    // False with a reason when it could not be written.
    bool begin(QSize size, QString *error);
    bool add(const QImage &image, qint64 atMs, QString *error);
    // The last frame lasts until totalMs; the file goes to out.
    bool finish(qint64 totalMs, QIODevice &out, QString *error);

private:
    WebPAnimEncoder *encoder = nullptr;
    QSize size;
};
