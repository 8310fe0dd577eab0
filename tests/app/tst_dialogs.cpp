/*
 * Tests the simulator's dialogs and special codes: the LabelButton look, the file picker, the
 * options dialog, the about box and the codes keyed into the controller. Each test gets a fresh
 * Shell from init() with one data set, default.lv3, and calls start() when it needs the running
 * frame with its controller, front board and side sign. Dialogs are built on the shell's settings
 * and frame, driven by mouse clicks or direct calls such as choose() and confirm(), and judged by
 * what they leave in the settings, the signs and the controller. Modal boxes are inspected from a
 * zero-delay timer queued before the call that opens them.
 */
#include "../panel.h"
#include "../shellfixture.h"
#include "../signparts.h"

#include "app/frmAbout.h"
#include "app/frmFile.h"
#include "app/frmOption.h"
#include "controller/frmControl.h"
#include "signs/frmFront.h"
#include "signs/frmSide.h"
#include "widgets/labelbutton.h"
#include "widgets/mdiwindow.h"
#include "widgets/shape.h"
#include "widgets/units.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>

#include <unistd.h>

namespace {

// Builds the lines of a data file: the title, three fixed header lines, then one line per record.
QStringList lv3(const QString &title, const QStringList &records)
{
    return QStringList{title, "Author", "Copyright", "1.0"} + records;
}

// Collects the item texts in row order, so they can be compared against the picker's parallel file
// list.
QStringList listed(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

// The fields start as null and are filled only by start(), so tests that never call it must not
// touch them.
class tst_Dialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<Shell> shell;
    frmControl *control = nullptr;
    SignBoard *front = nullptr;
    frmSide *side = nullptr;

    // Starts the frame with frozen timers; tests then drive ticks such as onLoadTick by hand and
    // see no time-dependent changes.
    void start()
    {
        shell->startFrozen();
        control = shell->frame->controller();
        front = shell->frame->board();
        side = shell->frame->side();
        QVERIFY(control && front && side);
    }

private Q_SLOTS:
    // QtTest calls this before every test function, so each test starts with its own shell and an
    // untouched default.lv3.
    void init()
    {
        shell = std::make_unique<Shell>();
        // The one record gives code 12, whose second field 十二 is what the front sign's lblText4
        // later shows.
        shell->writeLv3("default.lv3", lv3("Main set", {"12|十二|x|Twelve|y|12|"}));
    }

    void labelButtonPressLookAndClick()
    {
        QWidget parent;
        LabelButton button("確定", "lblOK", "shpOK", {150, 2850, 1215, 240}, &parent);
        // Geometry is given in twips; the button itself takes the rectangle as passed.
        QCOMPARE(button.geometry(), twipRect(150, 2850, 1215, 240));
        QCOMPARE(button.shape()->objectName(), QStringLiteral("shpOK"));
        // The shape reaches 75 twips higher than the label and is as much taller: 2850 - 75 = 2775
        // and 240 + 75 = 315.
        QCOMPARE(button.shape()->geometry(), twipRect(150, 2775, 1215, 315));
        QCOMPARE(button.shape()->fill(), QColor(Qt::white));
        QCOMPARE(button.shape()->border(), QColor(128, 128, 128));
        QCOMPARE(button.palette().color(QPalette::WindowText), QColor(Qt::black));
        QSignalSpy clicks(&button, &LabelButton::clicked);

        // A press of any mouse button swaps the look to a grey fill with white text.
        QTest::mousePress(&button, Qt::RightButton); // any button presses it
        QCOMPARE(button.shape()->fill(), QColor(128, 128, 128));
        QCOMPARE(button.palette().color(QPalette::WindowText), QColor(Qt::white));
        QTest::mouseRelease(&button, Qt::RightButton);
        QCOMPARE(button.shape()->fill(), QColor(Qt::white));
        QCOMPARE(button.palette().color(QPalette::WindowText), QColor(Qt::black));
        // The right-button press and release gave no click signal; only the left click below
        // counts.
        QCOMPARE(clicks.size(), 0); // only a left click acts
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks.size(), 1);

        // Let go outside: the look comes back, nothing is done.
        QTest::mousePress(&button, Qt::LeftButton);
        // Releasing at (-10, -10), outside the button, restores the white fill but emits no click.
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(-10, -10));
        QCOMPARE(button.shape()->fill(), QColor(Qt::white));
        QCOMPARE(clicks.size(), 1);
    }

    // Only regular files whose names end in .lv3, in any letter case, are listed: notes.txt and
    // the folder named folder.lv3 are left out.
    void pickerListsFilesByTitleInNameOrder()
    {
        shell->writeLv3("b.lv3", lv3("Same title", {}));
        shell->writeLv3("a.LV3", lv3("Same title", {}));
        shell->writeLv3("c.lv3", lv3("", {})); // an empty first line
        // A zero-length file is still listed, with an empty title.
        QFile empty(shell->programDir.filePath("d.lv3"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        shell->writeLv3("notes.txt", lv3("Not a data set", {}));
        QVERIFY(QDir(shell->programDir.path()).mkdir("folder.lv3"));
        start();

        frmFile picker(*shell->settings, shell->programDir.path(), shell->frame.get());
        QCOMPARE(picker.windowTitle(), QStringLiteral("選擇資料檔"));
        QCOMPARE(picker.lblMsg->text(), QStringLiteral("於程式目錄下儲存的 LV3 資料檔..."));
        // Sorted by file name: d.lv3 comes before default.lv3 because '.' sorts before 'e'.
        QCOMPARE(picker.fleFile, (QStringList{"a.LV3", "b.lv3", "c.lv3", "d.lv3", "default.lv3"}));
        // Rows follow fleFile one for one, so titles can repeat or be empty without mixing up the
        // files.
        QCOMPARE(listed(picker.lstData),
                 (QStringList{"Same title", "Same title", "", "", "Main set"}));
        QCOMPARE(picker.lblOK->text(), QStringLiteral("確定"));
        QCOMPARE(picker.lblCancel->text(), QStringLiteral("取消"));

        // Equal titles still choose their own file, by position.
        picker.lstData->setCurrentRow(1);
        // Row 1 is b.lv3 even though row 0 has the same title; choose() stores the file of the
        // selected row.
        picker.choose();
        QCOMPARE(shell->settings->value(SettingKey::LastFile), QStringLiteral("b.lv3"));
    }

    void unreadableFileIsListedEmpty()
    {
        // Root can still read a file with no read permission, so the empty title this test expects
        // would not appear.
        if (geteuid() == 0)
            QSKIP("root reads every file");
        shell->writeLv3("locked.lv3", lv3("Locked", {}));
        // Leaving only the owner's write bit makes the file unreadable; it is still listed, with
        // an empty title.
        QFile::setPermissions(shell->programDir.filePath("locked.lv3"), QFileDevice::WriteOwner);
        start();
        frmFile picker(*shell->settings, shell->programDir.path(), shell->frame.get());
        QCOMPARE(listed(picker.lstData), (QStringList{"Main set", ""}));
        QCOMPARE(picker.fleFile, (QStringList{"default.lv3", "locked.lv3"}));
    }

    // With no row selected, OK neither closes the picker nor clears the stored last code.
    void okWithNothingSelectedDoesNothing()
    {
        start();
        QVERIFY(shell->settings->save(SettingKey::LastCode, "12"));
        frmFile picker(*shell->settings, shell->programDir.path(), shell->frame.get());
        picker.show();
        // No row was selected after show(), so this click has nothing to choose.
        QTest::mouseClick(picker.lblOK, Qt::LeftButton);
        QVERIFY(picker.isVisible());
        QCOMPARE(shell->settings->value(SettingKey::LastCode), QStringLiteral("12"));
        QTest::mouseClick(picker.lblCancel, Qt::LeftButton);
        QVERIFY(!picker.isVisible());
        QCOMPARE(shell->settings->value(SettingKey::LastFile), QStringLiteral("default.lv3"));
    }

    // Choosing a file switches the whole simulator over to it.
    void switchOver_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("OK") << false;
        QTest::newRow("double click") << true;
    }

    // Switching files stores the new name, forgets the last code and destination, reloads routes
    // and title, clears every cell, stops the roll and restarts the front sign's load sweep.
    void switchOver()
    {
        QFETCH(bool, doubleClick);
        shell->writeLv3("night.lv3", lv3("Night set", {"N8|小西灣|x|Siu Sai Wan|y|N8|"}));
        start();
        // A stored destination, so the test can show that switching clears it.
        QVERIFY(shell->settings->save(SettingKey::LastDest, "x"));
        // The simulator in the middle of things: a destination with a roll.
        while (parts(front).tmrLoad->isActive())
            front->onLoadTick();
        control->dKey();
        enterCode(*control, "12");
        // A text this long starts the roll timer, which the switch must stop.
        control->setKeyedText("a text long enough to roll");
        QVERIFY(control->tmrRoll->isActive());

        frmFile picker(*shell->settings, shell->programDir.path(), shell->frame.get());
        picker.show();
        const QList<QListWidgetItem *> night =
            picker.lstData->findItems("Night set", Qt::MatchExactly);
        QCOMPARE(night.size(), 1);
        if (doubleClick) {
            // The window must be exposed before visualItemRect gives a usable place for the
            // clicks.
            QVERIFY(QTest::qWaitForWindowExposed(&picker));
            const QRect place = picker.lstData->visualItemRect(night.first());
            QVERIFY(place.isValid());
            // A double click as the desktop sends it: a click, then the second
            // press arrives as a double click.
            QTest::mouseClick(picker.lstData->viewport(), Qt::LeftButton, {}, place.center());
            // The double click chooses the item on its own, without OK.
            QTest::mouseDClick(picker.lstData->viewport(), Qt::LeftButton, {}, place.center());
        } else {
            picker.lstData->setCurrentItem(night.first());
            QTest::mouseClick(picker.lblOK, Qt::LeftButton);
        }

        QVERIFY(!picker.isVisible());
        QCOMPARE(shell->settings->value(SettingKey::LastFile), QStringLiteral("night.lv3"));
        // Both the code and the destination come back empty after the switch.
        QCOMPARE(shell->settings->value(SettingKey::LastCode), QString());
        QCOMPARE(shell->settings->value(SettingKey::LastDest), QString());
        QCOMPARE(control->routes().size(), 1);
        QCOMPARE(control->routes().text(0, RouteColumn::Code), QStringLiteral("N8"));
        QCOMPARE(shell->frame->Title, QStringLiteral("Night set"));
        for (int i = 0; i < frmControl::CellCount; ++i)
            QCOMPARE(control->cell(i), QString());
        QVERIFY(!control->tmrRoll->isActive());
        // No override cursor may be left behind once the switch is done.
        QVERIFY(QApplication::overrideCursor() == nullptr);

        // The front sign starts afresh at the top left.
        QCOMPARE(frameOf(shell->frame->front())->pos(), QPoint(0, 0));
        // The new sweep starts with load state 0, empty text labels and the full-width second
        // layer.
        QVERIFY(frameOf(shell->frame->front())->isVisible());
        QVERIFY(parts(front).tmrLoad->isActive());
        QVERIFY(!parts(front).tmrMove->isActive());
        QVERIFY(!front->startupDone());
        QCOMPARE(front->loadState(), qint16(0));
        QCOMPARE(parts(front).lblText4->text(), QString());
        QCOMPARE(parts(front).lblText6->text(), QString());
        QVERIFY(!parts(front).lblText4->isHidden());
        // The line shape is back at its starting twip rectangle of 7000, 1425, 15 by 60.
        QCOMPARE(parts(front).shpLine->twips(), QRect(7000, 1425, 15, 60));
        QCOMPARE(parts(front).picLayer2->twips().width(), SignBoard::FullWidth);
        QVERIFY(parts(front).picLayer1->isHidden());
        QVERIFY(front->lst(0).items.isEmpty());

        // Its sweep ends without a replay: the last code was forgotten.
        while (parts(front).tmrLoad->isActive())
            front->onLoadTick();
        // The log holds exactly one "Reading Input Data..." line once the new sweep is finished.
        QCOMPARE(shell->logLines().count("Reading Input Data..."), 1);
        // N8 exists only in the night set, so its text 小西灣 shows the new routes are in use.
        enterCode(*control, "N8");
        QCOMPARE(parts(front).lblText4->text(), QStringLiteral("小西灣"));
    }

    // The speed slider runs 10..1000 in steps of 10 and pages of 50, and its value picks the
    // preset: 300 is index 0, 75 is index 1, any other speed index 2.
    void optionsSpeedAndPresetRules()
    {
        start();
        frmOption options(*shell->settings, shell->frame.get());
        options.load();
        QCOMPARE(options.hsrSpeed->value(), 300);
        QCOMPARE(options.txtSpeed->text(), QStringLiteral("300"));
        QCOMPARE(options.cobDefault->currentText(), QStringLiteral("Windows 95/98"));
        QCOMPARE(options.hsrSpeed->minimum(), 10);
        QCOMPARE(options.hsrSpeed->maximum(), 1000);
        QCOMPARE(options.hsrSpeed->singleStep(), 10);
        QCOMPARE(options.hsrSpeed->pageStep(), 50);

        const struct
        {
            int speed;
            int preset;
        } rules[] = {{75, 1}, {80, 2}, {300, 0}, {10, 2}, {1000, 2}};
        // For each speed the text box shows the same number and the combo box follows the preset
        // rule, for example 80 gives index 2.
        for (const auto &rule : rules) {
            options.hsrSpeed->setValue(rule.speed);
            QCOMPARE(options.txtSpeed->text(), QString::number(rule.speed));
            QCOMPARE(options.cobDefault->currentIndex(), rule.preset);
        }

        // Steps of 10 and 50 that never leave 10..1000.
        options.hsrSpeed->setValue(990);
        // 990 + 10 = 1000; a page step from 1000 stays there at the maximum.
        options.hsrSpeed->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(options.hsrSpeed->value(), 1000);
        options.hsrSpeed->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(options.hsrSpeed->value(), 1000);
        // 30 - 50 would be -20, so the slider stops at the minimum of 10, and one step up then
        // gives 20.
        options.hsrSpeed->setValue(30);
        options.hsrSpeed->triggerAction(QAbstractSlider::SliderPageStepSub);
        QCOMPARE(options.hsrSpeed->value(), 10);
        options.hsrSpeed->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(options.hsrSpeed->value(), 20);

        // Picking a preset sets its speed; "使用者自訂" changes nothing.
        options.cobDefault->activated(1);
        // Emitting activated(1) by hand, as a user pick does, sets the preset's speed of 75.
        QCOMPARE(options.hsrSpeed->value(), 75);
        // Index 2 is the user-defined entry; choosing it leaves the speed at 75.
        options.cobDefault->setCurrentIndex(2);
        options.cobDefault->activated(2);
        QCOMPARE(options.hsrSpeed->value(), 75);
        // Preset 0 restores 300, and the speed rule keeps index 0 selected.
        options.cobDefault->activated(0);
        QCOMPARE(options.hsrSpeed->value(), 300);
        QCOMPARE(options.cobDefault->currentIndex(), 0);
    }

    void optionsOkStoresAndApplies()
    {
        start();
        {
            // OK without a change still stores both keys.
            frmOption options(*shell->settings, shell->frame.get());
            options.load();
            QCOMPARE(options.cobFont->currentText(), QStringLiteral("Arial"));
            // confirm() stores Speed and Font even when nothing was changed.
            QVERIFY(options.confirm());
            QCOMPARE(shell->settings->value(SettingKey::Speed), QStringLiteral("300"));
            QCOMPARE(shell->settings->value(SettingKey::Font), QStringLiteral("Arial"));
        }
        frmOption options(*shell->settings, shell->frame.get());
        options.load();
        options.hsrSpeed->setValue(450);
        // The test needs DejaVu Sans among the offered faces.
        const int dejavu = options.cobFont->findText("DejaVu Sans");
        QVERIFY(dejavu >= 0);
        options.cobFont->setCurrentIndex(dejavu);
        // Taken before OK, to show the new face changes only the side sign and leaves the front
        // sign's font alone.
        const QFont frontFontBefore = parts(front).lblText4->font();
        QTest::mouseClick(options.lblOK, Qt::LeftButton);
        QVERIFY(!options.isVisible());
        QCOMPARE(shell->settings->value(SettingKey::Speed), QStringLiteral("450"));
        QCOMPARE(shell->settings->value(SettingKey::Font), QStringLiteral("DejaVu Sans"));
        QCOMPARE(int(front->Speed()), 450);
        QCOMPARE(parts(side).lblNo->font().family(), QStringLiteral("DejaVu Sans"));
        // The front sign's text keeps its font; only the side sign's number takes the chosen face.
        QCOMPARE(parts(front).lblText4->font(), frontFontBefore);
    }

    void optionsCancelDiscards()
    {
        start();
        frmOption options(*shell->settings, shell->frame.get());
        options.load();
        // The slider moves, but Cancel must keep 300 both on the board and in storage.
        options.hsrSpeed->setValue(700);
        QTest::mouseClick(options.lblCancel, Qt::LeftButton);
        QVERIFY(!options.isVisible());
        QCOMPARE(int(front->Speed()), 300);
        QCOMPARE(shell->settings->value(SettingKey::Speed), QStringLiteral("300")); // default
        // value() reports the default 300 either way, so the ini file is read directly to prove no
        // Speed key was written.
        QVERIFY(!QSettings(shell->settings->fileName(), QSettings::IniFormat)
                     .contains("LastInfo/Speed"));
    }

    void optionsWithOddStoredValues_data()
    {
        QTest::addColumn<QString>("speed");
        QTest::addColumn<int>("shown");
        // Stored speeds outside 10..1000 are clamped to the nearest end; text that is not a number
        // falls back to the default 300.
        QTest::newRow("too fast") << "5000" << 1000;
        QTest::newRow("too slow") << "3" << 10;
        QTest::newRow("not a number") << "fast" << 300;
    }

    void optionsWithOddStoredValues()
    {
        QFETCH(QString, speed);
        QFETCH(int, shown);
        // Both odd values are stored before start(), so the frame and the dialog read them on
        // loading.
        QVERIFY(shell->settings->save(SettingKey::Speed, speed));
        QVERIFY(shell->settings->save(SettingKey::Font, "No Such Face At All"));
        start();
        frmOption options(*shell->settings, shell->frame.get());
        options.load();
        QCOMPARE(options.hsrSpeed->value(), shown);
        // A stored face that is not in the list leaves no row selected.
        QCOMPARE(options.cobFont->currentIndex(), -1); // a face not offered
        // OK keeps the side sign's face rather than storing nothing.
        options.confirm();
        // With no row selected, confirm() keeps the side sign's current face, so the stored name
        // survives and is applied again.
        QCOMPARE(shell->settings->value(SettingKey::Font), QStringLiteral("No Such Face At All"));
        QCOMPARE(parts(side).lblNo->font().family(), QStringLiteral("No Such Face At All"));
    }

    // Opened while the program starts, before the signs exist: OK still
    // reaches them.
    void optionsOpenedBeforeTheSigns()
    {
        // build() makes the frame without signs, so front() is still null while the dialog loads.
        shell->build();
        QVERIFY(!shell->frame->front());
        frmOption options(*shell->settings, shell->frame.get());
        options.load();
        options.hsrSpeed->setValue(650);
        // The signs are created only after the dialog has loaded, yet confirm() below still sets
        // 650 on the new board.
        shell->frame->startUp();
        shell->freezeTimers();
        options.confirm();
        QCOMPARE(int(shell->frame->board()->Speed()), 650);
    }

    void optionsOnTheirOwn()
    {
        // Without a parent frame there are no signs to apply to; confirm() still stores the speed
        // and the default face.
        frmOption options(*shell->settings, nullptr);
        options.load();
        options.hsrSpeed->setValue(120);
        options.confirm();
        QCOMPARE(shell->settings->value(SettingKey::Speed), QStringLiteral("120"));
        QCOMPARE(shell->settings->value(SettingKey::Font), QStringLiteral("Arial"));
    }

    void aboutBoxTexts()
    {
        start();
        shell->frame->Title = "T";
        shell->frame->Author = "A";
        shell->frame->VersionNo = "V";
        shell->frame->Copyright = "C";
        // A fresh box shows the program text; the data-set and hidden texts start hidden.
        frmAbout about(shell->frame.get());
        QVERIFY(about.txt->isVisibleTo(&about));
        QVERIFY(about.txt->toPlainText().contains("版本 3.0"));
        QVERIFY(about.txtVer->isHidden());
        QVERIFY(about.txtEaster->isHidden());
        QCOMPARE(about.lblOK->text(), QStringLiteral("確定"));
        // The size is 5985 by 6000 twips, converted to pixels with px.
        QCOMPARE(about.size(), QSize(px(5985), px(6000)));

        about.showDataSet("T", "A", "V", "C");
        QVERIFY(about.txt->isHidden());
        QCOMPARE(about.txtVer->toPlainText(),
                 QStringLiteral("電子牌資料名稱：T\n電子牌資料作者：A\n電子牌資料版本：V\n"
                                "電子牌資料著作權：C\n"));

        // Splitting on CR LF gives one more part than lines: 23 lines give 24 parts, the last one
        // empty.
        const QStringList lines = frmAbout::easterText().split("\r\n");
        QCOMPARE(lines.size(), 24); // 23 lines, each ended by CR LF
        QCOMPARE(lines.last(), QString());
        // The empty parts are the trailing one plus four blank lines, the second line among them.
        QCOMPARE(lines.count(QString()), 1 + 4); // the blank second line and three more
        QVERIFY(!lines[0].isEmpty());
        QVERIFY(lines[1].isEmpty());
    }

    void aboutFromTheMenusIsModalAndFresh()
    {
        start();
        shell->frame->Title = "Main set";
        QStringList seen;
        // The timer is tied to this object, so a queued check still waiting when the test returns
        // is dropped with it.
        QObject context; // the checks die with the test if no box comes up
        const auto inspect = [&] {
            // The menu blocks in a modal loop; this zero-delay timer runs inside that loop,
            // records which view is shown and closes the box with OK.
            QTimer::singleShot(0, &context, [&] {
                auto *about = qobject_cast<frmAbout *>(QApplication::activeModalWidget());
                seen << (about ? (about->txt->isVisible() ? "about" : "data") : "none");
                if (about)
                    QTest::mouseClick(about->lblOK, Qt::LeftButton);
            });
        };
        // Queued before the trigger so it fires once the box is up; "data" means the program text
        // is hidden.
        inspect();
        shell->frame->mnuAboutData->trigger();
        inspect();
        shell->frame->mnuAboutProg->trigger();
        QCOMPARE(seen, (QStringList{"data", "about"}));
    }

    void specialCommands()
    {
        start();
        // WINTERPLOVER: the watcher is shown and placed.
        QWidget *watcher = frameOf(shell->frame->debug());
        QVERIFY(!watcher->isVisible());
        // The watcher window is shown by keying this code; the code stays as keyed text and edit
        // mode 2 stays on.
        enterCode(*control, "WINTERPLOVER");
        QVERIFY(watcher->isVisible());
        // Placed at 5500, 3000 twips with a size of 5790 by 3000 twips.
        QCOMPARE(watcher->geometry(), QRect(px(5500), px(3000), px(5790), px(3000)));
        QCOMPARE(control->keyedText(), QStringLiteral("WINTERPLOVER"));
        QVERIFY(control->EditMode2());
        watcher->move(0, 0);
        // Pressing enter with the same code places the moved watcher back at its spot.
        control->enter(); // again: placed again
        QCOMPARE(watcher->pos(), QPoint(px(5500), px(3000)));

        // MOONKITE: the hidden text, modally.
        bool easterShown = false;
        QObject context;
        // Queued before the code is entered, so it sees the modal box that MOONKITE opens and
        // closes it again.
        QTimer::singleShot(0, &context, [&] {
            auto *about = qobject_cast<frmAbout *>(QApplication::activeModalWidget());
            easterShown = about && about->txtEaster->isVisible() && about->isModal();
            if (about)
                about->close();
        });
        enterCode(*control, "MOONKITE");
        QVERIFY(easterShown);

        // DOT: the banner titles.
        enterCode(*control, "DOT");
        // DOT sets the window title and a longer icon text.
        QCOMPARE(shell->frame->windowTitle(), QStringLiteral("Lumivane 點陣路線牌模擬器"));
        QCOMPARE(shell->frame->windowIconText(),
                 QStringLiteral("Lumivane 點陣路線牌模擬器~~ 哈哈!:P"));
        // The icon text is set on the window only, not as the application's display name.
        QVERIFY(QGuiApplication::applicationDisplayName() != shell->frame->windowIconText());

        // CLOCK: the caption clock; twice changes nothing more.
        enterCode(*control, "CLOCK");
        // CLOCK starts the clock timer; keying it again leaves the timer running.
        QVERIFY(control->tmrClock->isActive());
        enterCode(*control, "CLOCK");
        QVERIFY(control->tmrClock->isActive());
        // One tick is called by hand because the timers are frozen; it puts "Lumivane - " at the
        // start of the title.
        control->onClockTick();
        QVERIFY(shell->frame->windowTitle().startsWith("Lumivane - "));

        // PAPERLY: nothing at all.
        control->dKey();
        enterCode(*control, "12");
        // At most 100 move ticks, so the loop ends even if the move timer never stops.
        for (int n = 0; n < 100 && parts(front).tmrMove->isActive(); ++n)
            front->onMoveTick();
        control->setKeyedText("PAPERLY");
        control->setEditMode2(true);
        const QString entry = entryRow(*control);
        const QString status = statusRow(*control);
        const qsizetype lines = shell->logLines().size();
        // Everything captured above must match afterwards: keyed text, entry and status rows, edit
        // mode, log size and the front sign.
        control->enter();
        QCOMPARE(control->keyedText(), QStringLiteral("PAPERLY"));
        QCOMPARE(entryRow(*control), entry);
        QCOMPARE(statusRow(*control), status);
        QVERIFY(control->EditMode2());
        QCOMPARE(shell->logLines().size(), lines);
        QCOMPARE(parts(front).lblText4->text(), QStringLiteral("十二"));
        QVERIFY(!parts(front).lblText4->isHidden());
        QVERIFY(!parts(front).tmrMove->isActive());
        QCOMPARE(parts(front).picLayer2->twips().width(), SignBoard::FullWidth);
    }

    void menuItemsOpenTheirDialogs()
    {
        start();
        shell->frame->mnuSetting->trigger();
        auto *options = shell->frame->findChild<frmOption *>();
        // Both dialogs open as children of the frame, not modal, so findChild can reach them after
        // the menu returns.
        QVERIFY(options && options->isVisible() && !options->isModal());
        options->close();
        shell->frame->mnuSelectFile->trigger();
        auto *picker = shell->frame->findChild<frmFile *>();
        QVERIFY(picker && picker->isVisible() && !picker->isModal());
        QCOMPARE(listed(picker->lstData), QStringList{"Main set"});
        picker->close();
    }
};

// The .moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_Dialogs)
#include "tst_dialogs.moc"
