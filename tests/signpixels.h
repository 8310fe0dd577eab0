#pragma once

// A sign window's pixels drawn whole, with nothing kept from an earlier
// drawing: what a sign in its present state looks like, to hold what the
// screen shows against, or to record.

#include "signs/layercache.h"
#include "signs/ledmatrix.h"

#include <QImage>
#include <QWidget>

inline QImage drawnWhole(QWidget &sign)
{
    for (LayerCache *cache : sign.findChildren<LayerCache *>())
        cache->forget();
    for (LedMatrix *matrix : sign.findChildren<LedMatrix *>())
        matrix->forget();
    QImage image(sign.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    sign.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}
