#include "signs/signview.h"

#include "signs/signboard.h"
#include "signs/signlook.h"
#include "widgets/settings.h"

#include <QPaintEvent>
#include <QPainter>

SignView::SignView(SignBoard &board, SignId sign, SignLook look, QWidget *parent)
    : QWidget(parent), signs(&board), shown(sign), currentLook(look), painter(makeSignPainter(look))
{
    setFixedSize(SignBoard::signSize(sign));
    // Every pixel is drawn by the look, black included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A wipe grows a layer from its left edge: only the strip uncovered
    // needs drawing.
    setAttribute(Qt::WA_StaticContents);
    connect(&board, &SignBoard::changed, this, &SignView::boardChanged);
    if (painter->needsDotTimes())
        board.setTracksDots(true);
    // An animating look draws its frames as the board's time passes.
    connect(&board, &SignBoard::timePassed, this, [this] {
        if (isVisible())
            update(painter->movingArea(*signs, shown));
    });
}

SignView::~SignView() = default;

void SignView::setLook(SignLook look)
{
    if (look == currentLook)
        return;
    currentLook = look;
    painter = makeSignPainter(look);
    // The views of a board follow one look: the dots' times are kept while
    // it needs them.
    signs->setTracksDots(painter->needsDotTimes());
    update();
}

void SignView::forget()
{
    painter->forget();
}

void SignView::boardChanged(SignId sign, const QRegion &area)
{
    if (sign != shown || !isVisible())
        return;
    const qint64 until = painter->framesUntil(*signs, sign);
    if (until > signs->now())
        signs->keepAwakeUntil(until);
    const int reach = painter->reach();
    if (reach == 0) {
        update(area);
        return;
    }
    QRegion grown;
    for (const QRect &r : area)
        grown += r.adjusted(-reach, -reach, reach, reach);
    update(grown);
}

void SignView::paintEvent(QPaintEvent *event)
{
    if (!signs)
        return;
    QPainter p(this);
    painter->paint(p, signs->scene(shown), event->rect());
}
