#include "signs/signboard.h"

#include "data/signpicture.h"
#include "signs/realdots.h"
#include "signs/signcolours.h"
#include "signs/signlabels.h"
#include "signs/textwidth.h"
#include "widgets/art.h"
#include "widgets/units.h"

#include <QScopedValueRollback>

namespace {

// A text at its design place, font and colour, empty.
void designText(SignText &label, const QRect &twips, const QFont &font)
{
    label.clear();
    label.setFont(font);
    label.setGeometry(twipRect(twips.x(), twips.y(), twips.width(), twips.height()));
    label.show();
}

void designBar(SignRect &bar, const QColor &border)
{
    bar.setFill(signcolours::Lit);
    bar.setBorder(border);
}

// The number sign's parts at their design places; the number hidden until
// the first sweep has run.
void designNumberSign(NumberSign &sign, const QString &face)
{
    sign.picLayer.setFill(Qt::black);
    sign.picLayer.setTwips({150, 150, 4590, 2490});
    sign.lblNo.setText(QStringLiteral("1"));
    QFont number(face);
    number.setPixelSize(fontPixels(96));
    sign.lblNo.setFont(number);
    sign.lblNo.setColour(QColor(signcolours::Lit).rgba());
    sign.lblNo.setOpaque(true);
    sign.lblNo.setGeometry(twipRect(-75, 75, 4605, 2145));
    sign.lblNo.hide();
    designBar(sign.shpLine, QColor());
    designBar(sign.shpLine2, QColor());
    sign.shpLine.setTwips({4575, 1800, 90, 75});
    sign.shpLine2.setTwips({750, 2400, 75, 15});
}

} // namespace

SignBoard::SignBoard(const BoardOptions &options, QObject *parent)
    : QObject(parent),
      tmrLoad(
          "tmrLoad", FrameInterval, [this] { return clockNow; }, [this] { timeTouched(); }),
      tmrMove(
          "tmrMove", FrameInterval, [this] { return clockNow; }, [this] { timeTouched(); }),
      tmrSlash(
          "tmrSlash", PageMs, [this] { return clockNow; }, [this] { timeTouched(); }),
      rearOn(options.rearShown), windowDots(options.dots), realCounts(options.dotCounts),
      makesDots(options.makesDots)
{
    imgMTROn = art::mtrLogo(true).toImage();
    imgKCROn = art::kcrLogo(true).toImage();
    imgMTROff = art::mtrLogo(false).toImage();
    imgKCROff = art::kcrLogo(false).toImage();
    FrontSign &f = frontParts;
    for (SignRect *layer : {&f.picLayer1, &f.picLayer2})
        layer->setFill(Qt::black);
    for (SignLogo *logo : {&f.imgMTR1, &f.imgKCR1, &f.imgMTR2, &f.imgKCR2})
        logo->setGeometry(
            twipRect(LogoTwips.x(), LogoTwips.y(), LogoTwips.width(), LogoTwips.height()));
    designBar(f.shpLine, Qt::black);
    designBar(f.shpLine2, Qt::black);
    for (NumberSign *sign : {&sideParts, &rearParts})
        designNumberSign(*sign, options.sideFace);
    applyDesign();
    speed = options.speed;
    setUp();
    for (SignId sign : {SignId::Front, SignId::Side, SignId::Rear}) {
        reported[size_t(sign)] = partStates(scene(sign));
        updateDots(sign, {}, true);
    }
}

SignBoard::~SignBoard() = default;

QSize SignBoard::signSize(SignId sign)
{
    return sign == SignId::Front ? QSize(px(7290), px(2340)) : QSize(px(4845), px(2715));
}

SignScene SignBoard::scene(SignId sign) const
{
    SignScene s;
    s.sign = sign;
    s.board = this;
    s.size = signSize(sign);
    if (sign == SignId::Front) {
        const FrontSign &f = frontParts;
        s.module = twipRect(75, 75, FullWidth, 2115);
        s.layers = {{&f.picLayer1, {&f.imgKCR2, &f.imgMTR2, &f.lblText3, &f.lblText2, &f.lblText1}},
                    {&f.picLayer2,
                     {&f.shpLine2, &f.shpLine, &f.imgKCR1, &f.imgMTR1, &f.lblText6, &f.lblText5,
                      &f.lblText4}}};
    } else {
        const NumberSign &n = sign == SignId::Side ? sideParts : rearParts;
        s.module = twipRect(150, 150, 4590, 2490);
        s.layers = {{&n.picLayer, {&n.shpLine2, &n.shpLine, &n.lblNo}}};
    }
    return s;
}

void SignBoard::timeTouched()
{
    if (!advancing)
        Q_EMIT timeNeeded();
    Q_EMIT clocksChanged();
}

void SignBoard::settle(qint64 ms)
{
    if (advancing || ms <= 0)
        return;
    clockNow += ms;
    // A tick that fell due meanwhile is taken once, at the next advance.
    for (SignClock *clock : {&tmrLoad, &tmrMove, &tmrSlash}) {
        if (clock->isActive() && clock->due() < clockNow)
            clock->setDue(clockNow);
    }
}

qint64 SignBoard::nextWake() const
{
    qint64 soonest = -1;
    const auto consider = [&](const SignClock &clock, bool acts) {
        if (clock.isActive() && acts) {
            const qint64 in = qMax<qint64>(0, clock.due() - clockNow);
            soonest = soonest < 0 ? in : qMin(soonest, in);
        }
    };
    consider(tmrLoad, true);
    consider(tmrMove, true);
    // A page change with no pages does nothing: no need to wake for it.
    consider(tmrSlash, !pages[0].items.isEmpty() || !pages[1].items.isEmpty());
    if (awakeUntil > clockNow) {
        const qint64 frame = qMin<qint64>(FrameInterval, awakeUntil - clockNow);
        soonest = soonest < 0 ? frame : qMin(soonest, frame);
    }
    return soonest;
}

void SignBoard::advance(qint64 ms)
{
    // A tick that lets events run may be asked to move the time on again
    // from inside itself; the outer call goes on instead.
    if (advancing || ms < 0)
        return;
    const qint64 target = clockNow + ms;
    const bool animating = awakeUntil > clockNow && ms > 0;
    {
        QScopedValueRollback<bool> busy(advancing, true);
        // Clocks due at the same time tick in the order they were made.
        for (int n = 0; n < 1000000; ++n) {
            SignClock *next = nullptr;
            for (SignClock *clock : {&tmrLoad, &tmrMove, &tmrSlash}) {
                if (clock->isActive() && clock->due() <= target &&
                    (!next || clock->due() < next->due()))
                    next = clock;
            }
            if (!next)
                break;
            clockNow = qMax(clockNow, next->due());
            next->ticked();
            if (next == &tmrLoad)
                onLoadTick();
            else if (next == &tmrMove)
                onMoveTick();
            else
                onSlashTick();
        }
        clockNow = qMax(clockNow, target);
    }
    if (animating)
        Q_EMIT timePassed();
    Q_EMIT clocksChanged();
}

void SignBoard::applyDesign()
{
    FrontSign &f = frontParts;
    f.picLayer1.setTwips({75, 75, FullWidth, 2115});
    f.picLayer2.setTwips({75, 75, FullWidth, 2115});
    f.picLayer1.hide();
    f.picLayer2.show();

    const QFont upper = signFont(QStringLiteral("新細明體"), 48, true);
    const QFont lower = signFont(QStringLiteral("Arial"), 26.25, true);
    designText(f.lblText4, {75, 375, 5115, 990}, upper);
    designText(f.lblText5, {0, 1275, 5115, 765}, lower);
    designText(f.lblText6, {5880, 450, 330, 1245}, signFont(QStringLiteral("Arial"), 56.25, false));
    designText(f.lblText1, {75, 375, 5115, 990}, upper);
    designText(f.lblText2, {0, 1275, 5115, 765}, lower);
    designText(f.lblText3, {5880, 450, 330, 1605}, signFont(QStringLiteral("Arial"), 72, false));
    setLit(true);
    for (SignLogo *logo : {&f.imgMTR1, &f.imgKCR1, &f.imgMTR2, &f.imgKCR2})
        logo->hide();

    f.shpLine.setTwips({7000, 1425, 15, 60});
    f.shpLine2.setTwips({5400, 2100, 60, 15});
    f.shpLine.show();
    f.shpLine2.show();
    for (PageList &list : pages)
        list = PageList{};
    tmrLoad.setInterval(FrameInterval);
    StartupDone = false;
}

void SignBoard::setUp()
{
    LoadState = 0;
    MovePhase = 0;
    FrontSign &f = frontParts;
    f.imgMTR1.setPixmap(imgMTROn);
    f.imgMTR2.setPixmap(imgMTROn);
    f.imgKCR1.setPixmap(imgKCROn);
    f.imgKCR2.setPixmap(imgKCROn);
    tmrLoad.start();
    tmrSlash.start();
}

void SignBoard::restart()
{
    building = false;
    ++generation;
    for (SignClock *clock : {&tmrLoad, &tmrMove, &tmrSlash})
        clock->stop();
    applyDesign();
    setUp();
    publish();
}

void SignBoard::takeStateOf(const SignBoard &other)
{
    imgMTROn = other.imgMTROn;
    imgKCROn = other.imgKCROn;
    imgMTROff = other.imgMTROff;
    imgKCROff = other.imgKCROff;
    frontParts = other.frontParts;
    sideParts = other.sideParts;
    rearParts = other.rearParts;
    speed = other.speed;
    LoadState = other.LoadState;
    MovePhase = other.MovePhase;
    StartupDone = other.StartupDone;
    rearOn = other.rearOn;
    ++generation;
    ++pictures;
    pages = other.pages;
    clockNow = other.clockNow;
    awakeUntil = other.awakeUntil;
    reported = other.reported;
    building = other.building;
    lit = other.lit;
    dots = other.dots;
    windowDots = other.windowDots;
    realCounts = other.realCounts;
    realDots = other.realDots;
    if (!wantsRealDots())
        realDots = {};
    tmrLoad.takeTimes(other.tmrLoad);
    tmrMove.takeTimes(other.tmrMove);
    tmrSlash.takeTimes(other.tmrSlash);
    // The parts' states point at the parts they were taken of.
    for (SignId sign : {SignId::Front, SignId::Side, SignId::Rear})
        reported[size_t(sign)] = partStates(scene(sign));
}

void SignBoard::setRouteNumber(const QString &text)
{
    FrontSign &f = frontParts;
    f.lblText6.setText(text);
    const qsizetype n = text.size();
    int top = 450;
    double points = 48;
    if (n == 1) {
        points = 72;
        top = 350;
    } else if (n < 4) {
        points = 56;
    }
    for (SignText *label : {&f.lblText6, &f.lblText3}) {
        signlabels::setPoints(*label, points);
        signlabels::setTop(*label, top);
        fitRouteNumber(*label);
    }
}

// The route number keeps its size and place, but never crosses the layer's
// right edge: a number too wide there is drawn condensed, just enough to
// end two dots inside the edge, as real signs use a narrow face for long
// numbers. Below half its width it is cut instead: it would not be legible.
void SignBoard::fitRouteNumber(SignText &label)
{
    QFont font = label.font();
    font.setStretch(QFont::Unstretched);
    label.setFont(font);
    label.fitToText();
    const int room = px(FullWidth) - 2 * DotPixels - label.x();
    if (label.width() <= room || label.width() == 0)
        return;
    int stretch = qMax(MinNumberStretch, room * QFont::Unstretched / label.width());
    for (;;) {
        font.setStretch(stretch);
        label.setFont(font);
        label.fitToText();
        if (label.width() <= room || stretch <= MinNumberStretch)
            return;
        --stretch; // hinting may round a glyph wider than the scale says
    }
}

void SignBoard::setLit(bool on)
{
    lit = on;
    FrontSign &f = frontParts;
    for (SignText *label :
         {&f.lblText1, &f.lblText2, &f.lblText3, &f.lblText4, &f.lblText5, &f.lblText6})
        label->setColour(QColor(on ? signcolours::Lit : signcolours::Unlit).rgba());
    f.imgMTR1.setPixmap(on ? imgMTROn : imgMTROff);
    f.imgMTR2.setPixmap(on ? imgMTROn : imgMTROff);
    f.imgKCR1.setPixmap(on ? imgKCROn : imgKCROff);
    f.imgKCR2.setPixmap(on ? imgKCROn : imgKCROff);
}

void SignBoard::setPower(bool on)
{
    if (on) {
        tmrMove.start();
        tmrSlash.start();
    } else {
        tmrMove.stop();
        tmrSlash.stop();
    }
    setLit(on);
    publish();
}

void SignBoard::setSideFace(const QString &family)
{
    for (NumberSign *sign : {&sideParts, &rearParts}) {
        QFont face = sign->lblNo.font();
        face.setFamily(family);
        sign->lblNo.setFont(face);
    }
    publish();
}

void SignBoard::setRearShown(bool shown)
{
    rearOn = shown;
}

QList<NumberSign *> SignBoard::numberSigns(bool shownOnly)
{
    if (shownOnly && !rearOn)
        return {&sideParts};
    return {&sideParts, &rearParts};
}

void SignBoard::hideContent()
{
    building = true;
    FrontSign &f = frontParts;
    f.shpLine.hide();
    f.shpLine2.hide();
    for (NumberSign *sign : numberSigns(false)) {
        sign->shpLine.hide();
        sign->shpLine2.hide();
    }
    for (SignText *label :
         {&f.lblText1, &f.lblText2, &f.lblText3, &f.lblText4, &f.lblText5, &f.lblText6})
        label->hide();
    publish();
}

void SignBoard::showText()
{
    FrontSign &f = frontParts;
    for (SignText *label :
         {&f.lblText1, &f.lblText2, &f.lblText3, &f.lblText4, &f.lblText5, &f.lblText6})
        label->show();
    publish();
}

void SignBoard::hideNewLayer()
{
    frontParts.picLayer2.hide();
    publish();
}

void SignBoard::applyPicture(const SignPicture &picture)
{
    using namespace signlabels;
    FrontSign &f = frontParts;
    // A page change that let events run in the middle must not go on with
    // this new picture.
    ++pictures;
    tmrSlash.stop();
    f.picLayer2.hide();

    const SignLayout &layout = picture.layout;
    for (SignText *label : {&f.lblText1, &f.lblText4}) {
        setFamily(*label, layout.upper.face);
        setBold(*label, layout.upper.bold);
        setHeight(*label, layout.upper.height);
        setTop(*label, layout.upper.top);
        setWidth(*label, layout.upper.width);
    }
    setPoints(f.lblText4, layout.upper.points);
    setPoints(f.lblText1, layout.oldUpperPoints);
    for (SignText *label : {&f.lblText2, &f.lblText5}) {
        setPoints(*label, layout.lower.points);
        setTop(*label, layout.lower.top);
        setWidth(*label, layout.lower.width);
    }
    f.lblText4.setText(picture.upperText);
    f.lblText5.setText(picture.lowerText);
    if (picture.oldUpperText)
        f.lblText1.setText(*picture.oldUpperText);
    setRouteNumber(picture.frontNumber());

    pages[0] = PageList{};
    for (const UpperPage &page : picture.upperPages)
        pages[0].items << page.item;
    pages[1] = PageList{picture.lowerPages};
    f.imgMTR1.setVisible(picture.logo == destcodes::Logo::Mtr);
    f.imgKCR1.setVisible(picture.logo == destcodes::Logo::Kcr);
    publish();
}

void SignBoard::applyNumber(const SignPicture &picture)
{
    for (NumberSign *sign : numberSigns(false)) {
        sign->lblNo.setText(picture.routeNumber);
        sign->picLayer.setTwipWidth(0);
    }
    publish();
}

void SignBoard::showNumber()
{
    for (NumberSign *sign : numberSigns(false))
        sign->lblNo.show();
    publish();
}

void SignBoard::wipeIn()
{
    building = false;
    FrontSign &f = frontParts;
    tmrLoad.stop();
    // A sweep tick that ran while the content was hidden may have shown
    // its bars again.
    f.shpLine.hide();
    f.shpLine2.hide();
    for (NumberSign *sign : numberSigns(false)) {
        sign->shpLine.hide();
        sign->shpLine2.hide();
    }
    f.picLayer2.setTwipWidth(0);
    // A wipe already running starts again with the front layer, so the new
    // picture is always wiped in rather than shown at once.
    MovePhase = 0;
    tmrMove.start();
    publish();
}

void SignBoard::show(const SignPicture &picture)
{
    hideContent();
    applyPicture(picture);
    applyNumber(picture);
    showText();
    showNumber();
    wipeIn();
}

void SignBoard::showBadDestination()
{
    building = false;
    FrontSign &f = frontParts;
    f.picLayer1.hide();
    f.picLayer2.show();
    f.shpLine.moveTwips(7000, 1425);
    f.shpLine2.moveTwips(5400, 2100);
    setRouteNumber(QString());
    for (NumberSign *sign : numberSigns(false)) {
        sign->lblNo.hide();
        sign->shpLine.moveTwips(4578, 1800);
        sign->shpLine2.moveTwips(450, 7800);
    }
    tmrLoad.start();
    f.shpLine.show();
    f.shpLine2.show();
    for (NumberSign *sign : numberSigns(false)) {
        sign->shpLine.show();
        sign->shpLine2.show();
        sign->picLayer.setTwipWidth(SideFullWidth);
    }
    publish();
}

void SignBoard::yieldEvents()
{
    publish();
    if (letEventsRun)
        letEventsRun();
}

void SignBoard::publish()
{
    // Dots are stamped with the time they change: a live host's time first.
    if (!advancing)
        Q_EMIT timeNeeded();
    for (SignId sign : {SignId::Front, SignId::Side, SignId::Rear}) {
        QList<PartState> now = partStates(scene(sign));
        QList<PartState> &was = reported[size_t(sign)];
        QRegion area = changedArea(was, now, 0) & QRect(QPoint(0, 0), signSize(sign));
        was = std::move(now);
        // The lighting changes the whole sign's look, its unlit dots too.
        const bool relit = dotFrame(sign).power != powered(sign);
        if (relit)
            area = QRect(QPoint(0, 0), signSize(sign));
        updateDots(sign, area, relit);
        if (!area.isEmpty())
            Q_EMIT changed(sign, area);
    }
}

void SignBoard::keepAwakeUntil(qint64 at)
{
    if (at <= awakeUntil)
        return;
    awakeUntil = at;
    Q_EMIT clocksChanged();
}

// The cells whose dots keep what they showed, in a grid whose wipe has
// reached the given column: all of them while a new picture is built or the
// power is off (no disc turns then, on any sign), and those the running wipe
// has not reached yet.
QRect SignBoard::frozenCells(QSize grid, int edge) const
{
    const QRect all(QPoint(0, 0), grid);
    if (building || !lit)
        return all;
    if (!tmrMove.isActive())
        return {};
    return QRect(QPoint(edge, 0), all.bottomRight()) & all;
}

const SignRect &SignBoard::wipedLayer(SignId sign) const
{
    return sign == SignId::Front ? frontParts.picLayer2
                                 : (sign == SignId::Side ? sideParts : rearParts).picLayer;
}

std::span<const DotChange> DotFrame::changesSince(qint64 since) const
{
    const auto from = std::lower_bound(recent.begin(), recent.end(), since,
                                       [](const DotChange &c, qint64 t) { return c.at < t; });
    return {from, recent.end()};
}

const DotFrame &SignBoard::dotFrame(SignId sign, DotMode mode) const
{
    static const DotFrame none;
    if (mode == DotMode::Real)
        return wantsRealDots() ? realDots[size_t(sign)].frame : none;
    return windowDots == DotMode::Fine ? dots[size_t(sign)].frame : none;
}

void SignBoard::setDotMode(DotMode mode)
{
    if (mode == windowDots)
        return;
    windowDots = mode;
    // The frames of the mode start afresh: no dot has changed in them yet.
    // Real frames something asks for were worked out all along and go on
    // as they are: whoever follows them sees no change of the windows.
    for (SignId sign : {SignId::Front, SignId::Side, SignId::Rear}) {
        const SignScene now = scene(sign);
        if (mode == DotMode::Fine) {
            dots[size_t(sign)] = SignDots{};
            updateFineDots(sign, now, {}, true);
            if (!wantsRealDots())
                realDots[size_t(sign)] = SignDots{}; // nothing wants them
        } else if (realAsks == 0) {
            realDots[size_t(sign)] = SignDots{};
            updateRealDots(sign, now, true, true);
        }
        Q_EMIT changed(sign, QRect(QPoint(0, 0), signSize(sign)));
    }
}

void SignBoard::setDotCount(SignId sign, QSize count)
{
    if (count == realCounts[size_t(sign)])
        return;
    realCounts[size_t(sign)] = count;
    if (!wantsRealDots())
        return;
    updateDots(sign, {}, true);
    Q_EMIT changed(sign, QRect(QPoint(0, 0), signSize(sign)));
}

void SignBoard::askForRealDots(bool ask)
{
    const bool before = wantsRealDots();
    realAsks = qMax(0, realAsks + (ask ? 1 : -1));
    if (before || !wantsRealDots())
        return;
    for (SignId sign : {SignId::Front, SignId::Side, SignId::Rear}) {
        realDots[size_t(sign)] = SignDots{};
        updateDots(sign, {}, true);
    }
}

void SignBoard::updateDots(SignId sign, const QRegion &area, bool whole)
{
    if (!makesDots)
        return;
    const SignScene now = scene(sign);
    if (windowDots == DotMode::Fine)
        updateFineDots(sign, now, area, whole);
    if (wantsRealDots())
        updateRealDots(sign, now, whole || !area.isEmpty(), whole);
    else
        // Nothing wants them: nothing is kept that could go stale.
        realDots[size_t(sign)] = SignDots{};
}

namespace {

// A frame of a grid, every dot dark and unchanged.
void resetFrame(DotFrame &frame, QSize grid)
{
    frame.grid = grid;
    const size_t count = size_t(grid.width() * grid.height());
    frame.contentDots.assign(count, 0);
    frame.shownDots.assign(count, 0);
    frame.shownSince.assign(count, -1);
    frame.recent.clear();
    frame.lastChange = -1;
}

} // namespace

// The content's dots measured again under the changed area (with a dot's
// margin).
void SignBoard::updateFineDots(SignId sign, const SignScene &now, const QRegion &area, bool whole)
{
    SignDots &signDots = dots[size_t(sign)];
    DotFrame &frame = signDots.frame;
    const QSize grid = dotGrid(now);
    const QRect all(QPoint(0, 0), grid);
    if (frame.grid != grid) {
        resetFrame(frame, grid);
        signDots.frozen = {};
        whole = true;
    }
    frame.power = powered(sign);
    QRect cells = all;
    if (!whole) {
        const QPoint origin = now.module.topLeft() + dotOrigin(now);
        const QRect local = area.boundingRect().translated(-origin);
        cells =
            area.isEmpty()
                ? QRect()
                : QRect(QPoint(local.left() / DotField::Cell - 1, local.top() / DotField::Cell - 1),
                        QPoint(local.right() / DotField::Cell + 1,
                               local.bottom() / DotField::Cell + 1)) &
                      all;
    }
    QRect touched;
    if (!cells.isEmpty()) {
        const QList<QColor> measured = signDots.field.litCells(now, cells);
        for (int j = cells.top(); j <= cells.bottom(); ++j) {
            for (int i = cells.left(); i <= cells.right(); ++i) {
                const QColor &colour =
                    measured[(j - cells.top()) * cells.width() + (i - cells.left())];
                const QRgb value = colour.isValid() ? colour.rgba() : 0;
                QRgb &dot = frame.contentDots[frame.index(QPoint(i, j))];
                if (dot != value) {
                    dot = value;
                    touched |= QRect(i, j, 1, 1);
                }
            }
        }
    }
    const int edge = (wipedLayer(sign).width() + DotField::Cell - 1) / DotField::Cell;
    releaseDots(sign, signDots, frozenCells(grid, edge), cells, touched);
    if (whole)
        touched = all;
    if (!touched.isEmpty())
        Q_EMIT dotsChanged(sign, DotMode::Fine, touched);
}

// The content set again at the real count, whole: a real sign has few
// dots, and its layers' pictures are kept while they stay the same.
void SignBoard::updateRealDots(SignId sign, const SignScene &now, bool changedAtAll, bool whole)
{
    SignDots &signDots = realDots[size_t(sign)];
    DotFrame &frame = signDots.frame;
    const QSize grid = realCounts[size_t(sign)];
    const QRect all(QPoint(0, 0), grid);
    if (frame.grid != grid) {
        resetFrame(frame, grid);
        signDots.frozen = {};
        whole = true;
    }
    frame.power = powered(sign);
    QRect cells;
    QRect touched;
    if (changedAtAll || whole) {
        if (!realSetter)
            realSetter = std::make_unique<RealDotSetter>();
        const std::vector<QRgb> content = realSetter->content(now, grid);
        for (size_t k = 0; k < content.size(); ++k) {
            if (frame.contentDots[k] != content[k]) {
                frame.contentDots[k] = content[k];
                touched |=
                    QRect(int(k % size_t(grid.width())), int(k / size_t(grid.width())), 1, 1);
            }
        }
        // Elsewhere the shown dots already equal the content, or keep
        // their state: only the changed ones need looking at.
        cells = whole ? all : touched;
    }
    releaseDots(sign, signDots, frozenCells(grid, RealDotSetter::wipeEdge(now, grid)), cells,
                touched);
    if (whole)
        touched = all;
    if (!touched.isEmpty())
        Q_EMIT dotsChanged(sign, DotMode::Real, touched);
}

// The shown dots taken from the content wherever they no longer keep their
// state: those measured again, and those the wipe's edge has passed since.
void SignBoard::releaseDots(SignId sign, SignDots &signDots, const QRect &frozen,
                            const QRect &cells, QRect &touched)
{
    DotFrame &frame = signDots.frame;
    const QRegion released = (QRegion(cells) + signDots.frozen) - frozen;
    signDots.frozen = frozen;
    std::vector<int> turnedColumns;
    for (const QRect &r : released) {
        for (int j = r.top(); j <= r.bottom(); ++j) {
            for (int i = r.left(); i <= r.right(); ++i) {
                const size_t k = frame.index(QPoint(i, j));
                const QRgb value = frame.contentDots[k];
                if (frame.shownDots[k] == value)
                    continue;
                // A dot changes when it lights or goes dark; a new colour
                // alone (the power key's lighting) is not a change of it.
                if ((frame.shownDots[k] != 0) != (value != 0)) {
                    frame.shownSince[k] = clockNow;
                    frame.lastChange = clockNow;
                    frame.recent.push_back({QPoint(i, j), clockNow});
                    turnedColumns.push_back(i);
                }
                frame.shownDots[k] = value;
                touched |= QRect(i, j, 1, 1);
            }
        }
    }
    // Only the last second's changes are asked for.
    const auto old = std::find_if(frame.recent.begin(), frame.recent.end(),
                                  [this](const DotChange &c) { return c.at >= clockNow - 1000; });
    frame.recent.erase(frame.recent.begin(), old);
    // The clatter follows the windows' dots.
    if (&signDots == &(windowDots == DotMode::Fine ? dots : realDots)[size_t(sign)]) {
        std::sort(turnedColumns.begin(), turnedColumns.end());
        const auto columns = std::unique(turnedColumns.begin(), turnedColumns.end());
        if (columns != turnedColumns.begin())
            Q_EMIT dotsTurned(sign, int(columns - turnedColumns.begin()));
    }
}
