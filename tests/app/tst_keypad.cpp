/*
 * Drives the controller's key zones on both faces, ERIC and DERIC+, by mouse and by keyboard,
 * checking the keyed text, the log lines written and what the front sign shows. Every test starts
 * from a new Shell whose default.lv3 holds four records, and moves the front sign's sweep and wipe
 * on by calling its tick slots directly. An entry follows a fixed order: D prepares it on ERIC,
 * digits and the letter keys edit it, and Ent or FE confirms it, which logs the input and shows
 * the matching record.
 */
#include "../panel.h"
#include "../shellfixture.h"
#include "../signparts.h"

#include "controller/frmControl.h"
#include "controller/keyzone.h"
#include "signs/frmFront.h"
#include "signs/signcolours.h"

#include <QLabel>
#include <QSignalSpy>

namespace {

// Records are bar-separated with the code first: confirming a code shows its second field on the
// front sign, and the code plus Z its third. The last record has an empty code, so a lone Z
// reaches it.
const QStringList Header = {"Test routes", "Author", "Copyright", "1.0"};
const QStringList Records = {
    "10|十上|十下|Ten Up|Ten Down|10|",
    "A|甲上|甲下|A Up|A Down|A|",
    "12|十二上|十二下|Twelve Up|Twelve Down|12|",
    "|空上|空下|Empty Up|Empty Down|E|",
};

} // namespace

class tst_Keypad : public QObject
{
    Q_OBJECT

    std::unique_ptr<Shell> shell;
    frmControl *control = nullptr;
    SignBoard *front = nullptr;

    // The zone of a key by its legend: digits, Up, Down, No, D, X, Y, Ent,
    // N, P (power); on DERIC+ step, shift, F, F1, FE, FE1 (the second zone).
    KeyZone *zone(const QString &key) const
    {
        bool digit = false;
        const int n = key.toInt(&digit);
        // A one-character number picks its imgBtn zone; anything else, even a longer number, goes
        // through the table, and an unknown legend gives nullptr from value().
        if (digit && key.size() == 1)
            return control->imgBtn[size_t(n)];
        const QHash<QString, KeyZone *> zones = {
            {"Up", control->imgUp},     {"Down", control->imgDown},    {"No", control->imgNo},
            {"D", control->imgD},       {"X", control->imgDest[0]},    {"Y", control->imgDest[1]},
            {"Ent", control->imgEnt},   {"N", control->imgN},          {"P", control->cmdOnOff},
            {"step", control->imgUpAr}, {"shift", control->imgLeftAr}, {"F", control->imgF[0]},
            {"F1", control->imgF[1]},   {"FE", control->imgFE[0]},     {"FE1", control->imgFE[1]}};
        return zones.value(key);
    }

    void click(const QString &key)
    {
        KeyZone *z = zone(key);
        // QVERIFY2 here returns only from click, recording the failure with the legend as message.
        QVERIFY2(z, qPrintable(key));
        QTest::mouseClick(z, Qt::LeftButton);
    }

    void useFace(const QString &face)
    {
        // Any name other than DERIC+ selects the ERIC face.
        shell->frame->chooseFace(face == u"DERIC+" ? ControllerFace::Deric : ControllerFace::Eric);
    }

    // Lets the start-up sweep end (no stored code), as at a real start.
    void finishSweep()
    {
        // The 1000-tick cap turns a sweep that never ends into a failed check on the next line
        // instead of a hang.
        for (int n = 0; n < 1000 && parts(front).tmrLoad->isActive(); ++n)
            front->onLoadTick();
        QVERIFY(!parts(front).tmrLoad->isActive());
    }

    void finishWipe()
    {
        for (int n = 0; n < 1000 && parts(front).tmrMove->isActive(); ++n)
            front->onMoveTick();
        QVERIFY(!parts(front).tmrMove->isActive());
    }

private Q_SLOTS:
    void init()
    {
        // Replacing the unique_ptr destroys the previous test's Shell, so no window or timer
        // carries over between tests.
        shell = std::make_unique<Shell>();
        shell->writeLv3("default.lv3", Header + Records);
        shell->startFrozen();
        control = shell->frame->controller();
        front = shell->frame->board();
        QVERIFY(control && front);
    }

    // Keys clicked one after the other, and the keyed text after each.
    void sequences_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("texts");

        // On ERIC, Up and Down replace the last character by stepping it through a cycle: from 1,
        // Down gives A then D; from 9, three Downs come back to 9. D itself leaves the entry
        // empty.
        QTest::newRow("1 Down Down")
            << "ERIC" << QStringList{"D", "1", "Down", "Down"} << QStringList{"", "1", "A", "D"};
        QTest::newRow("1 Up") << "ERIC" << QStringList{"D", "1", "Up"} << QStringList{"", "1", "O"};
        QTest::newRow("9 Down x3") << "ERIC" << QStringList{"D", "9", "Down", "Down", "Down"}
                                   << QStringList{"", "9", "X", "N", "9"};
        // Down on a trailing 0 drops it, so 10 becomes 1.
        QTest::newRow("D 1 0 Down removes the 0")
            << "ERIC" << QStringList{"D", "1", "0", "Down"} << QStringList{"", "1", "10", "1"};
        // No removes the last character; on an empty entry No, Up and Down all leave it empty.
        QTest::newRow("No deletes, Up on nothing stays empty")
            << "ERIC" << QStringList{"D", "1", "2", "No", "No", "Up", "Down", "No"}
            << QStringList{"", "1", "12", "1", "", "", "", ""};
        QTest::newRow("digits append to a running entry")
            << "ERIC" << QStringList{"D", "4", "Down", "2"} << QStringList{"", "4", "L", "L2"};
        QTest::newRow("N does nothing")
            << "ERIC" << QStringList{"D", "3", "N"} << QStringList{"", "3", "3"};
        // On DERIC+ no D is needed: step starts an empty entry at 0 and then counts the last digit
        // up, and shift appends a 0.
        QTest::newRow("step x3") << "DERIC+" << QStringList{"step", "step", "step"}
                                 << QStringList{"0", "1", "2"};
        QTest::newRow("step shift step shift")
            << "DERIC+" << QStringList{"step", "shift", "step", "shift"}
            << QStringList{"0", "00", "01", "010"};
        // At five characters shift drops the first character as it appends, so 00001 becomes 00010
        // and the length stays five.
        QTest::newRow("five characters at most")
            << "DERIC+" << QStringList{"step", "shift", "shift", "shift", "shift", "step", "shift"}
            << QStringList{"0", "00", "000", "0000", "00000", "00001", "00010"};
        // F and F1 both delete the last character, and do nothing once the entry is empty.
        QTest::newRow("F deletes, on either zone")
            << "DERIC+" << QStringList{"step", "shift", "step", "F", "F1", "F"}
            << QStringList{"0", "00", "01", "0", "", ""};
        QTest::newRow("step on an emptied entry starts at 0")
            << "DERIC+" << QStringList{"step", "step", "F", "step"}
            << QStringList{"0", "1", "", "0"};
    }

    // The keyed text is recorded after every click, so a mismatch shows which key in the sequence
    // went wrong.
    void sequences()
    {
        QFETCH(QString, face);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, texts);
        useFace(face);
        QStringList seen;
        for (const QString &key : keys) {
            click(key);
            seen << control->keyedText();
        }
        QCOMPARE(seen, texts);
    }

    // D shows out and five zeros on the status row, blanks the entry row, starts the flash and
    // enables every digit, but edit mode only begins with the first digit.
    void dPreparesAnEntry()
    {
        click("D");
        QCOMPARE(statusRow(*control, u'_'), QStringLiteral("out_______00000"));
        QCOMPARE(entryRow(*control, u'_'), QString(15, u'_'));
        QVERIFY(control->tmrFlash->isActive());
        QVERIFY(!control->EditMode2());
        for (KeyZone *digit : control->imgBtn)
            QVERIFY(digit->isEnabled());
        click("7");
        QVERIFY(control->EditMode2());
        QCOMPARE(entryRow(*control, u'_'), QStringLiteral("7______________"));
    }

    // Before any D every digit zone is disabled, so clicks on them change nothing.
    void disabledDigitsIgnoreClicks()
    {
        for (KeyZone *digit : control->imgBtn)
            QVERIFY(!digit->isEnabled());
        const QString before = control->keyedText();
        click("5");
        click("No"); // also waits for D
        QCOMPARE(control->keyedText(), before);
        QVERIFY(!control->EditMode2());
    }

    // Choose mode blocks digits even after D; No leaves choose mode, after which a digit starts an
    // entry.
    void chooseModeKeepsDigitsFromStartingAnEntry()
    {
        click("D");
        control->setChooseMode2(true);
        click("5");
        QVERIFY(!control->EditMode2());
        QCOMPARE(control->keyedText(), QString());
        click("No");
        QVERIFY(!control->ChooseMode2());
        click("5");
        QCOMPARE(control->keyedText(), QStringLiteral("5"));
    }

    // Confirming logs the resolved code A, shows record A's second field, stops the flash and
    // disables the digits again.
    void ericEntryConfirmed()
    {
        for (const char *key : {"D", "1", "Down", "Ent"})
            click(key);
        QVERIFY(shell->logLines().contains("Input=A"));
        QCOMPARE(parts(front).lblText4->text(), QStringLiteral("甲上"));
        QVERIFY(!control->tmrFlash->isActive());
        for (KeyZone *digit : control->imgBtn)
            QVERIFY(!digit->isEnabled());
    }

    // The first FE only ends the shift; FE1 then confirms, and 010 is logged as 10, matching
    // record 10.
    void dericShiftThenConfirm()
    {
        useFace("DERIC+");
        for (const char *key : {"step", "shift", "step", "shift", "FE"})
            click(key);
        QCOMPARE(control->keyedText(), QStringLiteral("010"));
        QVERIFY(!shell->logLines().contains("Input=10")); // the first FE ends the shift
        QVERIFY(!control->Shifted);
        click("FE1");
        QVERIFY(shell->logLines().contains("Input=10"));
        QCOMPARE(parts(front).lblText4->text(), QStringLiteral("十上"));
    }

    // An all-zero entry is dropped on confirm: the text is cleared, edit mode stays on and nothing
    // is read.
    void allZerosConfirmNothing()
    {
        useFace("DERIC+");
        for (const char *key : {"step", "shift", "shift", "shift", "shift", "FE"})
            click(key);
        QCOMPARE(control->keyedText(), QStringLiteral("00000")); // that FE ended the shift
        click("FE");
        QCOMPARE(control->keyedText(), QString());
        QVERIFY(control->EditMode2());
        // Without a fill character entryRow shows empty cells as spaces.
        QCOMPARE(entryRow(*control), QString(15, u' '));
        QVERIFY(!shell->logLines().contains("Reading Input Data..."));
    }

    void destinationKeysRecallTheLastInput()
    {
        finishSweep();
        click("Y"); // nothing confirmed yet: the code is "Z" alone
        QCOMPARE(control->keyedText(), QStringLiteral("Z"));
        QVERIFY(control->EditMode2());
        QCOMPARE(statusRow(*control, u'_'), QStringLiteral("out_______00000"));
        click("Ent");
        QVERIFY(shell->logLines().contains("Destination=Y"));
        QCOMPARE(parts(front).lblText4->text(), QStringLiteral("空下"));
        // Each wipe is finished before the next key, because destination keys are ignored while a
        // wipe runs.
        finishWipe();

        for (const char *key : {"D", "1", "2", "Ent"})
            click(key);
        finishWipe();
        // X recalls the last confirmed code, 12, not the earlier lone Z.
        click("X");
        QCOMPARE(control->keyedText(), QStringLiteral("12"));
        click("Ent");
        finishWipe();
        // Y recalls the same code with Z appended, which selects the record's third field.
        click("Y");
        QCOMPARE(control->keyedText(), QStringLiteral("12Z"));
        click("Ent");
        QCOMPARE(parts(front).lblText4->text(), QStringLiteral("十二下"));
    }

    // During the start-up sweep X is ignored and the start-up text stays; during a wipe X opens no
    // entry either. Only once the wipe ends does X recall 10.
    void destinationKeysWaitForTheSigns()
    {
        QVERIFY(parts(front).tmrLoad->isActive()); // the start-up sweep
        click("X");
        QCOMPARE(control->keyedText(), QStringLiteral("Lumivane Ready"));
        finishSweep();
        for (const char *key : {"D", "1", "0", "Ent"})
            click(key);
        QVERIFY(parts(front).tmrMove->isActive()); // a wipe
        click("X");
        QVERIFY(!control->EditMode2());
        finishWipe();
        click("X");
        QCOMPARE(control->keyedText(), QStringLiteral("10"));
    }

    void powerSwitch()
    {
        const QColor design = control->picDisplay->palette().color(QPalette::Window);
        QCOMPARE(design, QColor(192, 255, 192));
        click("P"); // the sweep runs: nothing happens
        QCOMPARE(control->picDisplay->palette().color(QPalette::Window), design);
        finishSweep();
        for (const char *key : {"D", "1", "2", "Ent"})
            click(key);
        // Five move ticks leave the wipe partway, at a layer width of 1500 twips.
        for (int n = 0; n < 5; ++n)
            front->onMoveTick();

        click("P"); // the design colour counts as on: this turns it off
        QCOMPARE(control->picDisplay->palette().color(QPalette::Window), QColor(192, 192, 0));
        // Turning off stops both sign timers, unlights the text and resets the move phase, but
        // keeps the layer's width.
        QVERIFY(!parts(front).tmrMove->isActive());
        QVERIFY(!parts(front).tmrSlash->isActive());
        QCOMPARE(QColor(parts(front).lblText4->colour()), signcolours::Unlit);
        QCOMPARE(front->movePhase(), qint16(0));
        QCOMPARE(parts(front).picLayer2->twips().width(), 1500); // halted where it was

        // Off: digits, Up and Down do nothing; D still prepares an entry.
        click("D");
        click("1");
        click("Down");
        QCOMPARE(control->keyedText(), QString());

        // Turning on restores the lit colours and both timers, and the wipe resumes where it
        // halted: one tick takes the width from 1500 to 1800.
        click("P");
        QCOMPARE(control->picDisplay->palette().color(QPalette::Window), QColor(255, 255, 192));
        QVERIFY(parts(front).tmrMove->isActive());
        QVERIFY(parts(front).tmrSlash->isActive());
        QCOMPARE(QColor(parts(front).lblText4->colour()), signcolours::Lit);
        front->onMoveTick();
        QCOMPARE(parts(front).picLayer2->twips().width(), 1800);
        click("1");
        QCOMPARE(control->keyedText(), QStringLiteral("1"));
    }

    // Pressing the step key starts the 200 ms repeat without stepping; each repeat tick steps
    // once, and a release over the key counts as a click that steps again.
    void heldStepKeyRepeats()
    {
        useFace("DERIC+");
        QTest::mousePress(control->imgUpAr, Qt::LeftButton);
        QVERIFY(control->tmrUpAr->isActive());
        QCOMPARE(control->tmrUpAr->interval(), 200);
        QVERIFY(control->imgUpAr->isDown());
        QCOMPARE(control->keyedText(), QStringLiteral("Lumivane Ready")); // a press alone
        QStringList seen;
        for (int n = 0; n < 4; ++n) {
            control->onUpArTick();
            seen << control->keyedText();
        }
        QCOMPARE(seen, (QStringList{"0", "1", "2", "3"}));
        QTest::mouseRelease(control->imgUpAr, Qt::LeftButton);
        QVERIFY(!control->tmrUpAr->isActive());
        QCOMPARE(control->keyedText(), QStringLiteral("4")); // the click steps once more

        // Let go outside the key: the repeat stops, no extra step.
        QTest::mousePress(control->imgUpAr, Qt::LeftButton);
        // A release outside the key's area stops the repeat without a click, so the text stays at
        // 4.
        QTest::mouseRelease(control->imgUpAr, Qt::LeftButton, {}, QPoint(-5, -5));
        QVERIFY(!control->tmrUpAr->isActive());
        QCOMPARE(control->keyedText(), QStringLiteral("4"));
    }

    // Grabs the D zone's area of the face before, during and after a press: the pressed image
    // differs and has a darker centre, and the release restores the first image exactly.
    void pressedZoneDarkens()
    {
        QWidget *face = control->picERIC;
        const QRect area = control->imgD->geometry();
        const QImage up = face->grab(area).toImage();
        QTest::mousePress(control->imgD, Qt::LeftButton);
        QVERIFY(control->imgD->isDown());
        const QImage down = face->grab(area).toImage();
        QTest::mouseRelease(control->imgD, Qt::LeftButton);
        QCOMPARE(face->grab(area).toImage(), up);
        QVERIFY(down != up);
        const QRgb centreUp = up.pixel(up.rect().center());
        const QRgb centreDown = down.pixel(down.rect().center());
        QVERIFY(qGray(centreDown) < qGray(centreUp));
    }

    // With 31 characters only 30 have cells, so deleting the 31st must leave every cell as it was;
    // the second F then clears cell 29, which held the 30th.
    void fOnLongTextsClearsNoCellPastTheDisplay()
    {
        useFace("DERIC+");
        const QString text = QString(31, u'9');
        control->setKeyedText(text);
        const QStringList before = [&] {
            QStringList cells;
            for (int i = 0; i < 30; ++i)
                cells << control->cell(i);
            return cells;
        }();
        click("F"); // 30 characters left: no cell 30
        QCOMPARE(control->keyedText(), text.left(30));
        for (int i = 0; i < 30; ++i)
            QCOMPARE(control->cell(i), before[i]);
        click("F"); // 29 left: cell 29 is cleared
        QCOMPARE(control->cell(29), QString());
    }

    // The keyboard table, on each face: the key clicks exactly one zone.
    void keyboardTable_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("zone"); // empty: no zone

        const int none = Qt::NoModifier;
        const int keypad = Qt::KeypadModifier;
        // Digit keys click their zones on ERIC with or without the keypad modifier, and no zone on
        // DERIC+.
        for (int n = 0; n < 10; ++n) {
            QTest::addRow("ERIC %d", n) << "ERIC" << Qt::Key_0 + n << none << QString::number(n);
            QTest::addRow("ERIC keypad %d", n)
                << "ERIC" << Qt::Key_0 + n << keypad << QString::number(n);
            QTest::addRow("DERIC+ %d", n) << "DERIC+" << Qt::Key_0 + n << none << "";
        }
        // Each row gives a key, its modifiers and the zone it clicks on each face, empty meaning
        // none: Shift still reaches D, while Control or Alt keep a key from clicking anything.
        const struct
        {
            int key;
            int modifiers;
            const char *eric;
            const char *deric;
        } rows[] = {{Qt::Key_Up, none, "Up", "step"},
                    {Qt::Key_Down, none, "Down", ""},
                    {Qt::Key_Left, none, "", "shift"},
                    {Qt::Key_Return, none, "Ent", "FE"},
                    {Qt::Key_Enter, keypad, "Ent", "FE"},
                    {Qt::Key_Backspace, none, "No", "F"},
                    {Qt::Key_D, none, "D", ""},
                    {Qt::Key_D, Qt::ShiftModifier, "D", ""},
                    {Qt::Key_X, none, "X", ""},
                    {Qt::Key_Y, none, "Y", ""},
                    {Qt::Key_N, none, "N", ""},
                    {Qt::Key_P, none, "P", ""},
                    {Qt::Key_D, Qt::ControlModifier, "", ""},
                    {Qt::Key_Up, Qt::AltModifier, "", ""},
                    {Qt::Key_Right, none, "", ""},
                    {Qt::Key_R, none, "", ""}};
        for (const auto &row : rows) {
            // The row name comes from the key sequence, so D and Shift+D get distinct names.
            const QString name = QKeySequence(row.key | row.modifiers).toString();
            QTest::addRow("ERIC %s", qPrintable(name))
                << "ERIC" << row.key << row.modifiers << QString::fromLatin1(row.eric);
            QTest::addRow("DERIC+ %s", qPrintable(name))
                << "DERIC+" << row.key << row.modifiers << QString::fromLatin1(row.deric);
        }
    }

    // A spy on every KeyZone catches any click, so a key that clicks a wrong zone, or two zones,
    // fails as well as one that misses.
    void keyboardTable()
    {
        QFETCH(QString, face);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, zone);
        useFace(face);
        control->dKey(); // digits enabled, so every zone can take a click
        QList<KeyZone *> zones = control->findChildren<KeyZone *>();
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (KeyZone *z : zones)
            spies.push_back(std::make_unique<QSignalSpy>(z, &KeyZone::clicked));

        // The key reaches the controller directly, and through the frame
        // when another window has it.
        QWidget *targets[] = {control, shell->frame->front()};
        // The spies are cleared before each target, so the press on the second target is judged
        // alone.
        for (QWidget *target : targets) {
            for (auto &spy : spies)
                spy->clear();
            QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QStringList clicked;
            for (size_t i = 0; i < spies.size(); ++i) {
                if (!spies[i]->isEmpty())
                    clicked << zones[qsizetype(i)]->objectName();
            }
            // this-> is needed because the fetched QString named zone shadows the member function.
            const QStringList expected =
                zone.isEmpty() ? QStringList{} : QStringList{this->zone(zone)->objectName()};
            QCOMPARE(clicked, expected);
        }
    }

    void keyboardSequences_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("input");
        QTest::newRow("D 1 Down Enter")
            << "ERIC" << QList<int>{Qt::Key_D, Qt::Key_1, Qt::Key_Down, Qt::Key_Return}
            << "Input=A";
        QTest::newRow("D 1 2 Enter")
            << "ERIC" << QList<int>{Qt::Key_D, Qt::Key_1, Qt::Key_2, Qt::Key_Return} << "Input=12";
        QTest::newRow("step shift step shift FE FE")
            << "DERIC+" << QList<int>{Qt::Key_Up,   Qt::Key_Left,   Qt::Key_Up,
                                      Qt::Key_Left, Qt::Key_Return, Qt::Key_Enter}
            << "Input=10";
    }

    void keyboardSequences()
    {
        QFETCH(QString, face);
        QFETCH(QList<int>, keys);
        QFETCH(QString, input);
        useFace(face);
        // Every key goes to the main frame rather than the controller, and the confirmed code must
        // still reach the log.
        for (int key : keys)
            QTest::keyClick(shell->frame.get(), Qt::Key(key));
        QVERIFY(shell->logLines().contains(input));
    }

    // Desktop auto-repeat presses and releases are ignored, so only the timer repeats: two ticks
    // give 0 and 1, and the real release steps to 2.
    void heldArrowKeyRepeatsByTheTimer()
    {
        useFace("DERIC+");
        QTest::keyPress(control, Qt::Key_Up);
        QVERIFY(control->tmrUpAr->isActive());
        // The desktop's own repeats are swallowed.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, {}, true);
        QApplication::sendEvent(control, &repeat);
        QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, {}, true);
        QApplication::sendEvent(control, &repeatUp);
        QVERIFY(control->tmrUpAr->isActive());
        control->onUpArTick();
        control->onUpArTick();
        QTest::keyRelease(control, Qt::Key_Up);
        QVERIFY(!control->tmrUpAr->isActive());
        QCOMPARE(control->keyedText(), QStringLiteral("2"));

        // The program loses the keyboard while the key is held: no click.
        QTest::keyPress(control, Qt::Key_Up);
        control->onUpArTick();
        // Losing the keyboard stops the repeat and lets the zone go, so the later release is no
        // click and the text stays at 3.
        control->releaseKeyboard();
        QVERIFY(!control->tmrUpAr->isActive());
        QVERIFY(!control->imgUpAr->isDown());
        QTest::keyRelease(control, Qt::Key_Up);
        QCOMPARE(control->keyedText(), QStringLiteral("3"));
    }

    // Two digits pressed before either is released both register, in the order pressed.
    void overlappingKeysBothCount()
    {
        control->dKey();
        QTest::keyPress(control, Qt::Key_1);
        QTest::keyPress(control, Qt::Key_2);
        QTest::keyRelease(control, Qt::Key_1);
        QTest::keyRelease(control, Qt::Key_2);
        QCOMPARE(control->keyedText(), QStringLiteral("12"));
    }

    // Changing face while the step zone is held stops its repeat and releases the zone.
    void switchingFacesLetsAHeldKeyGo()
    {
        useFace("DERIC+");
        QTest::mousePress(control->imgUpAr, Qt::LeftButton);
        QVERIFY(control->tmrUpAr->isActive());
        useFace("ERIC");
        QVERIFY(!control->tmrUpAr->isActive());
        QVERIFY(!control->imgUpAr->isDown());
    }

    // Each zone's tooltip ends with its keyboard key; FE1 shares Enter with Ent, and no zone may
    // be left without a tooltip.
    void zonesNameTheirKeyboardKey()
    {
        QVERIFY(control->imgBtn[7]->toolTip().endsWith(": 7"));
        QVERIFY(control->imgEnt->toolTip().endsWith(": Enter"));
        QVERIFY(control->imgFE[1]->toolTip().endsWith(": Enter"));
        QVERIFY(control->imgLeftAr->toolTip().endsWith(": ←"));
        for (KeyZone *z : control->findChildren<KeyZone *>())
            QVERIFY2(!z->toolTip().isEmpty(), qPrintable(z->objectName()));
    }
};

QTEST_MAIN(tst_Keypad)
#include "tst_keypad.moc"
