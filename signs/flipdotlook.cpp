#include "signs/flipdotlook.h"

#include "signs/dotplacement.h"
#include "signs/signboard.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <cstring>

namespace {

constexpr int Widths = 8; // steps of a disc's foreshortened width
const QColor Backplate(10, 10, 8);
const QColor BlackSide(34, 34, 30);
const QColor YellowSide(236, 206, 36);

QColor plateColour(bool dim)
{
    return dim ? Backplate.darker(150) : Backplate;
}

// The device pixels of a cell in a picture of the module at a scale: its
// corners rounded to whole pixels, so the cells tile the picture with no gap
// and no overlap and each disc is copied in whole, at any scale and any
// size of a dot.
QRect deviceCell(QPointF moduleOrigin, QPoint at, qreal scale, qreal cell)
{
    const QPointF from = (moduleOrigin + QPointF(at) * cell) * scale;
    const QPointF to = (moduleOrigin + QPointF(at + QPoint(1, 1)) * cell) * scale;
    const QPoint a(qRound(from.x()), qRound(from.y()));
    const QPoint b(qRound(to.x()), qRound(to.y()));
    return QRect(a, QSize(qMax(1, b.x() - a.x()), qMax(1, b.y() - a.y())));
}

// Copies an opaque picture of the same format into an image, clipped to it.
void blit(QImage &into, QPoint at, const QImage &picture)
{
    const QRect r = QRect(at, picture.size()) & into.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        std::memcpy(into.scanLine(y) + r.left() * 4,
                    picture.constScanLine(y - at.y()) + (r.left() - at.x()) * 4,
                    size_t(r.width()) * 4);
    }
}

// A number from 0 to 1 fixed by a disc's place.
double jitter(QPoint cell, SignId sign, int salt)
{
    quint32 h = quint32(cell.x()) * 73856093u ^ quint32(cell.y()) * 19349663u ^
                quint32(int(sign) + 1) * 83492791u ^ quint32(salt) * 2654435761u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xffff) / 65535.0;
}

// A disc shows yellow for a lit dot, but black for the white of a logo's
// letters and lines: a one-colour sign shows a logo in reverse.
bool yellowFor(QRgb colour)
{
    return colour != 0 && qMin(qRed(colour), qMin(qGreen(colour), qBlue(colour))) < 160;
}

} // namespace

double FlipDotPainter::turned(QPoint cell, SignId sign, qint64 changedAt, qint64 now)
{
    if (changedAt < 0)
        return 1;
    const double start = changedAt + jitter(cell, sign, 1) * JitterMs;
    const double length = TurnMs * (0.9 + 0.2 * jitter(cell, sign, 2));
    return qBound(0.0, (now - start) / length, 1.0);
}

// The cells of the discs that may still be turning, or ended their turn
// since the last frame, as one rectangle: they
// lie in a band behind the wipe's edge, and joining them cell by cell as a
// region cost more than drawing the few settled discs between them again.
QRect FlipDotPainter::movingArea(const SignBoard &board, SignId sign) const
{
    const DotPlacement dots = dotPlacement(board, board.scene(sign));
    QRect cells;
    const qint64 since = board.now() - MaxTurnMs - FrameSlackMs;
    for (const DotChange &change : board.dotFrame(sign).changesSince(since))
        cells |= QRect(change.cell, QSize(1, 1));
    return dots.pixelsOf(cells);
}

qint64 FlipDotPainter::framesUntil(const SignBoard &board, SignId sign) const
{
    const qint64 last = board.dotFrame(sign).lastChange;
    return last < 0 ? -1 : last + MaxTurnMs;
}

// A disc of the given face seen at a width of 0 to Widths (edge on to face
// on), in the sign's lighting, filling a cell of so many device pixels on
// the backplate, opaque, so one copy draws the whole cell.
const QImage &FlipDotPainter::disc(bool yellow, int width, bool dim, QSize cell)
{
    const quint64 key = quint64(yellow) | quint64(width) << 1 | quint64(dim) << 8 |
                        quint64(cell.width()) << 9 | quint64(cell.height()) << 32;
    if (auto found = discs.constFind(key); found != discs.cend())
        return *found;
    const int side = qMin(cell.width(), cell.height());
    QImage image(cell, QImage::Format_ARGB32_Premultiplied);
    image.fill(plateColour(dim));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double radius = side * 0.46;
    const QPointF centre(cell.width() / 2.0, cell.height() / 2.0);
    QColor face = yellow ? YellowSide : BlackSide;
    if (dim)
        face = face.darker(150);
    // Light from the top left: a shade lighter there, darker below.
    QRadialGradient shading(centre - QPointF(radius, radius) * 0.4, radius * 1.6);
    shading.setColorAt(0, face.lighter(112));
    shading.setColorAt(1, face.darker(125));
    painter.setBrush(shading);
    painter.drawEllipse(centre, radius * width / Widths, radius);
    painter.end();
    return *discs.insert(key, image);
}

// The settled picture made for the board, the scale and the lighting, and
// the discs of the cells whose dot changed since drawn into it.
void FlipDotPainter::mend(Settled &kept, const SignScene &scene, const DotPlacement &dots,
                          const QRect &cells, bool dim, qreal scale)
{
    const QSize grid = dots.grid;
    const QPointF origin = dots.origin; // in the sign, whose corner is a whole device pixel
    if (kept.image.isNull() || kept.board != scene.board || kept.grid != grid ||
        kept.scale != scale || kept.dim != dim || kept.cell != dots.cell || kept.origin != origin) {
        kept.image =
            QImage((QSizeF(scene.size) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        kept.image.setDevicePixelRatio(scale);
        // The backplate behind the grid, within the module; a real sign's
        // grid may leave the module's edges to the sign's black housing.
        kept.image.fill(Qt::black);
        QPainter p(&kept.image);
        p.fillRect(QRectF(origin, QSizeF(grid) * dots.cell) & QRectF(scene.module),
                   plateColour(dim));
        kept.faces.assign(size_t(grid.width() * grid.height()), -1);
        kept.board = scene.board;
        kept.grid = grid;
        kept.scale = scale;
        kept.dim = dim;
        kept.cell = dots.cell;
        kept.origin = origin;
    }
    const std::vector<QRgb> &lit = scene.board->dotFrame(scene.sign).shownDots;
    if (lit.size() != kept.faces.size())
        return;
    for (int j = cells.top(); j <= cells.bottom(); ++j) {
        for (int i = cells.left(); i <= cells.right(); ++i) {
            const size_t k = size_t(j * grid.width() + i);
            const qint8 face = yellowFor(lit[k]) ? 1 : 0;
            if (kept.faces[k] == face)
                continue;
            kept.faces[k] = face;
            const QRect place = deviceCell(origin, QPoint(i, j), scale, dots.cell);
            blit(kept.image, place.topLeft(), disc(face == 1, Widths, dim, place.size()));
        }
    }
}

void FlipDotPainter::paint(QPainter &painter, const SignScene &scene, const QRect &area)
{
    painter.fillRect(area, Qt::black);
    const QRect module = scene.module & area;
    if (module.isEmpty())
        return;
    const SignBoard *board = scene.board;
    if (!board)
        return;
    const DotFrame &frame = board->dotFrame(scene.sign);
    const bool dim = !frame.power;
    painter.save();
    painter.setClipRect(module);
    const qreal scale = qMax<qreal>(0.25, painter.deviceTransform().m11());
    const DotPlacement dots = dotPlacement(*board, scene);
    if (frame.grid != dots.grid) {
        painter.restore();
        return;
    }
    const QRect cells = dots.cellsUnder(QRectF(module));
    Settled &kept = settled[size_t(scene.sign)];
    mend(kept, scene, dots, cells, dim, scale);
    // The discs still turning in the area, each at its width and face.
    struct Turning
    {
        QPoint place; // in device pixels of the module's picture
        QImage disc;  // a copy: more discs made may move those kept
    };
    std::vector<Turning> turning;
    const qint64 now = board->now();
    // Changes come oldest first: a disc that changed twice is drawn last
    // for its latest change.
    for (const DotChange &change : frame.changesSince(now - MaxTurnMs)) {
        const QPoint cell = change.cell;
        if (!cells.contains(cell))
            continue;
        const double turn = turned(cell, scene.sign, change.at, now);
        if (turn >= 1)
            continue;
        const bool yellow = yellowFor(frame.shown(cell));
        // The old face until half way, then the new one.
        const bool face = turn < 0.5 ? !yellow : yellow;
        const int width = qRound(std::abs(std::cos(turn * M_PI)) * Widths);
        const QRect place = deviceCell(dots.origin, cell, scale, dots.cell);
        turning.push_back({place.topLeft(), disc(face, width, dim, place.size())});
    }
    // The settled picture of the area, and over it the discs still turning:
    // copied into a picture of the area where they land on whole pixels, so
    // a frame is one drawing however many discs turn.
    const QRect device =
        QRectF(QPointF(module.topLeft()) * scale, QSizeF(module.size()) * scale).toAlignedRect() &
        kept.image.rect();
    const QRectF target(QPointF(device.topLeft()) / scale, QSizeF(device.size()) / scale);
    if (turning.empty()) {
        painter.drawImage(target, kept.image, QRectF(device));
    } else {
        QImage picture = kept.image.copy(device);
        for (const Turning &t : turning)
            blit(picture, t.place - device.topLeft(), t.disc);
        painter.drawImage(target, picture);
    }
    painter.restore();
}
