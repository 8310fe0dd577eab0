#include "signs/ledmatrix.h"

#include "signs/partstate.h"
#include "widgets/shape.h"

#include <QGlyphRun>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QRawFont>
#include <QStyle>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr int Cell = 2; // logical pixels per dot and axis
const QColor UnlitDot(46, 36, 12);

} // namespace

LedMatrix::LedMatrix(const QList<QWidget *> &signLayers, const QRect &module, QWidget *sign)
    : SignOverlay(sign)
{
    setObjectName(QStringLiteral("ledMatrix"));
    setGeometry(module);
    for (QWidget *layer : signLayers)
        layers << layer;
    if (!signLayers.isEmpty())
        origin = signLayers.first()->pos() - module.topLeft();
    grid = QSize((module.width() - origin.x() + Cell - 1) / Cell,
                 (module.height() - origin.y() + Cell - 1) / Cell);
}

namespace {

// The bars of a layer are plain rectangles: their cells are worked out from
// their geometry every time, while the rest of the layer's content is
// measured once.
bool isBar(const QWidget *part)
{
    return qobject_cast<const Shape *>(part) != nullptr;
}

// What a layer shows but its bars: its shown parts, bottom up. Two layers
// showing the same (a page change copies one onto the other) have the same
// key.
size_t contentWithoutBars(const QWidget &layer)
{
    size_t key = 0;
    for (const PartState &s : partStates(layer)) {
        if (isBar(s.part) || !s.shown)
            continue;
        key = lookKey(s, qHashMulti(key, s.area.x(), s.area.y(), s.area.width(), s.area.height()));
    }
    return key;
}

// The share of a cell's four pixels that a region covers.
double coverage(const QRegion &region, const QRect &cell)
{
    int covered = 0;
    for (const QRect &r : region.intersected(cell))
        covered += r.width() * r.height();
    return covered / double(cell.width() * cell.height());
}

} // namespace

// The cells whose dot a layer covers, as its current size stands.
QRect LedMatrix::cellsOf(const QWidget &layer) const
{
    const QPoint at = layer.pos() - (pos() + origin); // from the first layer's origin
    const QRect area(at, layer.size());
    if (area.isEmpty())
        return {};
    // Cell (i, j) has its dot at pixel (2i, 2j).
    const int left = (area.left() + 1) / Cell, top = (area.top() + 1) / Cell;
    const int right = area.right() / Cell, bottom = area.bottom() / Cell;
    return QRect(QPoint(qMax(0, left), qMax(0, top)), QPoint(right, bottom)) &
           QRect(QPoint(0, 0), grid);
}

// A label's text Supersample times as large, placed in the magnified label
// as the label places it, each glyph drawn from its own picture at the
// magnified size, at a whole pixel. Qt's own ways of drawing large text depend on
// what was drawn before: glyphs at fractions of a pixel come from caches
// that settle their fractions on the first glyph they happen to draw, and
// outlines are taken from a font file's face at whatever size another font
// of that file left it. A glyph's picture at its own size does not, so the
// lit dots depend on nothing but the label.
void LedMatrix::drawTextGlyphs(QPainter &painter, const QLabel &label, const QRect &area)
{
    // Laid out as the label lays it out, in its own font.
    QTextLayout layout(label.text(), label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;
    const QSizeF box = QSizeF(area.size()) / Supersample;
    const qreal width = line.naturalTextWidth();
    const qreal height = line.ascent() + line.descent();
    const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
    QPointF start(0, 0);
    if (align & Qt::AlignRight)
        start.setX(box.width() - width);
    else if (align & Qt::AlignHCenter)
        start.setX((box.width() - width) / 2);
    if (align & Qt::AlignBottom)
        start.setY(box.height() - height);
    else if (align & Qt::AlignVCenter)
        start.setY((box.height() - height) / 2);
    const QColor colour = label.palette().color(QPalette::WindowText);
    for (const QGlyphRun &run : line.glyphRuns()) {
        // A copy of the run's font at the magnified size, dropped with it:
        // its glyph pictures never fill Qt's shared font cache.
        QRawFont raw = run.rawFont();
        raw.setPixelSize(raw.pixelSize() * Supersample);
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QImage alpha = raw.alphaMapForGlyph(glyphs[i], QRawFont::PixelAntialiasing);
            if (alpha.isNull())
                continue;
            // The glyph's picture in the label's colour.
            QImage glyph(alpha.size(), QImage::Format_ARGB32_Premultiplied);
            glyph.fill(colour);
            QPainter mask(&glyph);
            mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            mask.drawImage(0, 0, alpha);
            mask.end();
            const QPointF at = QPointF(area.topLeft()) + (start + places[i]) * Supersample +
                               raw.boundingRect(glyphs[i]).topLeft();
            painter.drawImage(QPoint(qRound(at.x()), qRound(at.y())), glyph);
        }
    }
}

// A part drawn Supersample times its size, and nothing of it outside
// itself: texts glyph by glyph, pictures scaled, anything else through a
// magnifying painter.
void LedMatrix::drawMagnified(QPainter &painter, QWidget &part, QPoint at)
{
    const QRect area(at * Supersample, part.size() * Supersample);
    painter.save();
    painter.setClipRect(area);
    if (part.autoFillBackground())
        painter.fillRect(area, part.palette().color(QPalette::Window));
    const auto *label = qobject_cast<const QLabel *>(&part);
    if (!label) {
        painter.translate(area.topLeft());
        painter.scale(Supersample, Supersample);
        part.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    } else if (!label->pixmap().isNull()) {
        const QPixmap pixmap = label->pixmap();
        const QSize size = pixmap.deviceIndependentSize().toSize() * Supersample;
        painter.drawPixmap(
            QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, area), pixmap);
    } else {
        drawTextGlyphs(painter, *label, area);
    }
    painter.restore();
}

// Samples one layer's content but its bars, over the whole matrix and
// whatever the layer's current width, at Supersample times its resolution.
void LedMatrix::measure(int index) const
{
    QWidget &layer = *layers[index];
    const QSize logical = grid * Cell;
    QImage image(logical * Supersample, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QPoint offset = layer.pos() - (pos() + origin);
    QPainter painter(&image);
    for (QObject *child : layer.children()) {
        auto *part = qobject_cast<QWidget *>(child);
        if (!part || isBar(part) || !part->isVisibleTo(&layer))
            continue;
        drawMagnified(painter, *part, part->pos() + offset);
    }
    painter.end();

    std::vector<QRgb> &kept = measured[contentWithoutBars(layer)];
    kept.assign(size_t(grid.width() * grid.height()), 0);
    constexpr int side = Cell * Supersample;
    for (int j = 0; j < grid.height(); ++j) {
        for (int i = 0; i < grid.width(); ++i) {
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
            // The cell's coverage, measured against its brightest sample, so
            // dim (unlit) text covers as much as lit text.
            if (brightest > 0 && total >= LitCoverage * side * side * brightest)
                kept[size_t(j * grid.width() + i)] = colour | 0xff000000u;
        }
    }
}

// The layer's bars light the cells they cover enough of, where nothing
// opaque above them hides them and the content has not lit the cell.
void LedMatrix::addBars(int index, const QRect &cells, QList<QColor> &lit,
                        const QList<int> &owner) const
{
    QWidget &layer = *layers[index];
    const QPoint offset = layer.pos() - (pos() + origin);
    const QObjectList &parts = layer.children();
    for (qsizetype b = 0; b < parts.size(); ++b) {
        auto *bar = qobject_cast<Shape *>(parts[b]);
        if (!bar || !bar->isVisibleTo(&layer) || !bar->fill().isValid())
            continue;
        QRegion shown = QRegion(bar->geometry()) & layer.rect();
        for (qsizetype above = b + 1; above < parts.size(); ++above) {
            auto *part = qobject_cast<QWidget *>(parts[above]);
            if (part && part->isVisibleTo(&layer) && part->autoFillBackground())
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
                if (owner[k] != index || lit[k].isValid())
                    continue;
                if (coverage(shown, QRect(i * Cell, j * Cell, Cell, Cell)) >= LitCoverage)
                    lit[k] = bar->fill();
            }
        }
    }
}

QList<QColor> LedMatrix::litCells(const QRect &cells) const
{
    QList<QColor> lit(cells.width() * cells.height());
    if (cells.isEmpty())
        return lit;
    // Each cell shows the topmost shown layer that covers its dot.
    QList<int> owner(lit.size(), -1);
    for (int l = 0; l < layers.size(); ++l) {
        QWidget *layer = layers[l];
        if (!layer || !layer->isVisibleTo(parentWidget()))
            continue;
        const QRect covered = cellsOf(*layer) & cells;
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
            keys[l] = contentWithoutBars(*layers[l]);
    }
    if (measured.size() >= 4) {
        for (auto it = measured.begin(); it != measured.end();)
            it = keys.contains(it.key()) ? std::next(it) : measured.erase(it);
    }
    for (int l = 0; l < layers.size(); ++l) {
        if (owner.contains(l) && !measured.contains(keys[l]))
            measure(l);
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
    for (int l = 0; l < layers.size(); ++l) {
        if (owner.contains(l))
            addBars(l, cells, lit, owner);
    }
    return lit;
}

// A dot drawn at a device scale: the lit ones a bright core fading into a
// glow that reaches half a cell beyond it; unlit ones a dim disc.
const QPixmap &LedMatrix::sprite(QRgb colour, qreal scale)
{
    const quint64 key = (quint64(colour) << 32) | quint64(qRound(scale * 64));
    auto found = sprites.constFind(key);
    if (found != sprites.constEnd())
        return *found;
    const int cell = qMax(2, qRound(Cell * scale));
    const int margin = cell / 2;
    QImage image(cell + 2 * margin, cell + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre(image.width() / 2.0, image.height() / 2.0);
    const double core = cell * 0.42;
    const QColor base = QColor::fromRgb(colour);
    if (colour == UnlitDot.rgb()) {
        painter.setBrush(base);
        painter.drawEllipse(centre, core, core);
    } else {
        QRadialGradient glow(centre, core + margin);
        QColor edge = base;
        edge.setAlpha(90);
        QColor out = base;
        out.setAlpha(0);
        glow.setColorAt(0, base.lighter(115));
        glow.setColorAt(core / (core + margin) * 0.8, base);
        glow.setColorAt(core / (core + margin), edge);
        glow.setColorAt(1, out);
        painter.setBrush(glow);
        painter.drawEllipse(centre, core + margin, core + margin);
    }
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(scale);
    return *sprites.insert(key, pixmap);
}

void LedMatrix::paintEvent(QPaintEvent *event)
{
    watchWindow();
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    // Device pixels per logical pixel: the screen's density and any scale
    // the painter was given (a full-screen copy, an export).
    const qreal scale = qMax<qreal>(0.25, painter.deviceTransform().m11());
    // The cells the repainted area touches, and the glow of their
    // neighbours that reaches into it.
    const QRect area = event->rect().translated(-origin);
    QRect cells(QPoint(area.left() / Cell - 1, area.top() / Cell - 1),
                QPoint(area.right() / Cell + 1, area.bottom() / Cell + 1));
    cells &= QRect(QPoint(0, 0), QSize((width() - origin.x() + Cell - 1) / Cell,
                                       (height() - origin.y() + Cell - 1) / Cell));
    if (cells.isEmpty())
        return;
    const QList<QColor> lit = litCells(cells);
    const QPixmap &unlit = sprite(UnlitDot.rgb(), scale);
    const qreal margin = (unlit.width() / scale - Cell) / 2;
    const auto place = [&](int i, int j) {
        return QPointF(origin.x() + i * Cell - margin, origin.y() + j * Cell - margin);
    };
    for (int j = cells.top(); j <= cells.bottom(); ++j) {
        for (int i = cells.left(); i <= cells.right(); ++i)
            painter.drawPixmap(place(i, j), unlit);
    }
    for (int j = cells.top(); j <= cells.bottom(); ++j) {
        for (int i = cells.left(); i <= cells.right(); ++i) {
            const QColor &colour = lit[(j - cells.top()) * cells.width() + (i - cells.left())];
            if (colour.isValid())
                painter.drawPixmap(place(i, j), sprite(colour.rgb(), scale));
        }
    }
}
