// What the window system shows of the signs, against the same signs drawn
// whole from scratch, after every change of state a user can cause while a
// destination stands, while it is wiped in and while the start-up sweep runs.
// Runs in a real X display: only there does a repaint that never reaches
// the screen show.

#include "../signpixels.h"
#include "../simulator.h"
#include "app/frmOption.h"
#include "controller/frmControl.h"
#include "signs/frmRear.h"
#include "widgets/lookmenu.h"

#include <QComboBox>
#include <QDir>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace {

using Change = std::function<void(Simulator &)>;

// The sign's pixels as the X server shows them.
QImage onScreen(QWidget &sign)
{
    // A widget shown asks for its repaint through an event of its own, and
    // events posted while events are processed wait for the next pass.
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::processEvents();
    QWidget *top = sign.window();
    const QPoint at = sign.mapTo(top, QPoint(0, 0));
    return top->screen()
        ->grabWindow(top->winId(), at.x(), at.y(), sign.width(), sign.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Empty when both show the same; else where they differ, with both
// pictures kept for a look.
QString difference(QWidget &sign, const QString &when)
{
    const QImage screen = onScreen(sign);
    const QImage whole = drawnWhole(sign);
    if (screen == whole)
        return {};
    if (screen.size() != whole.size())
        return QStringLiteral("%1 %2: sizes differ").arg(sign.objectName(), when);
    QRect area;
    int count = 0;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            if (screen.pixel(x, y) != whole.pixel(x, y)) {
                area |= QRect(x, y, 1, 1);
                ++count;
            }
        }
    }
    const QString name = QString(sign.objectName() + u'-' + when).replace(u' ', u'_');
    const QString dir = QDir::temp().filePath(QStringLiteral("lumivane-onscreen"));
    QDir().mkpath(dir);
    screen.save(QDir(dir).filePath(name + QStringLiteral("-screen.png")));
    whole.save(QDir(dir).filePath(name + QStringLiteral("-whole.png")));
    return QStringLiteral("%1 %2: %3 pixels differ within (%4,%5 %6x%7); pictures in %8")
        .arg(sign.objectName(), when)
        .arg(count)
        .arg(area.x())
        .arg(area.y())
        .arg(area.width())
        .arg(area.height())
        .arg(dir);
}

} // namespace

class tst_OnScreen : public QObject
{
    Q_OBJECT

    static void expectSame(Simulator &sim, const QString &when)
    {
        for (QWidget *sign :
             {static_cast<QWidget *>(&sim.front()), static_cast<QWidget *>(&sim.side()),
              static_cast<QWidget *>(sim.frame().rear())}) {
            if (!sign->isVisible())
                continue;
            const QString differs = difference(*sign, when);
            QVERIFY2(differs.isEmpty(), qPrintable(differs));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs a real X display (run under Xvfb)");
    }

    void changes_data()
    {
        QTest::addColumn<QString>("look");
        QTest::addColumn<QString>("during"); // still, wipe or sweep
        QTest::addColumn<QString>("change");

        const QStringList still = {
            "power off", "power off and on", "DERIC+ while off", "font", "speed", "face",
            "look",      "data file",        "bad destination",  "DOT",  "CLOCK", "page change"};
        const QStringList wipe = {"power off", "power off and on", "font",           "speed",
                                  "look",      "new destination",  "bad destination"};
        const QStringList sweep = {"font", "speed", "face", "look", "data file", "DOT"};
        for (const char *look : {"classic", "led"}) {
            for (const auto &[during, list] :
                 {std::pair{"still", still}, std::pair{"wipe", wipe}, std::pair{"sweep", sweep}}) {
                for (const QString &change : list) {
                    QTest::addRow("%s, %s, %s", look, during, qPrintable(change))
                        << QString::fromLatin1(look) << QString::fromLatin1(during) << change;
                }
            }
        }
        // The rear sign shown from the menu shows at once, in every look.
        for (const char *look : {"classic", "led", "flipdot"}) {
            for (const char *during : {"still", "wipe"})
                QTest::addRow("%s, %s, rear sign", look, during)
                    << QString::fromLatin1(look) << QString::fromLatin1(during) << "rear sign";
        }
        // Real dots on and off from the menu, a new dot count, and the
        // classic look taking over from real dots redraw every sign whole.
        for (const char *look : {"led", "flipdot"}) {
            for (const char *during : {"still", "wipe"}) {
                for (const char *change :
                     {"real dots", "real dots on and off", "front dots", "classic from real"})
                    QTest::addRow("%s, %s, %s", look, during, change)
                        << QString::fromLatin1(look) << QString::fromLatin1(during)
                        << QString::fromLatin1(change);
            }
        }
    }

    void changes()
    {
        QFETCH(QString, look);
        QFETCH(QString, during);
        QFETCH(QString, change);

        const QHash<QString, Change> changes = {
            {"power off", [](Simulator &s) { s.pressPower(); }},
            {"power off and on",
             [](Simulator &s) {
                 s.pressPower();
                 s.pressPower();
             }},
            {"DERIC+ while off",
             [](Simulator &s) {
                 s.pressPower();
                 s.frame().mnuDeric->trigger();
             }},
            {"font",
             [](Simulator &s) {
                 s.options([](frmOption &dialog) {
                     const int other = dialog.cobFont->findText(QStringLiteral("DejaVu Serif"));
                     QVERIFY(other >= 0);
                     dialog.cobFont->setCurrentIndex(other);
                 });
             }},
            {"speed",
             [](Simulator &s) {
                 s.options([](frmOption &dialog) { dialog.hsrSpeed->setValue(75); });
             }},
            {"face", [](Simulator &s) { s.frame().mnuDeric->trigger(); }},
            {"look",
             [](Simulator &s) {
                 const SignLook other =
                     s.frame().front()->look() == SignLook::Led ? SignLook::Classic : SignLook::Led;
                 s.frame().mnuLook->item(other)->trigger();
             }},
            {"data file", [](Simulator &s) { s.frame().switchDataFile("night.lv3"); }},
            {"new destination", [](Simulator &s) { s.key("12"); }},
            {"bad destination", [](Simulator &s) { s.key("999"); }},
            {"DOT", [](Simulator &s) { s.key("DOT"); }},
            {"CLOCK", [](Simulator &s) { s.key("CLOCK"); }},
            {"page change", [](Simulator &s) { s.board().onSlashTick(); }},
            {"rear sign", [](Simulator &s) { s.frame().mnuRearSign->trigger(); }},
            {"real dots", [](Simulator &s) { s.frame().mnuLook->realDotsItem()->trigger(); }},
            {"real dots on and off",
             [](Simulator &s) {
                 s.frame().mnuLook->realDotsItem()->trigger();
                 for (int pass = 0; pass < 4; ++pass)
                     QCoreApplication::processEvents();
                 s.frame().mnuLook->realDotsItem()->trigger();
             }},
            {"front dots",
             [](Simulator &s) {
                 s.frame().mnuLook->realDotsItem()->trigger();
                 for (int pass = 0; pass < 4; ++pass)
                     QCoreApplication::processEvents();
                 QVERIFY(s.shell.settings->save(SettingKey::FrontDots, QStringLiteral("96x16")));
             }},
            {"classic from real",
             [](Simulator &s) {
                 s.frame().mnuLook->realDotsItem()->trigger();
                 for (int pass = 0; pass < 4; ++pass)
                     QCoreApplication::processEvents();
                 s.frame().mnuLook->item(SignLook::Classic)->trigger();
             }},
        };
        QVERIFY(changes.contains(change));

        Simulator sim;
        sim.start(look);
        QVERIFY(QTest::qWaitForWindowExposed(&sim.frame()));

        if (during == u"sweep") {
            sim.ticks(40);
        } else {
            sim.finishSweep();
            sim.key("12"); // three pages of the upper line
            if (during == u"wipe")
                sim.ticks(200);
            else
                sim.finishWipe();
        }
        // The first difference fails the row: the ones after it follow from it.
        const auto same = [&sim](const QString &when) {
            expectSame(sim, when);
            return !QTest::currentTestFailed();
        };
        if (!same("before"))
            return;
        changes[change](sim);
        if (!same("after the change"))
            return;
        for (int step = 1; step <= 4; ++step) {
            sim.ticks(60);
            if (!same(QStringLiteral("%1 ticks later").arg(step * 60)))
                return;
        }
        sim.finishSweep();
        sim.finishWipe();
        same("at rest");
    }
};

QTEST_MAIN(tst_OnScreen)
#include "tst_onscreen.moc"
