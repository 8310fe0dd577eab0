/*
 * Tests the main MDI frame through the Shell and Simulator fixtures. It covers the error panel,
 * the menu tree and its checked items, and the controller face and rear sign choices kept in
 * Settings. It also covers help-folder lookup, start-up loading of the route file with its log
 * lines, and the splash progress bar. Shell::build makes a frame without loading anything, while
 * Shell::start also runs start-up; calling start a second time on the same Shell stands for the
 * next start of the program, with the same settings. Route files are written with writeLv3 before
 * start-up, because start-up reads them then.
 */
#include "../shellfixture.h"
#include "../signpixels.h"
#include "../simulator.h"

#include "app/frmDebug.h"
#include "app/frmSplash.h"
#include "app/helpfolder.h"
#include "controller/frmControl.h"
#include "controller/keyzone.h"
#include "signs/frmFront.h"
#include "signs/frmRear.h"
#include "signs/frmSide.h"
#include "signs/signboard.h"
#include "widgets/clicklabel.h"
#include "widgets/mdiwindow.h"
#include "widgets/shape.h"

#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace {

const QStringList Header = {"Test Routes", "Tester", "(C) test", "2.5"};

// The lines every load starts with.
const QStringList StartLines = {
    "Lumivane Debug Watcher",
    "Copyright (C) 2026 Lumivane Project. Free software, share it freely.", "Starting..."};

} // namespace

class tst_Shell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ShowErr(number, description, remedy) fills the title and message labels and shows the panel.
    // Clicking the message does not hide it; only a click on the title does.
    void errorPanel()
    {
        Shell shell;
        frmMDI &frame = shell.build();
        frame.show();
        QVERIFY(frame.picError->isHidden());
        frame.ShowErr("53", "File not found", "Y");
        QVERIFY(!frame.picError->isHidden());
        QCOMPARE(frame.lblErrorTitle->text(),
                 QString::fromUtf8("錯誤 53(File not found) - 按一下這裡關閉"));
        QCOMPARE(frame.lblMsg->text(), QString::fromUtf8("建議解決辦法：Y"));

        QTest::mouseClick(frame.lblMsg, Qt::LeftButton);
        QVERIFY(!frame.picError->isHidden());
        QTest::mouseClick(frame.lblErrorTitle, Qt::LeftButton);
        QVERIFY(frame.picError->isHidden());

        // A second error overwrites both lines and shows the panel again.
        frame.ShowErr("62", "Input past end of file", "Z");
        QVERIFY(!frame.picError->isHidden());
        QCOMPARE(frame.lblErrorTitle->text(),
                 QString::fromUtf8("錯誤 62(Input past end of file) - 按一下這裡關閉"));
        QCOMPARE(frame.lblMsg->text(), QString::fromUtf8("建議解決辦法：Z"));

        // A remedy too long for the panel's two lines is shown whole.
        frame.ShowErr("53", "File not found", QString(400, u'長'));
        // The label must be at least as tall as heightForWidth asks for its width, so the wrapped
        // 400-character remedy is not cut, and the panel must reach below the label's bottom edge.
        QVERIFY(frame.lblMsg->height() >= frame.lblMsg->heightForWidth(frame.lblMsg->width()));
        QVERIFY(frame.picError->height() > frame.lblMsg->geometry().bottom());
        // The whole title line is readable, however long the description.
        QVERIFY(frame.lblErrorTitle->width() >= frame.lblErrorTitle->sizeHint().width());
    }

    // The menu texts are compared with their & mnemonics.
    void menuTree()
    {
        Shell shell;
        frmMDI &frame = shell.build();
        QStringList topLevel;
        for (QAction *a : frame.menuBar()->actions())
            topLevel << a->text();
        QCOMPARE(topLevel, (QStringList{"系統(&S)", "資料檔(&F)", "說明(&H)"}));

        // menuTexts finds a child QMenu by object name and lists its items, with separators as
        // "-"; a missing menu gives {"missing"}, so the comparison fails with readable output
        // instead of crashing.
        const auto menuTexts = [&](const char *name) {
            QStringList texts;
            const auto *menu = frame.findChild<QMenu *>(QLatin1String(name));
            if (!menu)
                return QStringList{QStringLiteral("missing")};
            for (QAction *a : menu->actions())
                texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
            return texts;
        };
        QCOMPARE(menuTexts("mnuSystem"),
                 (QStringList{"系統微調(&S)...", "控制器(&C)", "顯示效果(&V)", "後牌顯示(&B)",
                              "聲音(&O)", "-", "離開(&X)"}));
        QCOMPARE(menuTexts("mnuLook"),
                 (QStringList{"經典(&C)", "LED 效果(&L)", "磁翻點(&F)", "-", "實車點陣(&R)"}));
        QCOMPARE(menuTexts("mnuControlHead"),
                 (QStringList{"ERIC 控制器(&E)", "DERIC+ 控制器(&D)"}));
        QCOMPARE(menuTexts("mnuFile"),
                 (QStringList{"選擇顯示牌資料檔(&S)...", "匯出顯示牌圖片(&P)...",
                              "顯示牌資料檔編輯器(&E)"}));
        const QStringList help = menuTexts("mnuHelp");
        QCOMPARE(help.size(), 6);
        QCOMPARE(help[0], QStringLiteral("線上說明(&H)..."));
        QCOMPARE(help[1], QStringLiteral("-"));
        // Only the mnemonic of the third help item is pinned.
        QVERIFY(help[2].contains("(&W)"));
        QCOMPARE(help[3], QStringLiteral("-"));
        QCOMPARE(help[4], QStringLiteral("關於本程式(&P)..."));
        QCOMPARE(help[5], QStringLiteral("關於電子牌資料檔(&D)..."));
        const QStringList web = menuTexts("mnuWeb");
        QCOMPARE(web.size(), 2);
        // Only the ending of the first web entry is pinned.
        QVERIFY(web[0].endsWith("主頁"));
        QCOMPARE(web[1], QStringLiteral("《Lumivane》主頁"));

        QCOMPARE(frame.mnuOnlineHelp->shortcut(), QKeySequence(Qt::Key_F1));
        // On a fresh store Controller is "0", so the Eric item is checked.
        QVERIFY(frame.mnuEric->isChecked());
        QVERIFY(!frame.mnuDeric->isChecked());
    }

    // Triggering mnuDeric stores "1", checks it and unchecks mnuEric, swaps the controller
    // pictures, and moves picDisplay from (40,45) to (55,63); mnuEric moves it back.
    void faceChoiceIsStoredAndRestored()
    {
        Shell shell;
        shell.writeLv3("default.lv3", Header);
        {
            frmMDI &frame = shell.start();
            frmControl *control = frame.controller();
            QCOMPARE(control->face(), ControllerFace::Eric);
            QVERIFY(!control->picERIC->isHidden());
            QCOMPARE(control->picDisplay->pos(), QPoint(40, 45));

            frame.mnuDeric->trigger();
            QCOMPARE(shell.settings->value(SettingKey::Controller), QStringLiteral("1"));
            QVERIFY(frame.mnuDeric->isChecked());
            QVERIFY(!frame.mnuEric->isChecked());
            QVERIFY(control->picERIC->isHidden());
            QVERIFY(!control->picDERIC->isHidden());
            QCOMPARE(control->picDisplay->pos(), QPoint(55, 63));
            // Choosing DERIC+ again keeps it checked.
            frame.mnuDeric->trigger();
            QVERIFY(frame.mnuDeric->isChecked());
        }
        // The next start opens on DERIC+.
        frmMDI &again = shell.start();
        QVERIFY(again.mnuDeric->isChecked());
        QVERIFY(!again.mnuEric->isChecked());
        QCOMPARE(again.controller()->face(), ControllerFace::Deric);

        again.mnuEric->trigger();
        QCOMPARE(shell.settings->value(SettingKey::Controller), QStringLiteral("0"));
        QCOMPARE(again.controller()->face(), ControllerFace::Eric);
        QCOMPARE(again.controller()->picDisplay->pos(), QPoint(40, 45));
    }

    // The rear sign: off at first; the menu item shows it to the right of
    // the side sign and stores "1", and the next start opens with it; any
    // other stored value means hidden.
    void rearSignIsShownFromTheMenuAndRemembered()
    {
        Shell shell;
        shell.writeLv3("default.lv3", Header);
        {
            frmMDI &frame = shell.start();
            QWidget *rear = frameOf(frame.rear());
            QVERIFY(!frame.mnuRearSign->isChecked());
            QVERIFY(rear->isHidden());
            QVERIFY(!frame.board()->rearShown());
            QCOMPARE(frame.rear()->windowTitle(), QStringLiteral("後牌顯示"));
            QCOMPARE(frame.rear()->size(), frame.side()->size());

            frame.mnuRearSign->trigger();
            QCOMPARE(shell.settings->value(SettingKey::RearSign), QStringLiteral("1"));
            QVERIFY(frame.mnuRearSign->isChecked());
            QVERIFY(rear->isVisible());
            QVERIFY(frame.board()->rearShown());
            QWidget *side = frameOf(frame.side());
            // QRect::right() is left+width-1, so right()+1 is the first pixel past the side frame;
            // the rear sign sits flush against it at the same height.
            QCOMPARE(rear->pos(), QPoint(side->geometry().right() + 1, side->y()));

            frame.mnuRearSign->trigger();
            QCOMPARE(shell.settings->value(SettingKey::RearSign), QStringLiteral("0"));
            QVERIFY(rear->isHidden());
            QVERIFY(!frame.board()->rearShown());
            // A third trigger leaves the rear sign on, with "1" stored, so the next start opens
            // with it shown.
            frame.mnuRearSign->trigger();
        }
        frmMDI &again = shell.start();
        QVERIFY(again.mnuRearSign->isChecked());
        QVERIFY(frameOf(again.rear())->isVisible());
        QVERIFY(again.board()->rearShown());
        // The main frame opens large enough to show it.
        const QRect rear = frameOf(again.rear())->geometry();
        // The rear frame's whole geometry lies inside the MDI area.
        QVERIFY(QRect(QPoint(0, 0), again.mdiArea->size()).contains(rear));

        // A save made straight to the store, not through the menu, updates the menu check and the
        // window at once; "yes" is not "1", so the rear sign is hidden.
        QVERIFY(shell.settings->save(SettingKey::RearSign, QStringLiteral("yes")));
        QVERIFY(!again.mnuRearSign->isChecked());
        QVERIFY(frameOf(again.rear())->isHidden());
        // Opened with it, the frame still gives its room back.
        QCOMPARE(again.mdiArea->width(), frameOf(again.side())->geometry().right() + 1);
    }

    // Shown from the menu while a destination stands, in every look: the
    // frame grows to show the rear sign, which shows the number at once as
    // the side sign does; hidden again, the frame gives the room back.
    void rearSignShownWhileADestinationStands_data()
    {
        QTest::addColumn<QString>("look");
        for (const char *look : {"classic", "led", "flipdot"})
            QTest::newRow(look) << QString::fromLatin1(look);
    }
    // The Simulator starts the frame in the given look; finishSweep and finishWipe run the start
    // and change animations to the end, and key("12") types a destination.
    void rearSignShownWhileADestinationStands()
    {
        QFETCH(QString, look);
        Simulator simulator;
        simulator.start(look);
        frmMDI &frame = simulator.frame();
        frame.show();
        simulator.finishSweep();
        simulator.key("12");
        simulator.finishWipe();
        // A second on, every disc has settled (the page change is due at 5).
        frame.board()->advance(1000);
        // The frame size is kept so the test can check that hiding the rear sign restores it
        // exactly.
        const QSize before = frame.size();
        QWidget *rear = frameOf(frame.rear());
        QVERIFY(rear->isHidden());

        frame.mnuRearSign->trigger();
        QVERIFY(rear->isVisible());
        // On failure the message gives the area width and the rear sign's right edge.
        QVERIFY2(QRect(QPoint(0, 0), frame.mdiArea->size()).contains(rear->geometry()),
                 qPrintable(QStringLiteral("frame area %1 wide, rear sign's right edge at %2")
                                .arg(frame.mdiArea->width())
                                .arg(rear->geometry().right())));
        // What the rear window paints now is the side sign's picture.
        QImage shown(frame.rear()->size(), QImage::Format_RGB32);
        // Rendering the window and drawnWhole of the rear sign must both match the side sign's
        // picture, with no delay between showing and painting.
        frame.rear()->render(&shown);
        const QImage side = drawnWhole(simulator.side());
        QCOMPARE(shown, side);
        QCOMPARE(drawnWhole(*frame.rear()), side);

        frame.mnuRearSign->trigger();
        QVERIFY(rear->isHidden());
        QCOMPARE(frame.size(), before);
    }

    // Only the exact text "1" selects the Deric face: other digits, empty text and even " 1" with
    // a leading blank all give Eric.
    void otherControllerValuesMeanEric_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("0") << "0";
        QTest::newRow("2") << "2";
        QTest::newRow("empty") << "";
        QTest::newRow(" 1") << " 1";
    }
    void otherControllerValuesMeanEric()
    {
        QFETCH(QString, stored);
        Shell shell;
        shell.writeLv3("default.lv3", Header);
        QVERIFY(shell.settings->save(SettingKey::Controller, stored));
        frmMDI &frame = shell.start();
        QCOMPARE(frame.controller()->face(), ControllerFace::Eric);
        QVERIFY(frame.mnuEric->isChecked());
    }

    void helpFolder_data()
    {
        QTest::addColumn<QStringList>("folders");
        // An empty page means localHelpPage returns an empty string.
        QTest::addColumn<QString>("page"); // relative to the program directory
        QTest::newRow("none") << QStringList{} << QString();
        QTest::newRow("Help") << QStringList{"Help"} << "Help/index.htm";
        QTest::newRow("HELP") << QStringList{"HELP"} << "HELP/index.htm";
        // Among several folders, the one named help is the one chosen.
        QTest::newRow("help among others") << QStringList{"data", "help", "zz"} << "help/index.htm";
        QTest::newRow("ends in help") << QStringList{"OnlineHelp"} << "HELP/index.htm";
        // A name that only begins with help does not count.
        QTest::newRow("help in the middle") << QStringList{"helper"} << QString();
    }
    void helpFolder()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, page);
        QTemporaryDir dir;
        for (const QString &f : folders)
            QVERIFY(QDir(dir.path()).mkdir(f));
        // A file called HELP is not a folder.
        QFile file(dir.filePath("ALSOHELP"));
        // Opening for writing creates an empty regular file next to the folders.
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(localHelpPage(dir.path()),
                 page.isEmpty() ? QString() : QDir(dir.path()).filePath(page));
    }

    // Start-up on a valid file: it writes the log lines, fills the header fields, loads 12 routes
    // with every key zone disabled, records the program directory and arranges the windows.
    void startUpOnGoodData()
    {
        Shell shell;
        shell.writeLv3("default.lv3", Header + Shell::records(12));
        frmMDI &frame = shell.start();

        QCOMPARE(shell.logLines(),
                 (StartLines + QStringList{"Opening LV3 file...", "Reading Headers...",
                                           "Reading LV3 file...", "OK"}));
        // log() keeps CRLF line breaks and begins with one, while logLines gives the bare lines.
        QVERIFY(frame.debug()->log().startsWith("\r\nLumivane Debug Watcher\r\n"));
        QCOMPARE(frame.Title, Header[0]);
        QCOMPARE(frame.Author, Header[1]);
        QCOMPARE(frame.Copyright, Header[2]);
        QCOMPARE(frame.VersionNo, Header[3]);
        QVERIFY(frame.picError->isHidden());

        frmControl *control = frame.controller();
        QCOMPARE(control->routes().size(), 12);
        // Row 11 is the last of the 12 records, numbered "R12".
        QCOMPARE(control->routes().text(11, RouteColumn::No), QStringLiteral("R12"));
        for (KeyZone *key : control->imgBtn)
            QVERIFY(!key->isEnabled());
        // The entry row shows the hidden label's design text.
        QString row;
        // The row is pictured as one character per cell, with "_" for an empty cell.
        for (int i = 0; i < frmControl::RowLength; ++i)
            row += control->cell(i).isEmpty() ? QStringLiteral("_") : control->cell(i);
        // Padding keyedText with '_' to 15 characters means the row holds keyedText's characters
        // from the left and nothing after them.
        QCOMPARE(row, control->keyedText().leftJustified(15, u'_'));
        // Start-up stores the program directory in the Directory setting.
        QCOMPARE(shell.settings->value(SettingKey::Directory), shell.programDir.path());

        // Windows: controller shown below where the front sign stands,
        // watcher hidden, splash gone.
        QWidget *controlFrame = frameOf(control);
        QVERIFY(controlFrame->isVisible());
        QCOMPARE(controlFrame->x(), 0);
        // The controller frame sits at x 0, directly below the front sign's frame.
        QCOMPARE(controlFrame->y(), frameOf(frame.front())->height());
        QVERIFY(frameOf(frame.debug())->isHidden());
        // The frame's splash pointer is cleared, and any splash still among its children is
        // hidden.
        QVERIFY(!frame.splash());
        QVERIFY(frame.findChildren<frmSplash *>().isEmpty() ||
                frame.findChild<frmSplash *>()->isHidden());
    }

    // LastFile chooses the file to open, and no night.lv3 is written. Start-up logs error 53,
    // shows a remedy that names the file and the program directory in native form, and goes on
    // with no routes.
    void missingFileReportsError53()
    {
        Shell shell;
        QVERIFY(shell.settings->save(SettingKey::LastFile, "night.lv3"));
        frmMDI &frame = shell.start();
        QCOMPARE(shell.logLines(),
                 (StartLines + QStringList{"Error 53", "Messages returned from Runtime: File "
                                                       "not found"}));
        QVERIFY(!frame.picError->isHidden());
        QCOMPARE(frame.lblErrorTitle->text(),
                 QString::fromUtf8("錯誤 53(File not found) - 按一下這裡關閉"));
        QCOMPARE(frame.lblMsg->text(),
                 QString::fromUtf8("建議解決辦法：將 night.lv3 放在本程式的主目錄 ") +
                     QDir::toNativeSeparators(shell.programDir.path()) +
                     QString::fromUtf8("，然後重開程式再試一次。"));
        QVERIFY(frame.controller()->routes().isEmpty());
        QVERIFY(frameOf(frame.controller())->isVisible()); // start-up went on
    }

    // Three lines are fewer than the four header lines, so error 62 is logged right after "Opening
    // LV3 file..." and before "Reading Headers...". The fixture uses build and startUp instead of
    // start so that Title can be set before loading.
    void threeLineFileReportsError62()
    {
        Shell shell;
        shell.writeLv3("default.lv3", {"a", "b", "c"});
        frmMDI &frame = shell.build();
        frame.Title = "earlier";
        frame.startUp();
        QCOMPARE(
            shell.logLines(),
            (StartLines + QStringList{"Opening LV3 file...", "Error 62",
                                      "Messages returned from Runtime: Input past end of file"}));
        QCOMPARE(frame.lblErrorTitle->text(),
                 QString::fromUtf8("錯誤 62(Input past end of file) - 按一下這裡關閉"));
        QCOMPARE(frame.lblMsg->text(),
                 QString::fromUtf8("建議解決辦法：請連同錯誤號碼洽詢程式設計員"));
        QCOMPARE(frame.Title, QStringLiteral("earlier")); // header not read, not changed
    }

    // Reloading a file whose line after ten records holds a 40000-character field reports error 6
    // (Overflow). The ten records before that line are loaded, the record after it is not, and the
    // new header replaces the old one.
    void reloadThatFailsKeepsTheRecordsBefore()
    {
        Shell shell;
        shell.writeLv3("default.lv3", Header + Shell::records(20));
        frmMDI &frame = shell.start();
        QCOMPARE(frame.controller()->routes().size(), 20);

        QStringList broken = QStringList{"Second", "B", "C", "D"} + Shell::records(10);
        broken << QString(40000, u'x') + u'|' << "99|a|b|c|d|99|";
        shell.writeLv3("default.lv3", broken);
        frame.controller()->loadRoutes(QStringLiteral("default.lv3"));

        QCOMPARE(frame.controller()->routes().size(), 10);
        QCOMPARE(frame.controller()->routes().text(9, RouteColumn::Code), QStringLiteral("10"));
        QCOMPARE(frame.Title, QStringLiteral("Second"));
        QVERIFY(!frame.picError->isHidden());
        QVERIFY(frame.lblErrorTitle->text().startsWith(QString::fromUtf8("錯誤 6(Overflow)")));
        QVERIFY(shell.logLines().endsWith("Messages returned from Runtime: Overflow"));
    }

    void shortRecordsAreWarnedAbout()
    {
        Shell shell;
        shell.writeLv3("default.lv3",
                       Header + QStringList{"1|a|b|c|d|1|", "2|a|b|", "3|a|b|c|d|3|"});
        frmMDI &frame = shell.start();
        const QStringList lines = shell.logLines();
        const qsizetype reading = lines.indexOf("Reading LV3 file...");
        QVERIFY(reading > 0);
        QVERIFY(lines[reading + 1].startsWith("Warning: line 6 has 3 of 6 fields"));
        QCOMPARE(lines.last(), QStringLiteral("OK"));
        QCOMPARE(frame.controller()->routes().size(), 3);
        QCOMPARE(frame.controller()->routes().text(2, RouteColumn::No), QStringLiteral("3"));
    }

    // setProgress(done, total) sets the fill width to full*done/total: 500 of 1000 gives full/2,
    // more than total is capped at full, and a total of 0 gives 0.
    void splashShowsTheLoadProgress()
    {
        Shell shell;
        frmMDI &frame = shell.build();
        frmSplash splash(&frame);
        const int full = splash.shpBorder->width();
        splash.setProgress(0, 1000);
        QCOMPARE(splash.shpFill->width(), 0);
        splash.setProgress(500, 1000);
        QCOMPARE(splash.shpFill->width(), full / 2);
        splash.setProgress(5000, 1000);
        QCOMPARE(splash.shpFill->width(), full);
        splash.setProgress(5, 0);
        QCOMPARE(splash.shpFill->width(), 0);

        // A real load of Chinese text leaves the bar short of full.
        QStringList lines = Header;
        for (int i = 0; i < 3000; ++i)
            lines << QString::fromUtf8("%1|尖沙咀碼頭|竹園邨|Star|Chuk|%1|").arg(i);
        shell.writeLv3("default.lv3", lines);
        // The connection is made before loadRoutes so the progress signals sent during the load
        // reach the splash.
        QObject::connect(frame.controller(), &frmControl::loadProgress, &splash,
                         &frmSplash::setProgress);
        frame.controller()->loadRoutes(QStringLiteral("default.lv3"));
        QVERIFY(splash.shpFill->width() > 0);
        QVERIFY(splash.shpFill->width() < full);
    }

    // Passing a log path in the Options makes the debug watcher write its lines to that file
    // during start-up.
    void watcherWritesTheLogFile()
    {
        Shell shell;
        shell.writeLv3("default.lv3", Header + Shell::records(2));
        const QString logPath = shell.configDir.filePath("sign.log");
        shell.frame = std::make_unique<frmMDI>(*shell.settings, shell.programDir.path(),
                                               frmMDI::Options{logPath, {}});
        shell.frame->startUp();
        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        // Empty parts are skipped, so blank lines such as a leading line break do not count.
        QCOMPARE(text.split(u'\n', Qt::SkipEmptyParts),
                 (StartLines + QStringList{"Opening LV3 file...", "Reading Headers...",
                                           "Reading LV3 file...", "OK"}));
    }

    // Triggering mnuExit hides the frame.
    void exitClosesTheFrame()
    {
        Shell shell;
        frmMDI &frame = shell.build();
        frame.show();
        frame.mnuExit->trigger();
        QVERIFY(!frame.isVisible());
    }
};

// This main creates an application object, which the widget tests need.
QTEST_MAIN(tst_Shell)
#include "tst_shell.moc"
