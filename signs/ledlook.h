#pragma once

#include "signs/dotfield.h"
#include "signs/signlook.h"

#include <QHash>
#include <QPixmap>

// The LED look: every dot of the module a round LED, lit where the dot
// field is lit, with a glow; unlit dots are drawn dim, as on a real module.
class LedPainter : public SignPainter
{
public:
    void paint(QPainter &painter, const SignScene &scene, const QRect &area) override;
    int reach() const override { return 4; }
    void forget() override { field.forget(); }

    // The lit cells of the field the look draws.
    QList<QColor> litCells(const SignScene &scene, const QRect &cells)
    {
        return field.litCells(scene, cells);
    }

private:
    const QPixmap &sprite(QRgb colour, qreal scale);

    DotField field;
    QHash<quint64, QPixmap> sprites;
};
