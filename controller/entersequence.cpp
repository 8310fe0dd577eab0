// The Enter operation of the controller: a special command, or the lookup of
// the keyed code and the building of its destination on both signs.
//
// The sequence runs as steps; a step that cannot be done (a text too short,
// a sign not attached) is skipped and the next one runs.

#include "app/apptitle.h"
#include "app/frmAbout.h"
#include "app/frmDebug.h"
#include "app/frmMDI.h"
#include "app/mdiwindow.h"
#include "app/settings.h"
#include "app/shape.h"
#include "app/units.h"
#include "controller/destcodes.h"
#include "controller/frmControl.h"
#include "controller/keyzone.h"
#include "signs/frmFront.h"
#include "signs/frmSide.h"
#include "signs/signlabels.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTimer>

using namespace signlabels;

namespace {

const QString PleaseWait = QStringLiteral("Please Wait");
const QString BadDestination = QStringLiteral("BAD DESTINATION");
constexpr int NarrowWidth = 5155; // the four text labels beside a route number
constexpr int WideWidth = 6840;   // the four text labels across the whole sign

// The hidden words, in the order they are tested.
constexpr char16_t WinterPlover[] = u"WINTERPLOVER";
constexpr char16_t MoonKite[] = u"MOONKITE";
constexpr char16_t Paperly[] = u"PAPERLY";
constexpr char16_t Dot[] = u"DOT";
constexpr char16_t Clock[] = u"CLOCK";

void setWidths(frmFront &f, int twips)
{
    for (QLabel *label : {f.lblText1, f.lblText2, f.lblText4, f.lblText5})
        setWidth(label, twips);
}

} // namespace

void frmControl::attachSigns(frmFront *frontSign, frmSide *sideSign)
{
    front = frontSign;
    side = sideSign;
}

void frmControl::yieldEvents()
{
    QCoreApplication::processEvents();
}

void frmControl::LoadNum(const QString &code)
{
    CurNo = code;
    CurCode = code;
    CurD1.clear();
    CurD2.clear();
    CurD3.clear();
    CurD4.clear();
    Found = 0;
    const qsizetype i = table.indexOfCode(code);
    if (i < 0)
        return;
    Found = 1;
    CurNo = table.text(i, RouteColumn::No);
    CurD1 = table.text(i, RouteColumn::D1);
    CurD2 = table.text(i, RouteColumn::D2);
    CurD3 = table.text(i, RouteColumn::D3);
    CurD4 = table.text(i, RouteColumn::D4);
    CurCode = code;
}

// The hidden words: each does its one thing and ends the Enter operation;
// the keyed text and the entry state stay as they were.
bool frmControl::runSpecialCommand(const QString &text)
{
    if (text == WinterPlover) {
        QWidget *watcher = frameOf(&debug);
        watcher->show();
        watcher->resize(watcher->width(), px(3000));
        watcher->resize(px(5790), watcher->height());
        watcher->move(px(5500), watcher->y());
        watcher->move(watcher->x(), px(3000));
        return true;
    }
    if (text == MoonKite) {
        frmAbout about(&mdi);
        about.showEaster();
        about.exec();
        return true;
    }
    if (text == Paperly)
        return true;
    if (text == Dot) {
        mdi.setWindowTitle(bannerTitle());
        // The name the desktop shows for the program when it stands for it
        // as a task (its icon text), not a suffix on every window's title.
        mdi.setWindowIconText(bannerTitle() + QStringLiteral("~~ 哈哈!:P"));
        return true;
    }
    if (text == Clock) {
        if (!tmrClock->isActive())
            tmrClock->start();
        return true;
    }
    return false;
}

void frmControl::clearEntryRow(bool yieldEach)
{
    for (int i = 0; i < RowLength; ++i) {
        setCell(i, QString());
        if (yieldEach)
            yieldEvents();
    }
}

void frmControl::enter()
{
    // A second Enter while one runs (a double click during "Please Wait")
    // would find the entry already confirmed and blank the signs; it is
    // dropped instead.
    if (entering)
        return;
    {
        QScopedValueRollback<bool> busy(entering, true);
        runEnter();
    }
    Q_EMIT enterFinished();
}

bool frmControl::isSpecialWord(const QString &text)
{
    for (const char16_t *word : {WinterPlover, MoonKite, Paperly, Dot, Clock}) {
        if (text == word)
            return true;
    }
    return false;
}

void frmControl::runEnter()
{
    if (runSpecialCommand(keyedText()))
        return;

    // "Please Wait", drawn letter by letter.
    for (int i = 0; i < RowLength; ++i) {
        setCell(i, PleaseWait.mid(i, 1));
        yieldEvents();
    }
    if (keyedText().isEmpty()) {
        clearEntryRow(true);
        return;
    }

    hideSignContent();
    yieldEvents();

    debug.PT(QStringLiteral("Reading Input Data..."));
    debug.PT(QStringLiteral("====================="));
    debug.PT(QStringLiteral("Input=") + keyedText());
    if (!editMode2)
        return;
    editMode2 = false;
    clearEntryRow(false);

    QString upperText;
    QString lowerText;
    const QString keyed = keyedText();
    if (!keyed.endsWith(u'Z')) {
        debug.PT(QStringLiteral("Destination=X"));
        LoadNum(keyed);
        LastInput = keyed;
        upperText = CurD1;
        lowerText = CurD3;
        if (!settings.save(SettingKey::LastCode, CurCode))
            mdi.reportUnsaved();
    } else {
        debug.PT(QStringLiteral("Destination=Y"));
        const QString code = keyed.chopped(1);
        setKeyedText(code);
        LoadNum(code);
        LastInput = code;
        upperText = CurD2;
        lowerText = CurD4;
        if (!settings.save(SettingKey::LastCode, CurCode + u'Z'))
            mdi.reportUnsaved();
        CurCode += u'Z';
    }

    resetFrontPicture(upperText, lowerText);
    debug.PT(QStringLiteral("Output Route No=") + CurNo);
    debug.PT(QStringLiteral("Output Route Dest=") + lowerText);
    debug.PT(QStringLiteral("Sucess!"));
    debug.PT(QStringLiteral("Reading Parameters..."));
    setKeyedText(CurNo + u' ' + lowerText);
    if (front && side) {
        front->setRouteNumber(CurNo);
        side->lblNo->setText(CurNo);
    }
    upperText = applyLayoutCodes(upperText, lowerText);
    fillPages(upperText, lowerText);
    applyLogoCode();
    if (side)
        side->picLayer->setTwipWidth(0);
    CurCode = destcodes::paddedCode(CurCode);
    showStatus();
    if (front) {
        for (QLabel *label : {front->lblText1, front->lblText2, front->lblText3, front->lblText4,
                              front->lblText5, front->lblText6})
            label->show();
    }
    if (Found == 1)
        loadSigns();
    else
        returnToSweep();
}

void frmControl::hideSignContent()
{
    if (!front || !side)
        return;
    for (QWidget *w : std::initializer_list<QWidget *>{
             front->shpLine, front->shpLine2, side->shpLine, side->shpLine2, front->lblText1,
             front->lblText2, front->lblText3, front->lblText4, front->lblText5, front->lblText6})
        w->hide();
}

// The new picture starts from the standard layout: a large bold upper line
// in the controller's face beside the route number, a smaller lower line.
void frmControl::resetFrontPicture(const QString &upperText, const QString &lowerText)
{
    if (!front)
        return;
    frmFront &f = *front;
    // A page change that let events run in the middle must not go on with
    // this new picture; with the lists emptied there is nothing to page.
    f.beginPicture();
    f.tmrSlash->stop();
    for (PageList &list : f.lst) {
        list.items.clear();
        list.tag = QStringLiteral("-1");
    }
    f.picLayer2->hide();
    f.lblText4->setText(upperText);
    f.lblText5->setText(lowerText);
    const QString face = font().family();
    setPoints(f.lblText1, 48);
    setPoints(f.lblText2, 26);
    setPoints(f.lblText4, 48);
    setHeight(f.lblText1, 990);
    setHeight(f.lblText4, 990);
    setPoints(f.lblText5, 26);
    setFamily(f.lblText1, face);
    setBold(f.lblText1, true);
    setBold(f.lblText4, true);
    setTop(f.lblText2, 1275);
    setFamily(f.lblText4, face);
    setTop(f.lblText5, 1275);
    setWidths(f, NarrowWidth);
}

// The route number leaves the front sign (the side sign keeps it) and the
// panel shows the lower text alone; the lines take the whole width.
void frmControl::leaveNumberOffFront(const QString &lowerText)
{
    clearEntryRow(false);
    setKeyedText(lowerText);
    if (!front || !side)
        return;
    front->setRouteNumber(QString());
    side->lblNo->setText(CurNo);
    setWidths(*front, WideWidth);
}

QString frmControl::applyLayoutCodes(const QString &upperText, const QString &lowerText)
{
    using destcodes::Layout;
    QString upper = upperText;
    for (const destcodes::LayoutStep &step : destcodes::layoutSteps(upperText)) {
        frmFront *f = front;
        switch (step.code) {
        case Layout::NoNumber:
            leaveNumberOffFront(lowerText);
            if (f) {
                const QString shown = destcodes::dropLast(upper, 2).value_or(upper);
                f->lblText1->setText(shown);
                f->lblText4->setText(shown);
            }
            break;
        case Layout::FullSize:
            debug.PT(QStringLiteral("^A (Full size) detected"));
            upper = step.upperText;
            if (f) {
                f->lblText4->setText(upper);
                setPoints(f->lblText4, 72);
                setHeight(f->lblText1, 1665);
                setHeight(f->lblText4, 1665);
                setBold(f->lblText1, false);
                setBold(f->lblText4, false);
                setFamily(f->lblText1, f->lblText2->font().family());
                setFamily(f->lblText4, f->lblText5->font().family());
                f->lblText5->clear();
            }
            leaveNumberOffFront(lowerText);
            break;
        case Layout::DoubleLine:
        case Layout::SameLine:
            debug.PT(step.code == Layout::DoubleLine ? QStringLiteral("^D (Double Line) detected")
                                                     : QStringLiteral("^S (Same Line) detected"));
            if (f) {
                for (QLabel *label : {f->lblText1, f->lblText2, f->lblText4, f->lblText5})
                    setPoints(label, 36);
                setFamily(f->lblText1, f->lblText2->font().family());
                setTop(f->lblText2, 1000);
                setFamily(f->lblText4, f->lblText5->font().family());
                setTop(f->lblText5, 1000);
            }
            upper = step.upperText;
            if (f)
                f->lblText4->setText(upper);
            if (step.code == Layout::SameLine)
                leaveNumberOffFront(lowerText);
            break;
        case Layout::CustomFont:
            debug.PT(QStringLiteral("^F (Custom font size) detected"));
            if (f && step.upperPoints) {
                setPoints(f->lblText1, *step.upperPoints);
                setPoints(f->lblText4, *step.upperPoints);
            }
            if (f && step.lowerPoints) {
                setPoints(f->lblText2, *step.lowerPoints);
                setPoints(f->lblText5, *step.lowerPoints);
            }
            upper = step.upperText;
            if (f)
                f->lblText4->setText(upper);
            break;
        }
    }
    return upper;
}

void frmControl::fillPages(const QString &upperText, const QString &lowerText)
{
    const QStringList upperPages = destcodes::splitPages(upperText);
    for (const QString &page : upperPages) {
        if (front) {
            front->lblText4->setText(page);
            front->lst[0].items << front->lblText4->text();
        }
        debug.PT(QStringLiteral("CMulitpage=") + page);
    }
    const QStringList lowerPages = destcodes::splitPages(lowerText);
    for (const QString &page : lowerPages) {
        if (front) {
            front->lblText5->setText(page);
            front->lst[1].items << front->lblText5->text();
        }
        debug.PT(QStringLiteral("EMulitpage=") + page);
    }
}

void frmControl::applyLogoCode()
{
    if (!front)
        return;
    const destcodes::LogoText logo = destcodes::logoCode(front->lblText4->text());
    front->lblText4->setText(logo.text);
    front->imgMTR1->setVisible(logo.logo == destcodes::Logo::Mtr);
    front->imgKCR1->setVisible(logo.logo == destcodes::Logo::Kcr);
    if (logo.logo == destcodes::Logo::Mtr)
        debug.PT(QStringLiteral("^M (MTR Logo) detected"));
    else if (logo.logo == destcodes::Logo::Kcr)
        debug.PT(QStringLiteral("^K (KCR Logo) detected"));
}

// The status row: "in" at its left end, the code (padded to five) at its
// right end. The digit keys wait for the next D.
void frmControl::showStatus()
{
    for (int i = 1; i <= 5; ++i)
        setCell(20 - i, CurCode.mid(i - 1, 1));
    setDigitKeysEnabled(false);
    tmrFlash->stop();
    for (int i = 20; i <= 29; ++i)
        setCell(i, QString());
    setCell(29, QStringLiteral("i"));
    setCell(28, QStringLiteral("n"));
}

void frmControl::loadSigns()
{
    if (!front || !side)
        return;
    side->lblNo->show();
    front->tmrLoad->stop();
    // A sweep tick that ran while the content was hidden may have shown
    // its bars again.
    for (Shape *bar : {front->shpLine, front->shpLine2, side->shpLine, side->shpLine2})
        bar->hide();
    front->picLayer2->setTwipWidth(0);
    // A wipe already running starts again with the front layer, so the new
    // picture is always wiped in rather than shown at once.
    front->MovePhase = 0;
    front->tmrMove->start();
}

void frmControl::returnToSweep()
{
    setKeyedText(BadDestination);
    if (front && side) {
        frmFront &f = *front;
        frmSide &s = *side;
        f.picLayer1->hide();
        f.picLayer2->show();
        f.shpLine->moveTwips(7000, 1425);
        f.shpLine2->moveTwips(5400, 2100);
        f.setRouteNumber(QString());
        s.lblNo->hide();
        s.shpLine->moveTwips(4578, 1800);
        s.shpLine2->moveTwips(450, 7800);
        f.tmrLoad->start();
    }
    tmrRoll->stop();
    if (front && side) {
        for (Shape *bar : {front->shpLine, front->shpLine2, side->shpLine, side->shpLine2})
            bar->show();
        side->picLayer->setTwipWidth(frmFront::SideFullWidth);
    }
    debug.PT(QStringLiteral("Output Not Found: Bad Destination"));
    debug.PT(QStringLiteral("Running startup mode"));
}
