#pragma once

#include "signs/signoverlay.h"

#include <QPixmap>
#include <QPointer>

// Stands just above a sign layer, over the same area, and draws the
// layer's content (text, logos, the dot grid over them) from a picture kept
// while that content stays the same. A wipe that uncovers a strip of the
// layer then costs a copy of that strip, not drawing and masking the text
// again. While a sweep bar shows on the layer, or the layer is hidden, it
// steps aside and the layer draws itself. The picture is keyed by the
// states of the layer and all its parts, and drawn again when they change.
class LayerCache : public SignOverlay
{
    Q_OBJECT

public:
    explicit LayerCache(QWidget *layer);

    // Takes the layer's place and stacking again, shown where it can stand
    // in for the layer.
    void follow();
    // Drops the kept picture: the next paint draws the layer's parts anew.
    void forget() { picture = QPixmap(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchParts();
    size_t contentNow() const;
    void redraw(qreal scale);

    QPointer<QWidget> layer;
    QPixmap picture;
    size_t content = 0;
    bool following = false;
};
