// The keys of the two controller faces: what a click on each zone does.

#include "controller/frmControl.h"
#include "controller/keyzone.h"
#include "data/keycycles.h"
#include "signs/signboard.h"

#include <QLabel>
#include <QTimer>

// Qt runs a signal's slots in the order they were connected, so these lambdas run before each
// key's own handler below; for the power key the test therefore reads powered as it was before
// powerKey flips it.
void frmControl::connectKeys()
{
    // Ahead of the keys' own work: the power key beeps when it turns the
    // display off, not when it turns it on.
    for (KeyZone *zone : findChildren<KeyZone *>()) {
        connect(zone, &KeyZone::clicked, this, [this] {
            if (powered)
                Q_EMIT keyTaken();
        });
    }
    // A timer tick calls stepKey without any click, so each repeat of the held step key is
    // reported here as a key taken.
    connect(tmrUpAr, &QTimer::timeout, this, [this] {
        if (powered)
            Q_EMIT keyTaken();
    });
    // Zones imgBtn[0] to imgBtn[9] are the digits; n is captured by value, so each lambda sends
    // its own digit.
    for (int n = 0; n < 10; ++n)
        connect(imgBtn[size_t(n)], &KeyZone::clicked, this, [this, n] { digitKey(n); });
    connect(imgUp, &KeyZone::clicked, this, &frmControl::upKey);
    connect(imgDown, &KeyZone::clicked, this, &frmControl::downKey);
    connect(imgNo, &KeyZone::clicked, this, &frmControl::noKey);
    connect(imgD, &KeyZone::clicked, this, &frmControl::dKey);
    // X and Y pass 10 and 11; destinationKey adds 'Z' to LastInput only for 11.
    connect(imgDest[0], &KeyZone::clicked, this, [this] { destinationKey(10); });
    connect(imgDest[1], &KeyZone::clicked, this, [this] { destinationKey(11); });
    connect(imgEnt, &KeyZone::clicked, this, &frmControl::enter);
    connect(imgN, &KeyZone::clicked, this, &frmControl::nKey);
    connect(cmdOnOff, &KeyZone::clicked, this, &frmControl::powerKey);

    // Held down, the step key repeats every 200 ms; the click that ends the
    // press steps once more.
    connect(imgUpAr, &KeyZone::pressed, tmrUpAr, qOverload<>(&QTimer::start));
    // KeyZone emits released before clicked, so the timer stops first and the last extra step
    // comes from the click, not from a tick.
    connect(imgUpAr, &KeyZone::released, tmrUpAr, &QTimer::stop);
    connect(tmrUpAr, &QTimer::timeout, this, &frmControl::onUpArTick);
    connect(imgUpAr, &KeyZone::clicked, this, &frmControl::stepKey);
    connect(imgLeftAr, &KeyZone::clicked, this, &frmControl::shiftKey);
    for (KeyZone *zone : imgF)
        connect(zone, &KeyZone::clicked, this, &frmControl::fKey);
    for (KeyZone *zone : imgFE)
        connect(zone, &KeyZone::clicked, this, &frmControl::feKey);
}

QColor frmControl::displayOnColour()
{
    return QColor(255, 255, 192);
}

QColor frmControl::displayOffColour()
{
    return QColor(192, 192, 0);
}

// Only the flag and the display's background change here; powerKey tells the board separately.
void frmControl::setPowered(bool on)
{
    powered = on;
    QPalette panel = picDisplay->palette();
    panel.setColor(QPalette::Window, on ? displayOnColour() : displayOffColour());
    picDisplay->setPalette(panel);
}

// In edit mode a digit is appended, so "12" and 3 give "123". Outside it, the digit starts a fresh
// entry with the row cleared, unless choose mode is on, where it is ignored.
void frmControl::digitKey(int n)
{
    if (displayOff())
        return;
    const QString digit = QString::number(n);
    if (editMode2) {
        setKeyedText(keyedText() + digit);
    } else if (!chooseMode2) {
        editMode2 = true;
        clearEntryRow(false);
        setKeyedText(digit);
    }
}

// The last character becomes next, or goes when there is no next.
void frmControl::replaceLastCharacter(const std::optional<QChar> &next)
{
    QString text = keyedText();
    if (text.isEmpty())
        return;
    text.chop(1);
    if (next)
        text += *next;
    setKeyedText(text);
}

void frmControl::upKey()
{
    // The last character is replaced by what letterStep gives for it, following
    // replaceLastCharacter's rule.
    if (displayOff() || !editMode2 || keyedText().isEmpty())
        return;
    replaceLastCharacter(keycycles::letterStep(keyedText().back(), keycycles::Step::Backward));
}

void frmControl::downKey()
{
    if (displayOff() || !editMode2 || keyedText().isEmpty())
        return;
    replaceLastCharacter(keycycles::letterStep(keyedText().back(), keycycles::Step::Forward));
}

void frmControl::noKey()
{
    // An enabled digit key 0 marks the keypad as taking input, since dKey enables the digit keys.
    // Choose mode ends even when there is nothing to delete.
    if (!imgBtn[0]->isEnabled())
        return;
    chooseMode2 = false;
    if (keyedText().isEmpty())
        return;
    clearEntryRow(false);
    setKeyedText(keyedText().chopped(1));
}

void frmControl::dKey()
{
    // Blanks every cell, writes "0" into cells 15 to 19 and letters into 27 to 29, starts the
    // flash timer and empties the keyed text.
    setDigitKeysEnabled(true);
    for (int i = 0; i < CellCount; ++i)
        setCell(i, QString());
    for (int i = 15; i <= 19; ++i)
        setCell(i, QStringLiteral("0"));
    setCell(29, QStringLiteral("o"));
    setCell(28, QStringLiteral("u"));
    setCell(27, QStringLiteral("t"));
    tmrFlash->start();
    setKeyedText(QString());
}

bool frmControl::signsMoving() const
{
    return board && board->isMoving();
}

void frmControl::destinationKey(int index)
{
    if (signsMoving())
        return;
    // dKey empties the keyed text, so it must run before LastInput is put in; edit mode is set
    // afterwards so the next digit is appended.
    dKey();
    setKeyedText(index == 11 ? LastInput + u'Z' : LastInput);
    editMode2 = true;
}

void frmControl::nKey() {}

void frmControl::powerKey()
{
    // Presses are ignored while the board sweeps; with no board, only the display changes.
    if (board && board->isSweeping())
        return;
    const bool turnOn = !powered;
    setPowered(turnOn);
    if (board)
        board->setPower(turnOn);
}

// A route number on the DERIC+ face has at most five characters.
void frmControl::keepLastFive()
{
    // Only a length of exactly 6 is cut, so each caller trims after each one-character growth:
    // "12345" shifted becomes "123450", then "23450", and cell 5 is blanked.
    if (keyedText().size() != 6)
        return;
    setKeyedText(keyedText().right(5));
    setCell(5, QString());
}

void frmControl::stepKey()
{
    // Clearing Shifted lets the next FE press enter instead of only clearing the flag.
    Shifted = false;
    if (!editMode2) {
        // The first press outside edit mode clears the entry through dKey and starts the route at
        // "0".
        editMode2 = true;
        dKey();
        setKeyedText(QStringLiteral("0"));
        return;
    }
    if (keyedText().isEmpty())
        setKeyedText(QStringLiteral("0"));
    else
        replaceLastCharacter(keycycles::routeStep(keyedText().back()));
    keepLastFive();
}

void frmControl::onUpArTick()
{
    stepKey();
}

void frmControl::shiftKey()
{
    if (!editMode2)
        return;
    // The new "0" is a fresh place to step; Shifted makes the next FE press only clear the flag.
    Shifted = true;
    setKeyedText(keyedText() + u'0');
    keepLastFive();
}

void frmControl::feKey()
{
    if (!editMode2)
        return;
    if (Shifted) {
        Shifted = false;
        return;
    }
    // Leading zeros are cut off before entering: if leadingZeros counts 3 for "00012", enter sees
    // "12".
    setKeyedText(keyedText().mid(keycycles::leadingZeros(keyedText())));
    enter();
}

void frmControl::fKey()
{
    if (keyedText().isEmpty())
        return;
    const QString text = keyedText().chopped(1);
    setKeyedText(text);
    // "123" becomes "12", and cell 2, where the removed character was, is blanked.
    setCell(int(qMin<qsizetype>(text.size(), CellCount)), QString()); // past the cells: none
}
