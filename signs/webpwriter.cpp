/*
 * Builds a looping animated WebP with libwebp's animation encoder. begin checks the size and
 * creates the encoder, which the writer owns until its destructor. Each add converts a QImage to
 * RGBA bytes and hands it to the encoder with its start time and a lossless config. finish adds a
 * closing empty frame at the total time, assembles the file and writes it to a QIODevice. Every
 * step returns false on failure, with a reason when an error string is given.
 */
#include "signs/webpwriter.h"

#include <QIODevice>

#include <webp/encode.h>
#include <webp/mux.h>

namespace {

// Writes the reason only when the caller gave a place for it, and returns false so each failure
// path ends in one return.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Lossless, with a middling effort: an export of a few hundred frames
// should take seconds, not minutes.
bool losslessConfig(WebPConfig *config)
{
    if (!WebPConfigInit(config))
        return false;
    config->lossless = 1;
    // With lossless set, quality and method trade encoding time against file size; they do not
    // lower image fidelity.
    config->quality = 25;
    config->method = 2;
    return WebPValidateConfig(config) != 0;
}

} // namespace

WebpWriter::WebpWriter() = default;

WebpWriter::~WebpWriter()
{
    if (encoder)
        WebPAnimEncoderDelete(encoder);
}

bool WebpWriter::begin(QSize imageSize, QString *error)
{
    size = imageSize;
    // The size is kept before the check so that add can compare every frame with the canvas the
    // encoder is made for.
    if (size.isEmpty() || size.width() > WEBP_MAX_DIMENSION || size.height() > WEBP_MAX_DIMENSION)
        return fail(error, QStringLiteral("an image of %1 x %2 pixels cannot be a WebP")
                               .arg(size.width())
                               .arg(size.height()));
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options))
        return fail(error, QStringLiteral("the WebP library does not match its headers"));
    options.anim_params.loop_count = 0; // forever
    options.anim_params.bgcolor = 0xff000000;
    encoder = WebPAnimEncoderNew(size.width(), size.height(), &options);
    if (!encoder)
        return fail(error, QStringLiteral("the WebP encoder could not start"));
    return true;
}

bool WebpWriter::add(const QImage &frame, qint64 atMs, QString *error)
{
    if (!encoder)
        return fail(error, QStringLiteral("the WebP was not begun"));
    // Red, green, blue and alpha byte by byte, whatever the byte order.
    const QImage image = frame.convertToFormat(QImage::Format_RGBA8888);
    if (image.size() != size)
        return fail(error, QStringLiteral("the frames differ in size"));
    WebPConfig config;
    WebPPicture picture;
    if (!losslessConfig(&config) || !WebPPictureInit(&picture))
        return fail(error, QStringLiteral("the WebP library does not match its headers"));
    picture.use_argb = 1;
    picture.width = size.width();
    picture.height = size.height();
    // The stride comes from the image, so padded scanlines are read the way QImage lays them out.
    const bool imported =
        WebPPictureImportRGBA(&picture, image.constBits(), int(image.bytesPerLine()));
    const bool added = imported && WebPAnimEncoderAdd(encoder, &picture, int(atMs), &config);
    // Freed on both paths, before any error is reported.
    WebPPictureFree(&picture);
    if (!added)
        return fail(error, QStringLiteral("the WebP encoder failed: %1")
                               .arg(QString::fromUtf8(WebPAnimEncoderGetError(encoder))));
    return true;
}

bool WebpWriter::finish(qint64 totalMs, QIODevice &out, QString *error)
{
    if (!encoder)
        return fail(error, QStringLiteral("no frames"));
    WebPData data;
    WebPDataInit(&data);
    // The empty frame at totalMs sets how long the last real frame shows before the file is
    // assembled.
    const bool assembled = WebPAnimEncoderAdd(encoder, nullptr, int(totalMs), nullptr) &&
                           WebPAnimEncoderAssemble(encoder, &data);
    if (!assembled)
        return fail(error, QStringLiteral("the WebP encoder failed: %1")
                               .arg(QString::fromUtf8(WebPAnimEncoderGetError(encoder))));
    const qint64 written = out.write(reinterpret_cast<const char *>(data.bytes), qint64(data.size));
    // A short write counts as failure and reports the device's own error; data is cleared either
    // way.
    const bool ok = written == qint64(data.size);
    WebPDataClear(&data);
    if (!ok)
        return fail(error, out.errorString());
    return true;
}
