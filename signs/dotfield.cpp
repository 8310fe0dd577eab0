#include "signs/dotfield.h"

#include "signs/glyphtext.h"
#include "signs/partstate.h"
#include "signs/signlook.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr int Cell = DotField::Cell;
constexpr int Supersample = DotField::Supersample;

bool isBar(const BoardPart *part)
{
    return part->kind() == BoardPart::Kind::Rect;
}

// What a layer shows but its bars: its shown parts, bottom up. Two layers
// showing the same (a page change copies one onto the other) have the same
// key.
size_t contentWithoutBars(const SceneLayer &layer)
{
    SignScene one;
    one.layers = {layer};
    const QList<PartState> states = partStates(one);
    size_t key = 0;
    for (qsizetype i = 0; i < layer.parts.size(); ++i) {
        const BoardPart *part = layer.parts[i];
        if (isBar(part) || part->isHidden())
            continue;
        PartState s = states[i + 1];
        s.shown = true;
        s.area = part->geometry();
        key = lookKey(s, qHashMulti(key, s.area.x(), s.area.y(), s.area.width(), s.area.height()));
    }
    return key;
}

// The share of a cell's four pixels that a region covers.
double coverage(const QRegion &region, const QRect &cell)
{
    // A bar with nothing over it is one rectangle: no region to build.
    if (region.rectCount() == 1) {
        const QRect r = region.boundingRect() & cell;
        return r.isEmpty() ? 0 : r.width() * r.height() / double(cell.width() * cell.height());
    }
    int covered = 0;
    for (const QRect &r : region.intersected(cell))
        covered += r.width() * r.height();
    return covered / double(cell.width() * cell.height());
}

// The cells whose dot a layer covers, as its current size stands.
QRect cellsOf(const SignScene &scene, const SignRect &layer, QSize grid)
{
    const QPoint at = layer.pos() - (scene.module.topLeft() + dotOrigin(scene));
    const QRect area(at, layer.size());
    if (area.isEmpty())
        return {};
    // Cell (i, j) has its dot at pixel (2i, 2j).
    const int left = (area.left() + 1) / Cell, top = (area.top() + 1) / Cell;
    const int right = area.right() / Cell, bottom = area.bottom() / Cell;
    return QRect(QPoint(qMax(0, left), qMax(0, top)), QPoint(right, bottom)) &
           QRect(QPoint(0, 0), grid);
}

// A part drawn Supersample times its size, and nothing of it outside
// itself: texts glyph by glyph, pictures scaled.
void drawMagnified(QPainter &painter, const BoardPart &part, QPoint at)
{
    const QRect area(at * Supersample, part.size() * Supersample);
    painter.save();
    painter.setClipRect(area);
    if (part.kind() == BoardPart::Kind::Text) {
        const auto &text = static_cast<const SignText &>(part);
        if (text.isOpaque())
            painter.fillRect(area, Qt::black);
        // Drawn in the part's own pixels on a painter that magnifies them.
        painter.translate(area.topLeft());
        painter.scale(Supersample, Supersample);
        drawTextGlyphs(painter, text, QRect(QPoint(0, 0), part.size()));
    } else if (part.kind() == BoardPart::Kind::Logo) {
        const QImage &image = static_cast<const SignLogo &>(part).pixmap();
        if (!image.isNull()) {
            const QRect place = logoPlace(image, QRect(QPoint(0, 0), part.size()));
            painter.drawImage(
                QRect(area.topLeft() + place.topLeft() * Supersample, place.size() * Supersample),
                image);
        }
    }
    painter.restore();
}

} // namespace

QPoint dotOrigin(const SignScene &scene)
{
    return scene.layers.isEmpty() ? QPoint()
                                  : scene.layers.first().layer->pos() - scene.module.topLeft();
}

QSize dotGrid(const SignScene &scene)
{
    const QPoint origin = dotOrigin(scene);
    return QSize((scene.module.width() - origin.x() + Cell - 1) / Cell,
                 (scene.module.height() - origin.y() + Cell - 1) / Cell);
}

// Samples one layer's content but its bars, over the whole module and
// whatever the layer's current width, at Supersample times its resolution.
const std::vector<QRgb> &DotField::measure(const SceneLayer &layer, const SignScene &scene,
                                           size_t key)
{
    const QSize grid = dotGrid(scene);
    constexpr int side = Cell * Supersample;
    const QPoint offset = layer.layer->pos() - (scene.module.topLeft() + dotOrigin(scene));
    // Only the cells under a shown part are drawn and sampled: the rest are
    // dark. The picture's other pixels are never touched, so never paged in.
    QRegion drawn;
    for (const BoardPart *part : layer.parts) {
        if (isBar(part) || part->isHidden())
            continue;
        const QRect area(part->pos() + offset, part->size());
        const QRect cells =
            QRect(QPoint(qFloor(area.left() / double(Cell)), qFloor(area.top() / double(Cell))),
                  QPoint(area.right() / Cell, area.bottom() / Cell)) &
            QRect(QPoint(0, 0), grid);
        if (!cells.isEmpty() && !area.isEmpty())
            drawn += cells;
    }
    std::vector<QRgb> &kept = measured[key];
    kept.assign(size_t(grid.width() * grid.height()), 0);
    if (drawn.isEmpty())
        return kept;
    QImage image(grid * side, QImage::Format_RGB32);
    QPainter painter(&image);
    for (const QRect &cells : drawn)
        painter.fillRect(QRect(cells.topLeft() * side, cells.size() * side), Qt::black);
    for (const BoardPart *part : layer.parts) {
        if (!isBar(part) && !part->isHidden())
            drawMagnified(painter, *part, part->pos() + offset);
    }
    painter.end();

    for (const QRect &cells : drawn) {
        for (int j = cells.top(); j <= cells.bottom(); ++j) {
            for (int i = cells.left(); i <= cells.right(); ++i) {
                int total = 0;
                int brightest = 0;
                QRgb colour = 0;
                for (int y = j * side; y < (j + 1) * side; ++y) {
                    const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                    for (int x = i * side; x < (i + 1) * side; ++x) {
                        const QRgb p = line[x];
                        const int level = qMax(qRed(p), qMax(qGreen(p), qBlue(p)));
                        total += level;
                        if (level > brightest) {
                            brightest = level;
                            colour = p;
                        }
                    }
                }
                // The cell's coverage, measured against its brightest
                // sample, so dim (unlit) text covers as much as lit text.
                if (brightest > 0 && total >= LitCoverage * side * side * brightest)
                    kept[size_t(j * grid.width() + i)] = colour | 0xff000000u;
            }
        }
    }
    return kept;
}

QList<QColor> DotField::litCells(const SignScene &scene, const QRect &cells)
{
    QList<QColor> lit(cells.width() * cells.height());
    if (cells.isEmpty())
        return lit;
    const QSize grid = dotGrid(scene);
    const QList<SceneLayer> &layers = scene.layers;
    // Each cell shows the topmost shown layer that covers its dot.
    QList<int> owner(lit.size(), -1);
    for (int l = 0; l < layers.size(); ++l) {
        if (layers[l].layer->isHidden())
            continue;
        const QRect covered = cellsOf(scene, *layers[l].layer, grid) & cells;
        for (int j = covered.top(); j <= covered.bottom(); ++j) {
            for (int i = covered.left(); i <= covered.right(); ++i)
                owner[(j - cells.top()) * cells.width() + (i - cells.left())] = l;
        }
    }
    // Each shown layer's content measured, keeping a few pictures: the
    // layers' own and the ones just before.
    QList<size_t> keys(layers.size(), 0);
    for (int l = 0; l < layers.size(); ++l) {
        if (owner.contains(l))
            keys[l] = qHashMulti(contentWithoutBars(layers[l]), grid.width(), grid.height());
    }
    if (measured.size() >= 4) {
        for (auto it = measured.begin(); it != measured.end();)
            it = keys.contains(it.key()) ? std::next(it) : measured.erase(it);
    }
    for (int l = 0; l < layers.size(); ++l) {
        if (owner.contains(l) && !measured.contains(keys[l]))
            measure(layers[l], scene, keys[l]);
    }
    // No more insertions from here: the pointers stay valid.
    QList<const std::vector<QRgb> *> content(layers.size(), nullptr);
    for (int l = 0; l < layers.size(); ++l) {
        if (owner.contains(l))
            content[l] = &measured[keys[l]];
    }
    for (int k = 0; k < owner.size(); ++k) {
        if (owner[k] < 0)
            continue;
        const QPoint cell = cells.topLeft() + QPoint(k % cells.width(), k / cells.width());
        if (!QRect(QPoint(0, 0), grid).contains(cell))
            continue;
        const QRgb colour = (*content[owner[k]])[size_t(cell.y() * grid.width() + cell.x())];
        if (colour != 0)
            lit[k] = QColor::fromRgb(colour);
    }
    // The layers' bars light the cells they cover enough of, where nothing
    // opaque above them hides them and the content has not lit the cell.
    for (int l = 0; l < layers.size(); ++l) {
        if (!owner.contains(l))
            continue;
        const SceneLayer &layer = layers[l];
        const QPoint offset = layer.layer->pos() - (scene.module.topLeft() + dotOrigin(scene));
        for (qsizetype b = 0; b < layer.parts.size(); ++b) {
            const auto *bar = static_cast<const SignRect *>(layer.parts[b]);
            if (!isBar(bar) || bar->isHidden() || !bar->fill().isValid())
                continue;
            QRegion shown = QRegion(bar->geometry()) & layer.layer->rect();
            for (qsizetype above = b + 1; above < layer.parts.size(); ++above) {
                const BoardPart *part = layer.parts[above];
                if (!part->isHidden() && part->kind() == BoardPart::Kind::Text &&
                    static_cast<const SignText *>(part)->isOpaque())
                    shown -= part->geometry();
            }
            shown.translate(offset);
            const QRect reach = shown.boundingRect();
            const QRect barCells = QRect(QPoint(reach.left() / Cell, reach.top() / Cell),
                                         QPoint(reach.right() / Cell, reach.bottom() / Cell)) &
                                   cells;
            for (int j = barCells.top(); j <= barCells.bottom(); ++j) {
                for (int i = barCells.left(); i <= barCells.right(); ++i) {
                    const int k = (j - cells.top()) * cells.width() + (i - cells.left());
                    if (owner[k] != l || lit[k].isValid())
                        continue;
                    if (coverage(shown, QRect(i * Cell, j * Cell, Cell, Cell)) >= LitCoverage)
                        lit[k] = bar->fill();
                }
            }
        }
    }
    return lit;
}
