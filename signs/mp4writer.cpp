#include "signs/mp4writer.h"

#include <QStandardPaths>

namespace {

// How many frames may wait in the pipe before the next is written.
constexpr int FramesInPipe = 2;
constexpr int StartMs = 30000;
constexpr int FinishMs = 600000;

} // namespace

Mp4Writer::~Mp4Writer()
{
    if (ffmpeg.state() != QProcess::NotRunning) {
        ffmpeg.kill();
        ffmpeg.waitForFinished(5000);
    }
}

QString Mp4Writer::ffmpegProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

QString Mp4Writer::missingMessage()
{
    return QStringLiteral("MP4 export needs the ffmpeg program; install the ffmpeg package "
                          "(apt install ffmpeg)");
}

bool Mp4Writer::failed(QString *error, const QString &why)
{
    if (ffmpeg.state() != QProcess::NotRunning) {
        ffmpeg.kill();
        ffmpeg.waitForFinished(5000);
    }
    // ffmpeg's own last words say best what went wrong.
    const QString said = QString::fromLocal8Bit(ffmpeg.readAllStandardError()).trimmed();
    if (error)
        *error = said.isEmpty() ? why : why + QStringLiteral(": ") + said.section(u'\n', -1);
    return false;
}

bool Mp4Writer::begin(const QString &path, QSize imageSize, int fps, QString *error)
{
    const QString program = ffmpegProgram();
    if (program.isEmpty()) {
        if (error)
            *error = missingMessage();
        return false;
    }
    size = imageSize;
    rate = fps;
    // H.264 in 4:2:0 wants even sides: the last row or column is repeated.
    const QStringList arguments{
        "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "rawvideo", "-pix_fmt",
        "rgba", "-s", QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), "-framerate",
        QString::number(fps), "-i", "pipe:0", "-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2", "-c:v",
        "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p",
        // A sign holds still most of the time: a key
        // frame every 30 s keeps a cycle's video to
        // one full picture.
        "-g", QString::number(fps * 30), "-movflags", "+faststart", "-f", "mp4", path};
    ffmpeg.setProgram(program);
    ffmpeg.setArguments(arguments);
    ffmpeg.start();
    if (!ffmpeg.waitForStarted(StartMs))
        return failed(error, QStringLiteral("ffmpeg could not be started"));
    return true;
}

// Writes the frame on show into every slot before endMs.
bool Mp4Writer::writeUntil(qint64 endMs, QString *error)
{
    if (shown.isNull())
        return true;
    const qint64 bytes = qint64(shown.width()) * 4 * shown.height();
    // Slot n shows the sign at n / rate seconds: n * 1000 < endMs * rate.
    while (written * 1000 < endMs * rate) {
        for (int y = 0; y < shown.height(); ++y)
            ffmpeg.write(reinterpret_cast<const char *>(shown.constScanLine(y)), shown.width() * 4);
        ++written;
        while (ffmpeg.bytesToWrite() > FramesInPipe * bytes) {
            if (!ffmpeg.waitForBytesWritten(FinishMs) || ffmpeg.state() != QProcess::Running)
                return failed(error, QStringLiteral("ffmpeg stopped taking frames"));
        }
    }
    return true;
}

bool Mp4Writer::add(const QImage &image, qint64 atMs, QString *error)
{
    if (ffmpeg.state() != QProcess::Running)
        return failed(error, QStringLiteral("ffmpeg is not running"));
    if (image.size() != size)
        return failed(error, QStringLiteral("the frames differ in size"));
    if (!writeUntil(atMs, error))
        return false;
    shown = image.convertToFormat(QImage::Format_RGBA8888);
    return true;
}

bool Mp4Writer::finish(qint64 totalMs, QString *error)
{
    if (ffmpeg.state() != QProcess::Running)
        return failed(error, QStringLiteral("ffmpeg is not running"));
    // At least one frame, however short.
    if (!writeUntil(qMax<qint64>(totalMs, written == 0 ? 1 : 0), error))
        return false;
    shown = {};
    while (ffmpeg.bytesToWrite() > 0) {
        if (!ffmpeg.waitForBytesWritten(FinishMs))
            return failed(error, QStringLiteral("ffmpeg stopped taking frames"));
    }
    ffmpeg.closeWriteChannel();
    if (!ffmpeg.waitForFinished(FinishMs))
        return failed(error, QStringLiteral("ffmpeg did not finish"));
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return failed(error, QStringLiteral("ffmpeg failed (exit %1)").arg(ffmpeg.exitCode()));
    return true;
}
