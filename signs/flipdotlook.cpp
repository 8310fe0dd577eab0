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

void FlipDotPainter::paint(QPainter &painter, const SignScene &scene, const QRect &area)
{
    painter.fillRect(area, Qt::black);
    const QRect module = scene.module & area;
    if (module.isEmpty())
        return;
    const bool dim = unlit(scene);
    painter.save();
    painter.setClipRect(module);
    painter.fillRect(module, dim ? Backplate.darker(150) : Backplate);
    const qreal scale = qMax<qreal>(0.25, painter.deviceTransform().m11());
    const QPoint origin = scene.module.topLeft() + dotOrigin(scene);
    const QRect local = module.translated(-origin);
    const QRect cells = QRect(QPoint(local.left() / Cell, local.top() / Cell),
                              QPoint(local.right() / Cell, local.bottom() / Cell)) &
                        QRect(QPoint(0, 0), dotGrid(scene));
    const SignBoard *board = scene.board;
    const bool timed = board && board->tracksDots();
    const QList<QColor> lit = timed ? QList<QColor>() : field.litCells(scene, cells);
    const qint64 now = board ? board->now() : 0;
    for (int j = cells.top(); j <= cells.bottom(); ++j) {
        for (int i = cells.left(); i <= cells.right(); ++i) {
            const QPoint cell(i, j);
            bool yellow = false;
            double turn = 1;
            if (timed) {
                yellow = yellowFor(board->dotColour(scene.sign, cell));
                turn = turned(cell, scene.sign, board->dotChangedAt(scene.sign, cell), now);
            } else {
                const QColor &colour = lit[(j - cells.top()) * cells.width() + (i - cells.left())];
                yellow = colour.isValid() && yellowFor(colour.rgba());
            }
            // Turning: the old face until half way, then the new one.
            const bool face = turn < 0.5 ? !yellow : yellow;
            const int width = qRound(std::abs(std::cos(turn * M_PI)) * Widths);
            painter.drawPixmap(QPointF(origin.x() + i * Cell, origin.y() + j * Cell),
                               disc(face, width, dim, scale));
        }
    }
    painter.restore();
}
