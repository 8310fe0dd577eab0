// The sounds: the generated beep and click, when they are asked for (a key
// taken while the power is on; discs turning in the flip-dot look), the
// setting and its menu item, and a start without a sound server that
// answers (none, one that refuses, one that never answers) that neither
// waits for it nor says anything of it.
#include "../panel.h"
#include "../shellfixture.h"

#include "app/soundout.h"
#include "app/soundwaves.h"
#include "controller/keyzone.h"
#include "signs/signboard.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QProcess>
#include <QTcpServer>
#include <QtEndian>

namespace {

// What the simulator asked to hear.
struct Heard
{
    int made = 0;
    int beeps = 0;
    QList<int> clicks;
};

class Recorder : public SoundOut
{
public:
    explicit Recorder(Heard &heard) : heard(heard) { ++heard.made; }
    void beep() override { ++heard.beeps; }
    void clicks(int columns) override { heard.clicks << columns; }

private:
    Heard &heard;
};

struct Wave
{
    QByteArray riff, format;
    int channels = 0, rate = 0, bits = 0;
    QList<qint16> samples;
};

Wave decode(const QByteArray &bytes)
{
    Wave w;
    if (bytes.size() < 44)
        return w;
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    w.riff = bytes.left(4);
    w.format = bytes.mid(8, 8);
    w.channels = u16(22);
    w.rate = int(u32(24));
    w.bits = u16(34);
    const int length = int(u32(40));
    for (int at = 44; at + 1 < 44 + length && at + 1 < bytes.size(); at += 2)
        w.samples << qint16(u16(at));
    return w;
}

// What reached the message handler the program started with.
QStringList shown;
QtMessageHandler before = nullptr;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    shown << text;
    if (type != QtDebugMsg && before)
        before(type, context, text);
}

// A sound server at a path of its own that takes every connection and never
// says a word.
struct SilentServer
{
    QTemporaryDir dir;
    QLocalServer server;
    QList<QLocalSocket *> taken;

    SilentServer()
    {
        server.listen(dir.filePath("native"));
        QObject::connect(&server, &QLocalServer::newConnection, &server, [this] {
            while (QLocalSocket *socket = server.nextPendingConnection())
                taken << socket;
        });
    }
    QString address() const { return "unix:" + server.fullServerName(); }
};

// A server address where nothing listens: the connection is refused.
QString refusingAddress()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return {};
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("tcp:127.0.0.1:%1").arg(port);
}

// Sets an environment variable for a scope.
struct EnvironmentValue
{
    QByteArray name, old;
    bool had;
    EnvironmentValue(const char *name, const QString &value)
        : name(name), old(qgetenv(name)), had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    ~EnvironmentValue()
    {
        if (had)
            qputenv(name, old);
        else
            qunsetenv(name);
    }
};

} // namespace

class tst_Sound : public QObject
{
    Q_OBJECT

    std::unique_ptr<Shell> shell;
    Heard heard;

    frmControl &control() { return *shell->frame->controller(); }

    void start(const QString &look, bool sound)
    {
        heard = {};
        shell = std::make_unique<Shell>();
        shell->writeLv3("default.lv3", Shell::records(3));
        QVERIFY(shell->settings->save(SettingKey::Look, look));
        QVERIFY(shell->settings->save(SettingKey::Sound, sound ? "1" : "0"));
        shell->options.makeSound = [this] { return std::make_unique<Recorder>(heard); };
        shell->startFrozen();
    }

private Q_SLOTS:
    void initTestCase() { before = qInstallMessageHandler(capture); }

    // The beep and the click: WAV, 16-bit mono at 44.1 kHz, as long as
    // meant, and not silent; the beep starts and ends quietly.
    void generatedSounds_data()
    {
        QTest::addColumn<QByteArray>("wave");
        QTest::addColumn<int>("ms");
        QTest::newRow("beep") << soundwaves::beep() << 40;
        QTest::newRow("click") << soundwaves::click() << 6;
    }

    void generatedSounds()
    {
        QFETCH(QByteArray, wave);
        QFETCH(int, ms);
        const Wave w = decode(wave);
        QCOMPARE(w.riff, QByteArray("RIFF"));
        QCOMPARE(w.format, QByteArray("WAVEfmt "));
        QCOMPARE(w.channels, 1);
        QCOMPARE(w.rate, 44100);
        QCOMPARE(w.bits, 16);
        QCOMPARE(w.samples.size(), 44100 * ms / 1000);
        int loudest = 0;
        for (qint16 s : w.samples)
            loudest = qMax(loudest, qAbs(int(s)));
        QVERIFY2(loudest > 5000, qPrintable(QString::number(loudest)));
        QVERIFY(qAbs(int(w.samples.last())) < loudest / 10);
    }

    // Sound off: nothing is made. The menu item turns it on and stores it;
    // off again, the player goes.
    void settingAndMenu()
    {
        start(QStringLiteral("classic"), false);
        QCOMPARE(heard.made, 0);
        QVERIFY(!shell->frame->mnuSound->isChecked());
        QTest::mouseClick(control().imgD, Qt::LeftButton);
        QCOMPARE(heard.beeps, 0);
        shell->frame->mnuSound->trigger();
        QCOMPARE(shell->settings->value(SettingKey::Sound), QStringLiteral("1"));
        QCOMPARE(heard.made, 1);
        QTest::mouseClick(control().imgD, Qt::LeftButton);
        QCOMPARE(heard.beeps, 1);
        shell->frame->mnuSound->trigger();
        QCOMPARE(shell->settings->value(SettingKey::Sound), QStringLiteral("0"));
        QTest::mouseClick(control().imgD, Qt::LeftButton);
        QCOMPARE(heard.beeps, 1);
        // Stored on, the next start makes it at once.
        QVERIFY(shell->settings->save(SettingKey::Sound, "1"));
        QVERIFY(shell->frame->mnuSound->isChecked());
        QCOMPARE(heard.made, 2);
    }

    // Every key taken while the power is on beeps, the held step key's
    // repeats too; with the power off none does, but the power key that
    // turns it off does.
    void keysBeepWhilePowered()
    {
        start(QStringLiteral("classic"), true);
        QCOMPARE(heard.made, 1);
        // The power key does nothing during the start-up sweep.
        SignBoard &board = *shell->frame->board();
        for (int n = 0; n < 2000 && board.isSweeping(); ++n)
            board.onLoadTick();
        QTest::mouseClick(control().imgD, Qt::LeftButton);
        QTest::mouseClick(control().imgBtn[1], Qt::LeftButton);
        QCOMPARE(heard.beeps, 2);
        control().tmrUpAr->timeout({}); // a repeat of the held step key
        QCOMPARE(heard.beeps, 3);
        QTest::mouseClick(control().cmdOnOff, Qt::LeftButton); // off
        QCOMPARE(heard.beeps, 4);
        QTest::mouseClick(control().imgD, Qt::LeftButton);
        QTest::mouseClick(control().imgBtn[2], Qt::LeftButton);
        control().tmrUpAr->timeout({});
        QTest::mouseClick(control().cmdOnOff, Qt::LeftButton); // on again
        QCOMPARE(heard.beeps, 4);
    }

    // In the flip-dot look the discs clatter as the wipe turns them, a
    // click a column; in the other looks, and with the power off, nothing.
    void discsClatterInTheFlipDotLook_data()
    {
        QTest::addColumn<QString>("look");
        QTest::addColumn<bool>("clatter");
        QTest::newRow("flipdot") << "flipdot" << true;
        QTest::newRow("led") << "led" << false;
        QTest::newRow("classic") << "classic" << false;
    }

    void discsClatterInTheFlipDotLook()
    {
        QFETCH(QString, look);
        QFETCH(bool, clatter);
        start(look, true);
        SignBoard &board = *shell->frame->board();
        for (int n = 0; n < 2000 && board.isSweeping(); ++n)
            board.onLoadTick();
        heard.clicks.clear();
        enterCode(control(), QStringLiteral("2"));
        for (int n = 0; n < 2000 && board.isMoving(); ++n)
            board.onMoveTick();
        QCOMPARE(!heard.clicks.isEmpty(), clatter);
        for (int columns : heard.clicks)
            QVERIFY(columns > 0);
        if (!clatter)
            return;
        // Power off: the discs keep their picture, and nothing turns.
        QTest::mouseClick(control().cmdOnOff, Qt::LeftButton);
        heard.clicks.clear();
        board.onMoveTick();
        board.onSlashTick();
        QVERIFY(heard.clicks.isEmpty());
    }

    // With no audio device and no sound server (as here), the sound module
    // loads and its player takes sounds without a crash; it stays silent, as
    // the server check finds no server to play through.
    void playerWithoutDevice()
    {
        const std::unique_ptr<SoundOut> player = loadSoundModule(LUMIVANE_BUILD_DIR);
        QVERIFY(player);
        player->beep();
        player->clicks(20);
    }

    // Once the player is loaded, what Qt Multimedia says of the sound
    // server is not shown, quoted or not; other messages are.
    void soundSystemMessagesAreQuiet_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("quiet");
        QTest::newRow("refused, quoted")
            << "default"
            << "\"PulseAudioService: Connection failure: Connection refused\"" << true;
        QTest::newRow("timeout, quoted")
            << "default"
            << "\"PulseAudioService: Connection failure: Timeout\"" << true;
        QTest::newRow("plain") << "default"
                               << "PulseAudioService: pa_context_connect() failed" << true;
        QTest::newRow("no device") << "default"
                                   << "No audio device detected" << true;
        QTest::newRow("multimedia category") << "qt.multimedia.audiooutput"
                                             << "stream error" << true;
        QTest::newRow("another message") << "default"
                                         << "\"a message of our own\"" << false;
    }
    void soundSystemMessagesAreQuiet()
    {
        QFETCH(QString, category);
        QFETCH(QString, text);
        QFETCH(bool, quiet);
        QVERIFY(loadSoundModule(LUMIVANE_BUILD_DIR));
        shown.clear();
        const QByteArray name = category.toLatin1();
        const QLoggingCategory from(name.constData());
        QMessageLogger(nullptr, 0, nullptr, from.categoryName()).warning("%s", qPrintable(text));
        QCOMPARE(shown.isEmpty(), quiet);
    }

    // A sound server that takes the connection and never answers holds up
    // neither the making of the player nor its end (Qt Multimedia would
    // wait about 30 s for it), and the player stays silent.
    void silentServerHoldsNothingUp()
    {
        SilentServer server;
        QVERIFY(server.server.isListening());
        const EnvironmentValue pulse("PULSE_SERVER", server.address());
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<SoundOut> player = loadSoundModule(LUMIVANE_BUILD_DIR);
        QVERIFY(player);
        player->beep();
        player->clicks(3);
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        // The player did ask this server.
        QTRY_VERIFY_WITH_TIMEOUT(!server.taken.isEmpty(), 5000);
        clock.restart();
        player.reset();
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    }

    // A start with sound on, whatever the sound server does, shows its
    // window as soon and says on the terminal exactly what a start with
    // sound off says.
    void startWithoutAnsweringServer_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("none") << "";
        QTest::newRow("refuses") << "refuses";
        QTest::newRow("never answers") << "silent";
    }
    void startWithoutAnsweringServer()
    {
        QFETCH(QString, server);
        SilentServer silent;
        QString address;
        if (server == u"refuses")
            address = refusingAddress();
        else if (server == u"silent")
            address = silent.address();
        const auto run = [&address](bool sound) {
            QTemporaryDir dir;
            QDir().mkpath(dir.filePath("config/Lumivane"));
            QFile ini(dir.filePath("config/Lumivane/Lumivane.ini"));
            if (!ini.open(QIODevice::WriteOnly))
                return QByteArray("cannot write settings");
            ini.write(QByteArray("[LastInfo]\nLook=flipdot\nSound=") + (sound ? "1" : "0") + "\n");
            ini.close();
            QProcess program;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
            if (!address.isEmpty())
                environment.insert("PULSE_SERVER", address);
            program.setProcessEnvironment(environment);
            program.start(QStringLiteral(LUMIVANE_BINARY), {"--quit-after-start"});
            // Well inside the 30 s a waiting start took; events run
            // meanwhile, so the silent server takes its connections.
            QElapsedTimer clock;
            clock.start();
            while (program.state() != QProcess::NotRunning && clock.elapsed() < 10000)
                QTest::qWait(20);
            if (program.state() != QProcess::NotRunning) {
                program.kill();
                program.waitForFinished();
                return QByteArray("did not end in time");
            }
            if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
                return QByteArray("did not end well");
            return program.readAllStandardError();
        };
        QCOMPARE(run(true), run(false));
    }
};

QTEST_MAIN(tst_Sound)
#include "tst_sound.moc"
