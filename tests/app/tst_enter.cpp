/*
 * Exercises what happens when a code is confirmed on the controller. Each test builds a fresh
 * Shell from a route file written on the spot, keys a code with enterCode, and checks the emitted
 * signals, the watcher's log lines, the stored LastCode setting, the controller's rows and timers,
 * and the labels, layers and timers of the front and side signs. init loads the shared Records
 * before every test, and tests that need other data call startWith again, which replaces the Shell
 * and refetches the three window pointers. Data-driven cases pair a keyed string with the texts,
 * status row and log lines it must produce.
 */
#include "../panel.h"
#include "../shellfixture.h"
#include "../signparts.h"

#include "controller/frmControl.h"
#include "controller/keyzone.h"
#include "data/signpicture.h"
#include "signs/frmFront.h"
#include "signs/frmSide.h"
#include "widgets/clicklabel.h"
#include "widgets/units.h"

#include <QDir>
#include <QLabel>
#include <QSignalSpy>

namespace {

// Prepended to every record list by startWith, so the written file always begins with these four
// lines before any route record.
const QStringList Header = {"Test routes", "Author", "Copyright", "1.0"};

// Fields are split on '|'. The tests show that a plain code takes the second and fourth fields, a
// trailing Z takes the third and fifth, and the sixth is the route number. The second "12" record
// shows that the first match wins: entering 12 never yields route 99.
const QStringList Records = {
    "12|十二上|十二下|Twelve Up|Twelve Down|12|", "12|重複上|重複下|Dup Up|Dup Down|99|",
    "AB|甲乙上|甲乙下|AB Up|AB Down|AB|",         "123456|長碼上|長碼下|Long Up|Long Down|L6|",
    "P|一#二#三#|甲|One#Two#Three#|Alpha|P|",
};

// The watcher's lines from the first "Reading Input Data..." on.
QStringList enterLines(const Shell &shell)
{
    const QStringList all = shell.logLines();
    const qsizetype first = all.indexOf(QStringLiteral("Reading Input Data..."));
    // indexOf finds the first occurrence, so start-up lines are dropped but any later Enter's
    // lines stay in the result. With no Enter logged yet the list is empty, so a comparison
    // against expected lines fails instead of matching stale output.
    return first < 0 ? QStringList{} : all.mid(first);
}

QList<const SignText *> frontLabels(SignBoard &f)
{
    // All six front text labels, so loops over the result check every text row of the sign at
    // once.
    return {parts(&f).lblText1, parts(&f).lblText2, parts(&f).lblText3,
            parts(&f).lblText4, parts(&f).lblText5, parts(&f).lblText6};
}

} // namespace

// Each slot runs against the Shell built by init or startWith. The raw pointers point into that
// Shell's frame and are valid only until the next startWith replaces it.
class tst_Enter : public QObject
{
    Q_OBJECT

    std::unique_ptr<Shell> shell;
    frmControl *control = nullptr;
    SignBoard *front = nullptr;
    frmSide *side = nullptr;

    // make_unique builds the new Shell before the assignment releases the old one, so the three
    // pointers must be refetched right after.
    void startWith(const QStringList &records)
    {
        shell = std::make_unique<Shell>();
        // Written before startFrozen so the routes are in place when the program starts.
        shell->writeLv3("default.lv3", Header + records);
        shell->startFrozen();
        control = shell->frame->controller();
        front = shell->frame->board();
        side = shell->frame->side();
        QVERIFY(control && front && side);
    }

private Q_SLOTS:
    // QtTest calls init before every test function and every data row, so each case begins with a
    // new Shell holding Records.
    void init() { startWith(Records); }

    void foundCodes_data()
    {
        QTest::addColumn<QString>("keyed");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("lastCode");
        QTest::addColumn<QString>("lastInput");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("destination");

        // The status row pads the keyed text with leading zeros to five characters: "12" becomes
        // "00012".
        QTest::newRow("X, first of two equal codes") << "12"
                                                     << "十二上"
                                                     << "Twelve Up"
                                                     << "12"
                                                     << "12"
                                                     << "12"
                                                     << "in        00012"
                                                     << "Destination=X";
        // The trailing Z stays in the stored LastCode and in the Input line but is left out of
        // LastInput, and it selects the third and fifth fields.
        QTest::newRow("Y from a trailing Z") << "12Z"
                                             << "十二下"
                                             << "Twelve Down"
                                             << "12"
                                             << "12Z"
                                             << "12"
                                             << "in        0012Z"
                                             << "Destination=Y";
        QTest::newRow("letters") << "AB"
                                 << "甲乙上"
                                 << "AB Up"
                                 << "AB"
                                 << "AB"
                                 << "AB"
                                 << "in        000AB"
                                 << "Destination=X";
        // Six characters overflow the five status cells: the first five are shown and no zeros are
        // added. The route number "L6" comes from the record, not from the keyed text.
        QTest::newRow("six characters: five shown, no zeros") << "123456"
                                                              << "長碼上"
                                                              << "Long Up"
                                                              << "L6"
                                                              << "123456"
                                                              << "123456"
                                                              << "in        12345"
                                                              << "Destination=X";
    }

    void foundCodes()
    {
        QFETCH(QString, keyed);
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        QFETCH(QString, number);
        QFETCH(QString, lastCode);
        QFETCH(QString, lastInput);
        QFETCH(QString, status);
        QFETCH(QString, destination);

        // Spies are attached before enterCode, so a signal emitted during the call is recorded.
        QSignalSpy shown(control, &frmControl::destinationShown);
        QSignalSpy notFound(control, &frmControl::destinationNotFound);
        enterCode(*control, keyed);

        // Whoever wires the controller learns the code and its picture.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(notFound.size(), 0);
        // The first argument of destinationShown is the code as stored, which keeps any trailing
        // Z, e.g. "12Z".
        QCOMPARE(shown[0][0].toString(), lastCode);
        const SignPicture picture = shown[0][1].value<SignPicture>();
        QCOMPARE(picture.upperText, upper);
        QCOMPARE(picture.lowerText, lower);
        QCOMPARE(picture.routeNumber, number);

        // The whole log from Reading Input Data on must match exactly, so an extra or reordered
        // line after Enter fails the case.
        QCOMPARE(enterLines(*shell),
                 (QStringList{"Reading Input Data...", "=====================", "Input=" + keyed,
                              destination, "Output Route No=" + number,
                              "Output Route Dest=" + lower, "Sucess!", "Reading Parameters..."}));
        QVERIFY(control->Found);
        // A found destination leaves edit mode, disables every digit key and stops the flash
        // timer.
        QVERIFY(!control->EditMode2());
        QCOMPARE(control->LastInput, lastInput);
        QCOMPARE(shell->settings->value(SettingKey::LastCode), lastCode);
        // After success the keyed text becomes the route number, a space and the lower text, e.g.
        // "12 Twelve Up" for code 12.
        QCOMPARE(control->keyedText(), number + ' ' + lower);
        QCOMPARE(statusRow(*control), status);
        for (KeyZone *digit : control->imgBtn)
            QVERIFY(!digit->isEnabled());
        QVERIFY(!control->tmrFlash->isActive());

        // Labels 4 to 6 carry the new picture. lblText6 and the side's lblNo both show the route
        // number.
        QCOMPARE(parts(front).lblText4->text(), upper);
        QCOMPARE(parts(front).lblText5->text(), lower);
        QCOMPARE(parts(front).lblText6->text(), number);
        QCOMPARE(parts(side).lblNo->text(), number);
        for (const SignText *label : frontLabels(*front))
            QVERIFY(!label->isHidden());
        QVERIFY(!parts(side).lblNo->isHidden());
        // The new picture is ready to be wiped in on both signs.
        QVERIFY(!parts(front).tmrLoad->isActive());
        QVERIFY(parts(front).tmrMove->isActive());
        // Both wipe layers start at zero width. enterDuringTheSideWipeRestartsFromTheFront shows
        // that one tick grows the front layer to 300 while the side layer stays at 0.
        QCOMPARE(parts(front).picLayer2->twips().width(), 0);
        QCOMPARE(parts(side).picLayer->twips().width(), 0);
        // Neither logo image is shown, since no record in Records contains ^M or ^K.
        QVERIFY(parts(front).imgMTR1->isHidden() && parts(front).imgKCR1->isHidden());
    }

    // The real sign shows the picture composed for the record: its texts,
    // sizes, widths, route number and logo; the watcher gets the picture's
    // lines after "Reading Parameters...", and the panel the route number
    // and lower text (the lower text alone when the number is off the
    // front). The record is "C|upper|x|lower|y|9|"; what each code does to
    // the picture is tested on the picture itself.
    void signShowsThePicture_data()
    {
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("keyed");

        const QString tai = QStringLiteral("Tai Po");
        const QString both = QStringLiteral("9 Tai Po");
        // Each row gives the record's upper field, its lower field and the keyed text the
        // controller must show afterwards: either "9 " followed by the lower text, or the lower
        // text alone.
        const auto row = [](const char *name, const QString &upper, const QString &lower,
                            const QString &keyed) {
            QTest::newRow(name) << upper << lower << keyed;
        };
        row("standard", "大埔", tai, both);
        row("^T", "大埔^T", tai, tai);
        row("^T alone", "^T", tai, tai);
        row("^A", "大埔^A", tai, tai);
        row("^D", "大埔^D", tai, both);
        row("^S", "大埔^S", tai, tai);
        row("^F", "大埔^F3624", tai, both);
        row("^F alone", "^F3624", tai, both);
        // Short and unreadable ^F arguments get rows of their own, so the running sign must agree
        // with composePicture on them too.
        row("^F in five characters", "^F362", tai, both);
        row("^F unreadable pair", "大埔^Fxx24", tai, both);
        row("^F4826^D^A", "大埔^F4826^D^A", tai, tai);
        row("out of order shown as text", "大埔^A^D", tai, both);
        // A code in the lower field stays part of the text, so the keyed text ends in "^A" and
        // still carries the number.
        row("lower text codes are text", "大埔", "Tai Po^A", "9 Tai Po^A");
        row("pages A#B#", "A#B#", tai, both);
        row("pages A#B", "A#B", tai, both);
        row("lower pages", "大埔", "One#Two#", "9 One#Two#");
        row("MTR logo", "旺角^M", "Mong Kok", "9 Mong Kok");
        row("KCR logo", "紅磡^K", "Hung Hom", "9 Hung Hom");
        row("logo on the last page", "甲^K#乙^M#", tai, both);
        row("logo before ^T", "旺角^M^T", "Mong Kok", "Mong Kok");
    }

    void signShowsThePicture()
    {
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        QFETCH(QString, keyed);

        // The row's texts go into the second and fourth fields, the ones a plain code uses. The
        // other fields are fixed to x, y and route number 9.
        startWith({QStringLiteral("C|%1|x|%2|y|9|").arg(upper, lower)});
        enterCode(*control, "C");
        // The expected picture comes from composePicture on the same six fields, so every row is
        // checked against its output instead of fixed numbers.
        const SignPicture picture =
            composePicture({"C", upper, "x", lower, "y", "9"}, Destination::X);

        const QStringList log = enterLines(*shell);
        // The lines after Reading Parameters must equal the picture's own lines. parameters > 0
        // also fails the case if that line is missing or comes first.
        const qsizetype parameters = log.indexOf("Reading Parameters...");
        QVERIFY(parameters > 0);
        QCOMPARE(log.mid(parameters + 1), picture.lines);
        QCOMPARE(parts(front).lblText4->text(), picture.upperText);
        QCOMPARE(parts(front).lblText5->text(), picture.lowerText);
        QCOMPARE(parts(front).lblText6->text(), picture.frontNumber());
        QCOMPARE(parts(side).lblNo->text(), QStringLiteral("9")); // whatever the layout
        QCOMPARE(control->keyedText(), keyed);
        const SignLayout &layout = picture.layout;
        // lblText4 follows the layout's upper size while lblText1 uses oldUpperPoints. Both lower
        // labels share the lower size.
        QCOMPARE(parts(front).lblText4->font().pixelSize(), fontPixels(layout.upper.points));
        QCOMPARE(parts(front).lblText1->font().pixelSize(), fontPixels(layout.oldUpperPoints));
        QCOMPARE(parts(front).lblText5->font().pixelSize(), fontPixels(layout.lower.points));
        QCOMPARE(parts(front).lblText2->font().pixelSize(), fontPixels(layout.lower.points));
        for (const SignText *label : {parts(front).lblText1, parts(front).lblText4})
            QCOMPARE(label->width(), px(layout.upper.width));
        for (const SignText *label : {parts(front).lblText2, parts(front).lblText5})
            QCOMPARE(label->width(), px(layout.lower.width));
        // Each logo image is visible exactly when the picture's logo is that kind, so at most one
        // shows.
        QCOMPARE(parts(front).imgMTR1->isHidden(), picture.logo != destcodes::Logo::Mtr);
        QCOMPARE(parts(front).imgKCR1->isHidden(), picture.logo != destcodes::Logo::Kcr);
    }

    void fullSizeAndDoubleLineGeometry()
    {
        // Four records with the same texts that differ only in the suffix on the upper field, so
        // each geometry change can be traced to that suffix.
        startWith({"A|大埔^A|x|Tai Po|y|9|", "D|大埔^D|x|Tai Po|y|9|", "N|大埔^T|x|Tai Po|y|9|",
                   "S|大埔|x|Tai Po|y|9|"});
        // Faces are captured before any Enter. The S case later shows that the controller's face
        // is the standard upper face, and lblText5's face is the lower face.
        const QString controllerFace = control->font().family();
        const QString lowerFace = parts(front).lblText5->font().family();

        // With ^A both upper labels take the tall height, lose bold and use the lower labels'
        // face.
        enterCode(*control, "A");
        for (const SignText *label : {parts(front).lblText1, parts(front).lblText4}) {
            QCOMPARE(label->height(), px(1665));
            QVERIFY(!label->font().bold());
            QCOMPARE(label->font().family(), lowerFace);
            QCOMPARE(label->y(), px(375));
        }

        // With ^D both lower labels move to 1000, and lblText4 takes the lower face but stays bold
        // at the normal height.
        enterCode(*control, "D");
        QCOMPARE(parts(front).lblText2->y(), px(1000));
        QCOMPARE(parts(front).lblText5->y(), px(1000));
        QCOMPARE(parts(front).lblText4->font().family(), lowerFace);
        QVERIFY(parts(front).lblText4->font().bold());
        QCOMPARE(parts(front).lblText4->height(), px(990));

        // With ^T, lblText1 shows the upper text without its suffix.
        enterCode(*control, "N");
        QCOMPARE(parts(front).lblText1->text(), QStringLiteral("大埔"));

        // Every new picture starts again from the standard layout.
        enterCode(*control, "S");
        for (const SignText *label : {parts(front).lblText1, parts(front).lblText4}) {
            QCOMPARE(label->font().family(), controllerFace);
            QVERIFY(label->font().bold());
            QCOMPARE(label->height(), px(990));
            QCOMPARE(label->font().pixelSize(), fontPixels(48));
        }
        // Positions are checked as well as fonts, since the D entry had moved the lower labels to
        // 1000.
        QCOMPARE(parts(front).lblText2->y(), px(1275));
        QCOMPARE(parts(front).lblText5->y(), px(1275));
        QCOMPARE(parts(front).lblText5->font().family(), lowerFace);
        QCOMPARE(parts(front).lblText4->x(), px(75));
        QCOMPARE(parts(front).lblText5->x(), 0);
    }

    void badCodes_data()
    {
        QTest::addColumn<QString>("keyed");
        QTest::addColumn<QString>("status");
        // Unknown codes get the same zero-padded status row as found ones.
        QTest::newRow("unknown") << "7"
                                 << "in        00007";
        // Lowercase ab does not match the AB record, so the lookup is case sensitive.
        QTest::newRow("case matters") << "ab"
                                      << "in        000ab";
        QTest::newRow("Y of an unknown code") << "7Z"
                                              << "in        0007Z";
    }

    void badCodes()
    {
        QFETCH(QString, keyed);
        QFETCH(QString, status);
        // The expected route number line repeats the code without its trailing Z, e.g. "7Z" logs
        // "Output Route No=7".
        const QString code = keyed.endsWith('Z') ? keyed.chopped(1) : keyed;

        QSignalSpy shown(control, &frmControl::destinationShown);
        QSignalSpy notFound(control, &frmControl::destinationNotFound);
        enterCode(*control, keyed);
        QCOMPARE(shown.size(), 0);
        QCOMPARE(notFound.size(), 1);
        // destinationNotFound carries the keyed text as typed, Z included.
        QCOMPARE(notFound[0][0].toString(), keyed);

        const QStringList lines = enterLines(*shell);
        // mid(4) skips the header, separator, Input and destination lines. The remaining lines are
        // fixed apart from the code.
        QCOMPARE(lines.mid(4),
                 (QStringList{"Output Route No=" + code, "Output Route Dest=", "Sucess!",
                              "Reading Parameters...", "Output Not Found: Bad Destination",
                              "Running startup mode"}));
        QVERIFY(!control->Found);
        QCOMPARE(control->keyedText(), QStringLiteral("BAD DESTINATION"));
        QCOMPARE(entryRow(*control), QStringLiteral("BAD DESTINATION"));
        QVERIFY(!control->tmrRoll->isActive()); // 15 characters stand still
        QCOMPARE(statusRow(*control), status);
        // The bad code is stored, so a restart replays it.
        QCOMPARE(shell->settings->value(SettingKey::LastCode), keyed);

        // Both signs go back to the start-up sweep.
        QVERIFY(parts(front).tmrLoad->isActive());
        // The front shows only its second layer and an empty number, and the side hides its number
        // with its layer back at full width. All four bars sit at their start-up positions and are
        // visible.
        QVERIFY(parts(front).picLayer1->isHidden());
        QVERIFY(!parts(front).picLayer2->isHidden());
        QCOMPARE(parts(front).lblText6->text(), QString());
        QVERIFY(parts(side).lblNo->isHidden());
        QCOMPARE(parts(side).picLayer->twips().width(), SignBoard::SideFullWidth);
        QCOMPARE(parts(front).shpLine->twips().topLeft(), QPoint(7000, 1425));
        QCOMPARE(parts(front).shpLine2->twips().topLeft(), QPoint(5400, 2100));
        QCOMPARE(parts(side).shpLine->twips().topLeft(), QPoint(4578, 1800));
        QCOMPARE(parts(side).shpLine2->twips().topLeft(), QPoint(450, 7800));
        for (const SignRect *bar : {parts(front).shpLine, parts(front).shpLine2,
                                    parts(side).shpLine, parts(side).shpLine2})
            QVERIFY(!bar->isHidden());
    }

    void enterAgainWithoutKeyingBlanksTheSigns()
    {
        enterCode(*control, "12");
        const qsizetype before = shell->logLines().size();
        control->enter(); // nothing pending

        // With nothing keyed, Enter takes the text left by the previous success, "12 Twelve Up",
        // as its input. Only three lines are logged, with no destination line after them.
        QCOMPARE(
            shell->logLines().mid(before),
            (QStringList{"Reading Input Data...", "=====================", "Input=12 Twelve Up"}));
        // Every text label and all four bars are hidden, while the stored LastCode stays 12 and
        // the keyed text is unchanged.
        for (const SignText *label : frontLabels(*front))
            QVERIFY(label->isHidden());
        for (const SignRect *bar : {parts(front).shpLine, parts(front).shpLine2,
                                    parts(side).shpLine, parts(side).shpLine2})
            QVERIFY(bar->isHidden());
        QCOMPARE(shell->settings->value(SettingKey::LastCode), QStringLiteral("12"));
        QCOMPARE(control->keyedText(), QStringLiteral("12 Twelve Up"));
        // The entry row shows the wait message padded to 15 cells.
        QCOMPARE(entryRow(*control), QStringLiteral("Please Wait    "));
    }

    void zAlone_data()
    {
        QTest::addColumn<bool>("emptyCodeRecord");
        QTest::newRow("a record with an empty code") << true;
        QTest::newRow("no such record") << false;
    }

    void zAlone()
    {
        QFETCH(bool, emptyCodeRecord);
        QStringList records = Records;
        if (emptyCodeRecord)
            records << "|空上|空下|Empty Up|Empty Down|E|";
        startWith(records);
        enterCode(*control, "Z");
        QCOMPARE(control->Found, emptyCodeRecord);
        QCOMPARE(shell->settings->value(SettingKey::LastCode), QStringLiteral("Z"));
        // LastInput is the keyed text without Z, which leaves it empty here even though LastCode
        // stores "Z".
        QCOMPARE(control->LastInput, QString());
        // Only the last five status cells are compared: four zeros, then Z.
        QCOMPARE(statusRow(*control).right(5), QStringLiteral("0000Z"));
        if (emptyCodeRecord) {
            QCOMPARE(parts(front).lblText4->text(), QStringLiteral("空下"));
            QCOMPARE(parts(front).lblText5->text(), QStringLiteral("Empty Down"));
        } else {
            QCOMPARE(control->keyedText(), QStringLiteral("BAD DESTINATION"));
        }
    }

    // "Please Wait" is drawn letter by letter, then wiped; nothing else moves.
    void emptyTextDrawsAndWipesPleaseWait()
    {
        enterCode(*control, "12");
        const QStringList logBefore = shell->logLines();
        const QString texts = parts(front).lblText4->text();
        // Clearing the keyed text and all 15 cells while in edit mode makes Enter draw the wait
        // message instead of doing a lookup.
        control->setKeyedText(QString());
        control->setEditMode2(true);
        for (int i = 0; i < 15; ++i)
            control->setCell(i, QString());

        // A recorder that looks at the row each time events run, for as long
        // as its context lives: queued calls left over die with it.
        QStringList seen;
        QObject context;
        bool done = false;
        // Each run records the row and queues itself again, so one sample is taken per pass of the
        // event loop that enter() lets run while drawing. Setting done stops the sampling once
        // enter returns.
        std::function<void()> record = [&] {
            if (done)
                return;
            seen << entryRow(*control);
            QMetaObject::invokeMethod(&context, record, Qt::QueuedConnection);
        };
        QMetaObject::invokeMethod(&context, record, Qt::QueuedConnection);
        control->enter();
        done = true;

        // One letter is added per pass: "P" at pass 0, all eleven characters of "Please Wait" at
        // pass 10, and by pass 15 the leading P has been wiped.
        QCOMPARE(seen.value(0), QStringLiteral("P              "));
        QVERIFY(seen.contains(QStringLiteral("Please Wait    ")));
        QCOMPARE(seen.indexOf(QStringLiteral("Please Wait    ")), 10);
        QCOMPARE(seen.value(15), QStringLiteral(" lease Wait    "));
        // Afterwards the row is 15 blanks and nothing else has changed: no new log lines, edit
        // mode still on, the sign's text and the stored code untouched.
        QCOMPARE(entryRow(*control), QString(15, ' '));
        QCOMPARE(shell->logLines(), logBefore);
        QVERIFY(control->EditMode2());
        QCOMPARE(parts(front).lblText4->text(), texts);
        QVERIFY(!parts(front).lblText4->isHidden());
        QCOMPARE(shell->settings->value(SettingKey::LastCode), QStringLiteral("12"));
    }

    void specialWordsEndTheSequenceAtOnce_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("special");
        // Each of these five words must end the sequence before any lookup. DOTS and dot show that
        // only the whole word in capitals counts.
        for (const char *word : {"WINTERPLOVER", "MOONKITE", "PAPERLY", "DOT", "CLOCK"})
            QTest::newRow(word) << word << true;
        QTest::newRow("DOTS") << "DOTS" << false;
        QTest::newRow("dot") << "dot" << false;
    }

    void specialWordsEndTheSequenceAtOnce()
    {
        QFETCH(QString, word);
        QFETCH(bool, special);
        const qsizetype before = shell->logLines().size();
        QObject context; // cancels the closer if no box comes up
        // Only MOONKITE brings up a modal box here, so only it needs the closer.
        if (word == u"MOONKITE")
            Shell::closeNextModal(&context);
        enterCode(*control, word);
        if (special) {
            // No lines are logged, edit mode stays on, the word stays as the keyed text and on the
            // entry row, and no LastCode is stored.
            QCOMPARE(shell->logLines().size(), before);
            QVERIFY(control->EditMode2());
            QCOMPARE(control->keyedText(), word);
            QVERIFY(entryRow(*control).startsWith(word));
            QCOMPARE(shell->settings->value(SettingKey::LastCode), QString());
        } else {
            // A word that is not special goes through the normal lookup and ends as BAD
            // DESTINATION.
            QVERIFY(shell->logLines().contains("Input=" + word));
            QCOMPARE(control->keyedText(), QStringLiteral("BAD DESTINATION"));
        }
    }

    // A second Enter that arrives while "Please Wait" is drawn is dropped,
    // so the first one still builds its destination.
    void enterDuringEnterIsDropped()
    {
        control->setKeyedText("12");
        control->setEditMode2(true);
        // Queued before the direct call, so it can be delivered while enter() is still running its
        // event passes.
        QMetaObject::invokeMethod(control, &frmControl::enter, Qt::QueuedConnection);
        control->enter();
        // A single Reading Input Data line and visible record texts show that the queued call did
        // not start a second Enter.
        QCoreApplication::processEvents();
        QCOMPARE(shell->logLines().count("Reading Input Data..."), 1);
        QCOMPARE(parts(front).lblText4->text(), QStringLiteral("十二上"));
        for (const SignText *label : frontLabels(*front))
            QVERIFY(!label->isHidden());
    }

    // Confirming during a wipe starts the new picture's wipe from the front
    // layer at width 0, even when the old wipe had reached the side sign.
    void enterDuringTheSideWipeRestartsFromTheFront()
    {
        enterCode(*control, "12");
        // Ticks by hand until movePhase leaves 0.
        while (front->movePhase() == 0)
            front->onMoveTick();
        front->onMoveTick(); // side wipe under way
        QVERIFY(parts(front).tmrMove->isActive());
        // A new code in that phase must reset the phase to 0 and the front layer to width 0.
        enterCode(*control, "AB");
        QCOMPARE(front->movePhase(), qint16(0));
        QCOMPARE(parts(front).picLayer2->twips().width(), 0);
        QVERIFY(parts(front).tmrMove->isActive());
        // One tick widens the front layer to 300 while the side layer stays at 0, so the new wipe
        // began at the front.
        front->onMoveTick();
        QCOMPARE(parts(front).picLayer2->twips().width(), 300);
        QCOMPARE(parts(side).picLayer->twips().width(), 0);
    }

    void unstorableLastCodeIsReported()
    {
        // The path comes from the running Shell's settings, so putting a directory there makes the
        // next write of LastCode fail.
        const QString ini = shell->settings->fileName();
        QFile::remove(ini);
        QVERIFY(QDir().mkpath(ini)); // a directory where the file should be
        QVERIFY(shell->frame->picError->isHidden());
        enterCode(*control, "12");
        QVERIFY(!shell->frame->picError->isHidden());
        // The error panel appears with a title containing 75 and a message naming LastCode.
        QVERIFY(shell->frame->lblErrorTitle->text().contains("75"));
        QVERIFY(shell->frame->lblMsg->text().contains("LastCode"));
        // The destination is still shown.
        QCOMPARE(parts(front).lblText4->text(), QStringLiteral("十二上"));
    }
};

QTEST_MAIN(tst_Enter)
#include "tst_enter.moc"
