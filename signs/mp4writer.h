#pragma once

#include <QImage>
#include <QProcess>
#include <QString>

#include <functional>

// Writes an H.264 video in MP4 through the ffmpeg program: frames piped to
// it raw, at a fixed rate. Each frame given (from its time in ms) is
// repeated for every frame slot of the video until the next one, so frame n
// shows the sign as it stood at n / fps seconds. Only the frame on show is
// kept, and no more than a few frames wait in the pipe. An ffmpeg that takes
// no frame for StallMs, or that writes nothing for as long once it has
// every frame, is given up; one that ends well but leaves no MP4
// behind has failed.
class Mp4Writer
{
public:
    Mp4Writer() = default;
    ~Mp4Writer();
    Mp4Writer(const Mp4Writer &) = delete;
    Mp4Writer &operator=(const Mp4Writer &) = delete;

    // The ffmpeg program on the PATH; empty when there is none.
    static QString ffmpegProgram();
    // The one line that says what to install when there is no ffmpeg.
    static QString missingMessage();

    static constexpr int StallMs = 15000;

    // Asked now and then while ffmpeg is waited for; false gives up (and
    // the call waiting fails).
    void setKeepGoing(std::function<bool()> ask) { keepGoing = std::move(ask); }

    // Starts ffmpeg writing to path (which it replaces). False with a reason
    // when it could not be written.
    bool begin(const QString &path, QSize size, int fps, QString *error);
    bool add(const QImage &image, qint64 atMs, QString *error);
    // The last frame lasts until totalMs; then waits for ffmpeg to finish.
    bool finish(qint64 totalMs, QString *error);

private:
    bool writeUntil(qint64 endMs, QString *error);
    bool drainTo(qint64 bytesLeft, QString *error);
    bool failed(QString *error, const QString &why);

    QProcess ffmpeg;
    QString target;
    std::function<bool()> keepGoing;
    QImage shown;       // the frame on show, as raw RGBA
    qint64 written = 0; // frame slots written
    int rate = 60;
    QSize size;
};
