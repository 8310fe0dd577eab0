#include "signs/signstage.h"

#include "data/signpicture.h"
#include "signs/partstate.h"

#include <QPainter>

SignStage::SignStage(const BoardOptions &options, SignLook look)
    : signs(options), painter(makeSignPainter(look))
{
    // The first sweep ends on its own after a fixed number of ticks.
    for (int tick = 0; tick < 100000 && !signs.startupDone(); ++tick)
        signs.advance(qMax<qint64>(0, signs.nextWake()));
}

void SignStage::setLook(SignLook look)
{
    painter = makeSignPainter(look);
}

void SignStage::show(const SignPicture &picture)
{
    signs.show(picture);
}

void SignStage::finishWipe()
{
    for (int tick = 0; tick < 100000 && signs.isMoving(); ++tick)
        signs.advance(qMax<qint64>(0, signs.nextWake()));
}

void SignStage::nextPage()
{
    finishWipe();
    const qint64 wake = signs.nextWake();
    if (wake >= 0)
        signs.advance(wake);
    finishWipe();
}

QImage SignStage::grab(SignId sign, int scale)
{
    QImage image(SignBoard::signSize(sign) * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    QPainter p(&image);
    painter->paint(p, signs.scene(sign), QRect(QPoint(0, 0), SignBoard::signSize(sign)));
    p.end();
    image.setDevicePixelRatio(1);
    return image;
}

QList<SignFrame> SignStage::cycle(const SignPicture &picture, SignId sign, int scale, int *totalMs,
                                  bool whole)
{
    QList<SignFrame> frames;
    QImage last;
    QList<PartState> lastStates;
    qint64 bytes = 0;
    bool tooLarge = false;
    qint64 start = 0;
    const QRect all(QPoint(0, 0), SignBoard::signSize(sign));
    // Each frame: the one before, with what changed since drawn again.
    const auto record = [&] {
        const SignScene scene = signs.scene(sign);
        QList<PartState> states = partStates(scene);
        QImage image;
        if (whole || last.isNull()) {
            image = grab(sign, scale);
        } else {
            const QRect changed =
                (changedArea(lastStates, states, painter->reach()) & all).boundingRect();
            if (changed.isEmpty())
                return;
            image = last;
            image.setDevicePixelRatio(scale);
            QPainter p(&image);
            p.setClipRect(changed);
            painter->paint(p, scene, changed);
            p.end();
            image.setDevicePixelRatio(1);
        }
        last = image;
        lastStates = std::move(states);
        if (frames.isEmpty() || frames.last().image != image) {
            bytes += image.sizeInBytes();
            tooLarge = tooLarge || bytes > MaxCycleBytes;
            frames.append({std::move(image), int(signs.now() - start)});
        }
    };
    const auto wipe = [&] {
        for (int tick = 0; tick < 100000 && signs.isMoving() && !tooLarge; ++tick) {
            signs.advance(qMax<qint64>(0, signs.nextWake()));
            record();
        }
    };

    show(picture);
    start = signs.now();
    record();
    wipe();
    const qint64 changes = picture.pageChangesPerCycle(MaxPageChanges);
    if (changes > MaxPageChanges || tooLarge) {
        if (totalMs)
            *totalMs = -1;
        return {};
    }
    const QImage opening = frames.last().image;
    qint64 end = signs.now();
    for (qint64 change = 1; change <= changes && !tooLarge; ++change) {
        const qsizetype before = frames.size();
        const qint64 beforeMs = signs.now();
        signs.advance(qMax<qint64>(0, signs.nextWake()));
        record();
        wipe();
        end = signs.now();
        // The last change usually brings back the opening picture: the loop
        // back to the start shows it again.
        if (change == changes && frames.last().image == opening) {
            frames.resize(before);
            end = beforeMs;
        }
    }
    if (tooLarge) {
        if (totalMs)
            *totalMs = -1;
        return {};
    }
    if (totalMs)
        *totalMs = int(end - start) + PageMs;
    return frames;
}
