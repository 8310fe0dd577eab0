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
    signs.setTracksDots(painter->needsDotTimes());
}

void SignStage::setLook(SignLook look)
{
    painter = makeSignPainter(look);
    signs.setTracksDots(painter->needsDotTimes());
}

// An animating look's frames after the last change, for every sign.
void SignStage::keepAwake()
{
    for (SignId sign : {SignId::Front, SignId::Side, SignId::Rear}) {
        const qint64 until = painter->framesUntil(signs, sign);
        if (until > signs.now())
            signs.keepAwakeUntil(until);
    }
}

void SignStage::show(const SignPicture &picture)
{
    signs.show(picture);
}

// Moves on to the next wake unless that is the page change (or nothing is
// due): the wipe's ticks, then an animating look's frames.
bool SignStage::stepBeforePageChange()
{
    keepAwake();
    const qint64 wake = signs.nextWake();
    if (wake < 0)
        return false;
    if (!signs.isMoving() && signs.tmrSlash.isActive() &&
        signs.tmrSlash.due() <= signs.now() + wake)
        return false;
    signs.advance(wake);
    return true;
}

void SignStage::finishWipe()
{
    for (int tick = 0; tick < 100000 && stepBeforePageChange(); ++tick) {
    }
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
        // Discs still turning change outside any part's area.
        const bool animating = painter->framesUntil(signs, sign) >= signs.now();
        keepAwake();
        if (whole || last.isNull() || animating) {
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
    // The wipe's ticks, and the frames of an animating look after them, up
    // to the next page change.
    const auto wipe = [&] {
        for (int tick = 0; tick < 100000 && !tooLarge && stepBeforePageChange(); ++tick)
            record();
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
    // When the picture on show last gives way: the next page change, five
    // seconds after its wipe ended.
    const auto nextChange = [this] {
        return signs.tmrSlash.isActive() ? signs.tmrSlash.due() : signs.now() + PageMs;
    };
    qint64 end = nextChange();
    for (qint64 change = 1; change <= changes && !tooLarge; ++change) {
        const qsizetype before = frames.size();
        const qint64 changeAt = nextChange();
        signs.advance(qMax<qint64>(0, changeAt - signs.now()));
        record();
        wipe();
        end = nextChange();
        // The last change usually brings back the opening picture: the loop
        // back to the start shows it again.
        if (change == changes && frames.last().image == opening) {
            frames.resize(before);
            end = changeAt;
        }
    }
    if (tooLarge) {
        if (totalMs)
            *totalMs = -1;
        return {};
    }
    if (totalMs)
        *totalMs = int(end - start);
    return frames;
}
