#include "signs/signstage.h"

#include "data/signpicture.h"
#include "signs/signdrawing.h"

#include <QPainter>

#include <atomic>

namespace {
std::atomic<int> sweeps{0};
} // namespace

int SignStage::sweepsRun()
{
    return sweeps.load();
}

SignStage::SignStage(const BoardOptions &options, SignLook look)
    : options(options), look(look), signs(options)
{
    ++sweeps;
    // The first sweep ends on its own after a fixed number of ticks.
    for (int tick = 0; tick < 100000 && !signs.startupDone(); ++tick)
        signs.advance(qMax<qint64>(0, signs.nextWake()));
    auto kept = std::make_shared<SignBoard>(options);
    kept->takeStateOf(signs);
    opening = std::move(kept);
    makeDrawings();
}

SignStage::SignStage(const BoardOptions &options, SignLook look,
                     std::shared_ptr<const SignBoard> opening)
    : options(options), look(look), signs(options), opening(std::move(opening))
{
    signs.takeStateOf(*this->opening);
    makeDrawings();
}

SignStage::~SignStage() = default;

std::unique_ptr<SignStage> SignStage::afresh() const
{
    return std::unique_ptr<SignStage>(new SignStage(options, look, opening));
}

void SignStage::makeDrawings()
{
    for (SignId sign : {SignId::Front, SignId::Side, SignId::Rear}) {
        drawings[size_t(sign)] = std::make_unique<SignDrawing>(signs, sign, look);
        QObject::connect(drawings[size_t(sign)].get(), &SignDrawing::needsDrawing,
                         [this, sign](const QRegion &area) { pending[size_t(sign)] += area; });
    }
}

void SignStage::setLook(SignLook newLook)
{
    look = newLook;
    for (auto &drawing : drawings)
        drawing->setLook(look);
}

// An animating look's frames after the last change, for every sign.
void SignStage::keepAwake()
{
    for (auto &drawing : drawings)
        drawing->keepAwake();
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
    drawings[size_t(sign)]->paint(p, QRect(QPoint(0, 0), SignBoard::signSize(sign)));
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
    const std::unique_ptr<SignStage> stage = afresh();
    stage->show(picture);
    const qint64 start = stage->signs.now();
    stage->finishWipe();
    const QImage first = stage->grab(sign, scale);
    qint64 end = stage->nextChange();
    for (qint64 change = 1; change <= changes; ++change) {
        const qint64 changeAt = stage->nextChange();
        stage->signs.advance(qMax<qint64>(0, changeAt - stage->signs.now()));
        stage->finishWipe();
        end = stage->nextChange();
        // The last change usually brings back the opening picture: the loop
        // back to the start shows it again.
        if (change == changes && stage->grab(sign, scale) == first)
            end = changeAt;
    }
    return end - start;
}

bool SignStage::play(const SignPicture &picture, SignId sign, int scale, qint64 lengthMs,
                     const std::function<bool(const QImage &, qint64)> &frame, bool whole)
{
    QImage last;
    qint64 start = 0;
    bool going = true;
    const QRect all(QPoint(0, 0), SignBoard::signSize(sign));
    QRegion &changes = pending[size_t(sign)];
    // Each frame: the one before, with what the sign asked to draw again
    // since (its changes, and the discs still turning) drawn again.
    const auto record = [&] {
        QImage image;
        keepAwake();
        if (whole || last.isNull()) {
            image = grab(sign, scale);
        } else {
            const QRect changed = (changes & all).boundingRect();
            if (changed.isEmpty())
                return;
            image = last;
            image.setDevicePixelRatio(scale);
            QPainter p(&image);
            p.setClipRect(changed);
            drawings[size_t(sign)]->paint(p, changed);
            p.end();
            image.setDevicePixelRatio(1);
        }
        changes = QRegion();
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
