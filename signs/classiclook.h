#pragma once

#include "signs/signlook.h"

#include <QHash>
#include <QImage>
#include <QPixmap>

// The classic look: each layer's texts, logos and bars through the dot grid,
// black but for one pixel in every 2 x 2 block. A layer without a sweep bar
// is drawn from a picture kept while its content stays the same: a wipe that
// uncovers a strip then costs a copy of that strip.
class ClassicPainter : public SignPainter
{
public:
    ClassicPainter();
    void paint(QPainter &painter, const SignScene &scene, const QRect &area) override;
    void forget() override { pictures.clear(); }

private:
    void drawLayer(QPainter &painter, const SceneLayer &layer, const QRect &module);
    const QImage &picture(const SceneLayer &layer, const QRect &module, qreal scale);

    QPixmap tile;
    QHash<size_t, QImage> pictures; // by content and scale
};
