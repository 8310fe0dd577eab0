#include "signs/signstage.h"

#include "data/signpicture.h"
#include "signs/partstate.h"

#include <QPainter>

SignStage::SignStage(const BoardOptions &options, SignLook look)
    : options(options), look(look), signs(options), painter(makeSignPainter(look))
{
    // The first sweep ends on its own after a fixed number of ticks.
    for (int tick = 0; tick < 100000 && !signs.startupDone(); ++tick)
        signs.advance(qMax<qint64>(0, signs.nextWake()));
    signs.setTracksDots(painter->needsDotTimes());
}

void SignStage::setLook(SignLook newLook)
{
    look = newLook;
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

qint64 SignStage::nextChange() const
{
    // When the picture on show gives way: the next page change, or five
    // seconds on when none is due.
    return signs.tmrSlash.isActive() ? signs.tmrSlash.due() : signs.now() + PageMs;
}

qint64 SignStage::cycleMs(const SignPicture &picture, SignId sign, int scale) const
{
    const qint64 changes = picture.pageChangesPerCycle(MaxPageChanges);
    if (changes > MaxPageChanges)
        return -1;
    SignStage stage(options, look);
    stage.show(picture);
    const qint64 start = stage.signs.now();
    stage.finishWipe();
    const QImage opening = stage.grab(sign, scale);
    qint64 end = stage.nextChange();
    for (qint64 change = 1; change <= changes; ++change) {
        const qint64 changeAt = stage.nextChange();
        stage.signs.advance(qMax<qint64>(0, changeAt - stage.signs.now()));
        stage.finishWipe();
        end = stage.nextChange();
        // The last change usually brings back the opening picture: the loop
        // back to the start shows it again.
        if (change == changes && stage.grab(sign, scale) == opening)
            end = changeAt;
    }
    return end - start;
}

bool SignStage::play(const SignPicture &picture, SignId sign, int scale, qint64 lengthMs,
                     const std::function<bool(const QImage &, qint64)> &frame, bool whole)
{
    QImage last;
    QList<PartState> lastStates;
    qint64 start = 0;
    bool going = true;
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
        lastStates = std::move(states);
        if (!last.isNull() && last == image)
            return;
        last = image;
        going = frame(last, signs.now() - start);
    };
    const auto before = [&] { return signs.now() - start < lengthMs; };

    show(picture);
    start = signs.now();
    record();
    while (going) {
        // The wipe's ticks, and the frames of an animating look after them,
        // up to the next page change.
        while (going && stepBeforePageChange() && before())
            record();
        const qint64 changeAt = nextChange();
        if (!going || !before() || changeAt - start >= lengthMs)
            break;
        signs.advance(qMax<qint64>(0, changeAt - signs.now()));
        record();
    }
    return going;
}

QList<SignFrame> SignStage::cycle(const SignPicture &picture, SignId sign, int scale, int *totalMs,
                                  bool whole)
{
    const qint64 length = cycleMs(picture, sign, scale);
    if (totalMs)
        *totalMs = int(length);
    QList<SignFrame> frames;
    if (length < 0)
        return frames;
    play(
        picture, sign, scale, length,
        [&frames](const QImage &image, qint64 atMs) {
            frames.append({image, int(atMs)});
            return true;
        },
        whole);
    return frames;
}
