#pragma once

#include "data/lverror.h"
#include "data/routetable.h"
#include "data/signpicture.h"
#include "signs/signboard.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

class KeyZone;
class QKeyEvent;
class QLabel;
class QTimer;
class Settings;
struct Lv3Header;

enum class ControllerFace
{
    Eric,
    Deric
};

// The controller: a picture of a sign controller's face with its two-row
// character display. It owns the route table and the keyed text, drives the
// signs it is given, and reports to whoever wires it through signals.
class frmControl : public QWidget
{
    Q_OBJECT

public:
    static constexpr int CellCount = 30;
    static constexpr int RowLength = 15;

    // board: the signs an Enter builds its destination on, and the power
    // key switches; none, and those steps are skipped.
    frmControl(Settings &settings, const QString &programDir, SignBoard *board = nullptr,
               QWidget *parent = nullptr);

    // The keyed text; the hidden label lbl shows it, every change is copied
    // into the entry row, and a text of 15 or more characters rolls.
    QString keyedText() const { return keyed; }
    void setKeyedText(const QString &text);

    QString cell(int index) const;
    void setCell(int index, const QString &text);

    // Reads the LV3 file (a name in the program's directory, or a full path)
    // into the route table, announcing its progress, its header, watcher
    // lines and any failure.
    void loadRoutes(const QString &fileName);
    const RouteTable &routes() const { return table; }
    // Empties both rows of the display and stops its roll.
    void clearDisplay();

    // Looks the code up: fills CurNo, CurCode, CurD1 to CurD4 and Found.
    void LoadNum(const QString &code);

    // Confirms the keyed text: a special command, or a lookup whose
    // destination is built on the signs and wiped in ("BAD DESTINATION" and
    // the start-up sweep when the code is unknown). A lookup happens only
    // while EditMode2 is set.
    void enter();
    bool isEntering() const { return entering; }
    // Keys the code and confirms it, as the start-up replays the last code.
    // An Enter under way finishes first.
    void replay(const QString &code);

    void setFace(ControllerFace face);
    ControllerFace face() const { return currentFace; }

    // The keys' actions, as a click on each zone runs them.
    void digitKey(int n);
    void upKey();
    void downKey();
    void noKey();
    void dKey();
    void destinationKey(int index); // 10: destination X, 11: destination Y
    void nKey();
    void powerKey();
    void stepKey();
    void shiftKey();
    void feKey();
    void fKey();

    // The display's power state; the design colour counts as on.
    bool displayOff() const { return !powered; }
    static QColor displayOnColour();
    static QColor displayOffColour();

    // The computer keyboard: a key of the shown face's table presses and
    // releases its zone as the mouse would. False for any other key. The
    // main frame passes the keys that reach it here.
    bool keyboardKey(QKeyEvent *event);
    // The zone the keyboard holds down, if any, is let go without a click.
    void releaseKeyboard();
    // The zone a keyboard key drives on the shown face, or none.
    KeyZone *zoneForKey(int key) const;

    bool EditMode2() const { return editMode2; }
    void setEditMode2(bool value) { editMode2 = value; }
    bool ChooseMode2() const { return chooseMode2; }
    void setChooseMode2(bool value) { chooseMode2 = value; }

    // Timer handlers, public so tests drive them tick by tick.
    void onRollTick();
    void onFlashTick();
    void onClockTick();
    void onUpArTick(); // the step key held down repeats

    QLabel *picERIC = nullptr;
    QLabel *picDERIC = nullptr;
    QWidget *picDisplay = nullptr;
    std::array<QLabel *, CellCount> lblD{};
    QLabel *lbl = nullptr;

    std::array<KeyZone *, 10> imgBtn{};
    KeyZone *imgUp = nullptr;
    KeyZone *imgDown = nullptr;
    KeyZone *imgN = nullptr;
    KeyZone *imgNo = nullptr;
    KeyZone *imgEnt = nullptr;
    KeyZone *imgD = nullptr;
    std::array<KeyZone *, 2> imgDest{}; // destination X (10) and Y (11)
    KeyZone *cmdOnOff = nullptr;
    KeyZone *imgUpAr = nullptr;
    KeyZone *imgLeftAr = nullptr;
    std::array<KeyZone *, 2> imgF{};
    std::array<KeyZone *, 2> imgFE{};

    // The record found by the last lookup.
    QString CurD1, CurD2, CurD3, CurD4;
    QString CurNo;
    QString CurCode;
    QString LastInput; // the last confirmed keyed text, without a "Z"
    bool Found = false;
    bool Shifted = false; // set by the shift key, ended by the step key or FE

    QTimer *tmrRoll = nullptr;
    QTimer *tmrFlash = nullptr;
    QTimer *tmrClock = nullptr;
    QTimer *tmrUpAr = nullptr;

Q_SIGNALS:
    // A key was pressed (or the held step key repeated) while the power was
    // on: a real controller beeps.
    void keyTaken();
    // An Enter operation has come to its end.
    void enterFinished();
    // A keyed code (with its "Z" for destination Y) was confirmed: found,
    // with the picture the signs now wipe in; or not found, and the signs
    // show the start-up sweep.
    void destinationShown(const QString &code, const SignPicture &picture);
    void destinationNotFound(const QString &code);
    // One line for the debug watcher.
    void watcherLine(const QString &line);
    // The route load starts (the watcher is hidden for it), advances (bytes
    // scanned of total), has read the data set's header, or failed: the
    // error with a sentence on what to do about it.
    void loadStarted();
    void loadProgress(qint64 scanned, qint64 total);
    void headerLoaded(const Lv3Header &header);
    void loadFailed(const LvError &error, const QString &remedy);
    // The hidden words that act outside the controller.
    void watcherRequested();              // WINTERPLOVER: show the watcher
    void hiddenTextRequested();           // MOONKITE: the about box's hidden text
    void bannerRequested();               // DOT: the banner title
    void clockShown(const QString &time); // CLOCK: each tick of the caption clock

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void buildDisplay();
    void connectKeys();
    void setKeyboardHints();
    void replaceLastCharacter(const std::optional<QChar> &next);
    void keepLastFive();
    bool signsMoving() const;
    void buildKeys();
    void setDigitKeysEnabled(bool enabled);
    void yieldEvents();
    void runEnter();
    bool runSpecialCommand(const QString &text);
    void clearEntryRow(bool yieldEach);
    void showStatus();
    void returnToSweep();
    void setPowered(bool on);
    void PT(const QString &line) { Q_EMIT watcherLine(line); }

    Settings &settings;
    QString programDir;
    QString keyed; // the keyed text
    bool powered = true;

    RouteTable table;
    ControllerFace currentFace = ControllerFace::Eric;
    bool editMode2 = false;
    bool chooseMode2 = false;
    bool entering = false;
    qint16 RollPos = 1;
    QPointer<SignBoard> board;
    QPointer<KeyZone> keyboardZone; // the zone a keyboard key holds down
};
