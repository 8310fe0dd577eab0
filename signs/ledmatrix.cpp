#include "signs/ledmatrix.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace {

constexpr int Cell = 2; // logical pixels per dot and axis
const QColor UnlitDot(46, 36, 12);

} // namespace

LedMatrix::LedMatrix(const QList<QWidget *> &signLayers, const QRect &module, QWidget *sign)
    : QWidget(sign)
{
    setObjectName(QStringLiteral("ledMatrix"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(module);
    for (QWidget *layer : signLayers)
        layers << layer;
    if (!signLayers.isEmpty())
        origin = signLayers.first()->pos() - module.topLeft();
}

// The layers' content under the given cells, at Supersample times their
// resolution, without any grid.
QImage LedMatrix::sample(const QRect &cells) const
{
    const QSize logical = cells.size() * Cell;
    QImage image(logical * Supersample, QImage::Format_RGB32);
    image.setDevicePixelRatio(Supersample);
    image.fill(Qt::black);
    const QPoint cellsAt = cells.topLeft() * Cell; // in the first layer's coordinates
    const QPoint base = pos() + origin;            // the first layer's origin on the sign
    for (const QPointer<QWidget> &layer : layers) {
        if (!layer || !layer->isVisibleTo(parentWidget()))
            continue;
        const QPoint offset = layer->pos() - base;
        const QRect source = QRect(cellsAt - offset, logical) & layer->rect();
        if (source.isEmpty())
            continue;
        layer->render(&image, source.topLeft() + offset - cellsAt, QRegion(source),
                      QWidget::DrawChildren);
    }
    return image;
}

QList<QColor> LedMatrix::litCells(const QRect &cells) const
{
    QList<QColor> lit(cells.width() * cells.height());
    if (cells.isEmpty())
        return lit;
    const QImage image = sample(cells);
    constexpr int side = Cell * Supersample;
    for (int j = 0; j < cells.height(); ++j) {
        for (int i = 0; i < cells.width(); ++i) {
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
                lit[j * cells.width() + i] = QColor::fromRgb(colour);
        }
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
