// End to end, as a user meets the program: the built program started in a
// real (virtual) X display with its shipped data, a settings directory of
// its own and a watcher log; driven by xdotool through the computer
// keyboard; checked by its log, by a screenshot of the screen and by the
// windows on the display.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QRasterWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

bool isLit(QRgb pixel)
{
    return qRed(pixel) > 150 && qGreen(pixel) > 150 && qBlue(pixel) < 100 &&
           qAbs(qRed(pixel) - qGreen(pixel)) < 40;
}

struct Dots
{
    int lit = 0;
    int touching = 0; // lit pixels with a lit neighbour to the right or below
};

Dots countDots(const QImage &image)
{
    Dots dots;
    for (int y = 0; y + 1 < image.height(); ++y) {
        for (int x = 0; x + 1 < image.width(); ++x) {
            if (!isLit(image.pixel(x, y)))
                continue;
            ++dots.lit;
            if (isLit(image.pixel(x + 1, y)) || isLit(image.pixel(x, y + 1)))
                ++dots.touching;
        }
    }
    return dots;
}

int whitePixels(const QImage &image)
{
    int white = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            white += image.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    }
    return white;
}

QImage screenshot()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
}

// The letters of the ERIC face: a digit, then Down or Up through its group.
QStringList ericKeys(const QString &word)
{
    static const QStringList Groups = {"1ADO", "2BEQ", "3CFR", "4LGT", "5MHU",
                                       "6PIV", "7SJY", "8WKZ", "9XN"};
    QStringList keys;
    for (QChar c : word) {
        for (const QString &group : Groups) {
            const qsizetype at = group.indexOf(c);
            if (at < 0)
                continue;
            keys << group.left(1);
            const bool up = at == group.size() - 1; // the last is one Up away
            for (qsizetype n = 0; n < (up ? 1 : at); ++n)
                keys << (up ? "Up" : "Down");
            break;
        }
    }
    return keys;
}

// One run of the program in its own directories.
class Session
{
public:
    QTemporaryDir home;
    QProcess program;
    QString windowId;
    // The data file the settings name (copied beside the program with
    // default.lv3), and whether the editor stands beside the program too.
    QString dataFile = QStringLiteral("default.lv3");
    bool withEditor = false;

    QString programPath() const { return QDir(home.path()).filePath("program/lumivane"); }

    QProcessEnvironment environment() const
    {
        const QDir dir(home.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
        return env;
    }

    // The program and its data in a folder of their own, with the given
    // controller face stored.
    bool prepare(const QString &controller)
    {
        const QDir dir(home.path());
        if (!dir.mkpath("program") || !dir.mkpath("config/Lumivane") || !dir.mkpath("runtime"))
            return false;
        QFile::setPermissions(dir.filePath("runtime"), QFileDevice::ReadOwner |
                                                           QFileDevice::WriteOwner |
                                                           QFileDevice::ExeOwner);
        if (!QFile::copy(LUMIVANE_BINARY, dir.filePath("program/lumivane")) ||
            !QFile::copy(LUMIVANE_BUILD_DIR "/default.lv3", dir.filePath("program/default.lv3")))
            return false;
        if (dataFile != u"default.lv3" &&
            !QFile::copy(QStringLiteral(LUMIVANE_BUILD_DIR "/") + dataFile,
                         dir.filePath("program/" + dataFile)))
            return false;
        if (withEditor && !QFile::copy(LUMIVANE_EDITOR, dir.filePath("program/editor")))
            return false;
        QFile ini(dir.filePath("config/Lumivane/Lumivane.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return false;
        ini.write("[LastInfo]\nController=" + controller.toUtf8() +
                  "\nLastFile=" + dataFile.toUtf8() + "\n");
        ini.close();
        return true;
    }

    bool start(const QString &controller)
    {
        if (!prepare(controller))
            return false;
        const QDir dir(home.path());
        program.setProcessEnvironment(environment());
        program.setStandardErrorFile(home.filePath("stderr.log"));
        program.start(dir.filePath("program/lumivane"), {"--log", logPath()});
        if (!program.waitForStarted(10000))
            return false;
        if (!QTest::qWaitFor([this] { return log().contains("OK"); }, 20000))
            return false;
        // The window takes the keyboard once it is mapped; a busy machine may
        // need a few tries.
        const auto focused = [this] {
            windowId =
                xdotool({"search", "--onlyvisible", "--name", "^Lumivane$"}).section('\n', 0, 0);
            if (windowId.isEmpty())
                return false;
            xdotool({"windowfocus", windowId});
            return xdotool({"getwindowfocus"}) == windowId;
        };
        return QTest::qWaitFor(focused, 30000);
    }

    ~Session()
    {
        if (program.state() == QProcess::NotRunning)
            return;
        program.kill();
        program.waitForFinished(5000);
    }

    // Ends the program as a user would, through its menu (系統 › 離開), and
    // says what went wrong, if anything: a program that had already ended, one
    // that did not end, an exit code other than 0, or a sanitizer's report.
    QString finish()
    {
        if (program.state() != QProcess::Running)
            return QStringLiteral("the program had ended: ") + errors();
        type({"alt+s", "x"});
        if (!program.waitForFinished(30000))
            return QStringLiteral("the program did not end from its menu");
        if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
            return QStringLiteral("the program ended with code %1: ").arg(program.exitCode()) +
                   errors();
        const QString text = errors();
        for (const char *report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"}) {
            if (text.contains(QLatin1String(report)))
                return text;
        }
        return {};
    }

    QString errors() const
    {
        QFile file(home.filePath("stderr.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QString logPath() const { return home.filePath("watch.log"); }

    // A second start of the program with the same user's settings and
    // runtime directory; its exit code, or -1 when it did not end.
    int second(const QStringList &args, QString *errors = nullptr) const
    {
        const QDir dir(home.path());
        QProcess other;
        other.setProcessEnvironment(program.processEnvironment());
        other.start(dir.filePath("program/lumivane"), args);
        if (!other.waitForFinished(30000))
            return -1;
        if (errors)
            *errors = QString::fromLocal8Bit(other.readAllStandardError());
        return other.exitStatus() == QProcess::NormalExit ? other.exitCode() : -1;
    }

    QStringList log() const
    {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    static QString xdotool(const QStringList &args)
    {
        QProcess tool;
        tool.setProcessChannelMode(QProcess::SeparateChannels);
        tool.setStandardErrorFile(QProcess::nullDevice());
        tool.start("xdotool", args);
        tool.waitForFinished(20000);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    // Plain key presses to the focused window (xdotool's --window sends
    // synthetic events, which toolkits may ignore).
    void type(const QStringList &keys) const
    {
        xdotool(QStringList{"key", "--delay", "60"} + keys);
    }
};

// A plain black window for the screen saver to draw into.
class BlackWindow : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(), size()), Qt::black);
    }
};

// Whether a process is still there and not just waiting to be reaped.
bool processRunning(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype end = text.lastIndexOf(')'); // the name may hold anything
    const char state = end >= 0 && end + 2 < text.size() ? text[end + 2] : 'X';
    return state != 'Z' && state != 'X';
}

// Asks a window to close as a window manager's close button does: the
// WM_DELETE_WINDOW message, which the toolkit turns into a close event.
// (xdotool's windowclose destroys the window under its owner instead.)
void askToClose(const QString &windowId)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t *connection = x11->connection();
    const auto atom = [connection](const char *name) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = windowId.toUInt();
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
}

// Whether expected stands in lines in this order (other lines may come
// between).
bool inOrder(const QStringList &lines, const QStringList &expected)
{
    qsizetype from = 0;
    for (const QString &line : expected) {
        from = lines.indexOf(line, from);
        if (from < 0)
            return false;
        ++from;
    }
    return true;
}

} // namespace

class tst_E2E : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QFAIL("needs an X display: run it through run-under-xvfb.sh");
    }

    void keyboardSessions_data()
    {
        QTest::addColumn<QString>("controller");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("signsLit");

        QTest::newRow("found code, letters on ERIC")
            << "0" << QStringList{"d", "1", "Down", "Return"}
            << QStringList{"Input=A", "Destination=X", "Output Route No=A41", "Sucess!"} << true;
        QTest::newRow("code with pages")
            << "0" << QStringList{"d", "1", "2", "Return"}
            << QStringList{"Input=12", "Output Route No=12", "CMulitpage=深水埗",
                           "CMulitpage=經長沙灣道", "EMulitpage=Sham Shui Po"}
            << true;
        QTest::newRow("bad code") << "0" << QStringList{"d", "9", "9", "9", "Return"}
                                  << QStringList{"Input=999", "Output Route No=999",
                                                 "Output Not Found: Bad Destination",
                                                 "Running startup mode"}
                                  << false;
        QTest::newRow("DERIC+ face")
            << "1" << QStringList{"Up", "Left", "Up", "Left", "Return", "KP_Enter"}
            << QStringList{"Input=10", "Destination=X", "Output Route No=10", "Sucess!"} << true;
    }

    void keyboardSessions()
    {
        QFETCH(QString, controller);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, lines);
        QFETCH(bool, signsLit);

        Session session;
        QVERIFY2(session.start(controller), qPrintable(session.log().join('\n')));
        session.type(keys);
        QVERIFY2(QTest::qWaitFor([&] { return inOrder(session.log(), lines); }, 20000),
                 qPrintable(session.log().join('\n')));
        if (signsLit) {
            // Once the wipe is over, the text stands lit on the signs, and
            // only through the dot grid: no lit pixel touches another.
            Dots dots;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    const Dots before = countDots(screenshot());
                    QTest::qWait(300);
                    dots = countDots(screenshot());
                    return dots.lit > 800 && dots.lit == before.lit;
                },
                20000));
            QCOMPARE(dots.touching, 0);
        }
        QCOMPARE(session.finish(), QString());
    }

    // A second start with --code changes what the first copy's signs show,
    // as if the code had been keyed there; one it refuses leaves them.
    void secondStartChangesTheSign()
    {
        Session session;
        QVERIFY(session.start("0"));
        const int litBefore = countDots(screenshot()).lit;
        QCOMPARE(session.second({"--code", "2"}), 0);
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return inOrder(session.log(), {"Input=2", "Output Route Dest=So Uk"});
                     },
                     20000),
                 qPrintable(session.log().join('\n')));
        // The destination is wiped in and stands lit.
        QVERIFY(
            QTest::qWaitFor([&] { return countDots(screenshot()).lit > litBefore + 800; }, 20000));
        QString errors;
        QCOMPARE(session.second({"--code", "two words"}, &errors), 1);
        QVERIFY2(errors.contains("refused"), qPrintable(errors));
        QVERIFY(session.log().contains("Remote request refused: not a destination code"));
        QCOMPARE(session.finish(), QString());
    }

    // /S fills the whole screen with no window manager to grant the
    // full-screen request.
    void screenSaverFillsTheScreen()
    {
        Session session;
        QVERIFY(session.prepare("0"));
        QProcess saver;
        saver.setProcessEnvironment(session.environment());
        saver.start(session.programPath(), {"/S"});
        QVERIFY(saver.waitForStarted(10000));
        const QSize screen = QGuiApplication::primaryScreen()->size();
        QString geometry;
        const bool covered = QTest::qWaitFor(
            [&] {
                const QString window = Session::xdotool({"search", "--onlyvisible", "--pid",
                                                         QString::number(saver.processId())})
                                           .section('\n', 0, 0);
                geometry = Session::xdotool({"getwindowgeometry", window});
                return geometry.contains(QStringLiteral("Position: 0,0")) &&
                       geometry.contains(QStringLiteral("Geometry: %1x%2")
                                             .arg(screen.width())
                                             .arg(screen.height()));
            },
            20000);
        saver.kill();
        saver.waitForFinished(5000);
        QVERIFY2(covered, qPrintable(geometry));
    }

    // -window-id: the display is drawn inside a window the test made, and
    // follows its size.
    void screenSaverDrawsIntoAGivenWindow()
    {
        Session session;
        QVERIFY(session.prepare("0"));
        BlackWindow host;
        host.setTitle("saver host");
        host.setGeometry(100, 100, 500, 300);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QProcess saver;
        saver.setProcessEnvironment(session.environment());
        saver.start(session.programPath(),
                    QStringList{"-window-id", "0x" + QString::number(host.winId(), 16)});
        QVERIFY(saver.waitForStarted(10000));
        const auto litInHost = [&host] {
            const QImage image = screenshot().copy(host.geometry());
            return countDots(image).lit;
        };
        // The start-up sweep, then the first destination, lit in the window.
        const bool drawn = QTest::qWaitFor([&] { return litInHost() > 300; }, 20000);
        host.resize(700, 400);
        QString geometry;
        const bool followed = QTest::qWaitFor(
            [&] {
                const QString window =
                    Session::xdotool({"search", "--pid", QString::number(saver.processId())})
                        .section('\n', 0, 0);
                geometry = Session::xdotool({"getwindowgeometry", window});
                return geometry.contains(QStringLiteral("Geometry: 700x400"));
            },
            20000);
        // A key in the window does not end it: its owner does.
        const bool running = saver.state() == QProcess::Running;
        saver.kill();
        saver.waitForFinished(5000);
        QVERIFY(drawn);
        QVERIFY2(followed, qPrintable(geometry));
        QVERIFY(running);
    }

    // 資料檔 › 顯示牌資料檔編輯器 starts the editor that stands beside the
    // program, with no arguments, and the editor opens the data file the
    // simulator uses (named in the shared settings, here not the default
    // one). Closing the editor leaves the simulator running.
    void menuStartsTheEditor()
    {
        Session session;
        session.dataFile = QStringLiteral("night.lv3");
        session.withEditor = true;
        QVERIFY2(session.start("0"), qPrintable(session.log().join('\n')));

        session.type({"alt+f", "e"});
        QString window;
        QStringList titles;
        const bool shown = QTest::qWaitFor(
            [&] {
                titles.clear();
                const QString found =
                    Session::xdotool({"search", "--onlyvisible", "--name", "night\\.lv3"});
                for (const QString &id : found.split('\n', Qt::SkipEmptyParts)) {
                    titles << Session::xdotool({"getwindowname", id});
                    // Opened, not yet changed: no "*" after the name.
                    if (titles.last() == QStringLiteral("night.lv3 - Lumivane 資料檔編輯器")) {
                        window = id;
                        return true;
                    }
                }
                return false;
            },
            30000);
        QVERIFY2(shown, qPrintable(QStringLiteral("windows named night.lv3: ") +
                                   titles.join(QStringLiteral(", "))));

        const qint64 pid = Session::xdotool({"getwindowpid", window}).toLongLong();
        QVERIFY2(pid > 0, "the editor's window does not name its process");
        // Started detached, the editor is no child of this test: end it here
        // should a check below fail.
        const auto cleanup = qScopeGuard([pid] {
            if (processRunning(pid))
                ::kill(pid_t(pid), SIGKILL);
        });
        QVERIFY(pid != session.program.processId());
        QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath(),
                 QFileInfo(session.home.filePath("program/editor")).canonicalFilePath());
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QVERIFY(commandLine.open(QIODevice::ReadOnly));
        const QList<QByteArray> arguments = commandLine.readAll().split('\0');
        QCOMPARE(arguments.size(), 2); // the program, then the closing '\0'
        commandLine.close();

        askToClose(window);
        QVERIFY2(QTest::qWaitFor([pid] { return !processRunning(pid); }, 20000),
                 "the editor did not end when its window was closed");
        QCOMPARE(session.program.state(), QProcess::Running);
        QCOMPARE(session.finish(), QString());
    }

    void winterploverShowsTheWatcher()
    {
        Session session;
        QVERIFY(session.start("0"));
        const int whiteBefore = whitePixels(screenshot());
        session.type(QStringList{"d"} + ericKeys("WINTERPLOVER") + QStringList{"Return"});
        // The watcher's white text box comes up; the hidden word is not
        // looked up.
        QVERIFY(QTest::qWaitFor([&] { return whitePixels(screenshot()) > whiteBefore + 20000; },
                                20000));
        QVERIFY(!session.log().contains("Reading Input Data..."));
        QCOMPARE(session.finish(), QString());
    }
};

QTEST_MAIN(tst_E2E)
#include "tst_e2e.moc"
