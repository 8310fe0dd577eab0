#include "signs/signexport.h"

#include "signs/gifwriter.h"
#include "signs/mp4writer.h"
#include "signs/webpwriter.h"
#include "widgets/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cstdio>

#include <sys/stat.h>

BoardOptions boardOptions(const Settings &settings)
{
    BoardOptions options;
    options.speed = settings.speed();
    options.sideFace = settings.sideFace(options.sideFace);
    options.rearShown = settings.rearSign();
    // A stored choice of real dots does not reach the classic look.
    options.dots = shownDots(settings.look(), settings.dots());
    options.dotCounts = {settings.dotCount(SettingKey::FrontDots),
                         settings.dotCount(SettingKey::SideDots),
                         settings.dotCount(SettingKey::RearDots)};
    return options;
}

std::optional<ExportFormat> exportFormat(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"png")
        return ExportFormat::Png;
    if (suffix == u"gif")
        return ExportFormat::Gif;
    if (suffix == u"webp")
        return ExportFormat::Webp;
    if (suffix == u"mp4")
        return ExportFormat::Mp4;
    return std::nullopt;
}

bool isVideo(ExportFormat format)
{
    return format == ExportFormat::Mp4;
}

QString exportCancelled()
{
    return QStringLiteral("cancelled");
}

namespace {

// The sign asked for is drawn whether or not its window is shown: a rear
// sign exported takes its wipe as a shown one does.
BoardOptions shownFor(BoardOptions board, const ExportOptions &options)
{
    if (options.sign == SignId::Rear)
        board.rearShown = true;
    return board;
}

int scaleFor(const ExportOptions &options, ExportFormat format)
{
    if (options.scale > 0)
        return options.scale;
    return isVideo(format) ? DefaultVideoScale : DefaultImageScale;
}

// Why the options cannot make this format; empty when they can.
QString badOptions(const ExportOptions &options, ExportFormat format)
{
    if (options.scale != 0 && (options.scale < 1 || options.scale > MaxExportScale))
        return QStringLiteral("the scale must be 1 to %1").arg(MaxExportScale);
    if (options.seconds != 0 && (options.seconds < 1 || options.seconds > MaxExportSeconds))
        return QStringLiteral("the length must be 1 to %1 seconds").arg(MaxExportSeconds);
    if (options.fps != 0 && (options.fps < 1 || options.fps > MaxExportFps))
        return QStringLiteral("the frame rate must be 1 to %1").arg(MaxExportFps);
    if (format == ExportFormat::Png && options.seconds != 0)
        return QStringLiteral("a PNG is a still: a length applies to .gif, .webp and .mp4");
    if (!isVideo(format) && options.fps != 0)
        return QStringLiteral("a frame rate applies to .mp4 only: a GIF or WebP holds each "
                              "picture for its own time");
    return {};
}

// Runs the animation on a stage of its own made afresh from the opening
// stage, its frames to frame(), telling progress from first to last (0 to 1)
// of the whole.
bool playInto(const SignStage &opening, const SignPicture &picture, const ExportOptions &options,
              int scale, qint64 lengthMs, const ExportProgress &progress, double first, double last,
              const std::function<bool(const QImage &, qint64)> &frame)
{
    const std::unique_ptr<SignStage> stage = opening.afresh();
    return stage->play(picture, options.sign, scale, lengthMs,
                       [&](const QImage &image, qint64 atMs) {
                           if (!frame(image, atMs))
                               return false;
                           return !progress ||
                                  progress(first + (last - first) * double(atMs) / lengthMs);
                       }) &&
           (!progress || progress(last));
}

// What a newly created file may do under the process's umask.
QFile::Permissions newFilePermissions()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFile::Permissions permissions;
    const std::pair<mode_t, QFile::Permission> bits[] = {
        {S_IRUSR, QFile::ReadOwner},  {S_IWUSR, QFile::WriteOwner}, {S_IRGRP, QFile::ReadGroup},
        {S_IWGRP, QFile::WriteGroup}, {S_IROTH, QFile::ReadOther},  {S_IWOTH, QFile::WriteOther}};
    for (const auto &[bit, permission] : bits) {
        if (mode & bit)
            permissions |= permission;
    }
    return permissions;
}

// The file a path names, through any symbolic links (to a file that may not
// exist yet); the path itself when it is no link.
QString linkTarget(const QString &path)
{
    QFileInfo info(path);
    // As the system does, a loop of links is given up after 40.
    for (int links = 0; info.isSymLink() && links < 40; ++links)
        info.setFile(info.symLinkTarget());
    return info.absoluteFilePath();
}

} // namespace

QImage renderStill(const BoardOptions &board, const SignPicture &picture,
                   const ExportOptions &options)
{
    SignStage stage(shownFor(board, options), options.look);
    stage.show(picture);
    stage.finishWipe();
    return stage.grab(options.sign, scaleFor(options, ExportFormat::Png));
}

QString exportSign(const BoardOptions &board, const SignPicture &picture,
                   const ExportOptions &options, const QString &path,
                   const ExportProgress &progress)
{
    const std::optional<ExportFormat> format = exportFormat(path);
    if (!format)
        return QStringLiteral("the file name must end in .png, .gif, .webp or .mp4");
    if (const QString why = badOptions(options, *format); !why.isEmpty())
        return why;
    if (*format == ExportFormat::Mp4 && Mp4Writer::ffmpegProgram().isEmpty())
        return Mp4Writer::missingMessage();
    const int scale = scaleFor(options, *format);
    const QSize size = SignBoard::signSize(options.sign) * scale;

    if (*format == ExportFormat::Png) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return file.errorString();
        if (!renderStill(board, picture, {options.look, scale, options.sign}).save(&file, "PNG"))
            return file.errorString().isEmpty() ? QStringLiteral("the image could not be written")
                                                : file.errorString();
        // Called off while it was drawn: nothing is written.
        if (progress && !progress(1)) {
            file.cancelWriting();
            return exportCancelled();
        }
        return file.commit() ? QString() : file.errorString();
    }

    // The signs after their start-up sweep, run once: every pass starts
    // from there.
    const SignStage opening(shownFor(board, options), options.look);
    qint64 lengthMs = qint64(options.seconds) * 1000;
    if (lengthMs == 0) {
        lengthMs = opening.cycleMs(picture, options.sign, scale);
        if (lengthMs < 0)
            return QStringLiteral("the cycle is too long to export (more than %1 page changes); "
                                  "give a length with --seconds")
                .arg(SignStage::MaxPageChanges);
    }
    bool cancelled = false;
    double lastDone = 0;
    const auto told = [&](double done) {
        lastDone = done;
        cancelled = progress && !progress(done);
        return !cancelled;
    };
    QString why;

    if (*format == ExportFormat::Mp4) {
        // ffmpeg writes a file of its own: a temporary one beside the
        // output, renamed over it once whole, removed otherwise. An output
        // that is a symbolic link is written through, as QSaveFile does:
        // the temporary goes beside the file it points to, and the link
        // stays.
        const QFileInfo target(linkTarget(path));
        // Found before a whole video is made for nothing.
        if (target.isDir())
            return QStringLiteral("it is a folder");
        QTemporaryFile temporary(
            target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
        if (!temporary.open())
            return temporary.errorString();
        temporary.close();
        // A temporary file is the owner's alone; the video gets what a new
        // file gets (or keeps what the file it replaces had).
        temporary.setPermissions(target.exists() ? QFile::permissions(target.absoluteFilePath())
                                                 : newFilePermissions());
        Mp4Writer video;
        // While ffmpeg is waited for, the export may still be called off.
        video.setKeepGoing([&] { return told(lastDone); });
        const int fps = options.fps ? options.fps : DefaultExportFps;
        bool ok = video.begin(temporary.fileName(), size, fps, &why) &&
                  playInto(opening, picture, options, scale, lengthMs, told, 0, 1,
                           [&](const QImage &image, qint64 atMs) {
                               return video.add(image, atMs, &why);
                           }) &&
                  video.finish(lengthMs, &why);
        // Called off at the last moment: the file never takes its name.
        if (ok && !told(1))
            ok = false;
        if (!ok)
            return cancelled ? exportCancelled() : why;
        if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                        QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
            return QStringLiteral("the video could not be moved to its name");
        temporary.setAutoRemove(false);
        return {};
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    bool ok = false;
    if (*format == ExportFormat::Webp) {
        WebpWriter webp;
        ok = webp.begin(size, &why) &&
             playInto(
                 opening, picture, options, scale, lengthMs, told, 0, 1,
                 [&](const QImage &image, qint64 atMs) { return webp.add(image, atMs, &why); }) &&
             webp.finish(lengthMs, file, &why);
    } else {
        // A GIF's one palette needs every frame's colours: the board runs
        // twice, the same frames each time, first to count, then to write.
        GifWriter gif;
        GifTiming counting([&gif](const QImage &image, int) {
            gif.count(image);
            return true;
        });
        GifTiming writing(
            [&](const QImage &image, int delayCs) { return gif.add(image, delayCs, &why); });
        const auto into = [](GifTiming &timing) {
            return [&timing](const QImage &image, qint64 atMs) { return timing.add(image, atMs); };
        };
        ok = playInto(opening, picture, options, scale, lengthMs, told, 0, 0.5, into(counting)) &&
             counting.finish(lengthMs) && gif.begin(file, size, &why) &&
             playInto(opening, picture, options, scale, lengthMs, told, 0.5, 1, into(writing)) &&
             writing.finish(lengthMs) && gif.finish(&why);
    }
    if (ok && !told(1))
        ok = false;
    if (!ok) {
        file.cancelWriting();
        return cancelled ? exportCancelled() : why;
    }
    return file.commit() ? QString() : file.errorString();
}
