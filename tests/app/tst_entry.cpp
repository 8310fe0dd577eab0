/*
 * Starts the built program as a separate process with private configuration and runtime
 * directories, and checks how each command line ends. The cases cover modes that exit at once, the
 * one-line message when no display can be reached, handing a code to a copy already running, and
 * refusing a second copy. ProgramRun owns the temporary directories, the environment and each
 * process it started, and kills any still running when it goes out of scope. The last tests call
 * SingleInstance and makeNoPasswordBox in this process to check the lock states and the warning
 * box.
 */
#include "app/entry.h"
#include "app/singleinstance.h"

#include <QFile>
#include <QImage>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

// Runs the built program with its own configuration and runtime
// directories, so each case starts like a fresh user.
class ProgramRun
{
public:
    ProgramRun()
    {
        // Owner-only access is the mode the XDG base directory rules require for XDG_RUNTIME_DIR.
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config.path());
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        // offscreen lets a default start open its window without a real display; withoutDisplay
        // removes it again.
        env.insert("QT_QPA_PLATFORM", "offscreen");
    }

    QProcess *start(const QStringList &args)
    {
        // Each process is kept in processes, so it lives until the ProgramRun is destroyed even
        // after the caller drops the pointer.
        auto *process = new QProcess;
        processes.emplace_back(process);
        process->setProcessEnvironment(env);
        process->start(LUMIVANE_BINARY, args);
        return process;
    }

    // Runs to the end; fails the test if the program does not end by itself.
    int run(const QStringList &args, QByteArray *out = nullptr, QByteArray *err = nullptr)
    {
        QProcess *process = start(args);
        // Waits up to 20 seconds. -1000 for a timeout and -2000 for a crash lie outside real exit
        // statuses, so a QCOMPARE against an expected status fails.
        if (!process->waitForFinished(20000))
            return -1000;
        if (out)
            *out = process->readAllStandardOutput();
        if (err)
            *err = process->readAllStandardError();
        return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -2000;
    }

    // As a machine without a display: no X display, and Qt left to choose
    // its platform (or told to use X).
    void withoutDisplay(const QString &platform, const QString &display)
    {
        // Every variable that could point Qt at a display is removed first, so only the arguments
        // decide the platform and the X display. An empty argument leaves that variable unset.
        env.remove("WAYLAND_DISPLAY");
        env.remove("XSCREENSAVER_WINDOW");
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        if (!platform.isEmpty())
            env.insert("QT_QPA_PLATFORM", platform);
        if (!display.isEmpty())
            env.insert("DISPLAY", display);
    }

    void setEnv(const QString &name, const QString &value) { env.insert(name, value); }

    // Paths inside the private directories where the program is expected to put its lock, socket
    // and settings.
    QString lockPath() const { return runtime.filePath("lumivane.lock"); }
    QString socketPath() const { return runtime.filePath("lumivane.sock"); }
    QString iniPath() const { return config.filePath("Lumivane/Lumivane.ini"); }

    // Kills each process still running and waits up to five seconds for it before the members go.
    // processes is declared last, so its QProcess objects are deleted before the directories are
    // removed.
    ~ProgramRun()
    {
        for (auto &p : processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

private:
    QTemporaryDir config;
    QTemporaryDir runtime;
    QProcessEnvironment env;
    std::vector<std::unique_ptr<QProcess>> processes;
};

class tst_Entry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endsAtOnceWithoutWindow_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("stdoutHas");
        // /p and /P end with status 0 and print nothing; only --help and --version write to
        // stdout.
        QTest::newRow("/p") << QStringList{"/p"} << 0 << QByteArray();
        QTest::newRow("/P 1234") << QStringList{"/P", "1234"} << 0 << QByteArray();
        QTest::newRow("--help") << QStringList{"--help"} << 0 << QByteArray("Usage: lumivane");
        QTest::newRow("--version") << QStringList{"--version"} << 0 << QByteArray("lumivane ");
        // The other modes do not read the options.
        QTest::newRow("/P with an unknown option")
            << QStringList{"/P", "--bogus"} << 0 << QByteArray();
        QTest::newRow("/p --help") << QStringList{"/p", "--help"} << 0 << QByteArray();
    }
    void endsAtOnceWithoutWindow()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, stdoutHas);
        ProgramRun program;
        QByteArray out, err;
        QCOMPARE(program.run(args, &out, &err), exitCode);
        QVERIFY2(out.contains(stdoutHas), out.constData());
        // An empty expectation is contained in any output, so those rows also require stdout to be
        // empty.
        if (stdoutHas.isEmpty())
            QCOMPARE(out, QByteArray());
        // Nothing started: no settings were written.
        QVERIFY(!QFile::exists(program.iniPath()));
    }

    // Every start that would open a window says in one line that there is
    // no display, and ends with status 1 rather than Qt's abort.
    void noDisplayIsSaidInOneLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("display");
        const QString file = QStringLiteral(LUMIVANE_BUILD_DIR "/default.lv3");
        QTest::newRow("simulator") << QStringList{} << ""
                                   << "";
        QTest::newRow("/S") << QStringList{"/S"} << ""
                            << "";
        QTest::newRow("/c") << QStringList{"/c"} << ""
                            << "";
        QTest::newRow("/A") << QStringList{"/A"} << ""
                            << "";
        QTest::newRow("-root") << QStringList{"-root"} << ""
                               << "";
        QTest::newRow("-window-id") << QStringList{"-window-id", "0x200001"} << ""
                                    << "";
        // With no running copy to hand the request to, --code and --file are expected to hit the
        // missing display.
        QTest::newRow("--code, no copy running") << QStringList{"--code", "12"} << ""
                                                 << "";
        QTest::newRow("--file, no copy running") << QStringList{"--file", file} << ""
                                                 << "";
        QTest::newRow("xcb, no display set") << QStringList{} << "xcb"
                                             << "";
        // :97 names a display with nothing serving it, unlike the rows that leave DISPLAY unset.
        QTest::newRow("xcb, a display no one answers") << QStringList{"/S"} << "xcb"
                                                       << ":97";
        QTest::newRow("unset, a display no one answers") << QStringList{"--code", "12"} << ""
                                                         << ":97";
    }
    void noDisplayIsSaidInOneLine()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, platform);
        QFETCH(QString, display);
        ProgramRun program;
        program.withoutDisplay(platform, display);
        QByteArray out, err;
        // The run must end with status 1, and stderr must start with the message and hold exactly
        // one newline, at its end. No settings file may be written.
        QCOMPARE(program.run(args, &out, &err), 1);
        QVERIFY2(err.startsWith("lumivane: no display"), err.constData());
        QCOMPARE(err.count('\n'), 1);
        QVERIFY(err.endsWith('\n'));
        QVERIFY(!QFile::exists(program.iniPath()));
    }

    // A Wayland session without a Wayland display to reach, nor an X one:
    // Qt's own failure to start its platform ends in the same one line.
    void noWaylandNorXDisplay()
    {
        ProgramRun program;
        program.withoutDisplay({}, {});
        // WAYLAND_DISPLAY names a socket that does not exist and the session type says Wayland,
        // while DISPLAY was already removed.
        program.setEnv("WAYLAND_DISPLAY", "lumivane-test-no-such-wayland");
        program.setEnv("XDG_SESSION_TYPE", "wayland");
        QByteArray out, err;
        QCOMPARE(program.run({}, &out, &err), 1);
        QVERIFY2(err.startsWith("lumivane: no display"), err.constData());
        QCOMPARE(err.count('\n'), 1);
    }

    // Told to use another platform on the command line, a start needs no X
    // display.
    void otherPlatformOnTheCommandLine()
    {
        ProgramRun program;
        program.withoutDisplay({}, {});
        QByteArray out, err;
        // The run must end by itself with status 0, and stderr must not mention a missing display.
        QCOMPARE(program.run({"-platform", "offscreen", "--quit-after-start"}, &out, &err), 0);
        QVERIFY2(!err.contains("no display"), err.constData());
    }

    // Without a display: a request handed to a running copy, a render and
    // the help still work.
    void withoutDisplayTheseStillWork()
    {
        ProgramRun program;
        // The first copy keeps the offscreen platform set by the constructor. The test waits for
        // its socket file before handing it a code.
        QProcess *first = program.start({});
        QVERIFY(first->waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(program.socketPath()), 20000);

        // The environment change only affects processes started after it.
        program.withoutDisplay({}, {});
        QByteArray out, err;
        QCOMPARE(program.run({"--code", "12"}, &out, &err), 0);
        QCOMPARE(err, QByteArray());
        // Polled for up to 20 seconds, since the running copy writes this value, not the
        // short-lived one.
        QTRY_COMPARE_WITH_TIMEOUT(QSettings(program.iniPath(), QSettings::IniFormat)
                                      .value("LastInfo/LastCode")
                                      .toString(),
                                  QStringLiteral("12"), 20000);
        QCOMPARE(first->state(), QProcess::Running);

        QTemporaryDir out2;
        const QString png = out2.filePath("12.png");
        // A missing or unreadable file loads as a null image of width 0, which fails the check.
        QCOMPARE(program.run({"--render", "12", "--out", png}, &out, &err), 0);
        QVERIFY2(QImage(png).width() > 0, err.constData());
        QCOMPARE(program.run({"--help"}, &out, &err), 0);
        QVERIFY(out.contains("Usage: lumivane"));
    }

    void normalStartStoresDirectoryAndRefusesASecondCopy()
    {
        ProgramRun program;
        QProcess *first = program.start({});
        QVERIFY(first->waitForStarted(10000));
        // The settings file appearing is the sign that the first copy has started.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(program.iniPath()), 20000);
        QCOMPARE(first->state(), QProcess::Running);

        QSettings stored(program.iniPath(), QSettings::IniFormat);
        // The stored Directory must equal the build directory given to the test at compile time.
        QCOMPARE(stored.value("LastInfo/Directory").toString(), QStringLiteral(LUMIVANE_BUILD_DIR));
        QVERIFY(QFile::exists(program.lockPath()));

        // A second copy, in any mode, ends at once and silently.
        QByteArray out, err;
        QCOMPARE(program.run({}, &out, &err), 0);
        QCOMPARE(out, QByteArray());
        QCOMPARE(err, QByteArray());
        // /a must also end with status 0 while the first copy keeps running.
        QCOMPARE(program.run({"/a"}), 0);
        QCOMPARE(first->state(), QProcess::Running);
    }

    void staleLockIsTakenOver()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("lumivane.lock");
        // A process that has ended leaves its id behind.
        QProcess gone;
        // true exits at once and leaves behind an id that no running process holds. 999999 is used
        // when no positive id is reported.
        gone.start("true");
        QVERIFY(gone.waitForFinished(10000));
        const qint64 deadPid = gone.processId() > 0 ? gone.processId() : 999999;
        QFile lock(path);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The lock contents are the id, a name and this machine's host name, one per line.
        lock.write(QByteArray::number(deadPid) + "\nlumivane\n" +
                   QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();

        SingleInstance instance(path);
        QCOMPARE(instance.state(), SingleInstance::State::Acquired);
    }

    void liveLockIsRespected()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("lumivane.lock");
        // Both objects live in this one process, yet the second must report the lock as held by
        // another.
        SingleInstance first(path);
        QCOMPARE(first.state(), SingleInstance::State::Acquired);
        SingleInstance second(path);
        QCOMPARE(second.state(), SingleInstance::State::HeldByAnother);
    }

    void lockThatCannotBeCreatedIsReported()
    {
        // No directory can be created under /proc, so the lock file can never be made there.
        SingleInstance instance("/proc/no-such-dir/lumivane.lock");
        QCOMPARE(instance.state(), SingleInstance::State::Unavailable);
    }

    void noPasswordMessage()
    {
        // Only the box's contents are checked; it is never shown.
        const std::unique_ptr<QMessageBox> box = makeNoPasswordBox();
        QCOMPARE(box->text(), QString::fromUtf8("本螢幕保護模式不設密碼設定！"));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box->windowTitle(), QStringLiteral("Lumivane"));
    }
};

QTEST_MAIN(tst_Entry)
#include "tst_entry.moc"
