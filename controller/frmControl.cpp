/*
 * Builds the controller widget and runs its display, timers, face switching and route load. The
 * constructor must run in its order: the face pictures come first because the key zones are their
 * children, and `buildDisplay` creates the cells and `lbl` before the timers exist. The entry row
 * is cells 0 to 14 and the status row cells 15 to 29. Every cell write goes through `setCell`,
 * which ignores indexes outside the display. Watcher output and load results leave only through
 * signals, and `PT` emits `watcherLine`.
 */
#include "controller/frmControl.h"

#include "controller/keyzone.h"
#include "data/lv3reader.h"
#include "data/signpicture.h"
#include "widgets/apptitle.h"
#include "widgets/art.h"
#include "widgets/fonts.h"
#include "widgets/settings.h"
#include "widgets/units.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QTime>
#include <QTimer>

namespace {

// What the display shows before the first key: the entry row takes the
// hidden label's text at load, the status row the maker's label.
const QString DesignKeyedText = QStringLiteral("Lumivane Ready");
const QString MakerLabel = QStringLiteral("LUMIVANE SYSTEM");

// Row tops in the same twips as `cellLeft`, handed to `twipRect`; the hidden `lbl` sits below both
// at 375.
constexpr int EntryRowTop = 75;
constexpr int StatusRowTop = 300;

// Left edge of a cell in twips: the entry row runs left to right from cell
// 0, the status row from cell 29.
int cellLeft(int index)
{
    // Cells are 150 twips apart. For example, cell 0 is at 75 and cell 14 at 2175, while cell 15
    // is at 2175 and cell 29 at 75, so each status cell sits under the entry cell at the mirrored
    // position.
    return index < frmControl::RowLength ? 75 + 150 * index : 75 + 150 * (29 - index);
}

} // namespace

frmControl::frmControl(Settings &settings, const QString &programDir, SignBoard *board,
                       QWidget *parent)
    : QWidget(parent), settings(settings), programDir(programDir), keyed(DesignKeyedText),
      board(board)
{
    setObjectName(QStringLiteral("frmControl"));
    setWindowTitle(QStringLiteral("控制器"));
    // The upper sign lines take the controller's own face.
    setFont(QFont(controllerFace()));
    // The widget keeps the face picture's size in twips, converted by `px`, and is never resized.
    setFixedSize(px(4335), px(2715));

    picERIC = new QLabel(this);
    picERIC->setObjectName(QStringLiteral("picERIC"));
    picERIC->setGeometry(twipRect(0, 0, 4290, 2715));
    picERIC->setPixmap(art::ericFace());
    picERIC->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    picDERIC = new QLabel(this);
    picDERIC->setObjectName(QStringLiteral("picDERIC"));
    picDERIC->setGeometry(twipRect(75, 150, 4215, 2265));
    picDERIC->setPixmap(art::dericFace());
    picDERIC->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The Deric face starts hidden; `setFace` at the end of the constructor sets both faces'
    // visibility again anyway.
    picDERIC->hide();

    buildDisplay();
    buildKeys();

    // Timers are only given a name and an interval here; none of them starts until the code that
    // uses it does.
    const auto timer = [this](const char *name, int interval) {
        auto *t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(interval);
        return t;
    };
    tmrRoll = timer("tmrRoll", 2000);
    tmrFlash = timer("tmrFlash", 1000);
    tmrClock = timer("tmrClock", 500);
    tmrUpAr = timer("tmrUpAr", 200);
    // Only these three ticks are connected here; the roll tick relies on `RollPos`, which
    // `setKeyedText` resets.
    connect(tmrRoll, &QTimer::timeout, this, &frmControl::onRollTick);
    connect(tmrFlash, &QTimer::timeout, this, &frmControl::onFlashTick);
    connect(tmrClock, &QTimer::timeout, this, &frmControl::onClockTick);

    connectKeys();
    setKeyboardHints();
    setFocusPolicy(Qt::StrongFocus);

    setFace(ControllerFace::Eric);
}

void frmControl::buildDisplay()
{
    picDisplay = new QWidget(this);
    picDisplay->setObjectName(QStringLiteral("picDisplay"));
    picDisplay->setAutoFillBackground(true);
    QPalette panel = picDisplay->palette();
    panel.setColor(QPalette::Window, QColor(192, 255, 192));
    picDisplay->setPalette(panel);
    picDisplay->resize(px(2415), px(615));

    // The cells are 13 pixels high; a 12-point face (16 pixels) would lose
    // its descenders, so the cell font takes the cell's height.
    QFont cellFont = chainedFont(QStringLiteral("Fixedsys"));
    // The pixel size is the cell height of 195 twips, so the glyphs fill the cell.
    cellFont.setPixelSize(px(195));
    QPalette cellColours;
    cellColours.setColor(QPalette::Window, QColor(128, 255, 128));
    cellColours.setColor(QPalette::WindowText, Qt::black);

    for (int i = 0; i < CellCount; ++i) {
        auto *cell = new QLabel(picDisplay);
        cell->setObjectName(QStringLiteral("lblD_%1").arg(i));
        cell->setFont(cellFont);
        cell->setPalette(cellColours);
        cell->setAutoFillBackground(true);
        cell->setAlignment(Qt::AlignCenter);
        const int top = i < RowLength ? EntryRowTop : StatusRowTop;
        // Cell 0 is 105 twips wide and the others 100, leaving a 50-twip gap between most cells.
        cell->setGeometry(twipRect(cellLeft(i), top, i == 0 ? 105 : 100, 195));
        // The status row spells the 15-character label from cell 29 (its first letter) down to
        // cell 15 (its last), so it reads left to right on screen.
        cell->setText(i < RowLength ? QStringLiteral("0") : MakerLabel.mid(29 - i, 1));
        lblD[size_t(i)] = cell;
    }

    // `lbl` is hidden and holds the whole keyed text, while the cells show at most 15 characters
    // of it.
    lbl = new QLabel(DesignKeyedText, picDisplay);
    lbl->setObjectName(QStringLiteral("lbl"));
    lbl->setGeometry(twipRect(75, 375, 2115, 540));
    lbl->setFont(cellFont);
    lbl->hide();
}

void frmControl::buildKeys()
{
    const auto zone = [](QWidget *face, const QString &name, int left, int top, int width,
                         int height) {
        auto *key = new KeyZone(face);
        key->setObjectName(name);
        key->setGeometry(twipRect(left, top, width, height));
        return key;
    };
    struct Digit
    {
        int left, top;
    };
    // Indexed by the digit itself, so entry 0 is the 0 key at the right end of the lower row.
    static constexpr Digit Digits[10] = {{2250, 2175}, {375, 1725},  {375, 2175},  {825, 1725},
                                         {825, 2175},  {1275, 1725}, {1350, 2175}, {1800, 1725},
                                         {1800, 2175}, {2250, 1725}};
    for (int n = 0; n < 10; ++n) {
        imgBtn[size_t(n)] = zone(picERIC, QStringLiteral("imgBtn_%1").arg(n), Digits[n].left,
                                 Digits[n].top, 465, 390);
    }
    imgUp = zone(picERIC, QStringLiteral("imgUp"), 2775, 1725, 390, 390);
    imgDown = zone(picERIC, QStringLiteral("imgDown"), 2775, 2175, 390, 390);
    imgN = zone(picERIC, QStringLiteral("imgN"), 3225, 1725, 465, 390);
    imgNo = zone(picERIC, QStringLiteral("imgNo"), 3225, 2175, 465, 390);
    imgEnt = zone(picERIC, QStringLiteral("imgEnt"), 3675, 2175, 465, 390);
    imgD = zone(picERIC, QStringLiteral("imgD"), 3675, 1200, 465, 465);
    imgDest[0] = zone(picERIC, QStringLiteral("imgDest_10"), 3225, 750, 465, 465);
    imgDest[1] = zone(picERIC, QStringLiteral("imgDest_11"), 3675, 750, 465, 465);
    cmdOnOff = zone(picERIC, QStringLiteral("cmdOnOff"), 75, 1725, 165, 180);

    imgUpAr = zone(picDERIC, QStringLiteral("imgUpAr"), 2550, 1500, 615, 465);
    imgLeftAr = zone(picDERIC, QStringLiteral("imgLeftAr"), 1725, 1500, 615, 465);
    imgF[0] = zone(picDERIC, QStringLiteral("imgF_0"), 900, 1500, 465, 165);
    imgF[1] = zone(picDERIC, QStringLiteral("imgF_1"), 900, 1650, 240, 165);
    imgFE[0] = zone(picDERIC, QStringLiteral("imgFE_0"), 1200, 1650, 240, 315);
    imgFE[1] = zone(picDERIC, QStringLiteral("imgFE_1"), 975, 1800, 240, 165);
}

void frmControl::setKeyedText(const QString &text)
{
    keyed = text;
    lbl->setText(text);
    // Only the first min(length, 15) cells are written; for a 4-character text, cells 4 to 14 keep
    // what they showed.
    const int shown = int(qMin<qsizetype>(text.size(), RowLength));
    for (int i = 0; i < shown; ++i)
        setCell(i, text.mid(i, 1));
    // Each new text restarts the roll from its first character, and the roll runs only for texts
    // of 15 or more characters.
    RollPos = 1;
    tmrRoll->stop();
    if (text.size() >= RowLength)
        tmrRoll->start();
}

QString frmControl::cell(int index) const
{
    return index >= 0 && index < CellCount ? lblD[size_t(index)]->text() : QString();
}

// A cell number past the display names no cell: nothing is written.
void frmControl::setCell(int index, const QString &text)
{
    if (index >= 0 && index < CellCount)
        lblD[size_t(index)]->setText(text);
}

void frmControl::onRollTick()
{
    const QString text = keyedText();
    // `RollPos` is 1-based. For a 20-character text, the first tick shows characters 1 to 15 and
    // sets `RollPos` to 16; the next shows 16 to 20 with blanks past the end and sets `RollPos` to
    // 31, which is past 20, so it goes back to 1.
    for (int i = 0; i < RowLength; ++i)
        setCell(i, text.mid(RollPos - 1 + i, 1));
    RollPos += RowLength;
    if (RollPos > text.size())
        RollPos = 1;
}

void frmControl::onFlashTick()
{
    static const QStringList Return = {"r", "e", "t", "u", "r", "n"};
    static const QStringList Out = {"o", "u", "t", "", "", ""};
    const QString first = cell(29);
    // Alternates the status row's left end between "out" and "return" on each tick; any other
    // first letter, such as the "i" that `showStatus` writes, leaves the cells alone.
    const QStringList *word = first == u"o" ? &Return : first == u"r" ? &Out : nullptr;
    if (!word)
        return;
    for (int k = 0; k < 6; ++k)
        setCell(29 - k, (*word)[k]);
}

void frmControl::onClockTick()
{
    // Emitted on every tick, leaving it to the receiver to show the clock.
    Q_EMIT clockShown(QLocale::system().toString(QTime::currentTime(), QLocale::LongFormat));
}

void frmControl::clearDisplay()
{
    for (int i = 0; i < CellCount; ++i)
        setCell(i, QString());
    // The roll is stopped so its next tick cannot refill the entry row that was just emptied.
    tmrRoll->stop();
}

void frmControl::setFace(ControllerFace face)
{
    currentFace = face;
    if (face == ControllerFace::Eric) {
        picDisplay->move(px(600), px(675));
        picERIC->show();
        picDERIC->hide();
    } else {
        // On the Deric face the display moves to that face's window and is raised so the face
        // picture cannot cover it.
        picDisplay->raise();
        picDisplay->move(px(825), px(950));
        picERIC->hide();
        picDERIC->show();
    }
}

void frmControl::setDigitKeysEnabled(bool enabled)
{
    for (KeyZone *key : imgBtn)
        key->setEnabled(enabled);
}

void frmControl::loadRoutes(const QString &lastFile)
{
    // Pending events run before the load blocks, so earlier changes are drawn first.
    QCoreApplication::processEvents();
    Q_EMIT loadStarted();
    PT(QStringLiteral("Lumivane Debug Watcher"));
    PT(rightsLine());
    PT(QStringLiteral("Starting..."));

    // The entry row shows the keyed text again for the duration of the load.
    const QString keyed = keyedText();
    for (int i = 0; i < RowLength; ++i)
        setCell(i, keyed.mid(i, 1));
    // The table is emptied and the digit keys disabled before the read, so no lookup can use the
    // old table during the load.
    table.clear();
    setDigitKeysEnabled(false);

    // A bare name is in the program's directory; a full path stands as is.
    const QString path = QDir(programDir).filePath(lastFile);
    const Lv3Progress progress = [this](qint64 scanned, qint64 total) {
        Q_EMIT loadProgress(scanned, total);
    };
    Lv3Contents read = readLv3File(path, progress);

    if (read.opened)
        PT(QStringLiteral("Opening LV3 file..."));
    if (read.header) {
        PT(QStringLiteral("Reading Headers..."));
        Q_EMIT headerLoaded(*read.header);
        PT(QStringLiteral("Reading LV3 file..."));
    }
    // The reader keeps the first short lines only; the rest are counted.
    for (const ShortRecord &record : read.shortRecords) {
        PT(QStringLiteral("Warning: line %1 has %2 of 6 fields; the missing fields are empty")
               .arg(record.line)
               .arg(record.fields));
    }
    // For example, with 12 short lines and 10 kept, this reports "2 more lines".
    if (read.shortRecordCount > read.shortRecords.size()) {
        PT(QStringLiteral("Warning: %1 more lines with missing fields")
               .arg(read.shortRecordCount - read.shortRecords.size()));
    }
    if (read.invalidChars > 0) {
        PT(QStringLiteral("Warning: %1 characters are not valid Big5 and show as \uFFFD")
               .arg(read.invalidChars));
    }
    // The table takes whatever routes were read even when the read ends in an error.
    table = std::move(read.routes);

    if (!read.error) {
        PT(QStringLiteral("OK"));
        return;
    }
    // After a failure the watcher gets the error number and description, and `loadFailed` carries
    // the error together with the remedy built from the file name and the program's directory.
    const LvError &error = *read.error;
    PT(QStringLiteral("Error ") + QString::number(error.number));
    PT(QStringLiteral("Messages returned from Runtime: ") + error.description);
    Q_EMIT loadFailed(error, lverror::remedy(error, lastFile, programDir));
}
