#pragma once

#include "app/remoterequest.h"
#include "data/signpicture.h"
#include "signs/signexport.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class ClickLabel;
class SoundOut;
class LookMenu;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class Settings;
class frmControl;
class frmDebug;
class BoardTimer;
class SignBoard;
class frmFront;
class frmRear;
class frmSide;
class frmSplash;
enum class ControllerFace;
enum class SettingKey;

// The main frame: holds the simulator's windows, carries the menus, shows
// errors in a panel across its top and keeps the loaded data set's header.
class frmMDI : public QMainWindow
{
    Q_OBJECT

public:
    struct Options
    {
        QString logFile; // the watcher's lines also go here when set
        // Makes where the sounds go when sound is turned on; by default
        // Qt Multimedia's player.
        std::function<std::unique_ptr<SoundOut>()> makeSound;
    };

    frmMDI(Settings &settings, const QString &programDir, const Options &options,
           QWidget *parent = nullptr);
    ~frmMDI() override;

    // Opens the windows in their order, loads the route data and places
    // everything. False when the frame was closed while it ran.
    bool startUp();

    // Fills and shows the error panel; a click on its title line hides it.
    void ShowErr(const QString &number, const QString &description, const QString &remedy);

    // Applies a controller face and stores it as "Controller".
    void chooseFace(ControllerFace face);

    // The header of the loaded data set.
    QString Title;
    QString Author;
    QString Copyright;
    QString VersionNo;

    QMdiArea *mdiArea = nullptr;
    QWidget *picError = nullptr;
    ClickLabel *lblErrorTitle = nullptr;
    QLabel *lblMsg = nullptr;

    QAction *mnuSetting = nullptr;
    QAction *mnuEric = nullptr;
    QAction *mnuDeric = nullptr;
    LookMenu *mnuLook = nullptr;
    QAction *mnuRearSign = nullptr;
    QAction *mnuSound = nullptr;
    QAction *mnuExit = nullptr;
    QAction *mnuSelectFile = nullptr;
    QAction *mnuEditData = nullptr;
    QAction *mnuExportPicture = nullptr;
    QAction *mnuOnlineHelp = nullptr;
    QAction *mnuWeb1 = nullptr;
    QAction *mnuWeb2 = nullptr;
    QAction *mnuAboutProg = nullptr;
    QAction *mnuAboutData = nullptr;

    frmDebug *debug() const { return debugWindow; }
    frmControl *controller() const { return controlWindow; }
    frmSplash *splash() const { return splashWindow; }
    frmFront *front() const { return frontWindow; }
    frmSide *side() const { return sideWindow; }
    frmRear *rear() const { return rearWindow; }
    // The signs the windows show and the controller drives.
    SignBoard *board() const { return signBoard; }

    // Starts the external data editor; opens its web page when it cannot start.
    void startEditor();
    void openHelp();

    // Shows in the error panel that a setting could not be stored.
    void reportUnsaved();

    // The dialogs of the menus.
    void openOptions();
    void openFilePicker();
    void openAbout();
    void openAboutData();

    // The front sign window opened anew at the top left, from its start-up.
    void restartFront();
    // Reads another data file and starts the signs afresh on it.
    void switchDataFile(const QString &fileName);

    // A request from a second start: the data file switched as the file
    // picker's OK does (a file outside the program's directory by its full
    // path), then the code keyed and confirmed. An empty text when carried
    // out, else why not.
    QString carryOut(const RemoteRequest &request);
    // A request given on this copy's own command line: carried out when
    // the first start-up sweep ends, in place of the replay.
    void setStartRequest(const RemoteRequest &request) { startRequest = request; }
    // Writes a line to the watcher.
    void watcherLine(const QString &line);

    // Asks where to save the destination on the signs, and saves it.
    void exportPicture();
    // Saves it as the file name's ending says (.png, .gif, .webp or .mp4); an empty
    // text when saved, else why not.
    QString exportPictureTo(const QString &path, const ExportProgress &progress = {});

protected:
    void closeEvent(QCloseEvent *event) override;
    // Keys that reach the frame or its windows drive the controller.
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    void buildErrorPanel();
    QMdiSubWindow *addWindow(QWidget *window, bool closable);
    void connectController();
    void createSigns();
    void placeWindows();
    QRect signsExtent() const;
    void showWatcher();
    void replayLastCode();
    void setShownPicture(const std::optional<SignPicture> &picture);
    void carryOutWaiting();
    void settingChanged(SettingKey key, const QString &value);
    void showRearSign(bool shown);
    // Sound on: a player made (and the key beeps and the clatter heard);
    // off: none, and nothing of Qt Multimedia is loaded.
    void setSound(bool on);

    Settings &settings;
    QString programDir;
    std::optional<SignPicture> shownPicture; // the destination on the signs, if any
    std::optional<RemoteRequest> startRequest;
    QList<RemoteRequest> waiting; // arrived during a load or an Enter
    bool switching = false;       // a data file is being loaded
    // The frame's area before and after it grew to show the rear sign.
    std::optional<std::pair<QSize, QSize>> grownForRear;
    frmDebug *debugWindow = nullptr;
    frmControl *controlWindow = nullptr;
    frmSplash *splashWindow = nullptr;
    frmFront *frontWindow = nullptr;
    frmSide *sideWindow = nullptr;
    frmRear *rearWindow = nullptr;
    SignBoard *signBoard = nullptr;
    BoardTimer *boardTimer = nullptr;
    std::function<std::unique_ptr<SoundOut>()> makeSound;
    std::unique_ptr<SoundOut> sound;
    bool closed = false;
};
