#include "../shellfixture.h"
#include "../signparts.h"

#include "app/screensaver.h"
#include "signs/signboard.h"

#include <QScreen>

namespace {

// Lit dots: bright yellow pixels.
int litPixels(const QImage &image, const QRect &area)
{
    int lit = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            lit += c.red() > 200 && c.green() > 200 && c.blue() < 80 ? 1 : 0;
        }
    }
    return lit;
}

} // namespace

class tst_ScreenSaver : public QObject
{
    Q_OBJECT

    std::unique_ptr<Shell> shell;
    std::unique_ptr<ScreenSaver> saver;

    SignBoard *front() const { return saver->board(); }

    void runWipe()
    {
        for (int n = 0; n < 100 && parts(front()).tmrMove->isActive(); ++n)
            front()->onMoveTick();
    }

private Q_SLOTS:
    void init()
    {
        shell = std::make_unique<Shell>();
        shell->writeLv3("default.lv3",
                        {"Saver set", "A", "C", "1.0", "12|十二上|十二下|Twelve Up|Twelve Down|12|",
                         "8|八|||Eight||8|", "|空碼|||Empty||E|", "DOT|點|||Dot||D|"});
        QVERIFY(shell->settings->save(SettingKey::LastCode, "12Z"));
        QVERIFY(shell->settings->save(SettingKey::Speed, "500"));
        saver = std::make_unique<ScreenSaver>(*shell->settings, shell->programDir.path());
        QVERIFY(saver->start());
        Shell::freezeTimersOf(saver.get());
        saver->resize(1280, 720);
        saver->show();
    }

    void cyclesThroughTheDestinations()
    {
        // X of every code, Y where there is one; the empty code cannot be
        // keyed, and a hidden word is a command, not a destination.
        QCOMPARE(saver->codes(), (QStringList{"12", "12Z", "8"}));
        QCOMPARE(int(front()->Speed()), 500);
        QStringList shown;
        for (int n = 0; n < 4; ++n) {
            saver->showNext();
            shown << saver->current() + u'=' + parts(front()).lblText4->text();
            runWipe();
        }
        QCOMPARE(shown, (QStringList{"12=十二上", "12Z=十二下", "8=八", "12=十二上"}));
        // The user's own settings are not touched.
        QCOMPARE(shell->settings->value(SettingKey::LastCode), QStringLiteral("12Z"));
    }

    void signsFillTheScreenWidth()
    {
        saver->showNext();
        runWipe();
        const QImage image = saver->grab().toImage();
        const QSize frontSize = SignBoard::signSize(SignId::Front);
        const double scale = 1280.0 / frontSize.width();
        const int frontHeight = int(frontSize.height() * scale);
        // Text lit on the front sign, which spans the whole width, and the
        // route number on the side sign below it.
        int top = 0;
        while (top < image.height() && litPixels(image, QRect(0, top, 1280, 1)) == 0)
            ++top;
        QVERIFY(top < image.height());
        QVERIFY(litPixels(image, QRect(0, 0, 1280, 720)) > 2000);
        QVERIFY(litPixels(image, QRect(0, 0, 640, 720)) > 0);
        QVERIFY(litPixels(image, QRect(640, 0, 640, 720)) > 0);
        QVERIFY(litPixels(image, QRect(0, top + frontHeight, 1280, 720 - top - frontHeight)) > 500);
        // The dot grid scales with the signs: no two lit pixels of a row
        // stand in a run longer than one scaled dot.
        int longest = 0;
        for (int y = 0; y < image.height(); ++y) {
            int run = 0;
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                run = c.red() > 200 && c.green() > 200 && c.blue() < 80 ? run + 1 : 0;
                longest = qMax(longest, run);
            }
        }
        QVERIFY2(longest <= int(scale) + 1, qPrintable(QString::number(longest)));
        QVERIFY(longest >= 2);
    }

    // With the rear sign shown, it stands beside the side sign below the
    // front sign, showing the same number; hidden, the side sign stands
    // alone in the middle.
    void rearSignStandsBesideTheSide_data()
    {
        QTest::addColumn<bool>("rear");
        QTest::newRow("shown") << true;
        QTest::newRow("hidden") << false;
    }

    void rearSignStandsBesideTheSide()
    {
        QFETCH(bool, rear);
        QVERIFY(shell->settings->save(SettingKey::RearSign, rear ? "1" : "0"));
        saver = std::make_unique<ScreenSaver>(*shell->settings, shell->programDir.path());
        QVERIFY(saver->start());
        Shell::freezeTimersOf(saver.get());
        saver->resize(1280, 720);
        saver->show();
        saver->showNext();
        runWipe();
        const QRectF front = saver->placeOf(SignId::Front);
        const QRectF side = saver->placeOf(SignId::Side);
        QCOMPARE(front.width(), 1280.0);
        QVERIFY(side.top() >= front.bottom() - 1);
        const QImage image = saver->grab().toImage();
        QVERIFY(litPixels(image, side.toAlignedRect()) > 500);
        if (rear) {
            const QRectF back = saver->placeOf(SignId::Rear);
            QCOMPARE(back.size(), side.size());
            QCOMPARE(back.top(), side.top());
            QVERIFY(qAbs(back.left() - side.right()) < 1);
            QVERIFY(back.right() <= 1280.5);
            // Centred as a pair.
            QVERIFY(qAbs(side.left() - (1280 - back.right())) < 1);
            QCOMPARE(litPixels(image, back.toAlignedRect()),
                     litPixels(image, side.toAlignedRect()));
        } else {
            QVERIFY(qAbs(side.center().x() - 640) < 1);
            // Nothing beside the side sign.
            QCOMPARE(litPixels(image,
                               QRect(side.toAlignedRect().right() + 2, int(side.top()),
                                     1280 - side.toAlignedRect().right() - 2, int(side.height()))),
                     0);
        }
    }

    // The saver's signs take the stored dots as the simulator's do: real
    // dots in the LED and flip-dot looks when chosen, never in the classic
    // look; each sign at its stored count.
    void dotsFollowTheSettings_data()
    {
        QTest::addColumn<QString>("look");
        QTest::addColumn<QString>("dots");
        QTest::addColumn<bool>("real");
        QTest::newRow("led, real") << "led"
                                   << "real" << true;
        QTest::newRow("flipdot, real") << "flipdot"
                                       << "real" << true;
        QTest::newRow("led, fine") << "led"
                                   << "fine" << false;
        QTest::newRow("classic, real") << "classic"
                                       << "real" << false;
    }

    void dotsFollowTheSettings()
    {
        QFETCH(QString, look);
        QFETCH(QString, dots);
        QFETCH(bool, real);
        QVERIFY(shell->settings->save(SettingKey::Look, look));
        QVERIFY(shell->settings->save(SettingKey::Dots, dots));
        QVERIFY(shell->settings->save(SettingKey::FrontDots, QStringLiteral("128x24")));
        QVERIFY(shell->settings->save(SettingKey::RearDots, QStringLiteral("80x40")));
        saver = std::make_unique<ScreenSaver>(*shell->settings, shell->programDir.path());
        QVERIFY(saver->start());
        QCOMPARE(front()->dotMode(), real ? DotMode::Real : DotMode::Fine);
        QCOMPARE(front()->dotCount(SignId::Front), QSize(128, 24));
        QCOMPARE(front()->dotCount(SignId::Side), DefaultSideDots);
        QCOMPARE(front()->dotCount(SignId::Rear), QSize(80, 40));
    }

    // Each tick draws only what changed, yet the screen always shows what
    // drawing everything would: through a wipe, a page change and back to
    // the sweep, in both looks.
    void screenMatchesAWholeRedraw_data()
    {
        QTest::addColumn<QString>("look");
        QTest::newRow("classic") << "classic";
        QTest::newRow("led") << "led";
        QTest::newRow("flipdot") << "flipdot";
    }

    void screenMatchesAWholeRedraw()
    {
        QFETCH(QString, look);
        QVERIFY(shell->settings->save(SettingKey::Look, look));
        saver = std::make_unique<ScreenSaver>(*shell->settings, shell->programDir.path());
        QVERIFY(saver->start());
        Shell::freezeTimersOf(saver.get());
        // The board's time stands still too (the live timer would move it
        // with the wall clock): the flip-dot look's discs stand where the
        // ticks left them, and both pictures show the same moment.
        QObject::disconnect(saver->board(), &SignBoard::timeNeeded, nullptr, nullptr);
        saver->resize(1000, 600);
        saver->show();
        QVERIFY(QTest::qWaitForWindowExposed(saver.get()));
        const auto onScreen = [this] {
            QCoreApplication::processEvents(); // the repaint of what changed
            return saver->screen()
                ->grabWindow(saver->winId())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        const auto whole = [this] {
            return saver->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        for (int n = 0; n < 30; ++n)
            front()->onLoadTick();
        QCOMPARE(onScreen(), whole());
        saver->showNext(); // "12": pages
        for (int n = 0; n < 100 && front()->isMoving(); ++n) {
            front()->onMoveTick();
            if (n % 7 == 3)
                QVERIFY2(onScreen() == whole(), qPrintable(QString::number(n)));
        }
        QCOMPARE(onScreen(), whole());
        front()->onSlashTick();
        for (int n = 0; n < 10; ++n)
            front()->onMoveTick();
        QCOMPARE(onScreen(), whole());
    }

    void endsOnAKeyOrAMouseMove_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("ends");
        QTest::newRow("key") << "key" << true;
        QTest::newRow("click") << "click" << true;
        QTest::newRow("mouse moved") << "move 40" << true;
        QTest::newRow("mouse settling") << "move 3" << false;
    }

    void endsOnAKeyOrAMouseMove()
    {
        QFETCH(QString, input);
        QFETCH(bool, ends);
        QVERIFY(saver->isVisible());
        if (input == u"key") {
            QTest::keyClick(saver.get(), Qt::Key_Space);
        } else if (input == u"click") {
            QTest::mouseClick(saver.get(), Qt::LeftButton);
        } else {
            const int distance = input.section(' ', 1).toInt();
            QTest::mouseMove(saver.get(), QPoint(100, 100));
            QTest::mouseMove(saver.get(), QPoint(100 + distance, 100));
        }
        QCOMPARE(!saver->isVisible(), ends);
    }
};

QTEST_MAIN(tst_ScreenSaver)
#include "tst_screensaver.moc"
