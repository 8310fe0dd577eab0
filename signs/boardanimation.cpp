// The board's timed mechanisms: the start-up sweep (tmrLoad), the page
// change (tmrSlash) and the wipe of a new picture onto the signs (tmrMove).

#include "data/destcodes.h"
#include "signs/signboard.h"
#include "widgets/units.h"

#include <QScopedValueRollback>

namespace {

// A bar grows towards the top or left edge of its layer: its far edge stays.
void growUp(SignRect &bar, int s)
{
    const QRect r = bar.twips();
    bar.setTwips({r.x(), r.y() - s, r.width(), r.height() + s});
}

void growLeft(SignRect &bar, int s)
{
    const QRect r = bar.twips();
    bar.setTwips({r.x() - s, r.y(), r.width() + s, r.height()});
}

// The index after the page shown last, or 0 when that is not an index of
// the list (the lists may have been refilled while a page change let events
// run).
int nextPage(const PageList &list)
{
    const int i = list.shown + 1;
    return i >= 0 && i < list.items.size() ? i : 0;
}

// Where the side sign's level bar reaches once it has grown to the top: as
// far as the front sign's window is tall with its title bar, as the sweep
// was first timed.
constexpr int SideBarReach = 184 * TwipsPerPixel;

} // namespace

void SignBoard::onLoadTick()
{
    // A tick that lets events run must not start again inside itself.
    if (inLoadTick)
        return;
    QScopedValueRollback<bool> busy(inLoadTick, true);

    FrontSign &f = frontParts;
    // The side sign and the rear sign sweep together; the side's bars
    // decide when a step ends.
    const QList<NumberSign *> backs = numberSigns(false);
    NumberSign &side = sideParts;
    const int s = step();
    bool yield = false;
    switch (LoadState) {
    case 0:
        growUp(f.shpLine2, s);
        if (f.shpLine2.twips().y() <= 0)
            LoadState = 1;
        yield = true;
        break;
    case 1:
        growLeft(f.shpLine, s);
        if (f.shpLine.twips().x() <= 0)
            LoadState = 11;
        yield = true;
        break;
    case 11:
        for (NumberSign *back : backs)
            growUp(back->shpLine2, s);
        if (side.shpLine2.twips().y() <= 0) {
            for (NumberSign *back : backs)
                back->shpLine2.setTwipHeight(SideBarReach);
            LoadState = 12;
        }
        break;
    case 12:
        for (NumberSign *back : backs)
            growLeft(back->shpLine, s);
        if (side.shpLine.twips().x() <= 0)
            LoadState = 2;
        yield = true;
        break;
    case 2:
        f.shpLine2.setTwipHeight(f.shpLine2.twips().height() - s);
        if (f.shpLine2.twips().height() <= s)
            LoadState = 3;
        break;
    case 3:
        f.shpLine.setTwipWidth(f.shpLine.twips().width() - s);
        if (f.shpLine.twips().width() <= s)
            LoadState = 13;
        break;
    case 13:
        for (NumberSign *back : backs)
            back->shpLine2.setTwipHeight(back->shpLine2.twips().height() - s);
        if (side.shpLine2.twips().height() <= s)
            LoadState = 14;
        break;
    case 14:
        for (NumberSign *back : backs)
            back->shpLine.setTwipWidth(back->shpLine.twips().width() - s);
        if (side.shpLine.twips().width() <= s) {
            tmrLoad.setInterval(500);
            for (NumberSign *back : backs) {
                back->picLayer.setTwipWidth(0);
                back->lblNo.show();
            }
            LoadState = 4;
        }
        break;
    case 4:
        resetSweep();
        break;
    default:
        break;
    }
    if (yield)
        yieldEvents();
    else
        publish();
}

void SignBoard::resetSweep()
{
    FrontSign &f = frontParts;
    const QList<NumberSign *> backs = numberSigns(false);
    LoadState = 0;
    tmrLoad.setInterval(FrameInterval);
    f.shpLine.setTwips({7000, f.shpLine.twips().y(), 15, f.shpLine.twips().height()});
    f.shpLine2.setTwips({f.shpLine2.twips().x(), 2100, f.shpLine2.twips().width(), 15});
    for (NumberSign *back : backs) {
        back->shpLine.setTwipWidth(15);
        back->shpLine2.setTwipHeight(15);
        back->shpLine.show();
        back->shpLine2.show();
    }
    f.shpLine.show();
    f.shpLine2.show();

    if (!StartupDone) {
        StartupDone = true;
        tmrLoad.stop();
        f.shpLine.setTwipWidth(0);
        f.shpLine2.setTwipHeight(0);
        publish();
        Q_EMIT firstSweepEnded();
        return;
    }
    // A sweep restarted after a bad destination runs again and again.
    f.shpLine.moveTwips(7000, 1425);
    f.shpLine2.moveTwips(5400, 2100);
    for (NumberSign *back : backs) {
        back->shpLine.moveTwips(4578, 1800);
        back->shpLine2.moveTwips(450, 7800);
        back->picLayer.setTwipWidth(SideFullWidth);
        back->lblNo.hide();
    }
}

void SignBoard::onSlashTick()
{
    if (inSlashTick)
        return;
    QScopedValueRollback<bool> busy(inSlashTick, true);

    if (pages[0].items.isEmpty() && pages[1].items.isEmpty())
        return;
    FrontSign &f = frontParts;
    // The next page's wipe decides where the dots change.
    QScopedValueRollback<bool> keep(building, true);

    // The picture on layer 2 moves to layer 1, to be wiped over.
    f.lblText1.setText(f.lblText4.text());
    f.lblText2.setText(f.lblText5.text());
    f.lblText3.setText(f.lblText6.text());
    for (auto [from, to] :
         {std::pair{&f.lblText4, &f.lblText1}, std::pair{&f.lblText5, &f.lblText2},
          std::pair{&f.lblText6, &f.lblText3}}) {
        QFont font = to->font();
        font.setPixelSize(from->font().pixelSize());
        font.setStretch(from->font().stretch()); // a condensed route number stays so
        to->setFont(font);
    }
    f.lblText3.fitToText();
    f.imgKCR2.setVisible(!f.imgKCR1.isHidden());
    f.imgMTR2.setVisible(!f.imgMTR1.isHidden());
    f.picLayer2.setTwipWidth(0);
    f.picLayer2.hide();
    const int restartsBefore = generation;
    const int picturesBefore = pictures;
    yieldEvents();
    if (generation != restartsBefore || pictures != picturesBefore)
        return; // the signs were started afresh, or given a new picture, meanwhile
    f.picLayer1.show();

    PageList &upper = pages[0];
    if (!upper.items.isEmpty()) {
        const int i = nextPage(upper);
        upper.shown = i;
        const destcodes::LogoText page = destcodes::pageLogo(upper.items[i]);
        f.lblText4.setText(page.text);
        f.imgMTR1.setVisible(page.logo == destcodes::Logo::Mtr);
        f.imgKCR1.setVisible(page.logo == destcodes::Logo::Kcr);
        if (i == upper.items.size() - 1)
            upper.shown = -1;
        tmrMove.start();
    }
    PageList &lower = pages[1];
    if (!lower.items.isEmpty()) {
        const int i = nextPage(lower);
        lower.shown = i;
        f.lblText5.setText(lower.items[i]);
        if (i == lower.items.size() - 1)
            lower.shown = -1;
        tmrMove.start();
    }
    publish();
}

void SignBoard::onMoveTick()
{
    FrontSign &f = frontParts;
    const int s = step();
    // After the front layer, the side sign's, then the rear sign's when it
    // is shown; a hidden rear sign takes no time.
    const QList<NumberSign *> backs = numberSigns(true);
    if (MovePhase == 0) {
        tmrSlash.stop();
        f.picLayer2.setTwipWidth(f.picLayer2.twips().width() + s);
        f.picLayer2.show();
        if (f.picLayer2.twips().width() >= FullWidth)
            MovePhase = 1;
    } else if (MovePhase <= backs.size()) {
        SignRect &layer = backs[MovePhase - 1]->picLayer;
        layer.setTwipWidth(layer.twips().width() + s);
        if (layer.twips().width() >= SideFullWidth) {
            // The layer clips at its full width; keeping it there stops it
            // growing without bound at every page change.
            layer.setTwipWidth(SideFullWidth);
            ++MovePhase;
        }
        if (MovePhase > backs.size())
            endWipe();
    } else {
        endWipe(); // the rear sign was hidden while it waited for its wipe
    }
    publish();
}

void SignBoard::endWipe()
{
    FrontSign &f = frontParts;
    tmrMove.stop();
    f.picLayer2.setTwipWidth(FullWidth);
    for (NumberSign *back : numberSigns(false))
        back->picLayer.setTwipWidth(SideFullWidth);
    f.picLayer1.hide();
    MovePhase = 0;
    if (!pages[1].items.isEmpty() || !pages[0].items.isEmpty())
        tmrSlash.start();
}
