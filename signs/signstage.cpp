#include "signs/signstage.h"

#include "data/signpicture.h"
#include "signs/partstate.h"
#include "widgets/settings.h"
#include "widgets/shape.h"
#include "widgets/units.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace {

// Swallows the timer events of the signs' timers: the stage drives every
// tick itself, and a timer firing while a tick lets events run would add
// ticks of its own.
class TimerFreezer : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Timer; }
};

} // namespace

SignStage::SignStage(Settings &settings, SignLook look)
    : sideSign(settings), frontSign(settings, sideSign)
{
    auto *freezer = new TimerFreezer(&frontSign);
    for (QWidget *sign : {static_cast<QWidget *>(&frontSign), static_cast<QWidget *>(&sideSign)}) {
        for (QTimer *timer : sign->findChildren<QTimer *>())
            timer->installEventFilter(freezer);
    }
    frontSign.setLook(look);
    // The first sweep ends on its own after a fixed number of ticks.
    for (int tick = 0; tick < 100000 && !frontSign.startupDone(); ++tick)
        frontSign.onLoadTick();
}

void SignStage::show(const SignPicture &picture)
{
    frontSign.hideContent();
    frontSign.applyPicture(picture);
    sideSign.applyPicture(picture);
    frontSign.showText();
    sideSign.showNumber();
    frontSign.wipeIn();
}

void SignStage::finishWipe()
{
    for (int tick = 0; tick < 100000 && frontSign.isMoving(); ++tick)
        frontSign.onMoveTick();
}

QWidget &SignStage::widget(SignId sign)
{
    return sign == SignId::Front ? static_cast<QWidget &>(frontSign)
                                 : static_cast<QWidget &>(sideSign);
}

QImage SignStage::grab(SignId sign, int scale)
{
    QWidget &window = widget(sign);
    QImage image(window.size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::black);
    window.render(&image, QPoint(), QRegion(),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
    image.setDevicePixelRatio(1);
    return image;
}

QList<SignFrame> SignStage::cycle(const SignPicture &picture, SignId sign, int scale, int *totalMs,
                                  bool whole)
{
    QList<SignFrame> frames;
    int now = 0;
    QWidget &window = widget(sign);
    QImage last;
    QList<PartState> lastStates;
    qint64 bytes = 0;
    bool tooLarge = false;
    // Each frame: the one before, with what changed since drawn again.
    const auto record = [&] {
        QList<PartState> states = partStates(window);
        QImage image;
        if (whole || last.isNull()) {
            image = grab(sign, scale);
        } else {
            // An LED's glow reaches into the next dot: whole dots around.
            const QRect changed =
                (changedArea(lastStates, states, 4) & window.rect()).boundingRect();
            if (changed.isEmpty())
                return;
            // Drawn on its own and laid over the frame before: a clip on the
            // painter would let parts draw past their parents' edges.
            QImage patch(changed.size() * scale, QImage::Format_RGB32);
            patch.setDevicePixelRatio(scale);
            patch.fill(Qt::black);
            window.render(&patch, QPoint(), QRegion(changed),
                          QWidget::DrawWindowBackground | QWidget::DrawChildren);
            image = last;
            QPainter painter(&image);
            patch.setDevicePixelRatio(1);
            painter.drawImage(changed.topLeft() * scale, patch);
        }
        last = image;
        lastStates = std::move(states);
        if (frames.isEmpty() || frames.last().image != image) {
            bytes += image.sizeInBytes();
            tooLarge = tooLarge || bytes > MaxCycleBytes;
            frames.append({std::move(image), now});
        }
    };
    const auto wipe = [&] {
        for (int tick = 0; tick < 100000 && frontSign.isMoving() && !tooLarge; ++tick) {
            frontSign.onMoveTick();
            now += FrameInterval;
            record();
        }
    };

    show(picture);
    record();
    wipe();
    const qint64 changes = picture.pageChangesPerCycle(MaxPageChanges);
    if (changes > MaxPageChanges || tooLarge) {
        if (totalMs)
            *totalMs = -1;
        return {};
    }
    const QImage opening = frames.last().image;
    for (qint64 change = 1; change <= changes && !tooLarge; ++change) {
        const qsizetype before = frames.size();
        const int beforeMs = now;
        now += PageMs;
        frontSign.onSlashTick();
        record();
        wipe();
        // The last change usually brings back the opening picture: the loop
        // back to the start shows it again.
        if (change == changes && frames.last().image == opening) {
            frames.resize(before);
            now = beforeMs;
        }
    }
    if (tooLarge) {
        if (totalMs)
            *totalMs = -1;
        return {};
    }
    if (totalMs)
        *totalMs = now + PageMs;
    return frames;
}
