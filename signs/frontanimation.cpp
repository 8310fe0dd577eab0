// The front sign's timed mechanisms: the start-up sweep (tmrLoad), the page
// change (tmrSlash) and the wipe of a new picture onto both signs (tmrMove).

#include "data/destcodes.h"
#include "signs/frmFront.h"
#include "signs/frmSide.h"
#include "widgets/mdiwindow.h"
#include "widgets/shape.h"
#include "widgets/units.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTimer>

namespace {

// A bar grows towards the top or left edge of its layer: its far edge stays.
void growUp(Shape *bar, int s)
{
    const QRect r = bar->twips();
    bar->setTwips({r.x(), r.y() - s, r.width(), r.height() + s});
}

void growLeft(Shape *bar, int s)
{
    const QRect r = bar->twips();
    bar->setTwips({r.x() - s, r.y(), r.width() + s, r.height()});
}

// The index after the page shown last, or 0 when that is not an index of
// the list (the lists may have been refilled while a page change let events
// run).
int nextPage(const PageList &list)
{
    const int i = list.shown + 1;
    return i >= 0 && i < list.items.size() ? i : 0;
}

} // namespace

void frmFront::yieldEvents()
{
    QCoreApplication::processEvents();
}

void frmFront::onLoadTick()
{
    // A tick that lets events run must not start again inside itself.
    if (inLoadTick)
        return;
    QScopedValueRollback<bool> busy(inLoadTick, true);

    const int s = step();
    bool yield = false;
    switch (LoadState) {
    case 0:
        growUp(shpLine2, s);
        if (shpLine2->twips().y() <= 0)
            LoadState = 1;
        yield = true;
        break;
    case 1:
        growLeft(shpLine, s);
        if (shpLine->twips().x() <= 0)
            LoadState = 11;
        yield = true;
        break;
    case 11:
        growUp(side.shpLine2, s);
        if (side.shpLine2->twips().y() <= 0) {
            side.shpLine2->setTwipHeight(twipsOf(frameOf(this)->height()));
            LoadState = 12;
        }
        break;
    case 12:
        growLeft(side.shpLine, s);
        if (side.shpLine->twips().x() <= 0)
            LoadState = 2;
        yield = true;
        break;
    case 2:
        shpLine2->setTwipHeight(shpLine2->twips().height() - s);
        if (shpLine2->twips().height() <= s)
            LoadState = 3;
        break;
    case 3:
        shpLine->setTwipWidth(shpLine->twips().width() - s);
        if (shpLine->twips().width() <= s)
            LoadState = 13;
        break;
    case 13:
        side.shpLine2->setTwipHeight(side.shpLine2->twips().height() - s);
        if (side.shpLine2->twips().height() <= s)
            LoadState = 14;
        break;
    case 14:
        side.shpLine->setTwipWidth(side.shpLine->twips().width() - s);
        if (side.shpLine->twips().width() <= s) {
            tmrLoad->setInterval(500);
            side.picLayer->setTwipWidth(0);
            side.lblNo->show();
            LoadState = 4;
        }
        break;
    case 4:
        resetSweep();
        break;
    default:
        break;
    }
    Q_EMIT pictureChanged();
    if (yield)
        yieldEvents();
}

void frmFront::resetSweep()
{
    LoadState = 0;
    tmrLoad->setInterval(FrameInterval);
    shpLine->setTwips({7000, shpLine->twips().y(), 15, shpLine->twips().height()});
    shpLine2->setTwips({shpLine2->twips().x(), 2100, shpLine2->twips().width(), 15});
    side.shpLine->setTwipWidth(15);
    side.shpLine2->setTwipHeight(15);
    for (Shape *bar : {side.shpLine, side.shpLine2, shpLine, shpLine2})
        bar->show();

    if (!StartupDone) {
        StartupDone = true;
        tmrLoad->stop();
        shpLine->setTwipWidth(0);
        shpLine2->setTwipHeight(0);
        Q_EMIT firstSweepEnded();
        return;
    }
    // A sweep restarted after a bad destination runs again and again.
    shpLine->moveTwips(7000, 1425);
    shpLine2->moveTwips(5400, 2100);
    side.shpLine->moveTwips(4578, 1800);
    side.shpLine2->moveTwips(450, 7800);
    side.picLayer->setTwipWidth(SideFullWidth);
    side.lblNo->hide();
}

void frmFront::onSlashTick()
{
    if (inSlashTick)
        return;
    QScopedValueRollback<bool> busy(inSlashTick, true);

    if (pages[0].items.isEmpty() && pages[1].items.isEmpty())
        return;
    Q_EMIT pictureChanged();

    // The picture on layer 2 moves to layer 1, to be wiped over.
    lblText1->setText(lblText4->text());
    lblText2->setText(lblText5->text());
    lblText3->setText(lblText6->text());
    for (auto [from, to] : {std::pair{lblText4, lblText1}, std::pair{lblText5, lblText2},
                            std::pair{lblText6, lblText3}}) {
        QFont font = to->font();
        font.setPixelSize(from->font().pixelSize());
        font.setStretch(from->font().stretch()); // a condensed route number stays so
        to->setFont(font);
    }
    fitToText(lblText3);
    imgKCR2->setVisible(!imgKCR1->isHidden());
    imgMTR2->setVisible(!imgMTR1->isHidden());
    picLayer2->setTwipWidth(0);
    picLayer2->hide();
    const int restartsBefore = generation;
    const int picturesBefore = pictures;
    yieldEvents();
    if (generation != restartsBefore || pictures != picturesBefore)
        return; // the sign was started afresh, or given a new picture, meanwhile
    picLayer1->show();

    PageList &upper = pages[0];
    if (!upper.items.isEmpty()) {
        const int i = nextPage(upper);
        upper.shown = i;
        const destcodes::LogoText page = destcodes::pageLogo(upper.items[i]);
        lblText4->setText(page.text);
        imgMTR1->setVisible(page.logo == destcodes::Logo::Mtr);
        imgKCR1->setVisible(page.logo == destcodes::Logo::Kcr);
        if (i == upper.items.size() - 1)
            upper.shown = -1;
        tmrMove->start();
    }
    PageList &lower = pages[1];
    if (!lower.items.isEmpty()) {
        const int i = nextPage(lower);
        lower.shown = i;
        lblText5->setText(lower.items[i]);
        if (i == lower.items.size() - 1)
            lower.shown = -1;
        tmrMove->start();
    }
}

void frmFront::onMoveTick()
{
    const int s = step();
    if (MovePhase == 0) {
        tmrSlash->stop();
        picLayer2->setTwipWidth(picLayer2->twips().width() + s);
        raiseNewLayer();
        picLayer2->show();
        if (picLayer2->twips().width() >= FullWidth)
            MovePhase = 1;
    } else if (MovePhase == 1) {
        side.picLayer->setTwipWidth(side.picLayer->twips().width() + s);
        if (side.picLayer->twips().width() >= SideFullWidth) {
            tmrMove->stop();
            picLayer2->setTwipWidth(FullWidth);
            // The side layer clips at its full width; keeping it there stops
            // it growing without bound at every page change.
            side.picLayer->setTwipWidth(SideFullWidth);
            picLayer1->hide();
            MovePhase = 0;
            if (!pages[1].items.isEmpty() || !pages[0].items.isEmpty())
                tmrSlash->start();
        }
    }
    Q_EMIT pictureChanged();
}
