#pragma once

#include "signs/signlook.h"

#include <QHash>
#include <QPixmap>

// The LED look: every dot of the module a round LED, lit where the board's
// dot frame says the content lights it, with a glow; unlit dots are drawn
// dim, as on a real module.
class LedPainter : public SignPainter
{
public:
    void paint(QPainter &painter, const SignScene &scene, const QRect &area) override;
    int reach() const override { return 4; }

private:
    const QPixmap &sprite(QRgb colour, qreal scale, qreal cellPixels);

    QHash<quint64, QPixmap> sprites;
};
