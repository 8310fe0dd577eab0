#include "signs/signstage.h"

#include "data/signpicture.h"
#include "widgets/settings.h"
#include "widgets/shape.h"
#include "widgets/units.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <numeric>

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

// What each part of a sign looks like: where it is, whether it shows, and
// what it draws. A tick that leaves a part's state alone leaves its pixels.
struct SignStage::PartState
{
    QWidget *part = nullptr;
    QRect area; // in the sign's coordinates
    bool shown = false;
    QString text;
    QFont font;
    QRgb colour = 0;
    QRgb fill = 0;
    qint64 pixmap = 0;
    qsizetype stacking = 0; // among its siblings, bottom first

    bool looksLike(const PartState &other) const
    {
        return area == other.area && shown == other.shown && stacking == other.stacking &&
               text == other.text && font == other.font && colour == other.colour &&
               fill == other.fill && pixmap == other.pixmap;
    }
};

QWidget &SignStage::widget(SignSide sign)
{
    return sign == SignSide::Front ? static_cast<QWidget &>(frontSign)
                                   : static_cast<QWidget &>(sideSign);
}

QList<SignStage::PartState> SignStage::partStates(SignSide sign)
{
    QWidget &window = widget(sign);
    QList<PartState> states;
    for (QWidget *part : window.findChildren<QWidget *>()) {
        PartState state;
        state.part = part;
        state.area = QRect(part->mapTo(&window, QPoint(0, 0)), part->size());
        state.shown = part->isVisibleTo(&window);
        state.stacking = part->parent()->children().indexOf(part);
        state.colour = part->palette().color(QPalette::WindowText).rgba();
        if (const auto *label = qobject_cast<const QLabel *>(part)) {
            state.text = label->text();
            state.font = label->font();
            state.pixmap = label->pixmap().cacheKey();
        } else if (const auto *shape = qobject_cast<const Shape *>(part)) {
            state.fill = shape->fill().rgba() ^ shape->border().rgba();
        }
        states << state;
    }
    return states;
}

QRegion SignStage::changedArea(const QList<PartState> &before, const QList<PartState> &after) const
{
    QRegion changed;
    if (before.size() != after.size())
        return QRegion(0, 0, 1 << 16, 1 << 16);
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (before[i].part != after[i].part)
            return QRegion(0, 0, 1 << 16, 1 << 16);
        if (before[i].looksLike(after[i]))
            continue;
        PartState resized = before[i];
        resized.area = after[i].area;
        // A part that only grew or shrank from its corner (a layer being
        // wiped, a bar) changes only the strip between its two sizes.
        if (resized.looksLike(after[i]) && before[i].area.topLeft() == after[i].area.topLeft())
            changed += QRegion(before[i].area) ^ QRegion(after[i].area);
        else
            changed += QRegion(before[i].area) + QRegion(after[i].area);
    }
    // An LED's glow reaches into the next dot: redraw whole dots around.
    QRegion grown;
    for (const QRect &r : changed)
        grown += r.adjusted(-4, -4, 4, 4);
    return grown;
}

QImage SignStage::grab(SignSide sign, int scale)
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

QList<SignFrame> SignStage::cycle(const SignPicture &picture, SignSide sign, int scale,
                                  int *totalMs, bool whole)
{
    QList<SignFrame> frames;
    int now = 0;
    QWidget &window = widget(sign);
    QImage last;
    QList<PartState> lastStates;
    // Each frame: the one before, with what changed since drawn again.
    const auto record = [&] {
        QList<PartState> states = partStates(sign);
        QImage image;
        if (whole || last.isNull()) {
            image = grab(sign, scale);
        } else {
            const QRect changed = (changedArea(lastStates, states) & window.rect()).boundingRect();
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
        if (frames.isEmpty() || frames.last().image != image)
            frames.append({std::move(image), now});
    };
    const auto wipe = [&] {
        for (int tick = 0; tick < 100000 && frontSign.isMoving(); ++tick) {
            frontSign.onMoveTick();
            now += FrameInterval;
            record();
        }
    };

    show(picture);
    record();
    wipe();
    // Both page lists wrap on their own counts: the picture repeats after
    // the least common multiple of them.
    int changes = 0;
    for (const qsizetype count : {picture.upperPages.size(), picture.lowerPages.size()}) {
        if (count > 0)
            changes = changes == 0 ? int(count) : std::lcm(changes, int(count));
    }
    const QImage opening = frames.last().image;
    for (int change = 1; change <= changes; ++change) {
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
    if (totalMs)
        *totalMs = now + PageMs;
    return frames;
}
