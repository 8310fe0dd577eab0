#pragma once

// A sign window's pixels drawn whole, with nothing kept from an earlier
// drawing: what a sign in its present state looks like, to hold what the
// screen shows against, or to record.

#include "signs/signview.h"

#include <QImage>
#include <QWidget>

inline QImage drawnWhole(QWidget &sign)
{
    if (auto *view = qobject_cast<SignView *>(&sign))
        view->forget();
    QImage image(sign.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    sign.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}
