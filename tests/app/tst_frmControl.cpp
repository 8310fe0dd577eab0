/*
 * Checks the controller's display panel after a fresh build: thirty green cells on picDisplay, an
 * entry row of cells 0 to 14 and a status row of cells 15 to 29, and the timers that page long
 * texts, flash the direction word and set the caption. The tests call the tick slots directly, so
 * each step can be checked in order. entryRow and statusRow read a row as one string, with the
 * given character for an empty cell; the status row reads from cell 29 down to 15.
 */
#include "../panel.h"
#include "../shellfixture.h"

#include "controller/frmControl.h"
#include "widgets/units.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTimer>

class tst_frmControl : public QObject
{
    Q_OBJECT

    Shell shell;
    frmControl *control = nullptr;

private Q_SLOTS:
    // init runs before every test function, so control is always taken from the frame built for
    // the current test.
    void init()
    {
        shell.build();
        control = shell.frame->controller();
    }

    // The rows pick the ends of both rows: the top row runs left to right from x 75, the bottom
    // row right to left, so cell 15 sits under cell 14 and cell 29 under cell 0. Cell 0 is 105
    // twips wide, the rest 100.
    void cellsStandAtTheirPlaces_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<QRect>("twips");
        QTest::newRow("0") << 0 << QRect(75, 75, 105, 195);
        QTest::newRow("1") << 1 << QRect(225, 75, 100, 195);
        QTest::newRow("14") << 14 << QRect(2175, 75, 100, 195);
        QTest::newRow("15") << 15 << QRect(2175, 300, 100, 195);
        QTest::newRow("28") << 28 << QRect(225, 300, 100, 195);
        QTest::newRow("29") << 29 << QRect(75, 300, 100, 195);
    }
    void cellsStandAtTheirPlaces()
    {
        QFETCH(int, cell);
        QFETCH(QRect, twips);
        const QLabel *label = control->lblD[size_t(cell)];
        QCOMPARE(label->parentWidget(), control->picDisplay);
        QCOMPARE(label->geometry(), twipRect(twips.x(), twips.y(), twips.width(), twips.height()));
        QCOMPARE(label->palette().color(QPalette::Window), QColor(128, 255, 128));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(label->objectName(), QStringLiteral("lblD_%1").arg(cell));
    }

    void designLook()
    {
        QCOMPARE(control->picDisplay->geometry(), twipRect(600, 675, 2415, 615));
        QCOMPARE(control->picDisplay->palette().color(QPalette::Window), QColor(192, 255, 192));
        QVERIFY(control->lbl->isHidden());
        QCOMPARE(control->keyedText().size(), 14);
        QCOMPARE(statusRow(*control, u'_').size(), 15);
        QCOMPARE(control->size(), QSize(px(4335), px(2715)));
        // None of the timers runs right after the build; the intervals below are in milliseconds.
        for (QTimer *t : {control->tmrRoll, control->tmrFlash, control->tmrClock, control->tmrUpAr})
            QVERIFY(!t->isActive());
        QCOMPARE(control->tmrRoll->interval(), 2000);
        QCOMPARE(control->tmrFlash->interval(), 1000);
        QCOMPARE(control->tmrClock->interval(), 500);
        QCOMPARE(control->tmrUpAr->interval(), 200);
    }

    void keyedTextReachesTheCells()
    {
        control->setKeyedText("ABCDEFGHIJKLMNO");
        QCOMPARE(entryRow(*control, u'_'), QStringLiteral("ABCDEFGHIJKLMNO"));
        // A shorter text leaves the cells beyond it as they were.
        control->setKeyedText("xy");
        QCOMPARE(entryRow(*control, u'_'), QStringLiteral("xyCDEFGHIJKLMNO"));
        QCOMPARE(control->keyedText(), QStringLiteral("xy"));
    }

    // 14 is the longest text that stays still and 15 the shortest that rolls; an empty text does
    // not roll.
    void rollStartsFromFifteenCharacters_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("rolls");
        QTest::newRow("14") << 14 << false;
        QTest::newRow("15") << 15 << true;
        QTest::newRow("31") << 31 << true;
        QTest::newRow("empty") << 0 << false;
    }
    void rollStartsFromFifteenCharacters()
    {
        QFETCH(int, length);
        QFETCH(bool, rolls);
        control->setKeyedText(QString(length, u'x'));
        QCOMPARE(control->tmrRoll->isActive(), rolls);
        control->setKeyedText("short");
        QVERIFY(!control->tmrRoll->isActive()); // every change stops it
    }

    // Exactly 15 characters make a single page, so every roll tick redraws the same text.
    void singlePageRollChangesNothing()
    {
        const QString text = "123456789012345";
        control->setKeyedText(text);
        for (int tick = 0; tick < 3; ++tick) {
            control->onRollTick();
            QCOMPARE(entryRow(*control, u'_'), text);
        }
    }

    void rollOfThirtyOneCharactersTickByTick()
    {
        const QString text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ12345";
        QCOMPARE(text.size(), 31);
        control->setKeyedText(text);
        QCOMPARE(entryRow(*control, u'_'), text.left(15));
        // A 31-character text splits into pages of 15, 15 and 1; the last page is padded with
        // empty cells, and the roll then wraps to the first.
        const QStringList expected = {
            text.left(15),                           // first tick: the first page stays
            text.mid(15, 15),                        // characters 16 to 30
            QStringLiteral("5") + QString(14, u'_'), // character 31 alone
            text.left(15),                           // back to the start
            text.mid(15, 15),
        };
        for (const QString &page : expected) {
            control->onRollTick();
            QCOMPARE(entryRow(*control, u'_'), page);
        }
    }

    void directionWordAlternatesOnlyAfterOutOrReturn()
    {
        // Before the D key, cell 29 holds the maker's label: nothing changes.
        const QString before = statusRow(*control, u'_');
        control->onFlashTick();
        QCOMPARE(statusRow(*control, u'_'), before);
        // Clearing every status cell removes the label; with no out in cells 29 to 27 the tick
        // still leaves the row alone.
        for (int i = 15; i < 30; ++i)
            control->setCell(i, QString());
        control->onFlashTick();
        QCOMPARE(statusRow(*control, u'_'), QString(15, u'_'));

        // Writing from cell 29 downward puts out at the left of the row as read; the zeros in
        // cells 15 to 19 end up at its right.
        control->setCell(29, "o");
        control->setCell(28, "u");
        control->setCell(27, "t");
        for (int i = 15; i <= 19; ++i)
            control->setCell(i, "0");
        QCOMPARE(statusRow(*control, u'_'), QStringLiteral("out_______00000"));
        // Each flash tick swaps out for return and back, leaving the zeros untouched.
        control->onFlashTick();
        QCOMPARE(statusRow(*control, u'_'), QStringLiteral("return____00000"));
        control->onFlashTick();
        QCOMPARE(statusRow(*control, u'_'), QStringLiteral("out_______00000"));
        control->onFlashTick();
        QCOMPARE(statusRow(*control, u'_'), QStringLiteral("return____00000"));
    }

    void clockSetsTheMainFrameCaption()
    {
        // One clock tick sets the caption: a fixed prefix followed by text with at least one
        // digit.
        control->onClockTick();
        QVERIFY2(shell.frame->windowTitle().startsWith("Lumivane - "),
                 qPrintable(shell.frame->windowTitle()));
        QVERIFY(shell.frame->windowTitle().contains(QRegularExpression("\\d")));
    }
};

QTEST_MAIN(tst_frmControl)
#include "tst_frmControl.moc"
