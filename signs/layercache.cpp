#include "signs/layercache.h"

#include "signs/partstate.h"
#include "widgets/shape.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>

LayerCache::LayerCache(QWidget *signLayer)
    : SignOverlay(signLayer->parentWidget()), layer(signLayer)
{
    setObjectName(signLayer->objectName() + QStringLiteral("Cache"));
    // It grows and shrinks with its layer from the left edge: only the
    // strip uncovered needs drawing.
    setAttribute(Qt::WA_StaticContents);
    layer->installEventFilter(this);
    watchParts();
    follow();
}

// A part shown, hidden, moved or resized may change whether the cache can
// stand in for the layer.
void LayerCache::watchParts()
{
    for (QObject *child : layer->children()) {
        if (child->isWidgetType())
            child->installEventFilter(this);
    }
}

bool LayerCache::eventFilter(QObject *watched, QEvent *event)
{
    SignOverlay::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ZOrderChange:
        follow();
        break;
    case QEvent::ChildAdded:
        if (watched == layer)
            watchParts();
        break;
    default:
        break;
    }
    return false;
}

void LayerCache::follow()
{
    if (!layer || following)
        return;
    QScopedValueRollback<bool> busy(following, true);
    bool barShown = false;
    for (QObject *child : layer->children()) {
        auto *bar = qobject_cast<Shape *>(child);
        barShown = barShown || (bar && bar->isVisibleTo(layer) && !bar->size().isEmpty());
    }
    const bool standIn = !layer->isHidden() && !barShown;
    if (geometry() != layer->geometry())
        setGeometry(layer->geometry());
    if (isHidden() == standIn)
        setVisible(standIn);
    // Directly above the layer: under whatever stands above it.
    const QObjectList &order = parentWidget()->children();
    const qsizetype at = order.indexOf(layer);
    QWidget *next = nullptr;
    for (qsizetype i = at + 1; i < order.size() && !next; ++i) {
        auto *w = qobject_cast<QWidget *>(order[i]);
        if (w && w != this)
            next = w;
    }
    if (next && order.indexOf(this) != order.indexOf(next) - 1)
        stackUnder(next);
    else if (!next && order.indexOf(this) < at)
        raise();
}

// Everything the picture is drawn from but the layer's width, which only
// decides how much of it shows.
size_t LayerCache::contentNow() const
{
    const auto *shape = qobject_cast<const Shape *>(layer.data());
    size_t now = qHash(shape ? shape->fill().rgba() : 0u);
    for (const PartState &s : partStates(*layer))
        now = lookKey(s, qHashMulti(now, s.area.x(), s.area.y(), s.area.width(), s.area.height()));
    return now;
}

// The layer's content at its full size, whatever its width now: the parts
// drawn one by one over the layer's fill.
void LayerCache::redraw(qreal scale)
{
    QRect reach(QPoint(0, 0), layer->size());
    for (QObject *child : layer->children()) {
        if (auto *part = qobject_cast<QWidget *>(child))
            reach |= part->geometry();
    }
    reach.setTopLeft(QPoint(0, 0)); // parts left of or above the layer are cut there
    QImage image((QSizeF(reach.size()) * scale).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    const auto *shape = qobject_cast<const Shape *>(layer.data());
    image.fill(shape && shape->fill().isValid() ? shape->fill() : QColor(Qt::black));
    for (QObject *child : layer->children()) {
        auto *part = qobject_cast<QWidget *>(child);
        if (part && part->isVisibleTo(layer))
            part->render(&image, part->pos(), QRegion(), QWidget::DrawChildren);
    }
    picture = QPixmap::fromImage(image);
    picture.setDevicePixelRatio(scale);
}

void LayerCache::paintEvent(QPaintEvent *event)
{
    if (!layer)
        return;
    watchWindow();
    QPainter painter(this);
    // Device pixels per pixel: the screen's density, an export's scale or
    // the full-screen copy's.
    const qreal scale = painter.deviceTransform().m11();
    const QRect area = event->rect();
    const size_t now = contentNow();
    if (picture.isNull() || now != content || !qFuzzyCompare(picture.devicePixelRatio(), scale)) {
        redraw(scale);
        content = now;
    }
    painter.drawPixmap(QPointF(area.topLeft()), picture,
                       QRectF(QPointF(area.topLeft()) * scale, QSizeF(area.size()) * scale));
}
