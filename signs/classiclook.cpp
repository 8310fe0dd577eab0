#include "signs/classiclook.h"

#include "signs/partstate.h"
#include "widgets/art.h"

#include <QPainter>

namespace {

// Everything a layer's picture is drawn from but its width, which only
// decides how much of it shows.
// The area a layer's picture covers, in its own coordinates: the module, or
// more where the layer reaches past it.
QRect extentOf(const SceneLayer &layer, const QRect &module)
{
    return QRect(QPoint(0, 0), module.size().expandedTo(layer.layer->size()));
}

size_t contentKey(const SceneLayer &layer, const QRect &module, qreal scale)
{
    SignScene one;
    one.layers = {layer};
    const QSize extent = extentOf(layer, module).size();
    size_t key = qHashMulti(0, layer.layer->fill().rgba(), qRound(scale * 64), extent.width(),
                            extent.height());
    const QList<PartState> states = partStates(one);
    for (qsizetype i = 1; i < states.size(); ++i) {
        const PartState &s = states[i];
        key = lookKey(s, qHashMulti(key, s.area.x(), s.area.y(), s.area.width(), s.area.height()));
    }
    return key;
}

bool showsBar(const SceneLayer &layer)
{
    for (const BoardPart *part : layer.parts) {
        if (part->kind() == BoardPart::Kind::Rect && !part->isHidden() && !part->size().isEmpty())
            return true;
    }
    return false;
}

} // namespace

ClassicPainter::ClassicPainter() : tile(art::gridTile()) {}

// The layer's content in its own coordinates, whatever its width: the fill,
// the parts bottom up, each within its box, and the grid over them.
void ClassicPainter::drawLayer(QPainter &painter, const SceneLayer &layer, const QRect &module)
{
    const QRect all = extentOf(layer, module);
    painter.fillRect(all, layer.layer->fill().isValid() ? layer.layer->fill() : QColor(Qt::black));
    for (const BoardPart *part : layer.parts) {
        if (part->isHidden())
            continue;
        painter.save();
        painter.setClipRect(part->geometry(), Qt::IntersectClip);
        painter.translate(part->pos());
        drawPart(painter, *part);
        painter.restore();
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawTiledPixmap(all, tile);
}

const QImage &ClassicPainter::picture(const SceneLayer &layer, const QRect &module, qreal scale)
{
    const size_t key = contentKey(layer, module, scale);
    if (auto found = pictures.constFind(key); found != pictures.cend())
        return *found;
    if (pictures.size() >= 4)
        pictures.clear();
    QImage image((QSizeF(extentOf(layer, module).size()) * scale).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    drawLayer(painter, layer, module);
    painter.end();
    return *pictures.insert(key, image);
}

void ClassicPainter::paint(QPainter &painter, const SignScene &scene, const QRect &area)
{
    painter.fillRect(area, Qt::black);
    // Device pixels per pixel: the screen's density, an export's scale.
    const qreal scale = painter.deviceTransform().m11();
    const QRect sign(QPoint(0, 0), scene.size);
    for (const SceneLayer &layer : scene.layers) {
        const QRect place = layer.layer->geometry();
        const QRect shown = place & sign & area;
        if (layer.layer->isHidden() || shown.isEmpty())
            continue;
        painter.save();
        painter.setClipRect(shown);
        painter.translate(place.topLeft());
        if (showsBar(layer)) {
            // A sweep changes the layer at every tick: drawn as it stands.
            drawLayer(painter, layer, scene.module);
        } else {
            const QImage &kept = picture(layer, scene.module, scale);
            const QRect local = shown.translated(-place.topLeft());
            painter.drawImage(
                QPointF(local.topLeft()), kept,
                QRectF(QPointF(local.topLeft()) * scale, QSizeF(local.size()) * scale));
        }
        painter.restore();
    }
}
