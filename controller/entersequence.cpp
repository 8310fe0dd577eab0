// The Enter operation of the controller: a special command, or the lookup of
// the keyed code and the building of its destination on both signs.
//
// The sequence runs as steps; a step that cannot be done (a text too short,
// no signs given) is skipped and the next one runs.

#include "controller/frmControl.h"
#include "controller/keyzone.h"
#include "data/destcodes.h"
#include "data/keyedcode.h"
#include "data/signpicture.h"
#include "signs/signboard.h"
#include "widgets/settings.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTimer>

namespace {

const QString PleaseWait = QStringLiteral("Please Wait");
const QString BadDestination = QStringLiteral("BAD DESTINATION");

} // namespace

void frmControl::replay(const QString &code)
{
    // An Enter under way (the sweep that asks for the replay ended inside
    // it) would drop this one: it follows once that Enter is over.
    if (entering) {
        connect(
            this, &frmControl::enterFinished, this, [this, code] { replay(code); },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    setKeyedText(code);
    if (board)
        board->hideNewLayer();
    setKeyedText(code);
    editMode2 = true;
    enter();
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
    Found = false;
    const qsizetype i = table.indexOfCode(code);
    if (i < 0)
        return;
    Found = true;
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
    const std::optional<CommandWord> word = commandWord(text);
    if (!word)
        return false;
    switch (*word) {
    case CommandWord::WinterPlover:
        Q_EMIT watcherRequested();
        break;
    case CommandWord::MoonKite:
        Q_EMIT hiddenTextRequested();
        break;
    case CommandWord::Paperly:
        break;
    case CommandWord::Dot:
        Q_EMIT bannerRequested();
        break;
    case CommandWord::Clock:
        if (!tmrClock->isActive())
            tmrClock->start();
        break;
    }
    return true;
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

    if (board)
        board->hideContent();
    yieldEvents();

    PT(QStringLiteral("Reading Input Data..."));
    PT(QStringLiteral("====================="));
    PT(QStringLiteral("Input=") + keyedText());
    if (!editMode2)
        return;
    editMode2 = false;
    clearEntryRow(false);

    // A failed save is announced by the settings store; the destination
    // is shown all the same.
    const KeyedCode keyed = parseKeyedCode(keyedText());
    const Destination destination = keyed.destination;
    if (destination == Destination::X) {
        PT(QStringLiteral("Destination=X"));
        LoadNum(keyed.code);
        LastInput = keyed.code;
        settings.save(SettingKey::LastCode, CurCode);
    } else {
        PT(QStringLiteral("Destination=Y"));
        setKeyedText(keyed.code);
        LoadNum(keyed.code);
        LastInput = keyed.code;
        settings.save(SettingKey::LastCode, CurCode + u'Z');
        CurCode += u'Z';
    }
    const SignPicture picture =
        composePicture({CurCode, CurD1, CurD2, CurD3, CurD4, CurNo}, destination);
    const QString lowerText = destination == Destination::X ? CurD3 : CurD4;

    if (board)
        board->applyPicture(picture);
    PT(QStringLiteral("Output Route No=") + CurNo);
    PT(QStringLiteral("Output Route Dest=") + lowerText);
    PT(QStringLiteral("Sucess!"));
    PT(QStringLiteral("Reading Parameters..."));
    setKeyedText(CurNo + u' ' + lowerText);
    // Without the route number on the front, the panel shows the lower
    // text alone.
    if (!picture.layout.numberOnFront) {
        clearEntryRow(false);
        setKeyedText(lowerText);
    }
    for (const QString &line : picture.lines)
        PT(line);
    if (board)
        board->applyNumber(picture);
    const QString confirmed = CurCode;
    CurCode = destcodes::paddedCode(CurCode);
    showStatus();
    if (board)
        board->showText();
    if (!Found) {
        returnToSweep();
        Q_EMIT destinationNotFound(confirmed);
        return;
    }
    if (board) {
        board->showNumber();
        board->wipeIn();
    }
    Q_EMIT destinationShown(confirmed, picture);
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

void frmControl::returnToSweep()
{
    setKeyedText(BadDestination);
    if (board)
        board->showBadDestination();
    tmrRoll->stop();
    PT(QStringLiteral("Output Not Found: Bad Destination"));
    PT(QStringLiteral("Running startup mode"));
}
