// A whole simulator on the shipped data, driven by a long random sequence of
// key presses (mouse and keyboard), held keys, face changes and timer ticks.
// It must never crash or hang, every display cell holds at most one
// character, and every running timer has a reason in the current state.

#include "../shellfixture.h"
#include "../signparts.h"

#include "controller/frmControl.h"
#include "controller/keyzone.h"
#include "signs/frmFront.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

constexpr int Actions = 100000;
constexpr int SettleEvery = 2000;

const int KeyboardKeys[] = {
    Qt::Key_0,    Qt::Key_1,      Qt::Key_2,     Qt::Key_3,        Qt::Key_4,  Qt::Key_5,
    Qt::Key_6,    Qt::Key_7,      Qt::Key_8,     Qt::Key_9,        Qt::Key_Up, Qt::Key_Down,
    Qt::Key_Left, Qt::Key_D,      Qt::Key_X,     Qt::Key_Y,        Qt::Key_N,  Qt::Key_P,
    Qt::Key_Z,    Qt::Key_Return, Qt::Key_Enter, Qt::Key_Backspace};

} // namespace

class tst_RandomKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<Shell> shell;
    frmControl *control = nullptr;
    SignBoard *front = nullptr;
    QRandomGenerator rng{20261212};

    int pick(int n) { return int(rng.bounded(n)); }

    // The state explains every running timer; the cells hold single
    // characters.
    void checkInvariants(int action)
    {
        const QString where = QStringLiteral("after action %1").arg(action);
        for (int i = 0; i < frmControl::CellCount; ++i)
            QVERIFY2(control->cell(i).size() <= 1, qPrintable(where));
        const QString keyed = control->keyedText();
        QVERIFY2(control->tmrRoll->isActive() ==
                     (keyed.size() >= 15 && keyed != QStringLiteral("BAD DESTINATION")),
                 qPrintable(where));
        // D arms the flash with the digits; a confirmed entry disarms both.
        QVERIFY2(control->tmrFlash->isActive() == control->imgBtn[0]->isEnabled(),
                 qPrintable(where));
        QVERIFY2(control->tmrUpAr->isActive() == control->imgUpAr->isDown(), qPrintable(where));
        // The sweep runs only before the first destination or after a bad one.
        QVERIFY2(!parts(front).tmrLoad->isActive() || !front->startupDone() || control->Found == 0,
                 qPrintable(where));
        QVERIFY2(front->movePhase() == 0 || front->movePhase() == 1, qPrintable(where));
        static const QList<qint16> States = {0, 1, 11, 12, 2, 3, 13, 14, 4};
        QVERIFY2(States.contains(front->loadState()), qPrintable(where));
    }

    // Running animations come to their end: a wipe within its tick count, a
    // sweep back to its start state within one cycle.
    void checkSettles(int action)
    {
        const QString where = QStringLiteral("settling at action %1").arg(action);
        const int s = qMax<int>(1, front->Speed());
        const int wipeBound = (7140 + s - 1) / s + (4600 + s - 1) / s + 2;
        for (int n = 0; parts(front).tmrMove->isActive(); ++n) {
            QVERIFY2(n <= wipeBound, qPrintable(where));
            front->onMoveTick();
        }
        if (parts(front).tmrLoad->isActive()) {
            bool passedReset = false;
            for (int n = 0; n < 400 && parts(front).tmrLoad->isActive() && !passedReset; ++n) {
                passedReset = front->loadState() == 4;
                front->onLoadTick();
            }
            QVERIFY2(passedReset || !parts(front).tmrLoad->isActive(), qPrintable(where));
        }
        checkInvariants(action);
    }

    void tickSomeTimer()
    {
        QList<std::function<void()>> ticks;
        if (control->tmrRoll->isActive())
            ticks << [this] { control->onRollTick(); };
        if (control->tmrFlash->isActive())
            ticks << [this] { control->onFlashTick(); };
        if (control->tmrUpAr->isActive())
            ticks << [this] { control->onUpArTick(); };
        if (parts(front).tmrLoad->isActive())
            ticks << [this] {
                for (int n = pick(40); n >= 0; --n)
                    front->onLoadTick();
            };
        if (parts(front).tmrMove->isActive())
            ticks << [this] {
                for (int n = pick(30); n >= 0; --n)
                    front->onMoveTick();
            };
        if (parts(front).tmrSlash->isActive())
            ticks << [this] { front->onSlashTick(); };
        if (!ticks.isEmpty())
            ticks[pick(int(ticks.size()))]();
    }

    void clickSomeZone()
    {
        QList<KeyZone *> shown;
        for (KeyZone *zone : control->findChildren<KeyZone *>()) {
            if (zone->isVisible())
                shown << zone;
        }
        KeyZone *zone = shown[pick(int(shown.size()))];
        QTest::mouseClick(zone, Qt::LeftButton);
    }

    void typeSomeKey()
    {
        const int key = KeyboardKeys[pick(int(std::size(KeyboardKeys)))];
        QTest::keyClick(shell->frame.get(), Qt::Key(key));
    }

    // The step key held down for a few repeats, by mouse or by keyboard.
    void holdStepKey()
    {
        if (!control->imgUpAr->isVisible())
            return;
        const bool mouse = pick(2) == 0;
        if (mouse)
            QTest::mousePress(control->imgUpAr, Qt::LeftButton);
        else
            QTest::keyPress(shell->frame.get(), Qt::Key_Up);
        for (int n = pick(8); n > 0 && control->tmrUpAr->isActive(); --n)
            control->onUpArTick();
        if (mouse)
            QTest::mouseRelease(control->imgUpAr, Qt::LeftButton);
        else
            QTest::keyRelease(shell->frame.get(), Qt::Key_Up);
    }

    void run(ControllerFace face)
    {
        shell = std::make_unique<Shell>();
        QVERIFY(QFile::copy(LUMIVANE_BUILD_DIR "/default.lv3",
                            shell->programDir.filePath("default.lv3")));
        shell->startFrozen();
        // A hidden word typed by chance may open a modal box: close it.
        QTimer modalCloser;
        modalCloser.setInterval(50);
        connect(&modalCloser, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        modalCloser.start();
        control = shell->frame->controller();
        front = shell->frame->board();
        shell->frame->chooseFace(face);
        QVERIFY(control->routes().size() > 100);

        for (int action = 1; action <= Actions / 2; ++action) {
            const int roll = pick(100);
            if (roll < 35)
                typeSomeKey();
            else if (roll < 65)
                clickSomeZone();
            else if (roll < 68)
                holdStepKey();
            else if (roll < 69)
                shell->frame->chooseFace(pick(2) ? ControllerFace::Eric : ControllerFace::Deric);
            else
                tickSomeTimer();
            checkInvariants(action);
            if (QTest::currentTestFailed())
                return;
            if (action % SettleEvery == 0)
                checkSettles(action);
            if (QTest::currentTestFailed())
                return;
        }
        // It found destinations, bad ones, and pages along the way.
        const QStringList log = shell->logLines();
        QVERIFY(log.contains("Output Not Found: Bad Destination"));
        QVERIFY(log.contains("Sucess!"));
        QVERIFY(log.filter(QRegularExpression("^[CE]Mulitpage=")).size() > 0);
        QVERIFY(log.filter(QRegularExpression("^\\^[ADSFMK] \\(")).size() > 0);
    }

private Q_SLOTS:
    void startingOnEric() { run(ControllerFace::Eric); }
    void startingOnDeric() { run(ControllerFace::Deric); }
};

QTEST_MAIN(tst_RandomKeys)
#include "tst_randomkeys.moc"
