#include "signs/frmFront.h"

#include "data/signpicture.h"
#include "signs/frmSide.h"
#include "signs/layercache.h"
#include "signs/ledmatrix.h"
#include "signs/signcolours.h"
#include "signs/signlabels.h"
#include "signs/textwidth.h"
#include "widgets/art.h"
#include "widgets/dotgrid.h"
#include "widgets/settings.h"
#include "widgets/shape.h"
#include "widgets/units.h"

#include <QLabel>
#include <QTimer>

namespace {

Shape *makeLayer(QWidget *parent, const char *name)
{
    auto *layer = new Shape(parent);
    layer->setObjectName(QLatin1String(name));
    layer->setFill(Qt::black);
    // A wipe grows the layer from its left edge: only the strip it uncovers
    // needs drawing, in either look.
    layer->setAttribute(Qt::WA_StaticContents);
    return layer;
}

QLabel *makeText(QWidget *layer, const char *name)
{
    auto *label = new QLabel(layer);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    return label; // transparent: labels do not fill their background
}

// A text label at its design place, font and colour, empty.
void designText(QLabel *label, const QRect &twips, const QFont &font)
{
    label->clear();
    label->setFont(font);
    label->setGeometry(twipRect(twips.x(), twips.y(), twips.width(), twips.height()));
    label->show();
}

QLabel *makeLogo(QWidget *layer, const char *name)
{
    auto *logo = new QLabel(layer);
    logo->setObjectName(QLatin1String(name));
    logo->setGeometry(twipRect(3525, 450, 1500, 900));
    return logo;
}

// Tiles across and down: floor(layer / tile) + 1, as the layer was designed.
DotGrid *makeGrid(QWidget *layer, const char *name)
{
    const QRect design = twipRect(75, 75, 7140, 2115);
    auto *grid = new DotGrid(twipsOf(design.width()) / DotGrid::TileTwips + 1,
                             twipsOf(design.height()) / DotGrid::TileTwips + 1, layer);
    grid->setObjectName(QLatin1String(name));
    return grid;
}

Shape *makeBar(QWidget *layer, const char *name)
{
    auto *bar = new Shape(layer);
    bar->setObjectName(QLatin1String(name));
    bar->setFill(signcolours::Lit);
    bar->setBorder(layer->palette().color(QPalette::WindowText));
    return bar;
}

} // namespace

frmFront::frmFront(Settings &settings, frmSide &side, QWidget *parent)
    : QWidget(parent), settings(settings), side(side), currentLook(SignLook::Classic)
{
    setObjectName(QStringLiteral("frmFront"));
    setWindowTitle(QStringLiteral("前牌顯示"));
    setFixedSize(px(7290), px(2340));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    picLayer1 = makeLayer(this, "picLayer1");
    picLayer2 = makeLayer(this, "picLayer2");
    lblText4 = makeText(picLayer2, "lblText4");
    lblText5 = makeText(picLayer2, "lblText5");
    lblText6 = makeText(picLayer2, "lblText6");
    lblText1 = makeText(picLayer1, "lblText1");
    lblText2 = makeText(picLayer1, "lblText2");
    lblText3 = makeText(picLayer1, "lblText3");
    imgMTR1 = makeLogo(picLayer2, "imgMTR1");
    imgKCR1 = makeLogo(picLayer2, "imgKCR1");
    imgMTR2 = makeLogo(picLayer1, "imgMTR2");
    imgKCR2 = makeLogo(picLayer1, "imgKCR2");
    imgMTROn = art::mtrLogo(true);
    imgKCROn = art::kcrLogo(true);
    imgMTROff = art::mtrLogo(false);
    imgKCROff = art::kcrLogo(false);
    shpLine = makeBar(picLayer2, "shpLine");
    shpLine2 = makeBar(picLayer2, "shpLine2");

    const auto timer = [this](const char *name, int interval) {
        auto *t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(interval);
        return t;
    };
    tmrLoad = timer("tmrLoad", FrameInterval);
    tmrMove = timer("tmrMove", FrameInterval);
    tmrSlash = timer("tmrSlash", 5000);
    connect(tmrLoad, &QTimer::timeout, this, &frmFront::onLoadTick);
    connect(tmrMove, &QTimer::timeout, this, &frmFront::onMoveTick);
    connect(tmrSlash, &QTimer::timeout, this, &frmFront::onSlashTick);

    applyDesign();

    connect(&settings, &Settings::changed, this, &frmFront::settingChanged);

    // Set-up, in order (whoever creates the sign has shown the controller).
    imgGrid = makeGrid(picLayer2, "imgGrid");
    imgGrid2 = makeGrid(picLayer1, "imgGrid2");
    for (QWidget *w : std::initializer_list<QWidget *>{lblText1, lblText2, lblText3, lblText4,
                                                       lblText5, lblText6, imgMTR1, imgKCR1,
                                                       imgMTR2, imgKCR2, shpLine, shpLine2})
        w->lower();
    new LayerCache(picLayer1);
    new LayerCache(picLayer2);
    setLook(settings.look());
    setUp();
}

void frmFront::applyDesign()
{
    picLayer1->setTwips({75, 75, FullWidth, 2115});
    picLayer2->setTwips({75, 75, FullWidth, 2115});
    picLayer1->hide();
    picLayer2->show();
    raiseNewLayer();

    const QFont upper = signFont(QStringLiteral("新細明體"), 48, true);
    const QFont lower = signFont(QStringLiteral("Arial"), 26.25, true);
    designText(lblText4, {75, 375, 5115, 990}, upper);
    designText(lblText5, {0, 1275, 5115, 765}, lower);
    designText(lblText6, {5880, 450, 330, 1245}, signFont(QStringLiteral("Arial"), 56.25, false));
    designText(lblText1, {75, 375, 5115, 990}, upper);
    designText(lblText2, {0, 1275, 5115, 765}, lower);
    designText(lblText3, {5880, 450, 330, 1605}, signFont(QStringLiteral("Arial"), 72, false));
    setLit(true);
    for (QLabel *logo : {imgMTR1, imgKCR1, imgMTR2, imgKCR2})
        logo->hide();

    shpLine->setTwips({7000, 1425, 15, 60});
    shpLine2->setTwips({5400, 2100, 60, 15});
    shpLine->show();
    shpLine2->show();
    for (PageList &list : pages)
        list = PageList{};
    tmrLoad->setInterval(FrameInterval);
    StartupDone = false;
}

void frmFront::setUp()
{
    setSpeed(settings.speed());
    LoadState = 0;
    MovePhase = 0;
    imgMTR1->setPixmap(imgMTROn);
    imgMTR2->setPixmap(imgMTROn);
    imgKCR1->setPixmap(imgKCROn);
    imgKCR2->setPixmap(imgKCROn);
    tmrLoad->start();
    tmrSlash->start();
}

frmFront::~frmFront() = default;

void frmFront::settingChanged(SettingKey key, const QString &value)
{
    if (key == SettingKey::Speed)
        setSpeed(parseSpeed(value));
    if (key == SettingKey::Look)
        setLook(parseLook(value).value_or(SignLook::Classic));
}

void frmFront::setLook(SignLook look)
{
    currentLook = look;
    const bool classic = look == SignLook::Classic;
    if (!classic && !led)
        led = new LedMatrix({picLayer1, picLayer2}, twipRect(75, 75, FullWidth, 2115), this);
    imgGrid->setVisible(classic);
    imgGrid2->setVisible(classic);
    if (led) {
        led->setVisible(!classic);
        led->raise();
    }
    side.setLook(look);
}

// Layer 2 above layer 1; the LED matrix, when shown, stays above both.
void frmFront::raiseNewLayer()
{
    // Raising what is already on top would still repaint it whole.
    const QObjectList &order = children();
    const auto above = [&order](QObject *upper, QObject *lower) {
        return order.indexOf(upper) > order.indexOf(lower);
    };
    if (!above(picLayer2, picLayer1))
        picLayer2->raise();
    if (led && !above(led, picLayer2))
        led->raise();
}

void frmFront::restart()
{
    ++generation;
    for (QTimer *timer : {tmrLoad, tmrMove, tmrSlash})
        timer->stop();
    applyDesign();
    setUp();
    Q_EMIT pictureChanged();
}

void frmFront::fitToText(QLabel *label)
{
    const QPoint topLeft = label->pos();
    label->adjustSize();
    label->move(topLeft);
}

void frmFront::setRouteNumber(const QString &text)
{
    lblText6->setText(text);
    const qsizetype n = text.size();
    int top = 450;
    double points = 48;
    if (n == 1) {
        points = 72;
        top = 350;
    } else if (n < 4) {
        points = 56;
    }
    for (QLabel *label : {lblText6, lblText3}) {
        signlabels::setPoints(label, points);
        signlabels::setTop(label, top);
        fitRouteNumber(label);
    }
}

// The route number keeps its size and place, but never crosses the layer's
// right edge: a number too wide there is drawn condensed, just enough to
// end two dots inside the edge, as real signs use a narrow face for long
// numbers. Below half its width it is cut instead: it would not be legible.
void frmFront::fitRouteNumber(QLabel *label)
{
    QFont font = label->font();
    font.setStretch(QFont::Unstretched);
    label->setFont(font);
    fitToText(label);
    const int room = px(FullWidth) - 2 * DotPixels - label->x();
    if (label->width() <= room || label->width() == 0)
        return;
    int stretch = qMax(MinNumberStretch, room * QFont::Unstretched / label->width());
    for (;;) {
        font.setStretch(stretch);
        label->setFont(font);
        fitToText(label);
        if (label->width() <= room || stretch <= MinNumberStretch)
            return;
        --stretch; // hinting may round a glyph wider than the scale says
    }
}

void frmFront::setLit(bool lit)
{
    for (QLabel *label : {lblText1, lblText2, lblText3, lblText4, lblText5, lblText6}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, lit ? signcolours::Lit : signcolours::Unlit);
        label->setPalette(palette);
    }
    imgMTR1->setPixmap(lit ? imgMTROn : imgMTROff);
    imgMTR2->setPixmap(lit ? imgMTROn : imgMTROff);
    imgKCR1->setPixmap(lit ? imgKCROn : imgKCROff);
    imgKCR2->setPixmap(lit ? imgKCROn : imgKCROff);
}

void frmFront::setPower(bool on)
{
    if (on) {
        tmrMove->start();
        tmrSlash->start();
    } else {
        tmrMove->stop();
        tmrSlash->stop();
    }
    setLit(on);
}

bool frmFront::isSweeping() const
{
    return tmrLoad->isActive();
}

bool frmFront::isMoving() const
{
    return tmrLoad->isActive() || tmrMove->isActive();
}

void frmFront::hideContent()
{
    for (QWidget *w :
         std::initializer_list<QWidget *>{shpLine, shpLine2, side.shpLine, side.shpLine2, lblText1,
                                          lblText2, lblText3, lblText4, lblText5, lblText6})
        w->hide();
}

void frmFront::showText()
{
    for (QLabel *label : {lblText1, lblText2, lblText3, lblText4, lblText5, lblText6})
        label->show();
}

void frmFront::hideNewLayer()
{
    picLayer2->hide();
}

void frmFront::applyPicture(const SignPicture &picture)
{
    using namespace signlabels;
    // A page change that let events run in the middle must not go on with
    // this new picture.
    ++pictures;
    tmrSlash->stop();
    picLayer2->hide();

    const SignLayout &layout = picture.layout;
    for (QLabel *label : {lblText1, lblText4}) {
        setFamily(label, layout.upper.face);
        setBold(label, layout.upper.bold);
        setHeight(label, layout.upper.height);
        setTop(label, layout.upper.top);
        setWidth(label, layout.upper.width);
    }
    setPoints(lblText4, layout.upper.points);
    setPoints(lblText1, layout.oldUpperPoints);
    for (QLabel *label : {lblText2, lblText5}) {
        setPoints(label, layout.lower.points);
        setTop(label, layout.lower.top);
        setWidth(label, layout.lower.width);
    }
    lblText4->setText(picture.upperText);
    lblText5->setText(picture.lowerText);
    if (picture.oldUpperText)
        lblText1->setText(*picture.oldUpperText);
    setRouteNumber(picture.frontNumber());

    pages[0] = PageList{};
    for (const UpperPage &page : picture.upperPages)
        pages[0].items << page.item;
    pages[1] = PageList{picture.lowerPages};
    imgMTR1->setVisible(picture.logo == destcodes::Logo::Mtr);
    imgKCR1->setVisible(picture.logo == destcodes::Logo::Kcr);
    Q_EMIT pictureChanged();
}

void frmFront::wipeIn()
{
    tmrLoad->stop();
    // A sweep tick that ran while the content was hidden may have shown
    // its bars again.
    for (Shape *bar : {shpLine, shpLine2, side.shpLine, side.shpLine2})
        bar->hide();
    picLayer2->setTwipWidth(0);
    // A wipe already running starts again with the front layer, so the new
    // picture is always wiped in rather than shown at once.
    MovePhase = 0;
    tmrMove->start();
}

void frmFront::showBadDestination()
{
    picLayer1->hide();
    picLayer2->show();
    shpLine->moveTwips(7000, 1425);
    shpLine2->moveTwips(5400, 2100);
    setRouteNumber(QString());
    side.lblNo->hide();
    side.shpLine->moveTwips(4578, 1800);
    side.shpLine2->moveTwips(450, 7800);
    tmrLoad->start();
    for (Shape *bar : {shpLine, shpLine2, side.shpLine, side.shpLine2})
        bar->show();
    side.picLayer->setTwipWidth(SideFullWidth);
    Q_EMIT pictureChanged();
}
