/*
 * Main window that holds the simulator's windows inside a QMdiArea: the watcher, the controller,
 * and the front, side and rear signs, with an error panel above the area. The constructor builds
 * the menus, the panel, the shared SignBoard and the controller and wires their signals. startUp
 * then shows the splash, loads the stored route file, creates the sign windows and places them.
 * Settings is the hub: menus, dialogs and remote requests save values, and settingChanged applies
 * each change to the board, views, sound or data file. Requests that arrive while a load or an
 * Enter is letting events run wait in a queue, and carryOutWaiting drains it later.
 */
#include "app/frmMDI.h"

#include "app/frmAbout.h"
#include "app/frmDebug.h"
#include "app/frmFile.h"
#include "app/frmOption.h"
#include "app/frmSplash.h"
#include "app/helpfolder.h"
#include "app/soundout.h"
#include "app/weblinks.h"
#include "controller/frmControl.h"
#include "data/lv3reader.h"
#include "signs/boardtimer.h"
#include "signs/frmFront.h"
#include "signs/frmRear.h"
#include "signs/frmSide.h"
#include "signs/mp4writer.h"
#include "signs/signboard.h"
#include "signs/signexport.h"
#include "widgets/apptitle.h"
#include "widgets/clicklabel.h"
#include "widgets/lookmenu.h"
#include "widgets/mdiwindow.h"
#include "widgets/settings.h"
#include "widgets/units.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <cstdio>
#include <utility>

// The sign window pointers stay null until createSigns runs from startUp, which is why several
// handlers check them before use.
frmMDI::frmMDI(Settings &settings, const QString &programDir, const Options &options,
               QWidget *parent)
    : QMainWindow(parent), settings(settings), programDir(programDir)
{
    setObjectName(QStringLiteral("frmMDI"));
    setWindowTitle(applicationTitle());

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildErrorPanel();
    // The error panel takes only its fixed height above the MDI area, and the area's stretch of 1
    // gives it all the rest.
    layout->addWidget(picError);
    mdiArea = new QMdiArea(central);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(QColor(64, 64, 64));
    // Key events that land on the area itself go through eventFilter to the controller.
    mdiArea->installEventFilter(this);
    layout->addWidget(mdiArea, 1);
    setCentralWidget(central);
    resize(px(8955), px(5850));

    buildMenus();

    debugWindow = new frmDebug;
    // The watcher can be closed, and it starts hidden; showWatcher brings it up.
    addWindow(debugWindow, true)->hide();
    if (!options.logFile.isEmpty()) {
        QString error;
        // A log file that cannot be set only produces a message on stderr; construction goes on.
        if (!debugWindow->setLogFile(options.logFile, &error))
            std::fprintf(stderr, "lumivane: %s\n", qPrintable(error));
    }

    // The signs stand still until their windows open.
    signBoard = new SignBoard(boardOptions(settings), this);
    // Each time the board calls this, pending clicks, keys and requests are handled inside that
    // call. This is why switching, choosing and the waiting queue exist.
    signBoard->letEventsRun = [] { QCoreApplication::processEvents(); };
    controlWindow = new frmControl(settings, programDir, signBoard);
    addWindow(controlWindow, false)->hide();
    connectController();
    // A maker given in the options is used as is; otherwise the sound module is loaded from the
    // program directory. setSound calls the maker only when sound turns on and no player exists
    // yet.
    makeSound = options.makeSound
                    ? options.makeSound
                    : std::function([programDir] { return loadSoundModule(programDir); });
    connect(controlWindow, &frmControl::keyTaken, this, [this] {
        if (sound)
            sound->beep();
    });
    // Only discs clatter, and only on the signs in view.
    connect(signBoard, &SignBoard::dotsTurned, this, [this](SignId sign, int columns) {
        if (sound && this->settings.look() == SignLook::FlipDot &&
            (sign != SignId::Rear || signBoard->rearShown()))
            sound->clicks(columns);
    });
    // Applies the stored sound setting once. buildMenus has already run, so the menu check is set
    // too.
    setSound(settings.sound());
    connect(&settings, &Settings::saveFailed, this, &frmMDI::reportUnsaved);
    connect(&settings, &Settings::changed, this, &frmMDI::settingChanged);
    // Each time the board reports the end of its first sweep, replayLastCode runs.
    connect(signBoard, &SignBoard::firstSweepEnded, this, &frmMDI::replayLastCode);
}

// Receives every saved setting as its raw text. Values that cannot be parsed fall back: a look to
// Classic, a dot mode to Fine.
void frmMDI::settingChanged(SettingKey key, const QString &value)
{
    switch (key) {
    case SettingKey::LastFile:
        // Saved by the file picker or by carryOut, this reloads the whole simulator.
        switchDataFile(value);
        break;
    case SettingKey::Look: {
        const SignLook look = parseLook(value).value_or(SignLook::Classic);
        mnuLook->check(look);
        // The board's dots first: the views then draw the new look once.
        signBoard->setDotMode(shownDots(look, settings.dots()));
        // Views that do not exist yet are skipped; createSigns gives them the current look when it
        // makes them.
        for (SignView *view :
             std::initializer_list<SignView *>{frontWindow, sideWindow, rearWindow}) {
            if (view)
                view->setLook(look);
        }
        break;
    }
    case SettingKey::Dots: {
        const DotMode dots = parseDotMode(value).value_or(DotMode::Fine);
        mnuLook->checkDots(dots);
        // The dot mode shown depends on both settings, so a dots change is combined with the
        // current look, and a look change with the current dots.
        signBoard->setDotMode(shownDots(settings.look(), dots));
        break;
    }
    case SettingKey::FrontDots:
        // The count is read back from settings by key rather than parsed from the value text.
        signBoard->setDotCount(SignId::Front, settings.dotCount(key));
        break;
    case SettingKey::SideDots:
        signBoard->setDotCount(SignId::Side, settings.dotCount(key));
        break;
    case SettingKey::RearDots:
        signBoard->setDotCount(SignId::Rear, settings.dotCount(key));
        break;
    case SettingKey::Speed:
        signBoard->setSpeed(parseSpeed(value));
        break;
    case SettingKey::Font:
        signBoard->setSideFace(value);
        break;
    case SettingKey::RearSign:
        // Only the text "1" means on; any other text means off, and the same holds for Sound.
        showRearSign(value == u"1");
        break;
    case SettingKey::Sound:
        setSound(value == u"1");
        break;
    default:
        break;
    }
}

void frmMDI::setSound(bool on)
{
    // Keeps the menu check in step when the change came from somewhere other than the menu.
    if (mnuSound)
        mnuSound->setChecked(on);
    // Turning sound on while a player exists keeps that player; turning it off drops the player.
    if (on && !sound)
        sound = makeSound();
    else if (!on)
        sound.reset();
}

// The rear sign's window shown or hidden with the setting; hidden, the
// rear sign takes no part in the wipe.
void frmMDI::showRearSign(bool shown)
{
    signBoard->setRearShown(shown);
    mnuRearSign->setChecked(shown);
    // Before createSigns only the board and the menu change; placeWindows later sizes the frame
    // from the window's visibility.
    if (!rearWindow)
        return;
    QWidget *rear = frameOf(rearWindow);
    // A repeated save of the same value changes nothing, so the frame is not resized twice.
    if (shown == !rear->isHidden())
        return;
    if (shown) {
        const QWidget *side = frameOf(sideWindow);
        // The rear window reappears just to the right of the side window, as placeWindows first
        // set it.
        rear->move(side->geometry().right() + 1, side->y());
    }
    rear->setVisible(shown);
    // The frame grows to show the rear sign, and gives back what it grew
    // when the sign goes, unless the user has sized it since.
    if (isMaximized() || isFullScreen())
        return;
    if (shown) {
        const QRect all = signsExtent();
        const QSize area = mdiArea->size();
        // For example, with an area of 600x400 and visible windows reaching x 699 and y 349,
        // wanted is 700x400. The frame grows by 100x0, and {600x400, 700x400} is recorded. With no
        // window visible, the extent is empty, wanted equals area, and nothing changes.
        const QSize wanted = area.expandedTo(QSize(all.right() + 1, all.bottom() + 1));
        if (wanted == area)
            return;
        resize(size() + (wanted - area));
        grownForRear = {area, wanted};
    } else if (grownForRear && grownForRear->second == mdiArea->size()) {
        // Continuing the example, the frame shrinks by 100 in width back to a 600x400 area.
        resize(size() + (grownForRear->first - mdiArea->size()));
        grownForRear.reset();
    }
}

// Where the shown windows stand together, in the frame's area.
QRect frmMDI::signsExtent() const
{
    QRect all;
    // Joins the geometries of all visible subwindows. The result is an empty rectangle when none
    // is visible.
    for (QMdiSubWindow *window : mdiArea->subWindowList()) {
        if (window->isVisible())
            all |= window->geometry();
    }
    return all;
}

// The controller reports; the frame shows its lines, header and errors, and
// carries out the hidden words that act on the frame.
void frmMDI::connectController()
{
    frmControl *control = controlWindow;
    connect(control, &frmControl::watcherLine, debugWindow, &frmDebug::PT);
    // Every new load starts with the watcher hidden.
    connect(control, &frmControl::loadStarted, this, [this] { frameOf(debugWindow)->hide(); });
    // Kept only for openAboutData; the fields stay empty until a header has loaded.
    connect(control, &frmControl::headerLoaded, this, [this](const Lv3Header &header) {
        Title = header.title;
        Author = header.author;
        Copyright = header.copyright;
        VersionNo = header.versionNo;
    });
    connect(control, &frmControl::loadFailed, this,
            [this](const LvError &error, const QString &remedy) {
                ShowErr(QString::number(error.number), error.description, remedy);
            });
    connect(control, &frmControl::watcherRequested, this, &frmMDI::showWatcher);
    connect(control, &frmControl::hiddenTextRequested, this, [this] {
        frmAbout about(this);
        about.showEaster();
        about.exec();
    });
    connect(control, &frmControl::bannerRequested, this, [this] {
        setWindowTitle(bannerTitle());
        // The name the desktop shows for the program when it stands for it
        // as a task (its icon text), not a suffix on every window's title.
        setWindowIconText(bannerTitle() + QStringLiteral("~~ 哈哈!:P"));
    });
    // Queued, so waiting requests are tried from the event loop after the emitting code has
    // returned, not from inside the Enter.
    connect(control, &frmControl::enterFinished, this, &frmMDI::carryOutWaiting,
            Qt::QueuedConnection);
    // A shown destination enables the export menu; none disables it again.
    connect(control, &frmControl::destinationShown, this,
            [this](const QString &, const SignPicture &picture) { setShownPicture(picture); });
    connect(control, &frmControl::destinationNotFound, this,
            [this] { setShownPicture(std::nullopt); });
    connect(control, &frmControl::clockShown, this, [this](const QString &time) {
        setWindowTitle(applicationTitle() + QStringLiteral(" - ") + time);
    });
}

void frmMDI::showWatcher()
{
    QWidget *watcher = frameOf(debugWindow);
    watcher->show();
    watcher->resize(watcher->width(), px(3000));
    watcher->resize(px(5790), watcher->height());
    watcher->move(px(5500), watcher->y());
    watcher->move(watcher->x(), px(3000));
}

frmMDI::~frmMDI() = default;

// A non-closable window gets only a title bar and a minimize button.
QMdiSubWindow *frmMDI::addWindow(QWidget *window, bool closable)
{
    Qt::WindowFlags flags = Qt::SubWindow;
    if (!closable) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint;
    }
    QMdiSubWindow *sub = mdiArea->addSubWindow(window, flags);
    // Closing a window only hides it: the simulator's windows live as long
    // as the main frame.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    // The frame takes the widget's own title and is sized to fit it.
    sub->setWindowTitle(window->windowTitle());
    sub->adjustSize();
    return sub;
}

void frmMDI::buildErrorPanel()
{
    // Created without a parent; adding it to the central layout reparents it.
    picError = new QWidget;
    picError->setObjectName(QStringLiteral("picError"));
    picError->setFixedHeight(px(1065));

    lblErrorTitle = new ClickLabel(QStringLiteral("錯誤 - 按一下關閉"), picError);
    lblErrorTitle->setObjectName(QStringLiteral("lblErrorTitle"));
    QFont titleFont(QStringLiteral("新細明體"));
    titleFont.setPixelSize(fontPixels(9));
    titleFont.setBold(true);
    lblErrorTitle->setFont(titleFont);
    lblErrorTitle->setAutoFillBackground(true);
    QPalette titleColours = lblErrorTitle->palette();
    titleColours.setColor(QPalette::Window, QColor(128, 128, 128));
    titleColours.setColor(QPalette::WindowText, Qt::white);
    lblErrorTitle->setPalette(titleColours);
    lblErrorTitle->setGeometry(twipRect(75, 75, 4665, 240));
    lblErrorTitle->setCursor(Qt::PointingHandCursor);
    // A click on the title line hides the whole panel until the next ShowErr.
    connect(lblErrorTitle, &ClickLabel::clicked, picError, &QWidget::hide);

    lblMsg = new QLabel(QStringLiteral("建議解決辦法："), picError);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMsg->setGeometry(twipRect(75, 375, 4815, 540));
    picError->hide();
}

void frmMDI::buildMenus()
{
    // Names both the submenu and its menu action, so either can be looked up by the same object
    // name.
    const auto menu = [](QMenu *parent, const char *name, const QString &caption) {
        QMenu *m = parent->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };
    const auto item = [](QMenu *parent, const char *name, const QString &caption) {
        QAction *a = parent->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    const auto separator = [](QMenu *parent, const char *name) {
        parent->addSeparator()->setObjectName(QLatin1String(name));
    };

    QMenu *mnuSystem = menuBar()->addMenu(QStringLiteral("系統(&S)"));
    mnuSystem->setObjectName(QStringLiteral("mnuSystem"));
    mnuSetting = item(mnuSystem, "mnuSetting", QStringLiteral("系統微調(&S)..."));
    QMenu *mnuControlHead = menu(mnuSystem, "mnuControlHead", QStringLiteral("控制器(&C)"));
    mnuEric = item(mnuControlHead, "mnuEric", QStringLiteral("ERIC 控制器(&E)"));
    mnuDeric = item(mnuControlHead, "mnuDeric", QStringLiteral("DERIC+ 控制器(&D)"));
    // The callbacks only save the choice; settingChanged then sets the menu's check marks from the
    // stored value.
    mnuLook = new LookMenu(
        settings.look(), [this](SignLook look) { settings.save(SettingKey::Look, lookName(look)); },
        settings.dots(),
        [this](DotMode dots) { settings.save(SettingKey::Dots, dotModeName(dots)); }, mnuSystem);
    mnuSystem->addMenu(mnuLook);
    mnuRearSign = item(mnuSystem, "mnuRearSign", QStringLiteral("後牌顯示(&B)"));
    mnuSound = item(mnuSystem, "mnuSound", QStringLiteral("聲音(&O)"));
    separator(mnuSystem, "mnuSpace1");
    mnuExit = item(mnuSystem, "mnuExit", QStringLiteral("離開(&X)"));

    QMenu *mnuFile = menuBar()->addMenu(QStringLiteral("資料檔(&F)"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuSelectFile = item(mnuFile, "mnuSelectFile", QStringLiteral("選擇顯示牌資料檔(&S)..."));
    mnuExportPicture = item(mnuFile, "mnuExportPicture", QStringLiteral("匯出顯示牌圖片(&P)..."));
    mnuEditData = item(mnuFile, "mnuEditData", QStringLiteral("顯示牌資料檔編輯器(&E)"));

    QMenu *mnuHelp = menuBar()->addMenu(QStringLiteral("說明(&H)"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuOnlineHelp = item(mnuHelp, "mnuOnlineHelp", QStringLiteral("線上說明(&H)..."));
    mnuOnlineHelp->setShortcut(Qt::Key_F1);
    separator(mnuHelp, "mnuSpace2");
    QMenu *mnuWeb = menu(mnuHelp, "mnuWeb", QStringLiteral("Lumivane 網站(&W)"));
    mnuWeb1 = item(mnuWeb, "mnuWeb1", QStringLiteral("Lumivane 專案主頁"));
    mnuWeb2 = item(mnuWeb, "mnuWeb2", QStringLiteral("《") + applicationTitle() + "》主頁");
    separator(mnuHelp, "mnuSpace3");
    mnuAboutProg = item(mnuHelp, "mnuAboutProg", QStringLiteral("關於本程式(&P)..."));
    mnuAboutData = item(mnuHelp, "mnuAboutData", QStringLiteral("關於電子牌資料檔(&D)..."));

    connect(mnuSetting, &QAction::triggered, this, &frmMDI::openOptions);
    connect(mnuSelectFile, &QAction::triggered, this, &frmMDI::openFilePicker);
    connect(mnuAboutProg, &QAction::triggered, this, &frmMDI::openAbout);
    connect(mnuAboutData, &QAction::triggered, this, &frmMDI::openAboutData);

    // A QActionGroup is exclusive by default, so only one face is checked. Eric is the start
    // state, and startUp switches to Deric when that is stored.
    auto *faces = new QActionGroup(this);
    for (QAction *face : {mnuEric, mnuDeric}) {
        face->setCheckable(true);
        faces->addAction(face);
    }
    mnuEric->setChecked(true);
    connect(mnuEric, &QAction::triggered, this, [this] { chooseFace(ControllerFace::Eric); });
    connect(mnuDeric, &QAction::triggered, this, [this] { chooseFace(ControllerFace::Deric); });
    mnuRearSign->setCheckable(true);
    mnuRearSign->setChecked(settings.rearSign());
    // triggered passes the new checked state. It is saved as "1" or "0", and settingChanged then
    // calls showRearSign with it.
    connect(mnuRearSign, &QAction::triggered, this, [this](bool shown) {
        settings.save(SettingKey::RearSign, shown ? QStringLiteral("1") : QStringLiteral("0"));
    });
    mnuSound->setCheckable(true);
    mnuSound->setChecked(settings.sound());
    connect(mnuSound, &QAction::triggered, this, [this](bool on) {
        settings.save(SettingKey::Sound, on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    // Export stays off until a destination is shown.
    mnuExportPicture->setEnabled(false);
    connect(mnuExportPicture, &QAction::triggered, this, &frmMDI::exportPicture);
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuEditData, &QAction::triggered, this, &frmMDI::startEditor);
    connect(mnuOnlineHelp, &QAction::triggered, this, &frmMDI::openHelp);
    connect(mnuWeb1, &QAction::triggered, this,
            [] { QDesktopServices::openUrl(weblinks::makerHome()); });
    connect(mnuWeb2, &QAction::triggered, this,
            [] { QDesktopServices::openUrl(weblinks::programHome()); });
}

void frmMDI::ShowErr(const QString &number, const QString &description, const QString &remedy)
{
    lblErrorTitle->setText(QStringLiteral("錯誤 ") + number + u'(' + description +
                           QStringLiteral(") - 按一下這裡關閉"));
    lblMsg->setText(QStringLiteral("建議解決辦法：") + remedy);
    // A long description must not be cut off: the title grows with its text.
    lblErrorTitle->resize(qMax(px(4665), lblErrorTitle->sizeHint().width()),
                          lblErrorTitle->height());
    // The remedy wraps within the panel; the panel grows to show all of it.
    const int width = qMax(px(4815), picError->width() - 2 * px(75));
    lblMsg->resize(width, qMax(px(540), lblMsg->heightForWidth(width)));
    // The panel's fixed height follows the label's bottom edge plus a margin, never below the
    // designed height. The layout then gives it exactly that much room above the MDI area.
    picError->setFixedHeight(qMax(px(1065), lblMsg->geometry().bottom() + 1 + px(75)));
    picError->show();
}

void frmMDI::chooseFace(ControllerFace face)
{
    // Deric is saved as "1" and Eric as "0". Both checks are set here because startUp calls this
    // directly, not through the menu.
    const bool deric = face == ControllerFace::Deric;
    settings.save(SettingKey::Controller, deric ? QStringLiteral("1") : QStringLiteral("0"));
    mnuEric->setChecked(!deric);
    mnuDeric->setChecked(deric);
    controlWindow->setFace(face);
}

void frmMDI::openOptions()
{
    auto *dialog = new frmOption(settings, this);
    // The options dialog frees itself when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->load();
}

void frmMDI::openFilePicker()
{
    // Modeless and freed when closed; its choice comes back only through the LastFile setting.
    auto *dialog = new frmFile(settings, programDir, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void frmMDI::openAbout()
{
    frmAbout about(this);
    about.exec();
}

void frmMDI::openAboutData()
{
    frmAbout about(this);
    // Uses the header that headerLoaded stored; the fields are empty before any file has loaded.
    about.showDataSet(Title, Author, VersionNo, Copyright);
    about.exec();
}

// The whole simulator moves over to another data file: its routes are read,
// the display emptied, and the front sign starts afresh with its sweep.
void frmMDI::switchDataFile(const QString &fileName)
{
    {
        // Requests that arrive while the routes load find switching set and are queued by
        // carryOut.
        QScopedValueRollback<bool> busy(switching, true);
        // Cleared first, so export is off for the whole load.
        setShownPicture(std::nullopt);
        controlWindow->loadRoutes(fileName);
        controlWindow->clearDisplay();
        restartFront();
    }
    // Runs after the block has reset switching, so queued requests can now be carried out.
    carryOutWaiting();
}

void frmMDI::carryOutWaiting()
{
    // Requests run in arrival order. If one starts another switch, the nested switchDataFile
    // drains the rest, and the loop stops when the queue is empty or a flag is set again.
    while (!waiting.isEmpty() && !switching && !controlWindow->isEntering())
        carryOut(waiting.takeFirst());
}

void frmMDI::setShownPicture(const std::optional<SignPicture> &picture)
{
    shownPicture = picture;
    mnuExportPicture->setEnabled(picture.has_value());
}

void frmMDI::exportPicture()
{
    if (!shownPicture)
        return;
    struct Kind
    {
        QString filter;
        QString suffix;
    };
    const QList<Kind> kinds{{QStringLiteral("PNG 圖片 (*.png)"), QStringLiteral(".png")},
                            {QStringLiteral("GIF 動畫 (*.gif)"), QStringLiteral(".gif")},
                            {QStringLiteral("WebP 動畫 (*.webp)"), QStringLiteral(".webp")},
                            {QStringLiteral("MP4 影片 (*.mp4)"), QStringLiteral(".mp4")}};
    QStringList filters;
    for (const Kind &kind : kinds)
        filters << kind.filter;
    // getSaveFileName writes the filter the user picked back into this, starting from PNG.
    QString filter = kinds.first().filter;
    // The suggested name is the route number plus .png in the home folder, or sign.png when the
    // route number is empty.
    const QString suggested =
        QDir(QDir::homePath())
            .filePath(shownPicture->routeNumber.isEmpty() ? QStringLiteral("sign.png")
                                                          : shownPicture->routeNumber + ".png");
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("匯出顯示牌圖片"), suggested,
                                                filters.join(QStringLiteral(";;")), &filter);
    if (path.isEmpty())
        return;
    // A name with no ending that exportFormat recognises gets the ending of the chosen filter. For
    // example, "bus12" saved with the GIF filter becomes "bus12.gif".
    if (!exportFormat(path)) {
        for (const Kind &kind : kinds) {
            if (kind.filter == filter)
                path += kind.suffix;
        }
    }
    // MP4 needs an external ffmpeg program, so it is checked before any drawing starts.
    if (exportFormat(path) == ExportFormat::Mp4 && Mp4Writer::ffmpegProgram().isEmpty()) {
        QMessageBox::warning(this, applicationTitle(),
                             QStringLiteral("匯出 MP4 影片需要 ffmpeg 程式，請先安裝 ffmpeg 套件"
                                            "（apt install ffmpeg）。"));
        return;
    }
    // A long export shows how far it is, and can be cancelled.
    QProgressDialog progress(QStringLiteral("正在匯出 %1 ...").arg(QFileInfo(path).fileName()),
                             QStringLiteral("取消"), 0, 1000, this);
    progress.setWindowTitle(applicationTitle());
    progress.setWindowModality(Qt::WindowModal);
    // Exports shorter than half a second never show the dialog.
    progress.setMinimumDuration(500);
    const QString error = exportPictureTo(path, [&progress](double done) {
        // A fraction of 0.5 becomes 500. The value is capped at 999 because reaching the maximum
        // of 1000 would make QProgressDialog reset and close itself before the export ends.
        // Returning false tells the export to stop.
        progress.setValue(qBound(0, int(done * 1000), 999));
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.reset();
    // A cancelled export ends without a warning; any other error text is shown.
    if (!error.isEmpty() && error != exportCancelled())
        QMessageBox::warning(this, applicationTitle(),
                             QStringLiteral("無法匯出圖片 %1（%2）。").arg(path, error));
}

QString frmMDI::exportPictureTo(const QString &path, const ExportProgress &progress)
{
    if (!shownPicture)
        return QStringLiteral("no destination is shown");
    // A copy: drawing lets events run, and a new destination may come
    // meanwhile. Images at twice the sign's size: its dots stay readable in
    // a post; videos at the video scale.
    const SignPicture picture = *shownPicture;
    const std::optional<ExportFormat> format = exportFormat(path);
    // Videos use DefaultVideoScale; images, and names whose format is not recognised, use a scale
    // of 2.
    const int scale = format && isVideo(*format) ? DefaultVideoScale : 2;
    // The front sign is exported in the current look, with the board options taken from the
    // settings.
    return exportSign(boardOptions(settings), picture, {settings.look(), scale, SignId::Front},
                      path, progress);
}

void frmMDI::restartFront()
{
    // Before createSigns there is no front window, so a data switch during start-up only loads
    // routes.
    if (!frontWindow)
        return;
    QWidget *frame = frameOf(frontWindow);
    // The front window returns to the top-left and is shown again even if it was moved or
    // minimized.
    frame->move(0, 0);
    frame->show();
    signBoard->restart();
}

void frmMDI::startEditor()
{
    const QString editor = QDir(programDir).filePath(QStringLiteral("editor"));
    // Looks for a program named "editor" in the program directory and runs it there. If it cannot
    // start, the editor's web page opens instead.
    if (!QProcess::startDetached(editor, {}, programDir))
        QDesktopServices::openUrl(weblinks::editor());
}

void frmMDI::openHelp()
{
    const QString page = localHelpPage(programDir);
    // Uses a local help page when localHelpPage finds one, else the online help.
    QDesktopServices::openUrl(page.isEmpty() ? weblinks::help() : QUrl::fromLocalFile(page));
}

void frmMDI::reportUnsaved()
{
    // Reuses the error panel with a fixed number, inserting the settings' own error text into the
    // remedy.
    ShowErr(QStringLiteral("75"), QStringLiteral("Path/File access error"),
            QStringLiteral("設定無法儲存（") + settings.lastError() +
                QStringLiteral("）。請檢查設定檔及其資料夾的寫入權限。"));
}

// Each processEvents here can deliver a close. closed is checked after each one, so start-up stops
// instead of building on a closing frame.
bool frmMDI::startUp()
{
    splashWindow = new frmSplash(this);
    splashWindow->show();
    QCoreApplication::processEvents();
    if (closed)
        return false;
    show();
    settings.save(SettingKey::Directory, programDir);
    if (settings.dericFace())
        chooseFace(ControllerFace::Deric);
    // Hides the watcher again after the events have run.
    frameOf(debugWindow)->hide();
    QCoreApplication::processEvents();
    if (closed)
        return false;

    frameOf(controlWindow)->show();
    {
        // The splash shows progress only for this first load. Disconnecting afterwards keeps later
        // loads away from the splash, which is deleted below.
        const QMetaObject::Connection progress = connect(controlWindow, &frmControl::loadProgress,
                                                         splashWindow, &frmSplash::setProgress);
        controlWindow->loadRoutes(settings.value(SettingKey::LastFile));
        disconnect(progress);
    }
    if (closed)
        return false;

    createSigns();
    placeWindows();
    // frameOf returns a QWidget, so it is cast to the subwindow that setActiveSubWindow needs.
    mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(frameOf(controlWindow)));
    controlWindow->setFocus();

    splashWindow->close();
    splashWindow->deleteLater();
    // Cleared so closeEvent does not touch a deleted splash.
    splashWindow = nullptr;
    return true;
}

// The signs start their animations as they are created, so they come after
// the route data is in.
void frmMDI::createSigns()
{
    frameOf(controlWindow)->show();
    const SignLook look = settings.look();
    frontWindow = new frmFront(*signBoard, look);
    sideWindow = new frmSide(*signBoard, look);
    rearWindow = new frmRear(*signBoard, look);
    addWindow(frontWindow, false)->show();
    addWindow(sideWindow, false)->show();
    // The window's visibility and the board's rear state both follow the setting, so they start
    // out matched.
    addWindow(rearWindow, false)->setVisible(settings.rearSign());
    signBoard->setRearShown(settings.rearSign());
    // The sweep starts from its beginning as the windows open.
    signBoard->restart();
    // The timer is made last, after the board has restarted with all views present.
    boardTimer = new BoardTimer(*signBoard, this);
}

// At the end of the first start-up sweep the last confirmed code is keyed
// and confirmed again.
void frmMDI::replayLastCode()
{
    if (startRequest) {
        // std::exchange empties startRequest, so a later end of a first sweep does not carry it
        // out again.
        const RemoteRequest request = *std::exchange(startRequest, std::nullopt);
        const QString refusal = carryOut(request);
        // A request that was carried out or queued takes the place of the last-code replay. A
        // refused one is logged, and the replay goes ahead.
        if (refusal.isEmpty())
            return;
        watcherLine(QStringLiteral("Command line request refused: ") + refusal);
    }
    const QString code = settings.value(SettingKey::LastCode);
    if (!code.isEmpty())
        controlWindow->replay(code);
}

QString frmMDI::carryOut(const RemoteRequest &request)
{
    if (!request.file.isEmpty()) {
        const QFileInfo file(request.file);
        // A missing or unreadable file is refused at once, even when the request would otherwise
        // be queued.
        if (!file.isFile() || !file.isReadable())
            return QStringLiteral("cannot read %1").arg(request.file);
    }
    // A load or an Enter under way lets events run, and a request may
    // arrive inside it: it waits until that is over, so the table never
    // changes under either.
    if (switching || controlWindow->isEntering()) {
        // A queued request counts as carried out: the caller gets an empty text.
        waiting << request;
        return {};
    }
    if (!request.file.isEmpty()) {
        const QFileInfo file(request.file);
        // As the file picker stores a choice; the simulator follows it.
        const bool beside =
            QDir(file.absolutePath()).canonicalPath() == QDir(programDir).canonicalPath();
        settings.save(SettingKey::LastFile, beside ? file.fileName() : file.absoluteFilePath());
        settings.save(SettingKey::LastCode, QString());
        settings.save(SettingKey::LastDest, QString());
    }
    // The code is keyed after the file setting has been saved; a request with only a code keeps
    // the current file.
    if (!request.code.isEmpty())
        controlWindow->replay(request.code);
    return {};
}

void frmMDI::watcherLine(const QString &line)
{
    debugWindow->PT(line);
}

void frmMDI::placeWindows()
{
    QWidget *front = frameOf(frontWindow);
    QWidget *control = frameOf(controlWindow);
    QWidget *side = frameOf(sideWindow);
    QWidget *rear = frameOf(rearWindow);
    // Front at the top-left, controller below it, side to the controller's right, rear to the side
    // window's right, all in one row under the front.
    front->move(0, 0);
    control->move(0, front->height());
    side->move(control->width(), front->height());
    rear->move(side->geometry().right() + 1, front->height());

    // Open the frame large enough to show all three (four with the rear
    // sign), and remember the room the rear sign takes, to give back when
    // it goes.
    const QRect three = front->geometry() | control->geometry() | side->geometry();
    const QRect all = rear->isHidden() ? three : three | rear->geometry();
    // Whatever the frame has outside the MDI area, such as the menu bar, error panel and borders,
    // so the frame can be sized from a wanted area.
    const QSize extra = size() - mdiArea->size();
    const QSize withoutRear =
        QSize(three.right() + 1, three.bottom() + 1).expandedTo(mdiArea->size());
    // For example, if the three windows reach 800x500, the rear extends the row to 1000 wide, and
    // the area is 640x480: withoutRear is 800x500 and area is 1000x500. The frame is resized to
    // fit 1000x500, and that pair is recorded. With the rear hidden, both sizes are equal and
    // nothing is recorded.
    const QSize area = QSize(all.right() + 1, all.bottom() + 1).expandedTo(mdiArea->size());
    resize(area + extra);
    if (area != withoutRear)
        grownForRear = {withoutRear, area};
}

void frmMDI::keyPressEvent(QKeyEvent *event)
{
    // The controller sees each key first; only keys it does not take reach the main window. The
    // release handler does the same.
    if (!controlWindow || !controlWindow->keyboardKey(event))
        QMainWindow::keyPressEvent(event);
}

void frmMDI::keyReleaseEvent(QKeyEvent *event)
{
    if (!controlWindow || !controlWindow->keyboardKey(event))
        QMainWindow::keyReleaseEvent(event);
}

bool frmMDI::eventFilter(QObject *watched, QEvent *event)
{
    // For key events on the MDI area, the controller's answer is returned, so a key it takes goes
    // no further.
    if (watched == mdiArea && controlWindow &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        return controlWindow->keyboardKey(static_cast<QKeyEvent *>(event));
    return QMainWindow::eventFilter(watched, event);
}

// A key held down when the program loses the keyboard is let go unclicked,
// so the step key does not go on repeating.
void frmMDI::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && controlWindow)
        controlWindow->releaseKeyboard();
    QMainWindow::changeEvent(event);
}

void frmMDI::closeEvent(QCloseEvent *event)
{
    // Set before anything else, so a startUp that is still running sees the close after its next
    // processEvents.
    closed = true;
    if (splashWindow)
        splashWindow->close();
    QMainWindow::closeEvent(event);
    // Ends the application's event loop, whatever other windows are still open.
    QCoreApplication::quit();
}
