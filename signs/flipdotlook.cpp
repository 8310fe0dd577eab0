#include "signs/flipdotlook.h"

#include "signs/signboard.h"
#include "signs/signcolours.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace {

constexpr int Cell = DotField::Cell;
constexpr int Widths = 8; // steps of a disc's foreshortened width
const QColor Backplate(10, 10, 8);
const QColor BlackSide(34, 34, 30);
const QColor YellowSide(236, 206, 36);

// The sign is unlit while its texts are drawn in the unlit colour.
bool unlit(const SignScene &scene)
{
    for (const SceneLayer &layer : scene.layers) {
        for (const BoardPart *part : layer.parts) {
            if (part->kind() == BoardPart::Kind::Text &&
                static_cast<const SignText *>(part)->colour() == QColor(signcolours::Unlit).rgba())
                return true;
        }
    }
    return false;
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

// The cells of the discs that may still be turning.
QRegion FlipDotPainter::movingArea(const SignBoard &board, SignId sign) const
{
    const SignScene scene = board.scene(sign);
    const QPoint origin = scene.module.topLeft() + dotOrigin(scene);
    QRegion area;
    QRect run; // the cells of a column, joined while they run on
    for (const QPoint &cell : board.dotsChangedSince(sign, board.now() - MaxTurnMs)) {
        const QRect r(origin + cell * Cell, QSize(Cell, Cell));
        if (run.isEmpty()) {
            run = r;
        } else if (r.left() == run.left() && r.top() <= run.bottom() + 1 && r.top() >= run.top()) {
            run |= r;
        } else {
            area += run;
            run = r;
        }
    }
    if (!run.isEmpty())
        area += run;
    return area;
}

qint64 FlipDotPainter::framesUntil(const SignBoard &board, SignId sign) const
{
    const qint64 last = board.lastDotChange(sign);
    return last < 0 ? -1 : last + MaxTurnMs;
}

// A disc of the given face seen at a width of 0 to Widths (edge on to face
// on), in the sign's lighting.
const QPixmap &FlipDotPainter::disc(bool yellow, int width, bool dim, qreal scale)
{
    const quint64 key = quint64(yellow) | quint64(width) << 1 | quint64(dim) << 8 |
                        quint64(qRound(scale * 64)) << 9;
    if (auto found = discs.constFind(key); found != discs.cend())
        return *found;
    const int side = qMax(2, qRound(Cell * scale));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double radius = side * 0.46;
    const QPointF centre(side / 2.0, side / 2.0);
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
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(scale);
    return *discs.insert(key, pixmap);
}

// The settled picture made for the scale and the lighting, and the discs
// of the cells whose dot changed since drawn into it.
void FlipDotPainter::mend(Settled &kept, const SignScene &scene, const QRect &cells, bool dim,
                          qreal scale)
{
    const QSize grid = dotGrid(scene);
    if (kept.image.isNull() || kept.scale != scale || kept.dim != dim) {
        kept.image = QImage((QSizeF(scene.module.size()) * scale).toSize(),
                            QImage::Format_ARGB32_Premultiplied);
        kept.image.setDevicePixelRatio(scale);
        kept.image.fill(dim ? Backplate.darker(150) : Backplate);
        kept.faces.assign(size_t(grid.width() * grid.height()), -1);
        kept.scale = scale;
        kept.dim = dim;
    }
    const SignBoard *board = scene.board;
    const QPoint origin = dotOrigin(scene); // in the module
    QPainter p(&kept.image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QColor plate = dim ? Backplate.darker(150) : Backplate;
    for (int j = cells.top(); j <= cells.bottom(); ++j) {
        for (int i = cells.left(); i <= cells.right(); ++i) {
            const qint8 face = yellowFor(board->dotColour(scene.sign, QPoint(i, j))) ? 1 : 0;
            qint8 &drawn = kept.faces[size_t(j * grid.width() + i)];
            if (drawn == face)
                continue;
            drawn = face;
            const QRect r(origin + QPoint(i, j) * Cell, QSize(Cell, Cell));
            p.fillRect(r, plate);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.drawPixmap(r.topLeft(), disc(face == 1, Widths, dim, scale));
            p.setCompositionMode(QPainter::CompositionMode_Source);
        }
    }
}

void FlipDotPainter::paint(QPainter &painter, const SignScene &scene, const QRect &area)
{
    painter.fillRect(area, Qt::black);
    const QRect module = scene.module & area;
    if (module.isEmpty())
        return;
    const bool dim = unlit(scene);
    const QColor plate = dim ? Backplate.darker(150) : Backplate;
    painter.save();
    painter.setClipRect(module);
    const qreal scale = qMax<qreal>(0.25, painter.deviceTransform().m11());
    const QPoint origin = scene.module.topLeft() + dotOrigin(scene);
    const QRect local = module.translated(-origin);
    const QRect cells = QRect(QPoint(local.left() / Cell, local.top() / Cell),
                              QPoint(local.right() / Cell, local.bottom() / Cell)) &
                        QRect(QPoint(0, 0), dotGrid(scene));
    const SignBoard *board = scene.board;
    if (!board || !board->tracksDots()) {
        // No change times: every disc settled, as the field lights it now.
        painter.fillRect(module, plate);
        const QList<QColor> lit = field.litCells(scene, cells);
        for (int j = cells.top(); j <= cells.bottom(); ++j) {
            for (int i = cells.left(); i <= cells.right(); ++i) {
                const QColor &colour = lit[(j - cells.top()) * cells.width() + (i - cells.left())];
                const bool yellow = colour.isValid() && yellowFor(colour.rgba());
                painter.drawPixmap(QPointF(origin.x() + i * Cell, origin.y() + j * Cell),
                                   disc(yellow, Widths, dim, scale));
            }
        }
        painter.restore();
        return;
    }
    mend(settled, scene, cells, dim, scale);
    // The settled picture of the area, and over it the discs still turning.
    const QRect source = module.translated(-scene.module.topLeft());
    painter.drawImage(QPointF(module.topLeft()), settled.image,
                      QRectF(QPointF(source.topLeft()) * scale, QSizeF(source.size()) * scale));
    const qint64 now = board->now();
    for (const QPoint &cell : board->dotsChangedSince(scene.sign, now - MaxTurnMs)) {
        if (!cells.contains(cell))
            continue;
        const double turn = turned(cell, scene.sign, board->dotChangedAt(scene.sign, cell), now);
        if (turn >= 1)
            continue;
        const bool yellow = yellowFor(board->dotColour(scene.sign, cell));
        // The old face until half way, then the new one.
        const bool face = turn < 0.5 ? !yellow : yellow;
        const int width = qRound(std::abs(std::cos(turn * M_PI)) * Widths);
        const QPointF at(origin.x() + cell.x() * Cell, origin.y() + cell.y() * Cell);
        painter.fillRect(QRectF(at, QSizeF(Cell, Cell)), plate);
        painter.drawPixmap(at, disc(face, width, dim, scale));
    }
    painter.restore();
}
