#include "signs/ledlook.h"

#include "signs/dotplacement.h"
#include "signs/signboard.h"

#include <QPainter>
#include <QRadialGradient>

namespace {

const QColor UnlitDot(46, 36, 12);

} // namespace

// A dot of a cell size drawn at a device scale: the lit ones a bright core
// fading into a glow that reaches half a cell beyond it; unlit ones a dim
// disc.
const QPixmap &LedPainter::sprite(QRgb colour, qreal scale, qreal cellPixels)
{
    const quint64 key = (quint64(colour) << 32) | quint64(qRound(scale * 64)) |
                        quint64(qRound(cellPixels * 64)) << 16;
    auto found = sprites.constFind(key);
    if (found != sprites.constEnd())
        return *found;
    const int cell = qMax(2, qRound(cellPixels * scale));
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

void LedPainter::paint(QPainter &painter, const SignScene &scene, const QRect &area)
{
    painter.fillRect(area, Qt::black);
    const QRect module = scene.module & area;
    if (module.isEmpty())
        return;
    painter.save();
    painter.setClipRect(module);
    // Device pixels per pixel: the screen's density and any scale the
    // painter was given (a full-screen copy, an export).
    const qreal scale = qMax<qreal>(0.25, painter.deviceTransform().m11());
    if (!scene.board) {
        painter.restore();
        return;
    }
    const DotPlacement dots = dotPlacement(*scene.board, scene);
    const DotFrame &frame = scene.board->dotFrame(scene.sign);
    // The cells the area touches, and the glow of their neighbours that
    // reaches into it.
    const QRect under = dots.cellsUnder(QRectF(module));
    const QRect cells =
        under.isEmpty() ? QRect() : under.adjusted(-1, -1, 1, 1) & QRect(QPoint(0, 0), dots.grid);
    if (!cells.isEmpty() && frame.grid == dots.grid) {
        const qreal cell = dots.cell;
        const QPixmap &unlit = sprite(UnlitDot.rgb(), scale, cell);
        const qreal margin = (unlit.width() / scale - cell) / 2;
        const auto place = [&](int i, int j) {
            return QPointF(dots.origin.x() + i * cell - margin,
                           dots.origin.y() + j * cell - margin);
        };
        for (int j = cells.top(); j <= cells.bottom(); ++j) {
            for (int i = cells.left(); i <= cells.right(); ++i)
                painter.drawPixmap(place(i, j), unlit);
        }
        for (int j = cells.top(); j <= cells.bottom(); ++j) {
            for (int i = cells.left(); i <= cells.right(); ++i) {
                const QRgb colour = frame.content(QPoint(i, j));
                if (colour != 0)
                    painter.drawPixmap(place(i, j), sprite(colour, scale, cell));
            }
        }
    }
    painter.restore();
}
