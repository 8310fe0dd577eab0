#include "signs/glyphtext.h"

#include "signs/boardparts.h"
#include "widgets/fonts.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

namespace {

// A glyph's coverage picture in a colour.
QImage colouredGlyph(const QImage &alpha, const QColor &colour)
{
    QImage glyph(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    glyph.fill(colour);
    QPainter mask(&glyph);
    mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    mask.drawImage(0, 0, alpha);
    mask.end();
    return glyph;
}

} // namespace

void drawTextGlyphs(QPainter &painter, const SignText &label, const QRect &box)
{
    if (label.text().isEmpty())
        return;
    const QFont font = drawnFont(label.font());
    const QString text = drawnText(label.text(), font);
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;

    // The painter's coordinates to device pixels, whatever lies between:
    // the world transform, a widget's place in its window, the device's
    // pixel ratio.
    const QTransform device = painter.deviceTransform();
    const qreal scale = device.m11();
    if (scale <= 0)
        return;
    const qreal width = line.naturalTextWidth();
    const qreal height = line.ascent() + line.descent();
    const QPointF start(box.x() + (box.width() - width) / 2, box.y() + (box.height() - height) / 2);
    const QColor colour = QColor::fromRgba(label.colour());

    painter.save();
    // From here on, one unit is one device pixel; the clip stays where it
    // was set.
    painter.setWorldTransform(QTransform());
    painter.setWorldTransform(painter.deviceTransform().inverted());
    for (const QGlyphRun &run : line.glyphRuns()) {
        // A copy of the run's font at the device size; a magnified one is
        // dropped with it, so its pictures never fill Qt's shared cache.
        QRawFont raw = run.rawFont();
        raw.setPixelSize(raw.pixelSize() * scale);
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QImage alpha = raw.alphaMapForGlyph(glyphs[i], QRawFont::PixelAntialiasing);
            if (alpha.isNull())
                continue;
            const QPointF at =
                device.map(start + places[i]) + raw.boundingRect(glyphs[i]).topLeft();
            painter.drawImage(QPoint(qRound(at.x()), qRound(at.y())), colouredGlyph(alpha, colour));
        }
    }
    painter.restore();
}
