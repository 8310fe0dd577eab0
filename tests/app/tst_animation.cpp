/*
 * Drives the sign board by calling its timer slots directly and counting ticks, to check the
 * startup sweep, the wipe that draws a destination, page changes, and how these meet an Enter.
 * Each test gets a fresh Shell from startWith, which writes a five-route data file, may store a
 * last code, and fetches the controller, front board and side sign. sweepStates, runWipe and
 * shrinkTicks turn tick loops into counts that are compared with expected values. Tests that queue
 * a call before a tick check what happens when that call runs during the tick's event processing.
 */
#include "../panel.h"
#include "../shellfixture.h"
#include "../signparts.h"

#include "controller/frmControl.h"
#include "signs/frmFront.h"
#include "signs/frmSide.h"
#include "widgets/mdiwindow.h"
#include "widgets/units.h"

#include <QLabel>

namespace {

// Four lines that come before the records; startWith writes them ahead of Records.
const QStringList Header = {"Test routes", "Author", "Copyright", "1.0"};

// Fields per record, as the tests read them: code, upper text, its Y variant, lower text, its Y
// variant, and the route number. A field made of '#'-ended parts is a list of pages, so P32 has
// three upper pages and two lower ones. In LG, a trailing M or K on an upper page selects a logo.
const QStringList Records = {
    "12|十二上|十二下|Twelve Up|Twelve Down|12|",
    "AB|甲乙上|甲乙下|AB Up|AB Down|AB|",
    "PG|甲#乙#|x|Alpha|y|8|",
    "P32|一#二#三#|x|One#Two#|y|9|",
    "LG|甲M#乙K#丙^M#丁#|x|XM#Y#|y|L|",
};

// Ticks of one sweep cycle, up to its reset, grouped by the state each tick
// started in.
QList<QPair<int, int>> sweepStates(SignBoard &front, int limit = 2000)
{
    QList<QPair<int, int>> runs;
    for (int n = 0; n < limit && parts(&front).tmrLoad->isActive(); ++n) {
        // The state is read before the tick, so each tick counts under the state it began in. The
        // loop stops after the state-4 reset tick, so one call covers one cycle even when the
        // timer keeps running; limit bounds a timer that never stops.
        const int state = front.loadState();
        if (runs.isEmpty() || runs.last().first != state)
            runs.append({state, 0});
        ++runs.last().second;
        front.onLoadTick();
        if (state == 4)
            break;
    }
    return runs;
}

struct WipeTicks
{
    int front = 0;
    int side = 0;
};

WipeTicks runWipe(SignBoard &front, int limit = 10000)
{
    WipeTicks ticks;
    // The phase is read before each tick: phase 0 counts as front, any other phase as side. The
    // loop ends when the move timer stops.
    for (int n = 0; n < limit && parts(&front).tmrMove->isActive(); ++n) {
        (front.movePhase() == 0 ? ticks.front : ticks.side)++;
        front.onMoveTick();
    }
    return ticks;
}

// Ticks until the bar's height falls to the step or below.
int shrinkTicks(int size, int step)
{
    // The subtraction comes before the test, so the result is at least 1. For example,
    // shrinkTicks(2115, 300) takes 2115 down to 315 in six steps and to 15 in the seventh, giving
    // 7.
    int ticks = 0;
    while (true) {
        size -= step;
        ++ticks;
        if (size <= step)
            return ticks;
    }
}

} // namespace

class tst_Animation : public QObject
{
    Q_OBJECT

    std::unique_ptr<Shell> shell;
    // These point into the current shell's frame; startWith replaces the shell and then re-reads
    // them.
    frmControl *control = nullptr;
    SignBoard *front = nullptr;
    frmSide *side = nullptr;

    void startWith(const QString &lastCode, const QString &logFile = {})
    {
        shell = std::make_unique<Shell>();
        shell->writeLv3("default.lv3", Header + Records);
        // An empty code leaves LastCode unset, so the startup sweep ends with blank signs instead
        // of replaying a code.
        if (!lastCode.isEmpty())
            QVERIFY(shell->settings->save(SettingKey::LastCode, lastCode));
        shell->options.logFile = logFile;
        shell->startFrozen();
        control = shell->frame->controller();
        front = shell->frame->board();
        side = shell->frame->side();
        QVERIFY(control && front && side);
        // Speed is the step in twips per tick; every tick count in these tests assumes 300.
        QCOMPARE(int(front->Speed()), 300);
    }

    // Loads a code and wipes it in completely.
    void show(const QString &code)
    {
        enterCode(*control, code);
        const WipeTicks ticks = runWipe(*front);
        // At speed 300 the front layer reaches its 7140 twips in 24 steps (7140 / 300 = 23.8,
        // rounded up), and the side reaches its 4600 in 16.
        QCOMPARE(ticks.front, 24);
        QCOMPARE(ticks.side, 16);
    }

    // One page change and the wipe that follows it; the upper and lower
    // texts then on layer 2.
    QPair<QString, QString> changePage()
    {
        front->onSlashTick();
        const WipeTicks ticks = runWipe(*front);
        // A failed comparison is recorded and fails the test.
        QTest::qCompare(ticks.front, 24, "front ticks", "24", __FILE__, __LINE__);
        // One side tick only: the side picture stays as it is, so that phase passes at once.
        QTest::qCompare(ticks.side, 1, "side ticks", "1", __FILE__, __LINE__);
        return {parts(front).lblText4->text(), parts(front).lblText5->text()};
    }

private Q_SLOTS:
    void firstSweepTickCounts()
    {
        startWith({});
        QVERIFY(parts(front).tmrLoad->isActive());
        for (int n = 1; n <= 6; ++n)
            front->onLoadTick();
        // The front vertical bar grows up from its foot at 2115. After six steps of 300 its top is
        // at 2100 - 1800 = 300 and its height is 15 + 1800.
        QCOMPARE(parts(front).shpLine2->twips(), QRect(5400, 300, 60, 15 + 6 * 300));
        QCOMPARE(front->loadState(), qint16(0));
        front->onLoadTick(); // the seventh reaches the top edge exactly
        QCOMPARE(parts(front).shpLine2->twips().y(), 0);
        QCOMPARE(front->loadState(), qint16(1));

        // The seventh tick already left state 0, so the runs start at state 1.
        const QList<QPair<int, int>> runs = sweepStates(*front);
        const int frontHeight = 184 * TwipsPerPixel;      // how far the side bar reaches down
        // States 1, 11 and 12 move a bar its whole distance at 300 per tick; for example, 7000 to
        // -200 is 7200 / 300 = 24. States 2, 3, 13 and 14 shrink a bar by 300 per tick until its
        // size is at most 300.
        const QList<QPair<int, int>> expected = {{1, 24}, // front horizontal bar: left 7000 to -200
                                                 {11, 8}, // side vertical bar: top 2400 to 0
                                                 {12, 16}, // side horizontal bar: left 4575 to -225
                                                 {2, shrinkTicks(2115, 300)},
                                                 {3, shrinkTicks(7215, 300)},
                                                 {13, shrinkTicks(frontHeight, 300)},
                                                 {14, shrinkTicks(4890, 300)},
                                                 {4, 1}};
        QCOMPARE(runs, expected);

        // With no stored code the sweep ends once, leaving blank signs.
        QVERIFY(front->startupDone());
        QVERIFY(!parts(front).tmrLoad->isActive());
        QCOMPARE(front->loadState(), qint16(0));
        QCOMPARE(parts(front).tmrLoad->interval(), FrameInterval);
        // With nothing to show, the bars are left at zero length instead of at their starting
        // size.
        QCOMPARE(parts(front).shpLine->twips(), QRect(7000, 1425, 0, 60));
        QCOMPARE(parts(front).shpLine2->twips(), QRect(5400, 2100, 60, 0));
        QCOMPARE(parts(side).picLayer->twips().width(), 0);
        QVERIFY(!control->keyedText().contains("BAD"));
        // No lookup ran, so the watcher never logged one.
        QVERIFY(!shell->logLines().contains("Reading Input Data..."));
    }

    void sweepWaitsHalfASecondBeforeItsReset()
    {
        startWith({});
        while (front->loadState() != 4)
            front->onLoadTick();
        // The pause before the reset comes from the 500 ms interval; after the reset the interval
        // is FrameInterval again.
        QCOMPARE(parts(front).tmrLoad->interval(), 500);
        QVERIFY(!parts(side).lblNo->isHidden());
        QCOMPARE(parts(side).picLayer->twips().width(), 0);
        // shrinkTicks(4890, 300) is 16, so 4890 - 4800 = 90 is left when the reset begins.
        QCOMPARE(parts(side).shpLine->twips().width(), 4890 - 16 * 300);
    }

    void replayOfTheLastCode()
    {
        // The end of the first sweep replays the stored 12 as if it had been keyed: the load timer
        // stops and the wipe starts.
        startWith("12");
        sweepStates(*front);
        QVERIFY(front->startupDone());
        QVERIFY(!parts(front).tmrLoad->isActive());
        QVERIFY(parts(front).tmrMove->isActive());
        QCOMPARE(control->keyedText(), QStringLiteral("12 Twelve Up"));
        // The replay leaves edit mode off, as a confirmed entry does.
        QVERIFY(!control->EditMode2());
        QCOMPARE(parts(front).lblText4->text(), QStringLiteral("十二上"));
        QCOMPARE(parts(side).lblNo->text(), QStringLiteral("12"));
        QCOMPARE(parts(front).picLayer2->twips().width(), 0);

        const WipeTicks ticks = runWipe(*front);
        QCOMPARE(ticks.front, 24);
        QCOMPARE(ticks.side, 16);
        QCOMPARE(parts(front).picLayer2->twips().width(), SignBoard::FullWidth); // 7200 trimmed
        QCOMPARE(parts(side).picLayer->twips().width(), SignBoard::SideFullWidth);
        QVERIFY(!parts(front).picLayer2->isHidden());
        QVERIFY(parts(front).picLayer1->isHidden());
        QVERIFY(!parts(side).lblNo->isHidden());
        // Nothing left to do: no timer of the signs runs.
        QVERIFY(!parts(front).tmrMove->isActive());
        QVERIFY(!parts(front).tmrSlash->isActive());
        QVERIFY(!parts(front).tmrLoad->isActive());
    }

    void logFileShowsTheReplay_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("tail");
        // tail is what the log holds after the three lines every lookup starts with. P32Z looks up
        // P32 with destination Y and logs the fifth field. P32 with X logs the fourth, then one
        // line per upper page and one per lower page. An unknown code falls back to the startup
        // sweep.
        QTest::newRow("found") << "12"
                               << QStringList{"Destination=X", "Output Route No=12",
                                              "Output Route Dest=Twelve Up", "Sucess!",
                                              "Reading Parameters..."};
        QTest::newRow("Y with pages")
            << "P32Z"
            << QStringList{"Destination=Y", "Output Route No=9", "Output Route Dest=y", "Sucess!",
                           "Reading Parameters..."};
        QTest::newRow("pages")
            << "P32"
            << QStringList{"Destination=X", "Output Route No=9",     "Output Route Dest=One#Two#",
                           "Sucess!",       "Reading Parameters...", "CMulitpage=一",
                           "CMulitpage=二", "CMulitpage=三",         "EMulitpage=One",
                           "EMulitpage=Two"};
        QTest::newRow("unknown")
            << "nope" << QStringList{"Destination=X",         "Output Route No=nope",
                                     "Output Route Dest=",    "Sucess!",
                                     "Reading Parameters...", "Output Not Found: Bad Destination",
                                     "Running startup mode"};
    }

    void logFileShowsTheReplay()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, tail);
        QTemporaryDir dir;
        const QString log = dir.filePath("watch.log");
        startWith(code, log);
        sweepStates(*front);

        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        QCOMPARE(lines.takeLast(), QString()); // every line ends in a newline
        const qsizetype first = lines.indexOf("Reading Input Data...");
        // There must be lines before the lookup, the program's startup lines.
        QVERIFY(first > 0);
        // The lookup and its tail must be the last lines, so nothing else is logged after them.
        QCOMPARE(lines.mid(first),
                 QStringList({"Reading Input Data...", "=====================", "Input=" + code}) +
                     tail);
    }

    void badCodeSweepsWithoutEnd()
    {
        startWith("nope");
        sweepStates(*front); // the first sweep, then the replay of the bad code
        QVERIFY(front->startupDone());
        QVERIFY(parts(front).tmrLoad->isActive());
        QCOMPARE(control->keyedText(), QStringLiteral("BAD DESTINATION"));

        for (int cycle = 0; cycle < 3; ++cycle) {
            const QList<QPair<int, int>> runs = sweepStates(*front);
            // Each cycle begins at state 0, where the previous reset left it, so it has one run
            // more than the first test's list, which began at state 1.
            QCOMPARE(runs.size(), 9);
            // The side vertical bar enters from below its layer.
            QCOMPARE(runs[2], (QPair<int, int>{11, 26}));
            QCOMPARE(runs.last(), (QPair<int, int>{4, 1}));
            QVERIFY(parts(front).tmrLoad->isActive());
            QCOMPARE(front->loadState(), qint16(0));
            QCOMPARE(parts(front).tmrLoad->interval(), FrameInterval);
            // Unlike the blank end with no code, the reset puts each bar back at its starting size
            // of 15 for the next cycle, keeps the side picture whole and hides the number.
            QCOMPARE(parts(front).shpLine->twips(), QRect(7000, 1425, 15, 60));
            QCOMPARE(parts(front).shpLine2->twips(), QRect(5400, 2100, 60, 15));
            QCOMPARE(parts(side).shpLine->twips().topLeft(), QPoint(4578, 1800));
            QCOMPARE(parts(side).shpLine->twips().width(), 15);
            QCOMPARE(parts(side).shpLine2->twips(), QRect(450, 7800, 75, 15));
            QCOMPARE(parts(side).picLayer->twips().width(), SignBoard::SideFullWidth);
            QVERIFY(parts(side).lblNo->isHidden());
        }
        // No replay after the first sweep: the log holds one lookup.
        QCOMPARE(shell->logLines().count("Reading Input Data..."), 1);

        // A found code ends the sweep.
        enterCode(*control, "12");
        QVERIFY(!parts(front).tmrLoad->isActive());
        QVERIFY(parts(front).tmrMove->isActive());
    }

    void wipeTicksBySpeed_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("frontTicks");
        QTest::addColumn<int>("sideTicks");
        // Counts are 7140 / speed and 4600 / speed rounded up: 10 gives 714 and 460, 1000 gives 8
        // and 5. Speed 0 steps by one twip.
        QTest::newRow("300") << 300 << 24 << 16;
        QTest::newRow("10") << 10 << 714 << 460;
        QTest::newRow("1000") << 1000 << 8 << 5;
        QTest::newRow("7140") << 7140 << 1 << 1;
        QTest::newRow("zero steps by one twip") << 0 << 7140 << 4600;
    }

    void wipeTicksBySpeed()
    {
        QFETCH(int, speed);
        QFETCH(int, frontTicks);
        QFETCH(int, sideTicks);
        startWith({});
        front->setSpeed(qint16(speed));
        enterCode(*control, "AB");
        // Speed 0 takes 7140 + 4600 = 11740 ticks, more than runWipe's default limit of 10000.
        const WipeTicks ticks = runWipe(*front, 20000);
        QCOMPARE(ticks.front, frontTicks);
        QCOMPARE(ticks.side, sideTicks);
        QCOMPARE(parts(front).picLayer2->twips().width(), SignBoard::FullWidth);
        // A finished wipe leaves the phase at front again.
        QCOMPARE(front->movePhase(), qint16(0));
    }

    void haltedWipeResumesAtItsWidth()
    {
        startWith({});
        enterCode(*control, "PG");
        for (int n = 0; n < 10; ++n)
            front->onMoveTick();
        // Ten ticks of 300.
        QCOMPARE(parts(front).picLayer2->twips().width(), 3000);
        // What the power key does: the wipe halts where it is.
        parts(front).tmrMove->stop();
        parts(front).tmrSlash->stop();
        parts(front).tmrMove->start();
        parts(front).tmrSlash->start();
        front->onMoveTick();
        // Restarting the timers keeps the width, so the next tick goes on from 3000.
        QCOMPARE(parts(front).picLayer2->twips().width(), 3300);
        QVERIFY(!parts(front).tmrSlash->isActive()); // a front tick stops it again
        const WipeTicks rest = runWipe(*front);
        // Ten ticks plus the one after the restart were already taken.
        QCOMPARE(rest.front, 24 - 11);
        QCOMPARE(rest.side, 16);

        // Halted in the side wipe, it continues there.
        enterCode(*control, "PG");
        const WipeTicks frontPart = [&] {
            WipeTicks t;
            while (front->movePhase() == 0) {
                front->onMoveTick();
                ++t.front;
            }
            return t;
        }();
        QCOMPARE(frontPart.front, 24);
        front->onMoveTick();
        front->onMoveTick();
        // Two side ticks of 300.
        QCOMPARE(parts(side).picLayer->twips().width(), 600);
        parts(front).tmrMove->stop();
        parts(front).tmrMove->start();
        QCOMPARE(front->movePhase(), qint16(1));
        // The rest of the 16 side ticks.
        QCOMPARE(runWipe(*front).side, 14);
        QVERIFY(parts(front).tmrSlash->isActive()); // a list holds pages
    }

    void pagesAlternate()
    {
        startWith({});
        show("PG");
        QCOMPARE(parts(front).lblText4->text(), QStringLiteral("乙")); // the last page first
        QVERIFY(parts(front).tmrSlash->isActive());
        // A page shows for 5000 ms before the next change.
        QCOMPARE(parts(front).tmrSlash->interval(), 5000);

        front->onSlashTick();
        // The old picture moved to layer 1, the new one waits at width 0.
        QCOMPARE(parts(front).lblText1->text(), QStringLiteral("乙"));
        QCOMPARE(parts(front).lblText2->text(), QStringLiteral("Alpha"));
        QCOMPARE(parts(front).lblText3->text(), QStringLiteral("8"));
        // The copied route number matches the size of the text it copies, so both layers look the
        // same.
        QCOMPARE(parts(front).lblText3->font().pixelSize(),
                 parts(front).lblText6->font().pixelSize());
        QVERIFY(!parts(front).picLayer1->isHidden());
        QCOMPARE(parts(front).picLayer2->twips().width(), 0);
        QCOMPARE(parts(front).lblText4->text(), QStringLiteral("甲"));
        QVERIFY(parts(front).tmrMove->isActive());
        const WipeTicks ticks = runWipe(*front);
        QCOMPARE(ticks.front, 24);
        QCOMPARE(ticks.side, 1); // the side picture does not change
        QCOMPARE(parts(side).picLayer->twips().width(), SignBoard::SideFullWidth);
        QVERIFY(parts(front).picLayer1->isHidden());
        QVERIFY(parts(front).tmrSlash->isActive());

        QStringList upper = {parts(front).lblText4->text()};
        for (int n = 0; n < 3; ++n)
            upper << changePage().first;
        // Two upper pages simply alternate.
        QCOMPARE(upper, (QStringList{"甲", "乙", "甲", "乙"}));
        QCOMPARE(parts(front).lblText5->text(), QStringLiteral("Alpha")); // no lower pages
    }

    void threeAndTwoPagesCycleOnTheirOwn()
    {
        startWith({});
        show("P32");
        // Each list starts from its last page, so the three and two pages begin at 三 and Two.
        QCOMPARE(parts(front).lblText4->text(), QStringLiteral("三"));
        QCOMPARE(parts(front).lblText5->text(), QStringLiteral("Two"));
        QList<QPair<QString, QString>> seen;
        for (int n = 0; n < 6; ++n)
            seen << changePage();
        // The upper list steps through three pages and the lower through two, independently, so
        // the pairs repeat only after six changes.
        const QList<QPair<QString, QString>> expected = {{"一", "One"}, {"二", "Two"},
                                                         {"三", "One"}, {"一", "Two"},
                                                         {"二", "One"}, {"三", "Two"}};
        QCOMPARE(seen, expected);
    }

    void pageLogos()
    {
        startWith({});
        show("LG");
        QCOMPARE(parts(front).lblText4->text(), QStringLiteral("丁"));
        // The shown last page 丁 has no marker, so no logo is visible.
        QVERIFY(parts(front).imgMTR1->isHidden() && parts(front).imgKCR1->isHidden());

        struct Expect
        {
            QString upper;
            bool mtr, kcr;
            QString lower;
        };
        // Changes wrap from 丁 to the first page. M shows the MTR image and K the KCR image; the
        // "^" stays in the text.
        const Expect pages[] = {{"甲", true, false, "XM"},
                                {"乙", false, true, "Y"},
                                {"丙^", true, false, "XM"},
                                {"丁", false, false, "Y"}};
        // Both start false because 丁 shows neither logo; each loop then hands its page's flags to
        // the next page change.
        bool mtrBefore = false;
        bool kcrBefore = false;
        for (const Expect &page : pages) {
            front->onSlashTick();
            QCOMPARE(parts(front).imgMTR2->isHidden(), !mtrBefore); // the old logos on layer 1
            QCOMPARE(parts(front).imgKCR2->isHidden(), !kcrBefore);
            runWipe(*front);
            QCOMPARE(parts(front).lblText4->text(), page.upper);
            QCOMPARE(parts(front).lblText5->text(), page.lower); // lower pages keep their "M"
            QCOMPARE(!parts(front).imgMTR1->isHidden(), page.mtr);
            QCOMPARE(!parts(front).imgKCR1->isHidden(), page.kcr);
            mtrBefore = page.mtr;
            kcrBefore = page.kcr;
        }
    }

    void pageChangeWithoutPagesDoesNothing()
    {
        startWith({});
        show("12");
        front->onSlashTick();
        // Without pages the change starts no wipe and copies nothing to layer 1.
        QVERIFY(!parts(front).tmrMove->isActive());
        QVERIFY(parts(front).picLayer1->isHidden());
        QCOMPARE(parts(front).picLayer2->twips().width(), SignBoard::FullWidth);
        QCOMPARE(parts(front).lblText1->text(), QString());
    }

    // A new destination clears the pages of the one before.
    void newDestinationResetsThePages()
    {
        startWith({});
        show("P32");
        changePage();
        // After one change from the last page, the tag holds the index of the page shown, 0.
        QCOMPARE(front->lst(0).tag(), QStringLiteral("0"));
        enterCode(*control, "PG");
        QCOMPARE(front->lst(0).items, (QStringList{"甲", "乙"}));
        QCOMPARE(front->lst(0).tag(), QStringLiteral("-1"));
        // PG's lower text is not paged, so its list is empty.
        QCOMPARE(front->lst(1).items, QStringList{});
        QCOMPARE(front->lst(1).tag(), QStringLiteral("-1"));
        runWipe(*front);
        // With the tag back at -1, the next change shows the first page.
        QCOMPARE(changePage().first, QStringLiteral("甲"));
    }

    // The first sweep ends while an Enter is under way (its tick ran in one
    // of the Enter's yields): the stored code is replayed after that Enter,
    // not lost.
    void replayWaitsForARunningEnter()
    {
        startWith("12");
        while (front->loadState() != 4)
            front->onLoadTick();
        control->setKeyedText("AB");
        control->setEditMode2(true);
        // Queued, so this reset tick runs while the Enter below lets events run.
        QMetaObject::invokeMethod(front, &SignBoard::onLoadTick, Qt::QueuedConnection);
        control->enter();
        QVERIFY(front->startupDone());
        // The keyed AB is shown first; the stored 12 comes after it.
        QCOMPARE(parts(front).lblText4->text(), QStringLiteral("甲乙上"));
        QCoreApplication::processEvents(); // the replay, queued after the Enter
        const QStringList inputs = shell->logLines().filter("Input=");
        QCOMPARE(inputs, (QStringList{"Input=AB", "Input=12"}));
        QCOMPARE(parts(front).lblText4->text(), QStringLiteral("十二上"));
        QVERIFY(!control->isEntering());
    }

    // A new destination confirmed while a page change lets events run: the
    // page change stops there and the new picture is wiped in whole.
    void newDestinationDuringAPageChange()
    {
        startWith({});
        show("P32");
        control->setKeyedText("AB");
        control->setEditMode2(true);
        // Queued so that the Enter runs inside the page change's event processing.
        QMetaObject::invokeMethod(control, &frmControl::enter, Qt::QueuedConnection);
        front->onSlashTick();
        QCOMPARE(parts(front).lblText4->text(), QStringLiteral("甲乙上"));
        QCOMPARE(parts(front).lblText5->text(), QStringLiteral("AB Up"));
        // The Enter cleared the pages and the page change stopped, so layer 1 was never shown.
        QVERIFY(front->lst(0).items.isEmpty());
        QVERIFY(parts(front).picLayer1->isHidden());
        QVERIFY(!parts(front).tmrSlash->isActive());
        const WipeTicks ticks = runWipe(*front);
        QCOMPARE(ticks.front, 24);
        QCOMPARE(parts(front).lblText4->text(), QStringLiteral("甲乙上"));
        QVERIFY(!parts(front).tmrSlash->isActive()); // no pages to change
    }

    // An Enter that arrives while a sweep tick lets events run ends the
    // sweep cleanly.
    void enterDuringASweepTick()
    {
        startWith({});
        control->setKeyedText("12");
        control->setEditMode2(true);
        // Queued so that the Enter runs inside the sweep tick below.
        QMetaObject::invokeMethod(control, &frmControl::enter, Qt::QueuedConnection);
        front->onLoadTick();
        QVERIFY(!parts(front).tmrLoad->isActive());
        QVERIFY(parts(front).tmrMove->isActive());
        QCOMPARE(parts(front).lblText4->text(), QStringLiteral("十二上"));
        const WipeTicks ticks = runWipe(*front);
        QCOMPARE(ticks.front, 24);
        // The sweep's vertical bar is hidden once the sweep has ended.
        QVERIFY(parts(front).shpLine2->isHidden());
    }
};

QTEST_MAIN(tst_Animation)
#include "tst_animation.moc"
