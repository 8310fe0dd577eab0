#include "signs/mp4writer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// How many frames may wait in the pipe before the next is written.
constexpr int FramesInPipe = 2;
constexpr int StartMs = 30000;
constexpr int FinishMs = 600000;
// How often a wait for ffmpeg looks whether to go on.
constexpr int SliceMs = 100;
constexpr int MaxSaidLength = 200;

// The last line ffmpeg wrote, as plain text for a terminal: its own
// colour codes and every other control character dropped.
QString lastWords(const QByteArray &stderrBytes)
{
    // Terminal escapes: CSI (colours, cursor), OSC (window titles), and
    // the two-character ones.
    static const QRegularExpression escapes(
        QStringLiteral("\\x1b(\\[[0-9;?]*[ -/]*[@-~]|\\][^\\x07\\x1b]*(\\x07|\\x1b\\\\)?|.)"));
    static const QRegularExpression lineEnds(QStringLiteral("[\\r\\n]"));
    QString text = QString::fromLocal8Bit(stderrBytes).remove(escapes);
    const QStringList lines = text.split(lineEnds, Qt::SkipEmptyParts);
    QString last;
    for (auto line = lines.crbegin(); line != lines.crend() && last.isEmpty(); ++line) {
        last.clear();
        for (const QChar c : *line) {
            if (c.isPrint())
                last += c;
        }
        last = last.simplified();
    }
    if (last.size() > MaxSaidLength)
        last = last.left(MaxSaidLength) + QStringLiteral("...");
    return last;
}

// Whether a file holds an MP4 (an ISO media file): it opens with a file
// type box.
bool isMp4File(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(8).mid(4) == "ftyp";
}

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
    const QString said = lastWords(ffmpeg.readAllStandardError());
    if (error)
        *error = said.isEmpty() ? why : why + QStringLiteral(": ") + said;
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
    target = path;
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
        if (!drainTo(FramesInPipe * bytes, error))
            return false;
    }
    return true;
}

// Waits until no more than bytesLeft wait in the pipe.
bool Mp4Writer::drainTo(qint64 bytesLeft, QString *error)
{
    QElapsedTimer sinceTaken;
    sinceTaken.start();
    while (ffmpeg.bytesToWrite() > bytesLeft) {
        if (keepGoing && !keepGoing())
            return failed(error, QStringLiteral("cancelled"));
        if (ffmpeg.state() != QProcess::Running)
            return failed(error, QStringLiteral("ffmpeg ended before taking every frame"));
        if (ffmpeg.waitForBytesWritten(SliceMs))
            sinceTaken.restart();
        else if (sinceTaken.hasExpired(StallMs))
            return failed(error, QStringLiteral("ffmpeg stopped taking frames (none taken in %1 s)")
                                     .arg(StallMs / 1000));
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
    if (!drainTo(0, error))
        return false;
    ffmpeg.closeWriteChannel();
    QElapsedTimer finishing, quiet;
    finishing.start();
    quiet.start();
    // Its last frames are encoded and written: while it finishes, the file
    // grows, or ffmpeg has stopped.
    qint64 grown = -1;
    while (!ffmpeg.waitForFinished(SliceMs) && ffmpeg.state() != QProcess::NotRunning) {
        if (keepGoing && !keepGoing())
            return failed(error, QStringLiteral("cancelled"));
        if (const qint64 now = QFileInfo(target).size(); now != grown) {
            grown = now;
            quiet.restart();
        } else if (quiet.hasExpired(StallMs)) {
            return failed(error, QStringLiteral("ffmpeg stopped before the video was whole "
                                                "(nothing written in %1 s)")
                                     .arg(StallMs / 1000));
        }
        if (finishing.hasExpired(FinishMs))
            return failed(error, QStringLiteral("ffmpeg did not finish"));
    }
    // A Ctrl+C at a terminal reaches ffmpeg as well: its end is then the
    // export's being called off, not a failure of its own.
    if (keepGoing && !keepGoing())
        return failed(error, QStringLiteral("cancelled"));
    if (ffmpeg.exitStatus() != QProcess::NormalExit)
        return failed(error,
                      QStringLiteral("ffmpeg was ended by signal %1").arg(ffmpeg.exitCode()));
    if (ffmpeg.exitCode() != 0)
        return failed(error, QStringLiteral("ffmpeg failed (exit %1)").arg(ffmpeg.exitCode()));
    if (!isMp4File(target))
        return failed(error, QStringLiteral("ffmpeg ended without writing a video"));
    return true;
}
