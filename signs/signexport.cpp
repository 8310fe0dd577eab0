#include "signs/signexport.h"

#include "signs/gifwriter.h"
#include "widgets/settings.h"

#include <QFileInfo>
#include <QSaveFile>

BoardOptions boardOptions(const Settings &settings)
{
    BoardOptions options;
    options.speed = settings.speed();
    options.sideFace = settings.sideFace(options.sideFace);
    options.rearShown = settings.rearSign();
    return options;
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

} // namespace

QImage renderStill(const BoardOptions &board, const SignPicture &picture,
                   const ExportOptions &options)
{
    SignStage stage(shownFor(board, options), options.look);
    stage.show(picture);
    stage.finishWipe();
    return stage.grab(options.sign, options.scale);
}

QString exportSign(const BoardOptions &board, const SignPicture &picture,
                   const ExportOptions &options, const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != u"png" && suffix != u"gif")
        return QStringLiteral("the file name must end in .png or .gif");
    if (options.scale < 1 || options.scale > MaxExportScale)
        return QStringLiteral("the scale must be 1 to %1").arg(MaxExportScale);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (suffix == u"png") {
        if (!renderStill(board, picture, options).save(&file, "PNG"))
            return file.errorString().isEmpty() ? QStringLiteral("the image could not be written")
                                                : file.errorString();
    } else {
        SignStage stage(shownFor(board, options), options.look);
        int totalMs = 0;
        const QList<SignFrame> cycle = stage.cycle(picture, options.sign, options.scale, &totalMs);
        if (cycle.isEmpty())
            return QStringLiteral("the cycle is too long for a GIF (more than %1 page changes)")
                .arg(SignStage::MaxPageChanges);
        QList<QImage> images;
        QList<int> atMs;
        for (const SignFrame &frame : cycle) {
            images << frame.image;
            atMs << frame.atMs;
        }
        QString why;
        if (!writeGif(file, gifFrames(images, atMs, totalMs), &why))
            return why;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}
