#include "signs/signview.h"

#include "signs/signdrawing.h"

#include <QPaintEvent>
#include <QPainter>

SignView::SignView(SignBoard &board, SignId sign, SignLook look, QWidget *parent)
    : QWidget(parent), signs(&board), drawing(new SignDrawing(board, sign, look, this))
{
    setFixedSize(SignBoard::signSize(sign));
    // Every pixel is drawn by the look, black included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A wipe grows a layer from its left edge: only the strip uncovered
    // needs drawing.
    setAttribute(Qt::WA_StaticContents);
    drawing->inView = [this] { return isVisible(); };
    connect(drawing, &SignDrawing::needsDrawing, this,
            [this](const QRegion &area) { update(area); });
}

SignView::~SignView() = default;

void SignView::setLook(SignLook look)
{
    drawing->setLook(look);
}

SignLook SignView::look() const
{
    return drawing->look();
}

SignId SignView::sign() const
{
    return drawing->sign();
}

void SignView::forget()
{
    drawing->forget();
}

void SignView::paintEvent(QPaintEvent *event)
{
    if (!signs)
        return;
    QPainter p(this);
    drawing->paint(p, event->rect());
}
