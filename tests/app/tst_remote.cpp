// Remote control: the message, the running copy's socket, and the second
// start's exit statuses.
#include "../panel.h"
#include "../shellfixture.h"
#include "../signparts.h"

#include "app/frmMDI.h"
#include "app/remoteserver.h"
#include "controller/frmControl.h"
#include "signs/frmFront.h"

#include <QLabel>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Every data set written in this file starts with these four header fields, followed by the route
// rows passed in each test.
const QStringList Header = {"Remote set", "A", "C", "1.0"};

// A client that sends the given pieces one by one, letting the server read
// after each, then waits for the answer (or the end).
QByteArray talk(const QString &path, const QList<QByteArray> &pieces)
{
    // The socket lives only for this call, so each call to talk is one connection that is closed
    // when the function returns.
    QLocalSocket socket;
    socket.connectToServer(path);
    // A readable sentinel in place of a reply, so a failed connection shows up as a clear mismatch
    // in the caller's QCOMPARE.
    if (!socket.waitForConnected(2000))
        return "no connection";
    for (const QByteArray &piece : pieces) {
        socket.write(piece);
        socket.waitForBytesWritten(2000);
        // The server runs in this same thread, so the client must pump the event loop after each
        // piece or the server never reads it; twenty rounds let each piece arrive as its own read,
        // which is what the split-across-reads row relies on.
        for (int n = 0; n < 20; ++n)
            QCoreApplication::processEvents();
    }
    QByteArray reply;
    // At most 200 rounds of about 10 ms each: the loop stops at the first newline of the reply,
    // when the server drops the connection, or after roughly two seconds.
    for (int n = 0;
         n < 200 && socket.state() == QLocalSocket::ConnectedState && !reply.contains('\n'); ++n) {
        QCoreApplication::processEvents();
        socket.waitForReadyRead(10);
        reply += socket.readAll();
    }
    // Picks up any bytes still buffered after the loop ended, for example when the server wrote
    // its answer and then closed the socket.
    return reply + socket.readAll();
}

} // namespace

// Covers the remote path from the inside out: parsing and encoding the message text, a live
// RemoteServer wired to a started simulator, a request given at start-up, and the real binary
// started as a first or second copy.
class tst_Remote : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messages_data()
    {
        // Each row gives the raw bytes and either the expected file and code, or a fragment of the
        // refusal text; an empty refusal means the message must be accepted.
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("refusal");

        // The format is a version line, then one key-value line per field, then an empty line that
        // ends the message.
        QTest::newRow("code") << QByteArray("LUMIVANE 1\ncode 12Z\n\n") << ""
                              << "12Z"
                              << "";
        QTest::newRow("file and code")
            << QByteArray("LUMIVANE 1\nfile /a/b c.lv3\ncode 7\n\n") << "/a/b c.lv3"
            << "7"
            << "";
        // Field order is free: a code line may come before the file line.
        QTest::newRow("code first") << QByteArray("LUMIVANE 1\ncode 7\nfile /x.lv3\n\n") << "/x.lv3"
                                    << "7"
                                    << "";
        QTest::newRow("Chinese path")
            << QByteArray("LUMIVANE 1\nfile /路線/甲.lv3\n\n") << "/路線/甲.lv3"
            << ""
            << "";
        QTest::newRow("other version") << QByteArray("LUMIVANE 2\ncode 7\n\n") << ""
                                       << ""
                                       << "not a Lumivane request";
        // The explicit length of 12 is needed because the literal starts with a NUL byte, and
        // without it the array would end at that first byte.
        QTest::newRow("garbage") << QByteArray("\x00\xff\x13garbage\n\n", 12) << ""
                                 << ""
                                 << "not a Lumivane request";
        QTest::newRow("nothing asked") << QByteArray("LUMIVANE 1\n\n") << ""
                                       << ""
                                       << "nothing asked";
        // Without the closing empty line the message is incomplete, even though every field line
        // is whole.
        QTest::newRow("half") << QByteArray("LUMIVANE 1\ncode 7\n") << ""
                              << ""
                              << "not complete";
        // Any byte after the closing empty line makes the whole message invalid, even though the
        // request before it is complete.
        QTest::newRow("after the end") << QByteArray("LUMIVANE 1\ncode 7\n\nmore") << ""
                                       << ""
                                       << "after the end";
        QTest::newRow("relative file") << QByteArray("LUMIVANE 1\nfile x.lv3\n\n") << ""
                                       << ""
                                       << "full path";
        QTest::newRow("unknown line") << QByteArray("LUMIVANE 1\nquit now\n\n") << ""
                                      << ""
                                      << "unknown or repeated";
        QTest::newRow("repeated code") << QByteArray("LUMIVANE 1\ncode 7\ncode 8\n\n") << ""
                                       << ""
                                       << "unknown or repeated";
        QTest::newRow("empty code") << QByteArray("LUMIVANE 1\ncode \n\n") << ""
                                    << ""
                                    << "empty or unprintable";
        QTest::newRow("control character") << QByteArray("LUMIVANE 1\ncode 7\x1b[2J\n\n") << ""
                                           << ""
                                           << "empty or unprintable";
        QTest::newRow("code with a space") << QByteArray("LUMIVANE 1\ncode 7 8\n\n") << ""
                                           << ""
                                           << "not a destination code";
        // A code of 65 characters is refused, just as a code holding a space is.
        QTest::newRow("long code")
            << QByteArray("LUMIVANE 1\ncode " + QByteArray(65, '7') + "\n\n") << ""
            << ""
            << "not a destination code";
        // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is not a continuation byte.
        QTest::newRow("not UTF-8") << QByteArray("LUMIVANE 1\ncode \xc3\x28\n\n") << ""
                                   << ""
                                   << "not UTF-8";
        // The filler alone is already MaxRemoteMessage bytes, so with the header and field lines
        // the whole message is over the limit.
        QTest::newRow("too long") << QByteArray("LUMIVANE 1\ncode 7\n" +
                                                QByteArray(MaxRemoteMessage, 'x') + "\n\n")
                                  << ""
                                  << ""
                                  << "too long";
    }

    void messages()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, file);
        QFETCH(QString, code);
        QFETCH(QString, refusal);
        const RemoteParse parsed = parseRemoteRequest(message);
        if (refusal.isEmpty()) {
            QVERIFY2(parsed.request, qPrintable(parsed.error));
            QCOMPARE(parsed.request->file, file);
            QCOMPARE(parsed.request->code, code);
            // What a second start sends reads back the same.
            const std::optional<QByteArray> again = encodeRemoteRequest(*parsed.request);
            QVERIFY(again);
            // This compares whole optionals, so both file and code must match.
            QCOMPARE(parseRemoteRequest(*again).request, parsed.request);
        } else {
            QVERIFY(!parsed.request);
            QVERIFY2(parsed.error.contains(refusal), qPrintable(parsed.error));
        }
    }

    // A request sent is either refused by the encoder or read back as it
    // was: a value can never add a line of its own to the message.
    void encodeKeepsEveryValueOneLine_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("sendable");

        QTest::newRow("plain") << "/data/x.lv3"
                               << "12Z" << true;
        QTest::newRow("line break in a code") << ""
                                              << "77\nfile /some/other/routes.lv3" << false;
        QTest::newRow("line break in a file") << "/path/beyond.lv3\ncode 66"
                                              << "" << false;
        QTest::newRow("empty line in a file") << "/a.lv3\n\n"
                                              << "7" << false;
        QTest::newRow("carriage return") << ""
                                         << "7\r" << false;
        // U+200E is an invisible format character, so it counts as unprintable.
        QTest::newRow("format character") << "" << QString::fromUtf8("7\u200e") << false;
        // U+E0001 is also a format character, but it lies outside the BMP and is held as a
        // surrogate pair, so the check has to work on whole code points.
        QTest::newRow("format character beyond the BMP")
            << "" << QString::fromUtf8("7\U000e0001") << false;
        // A lone high surrogate has no UTF-8 form.
        QTest::newRow("unpaired surrogate") << "" << QString(QChar(0xd800)) + u'7' << false;
        // U+2028 is accepted: only the characters the encoder refuses can split a line, and this
        // one must come back unchanged inside the file value.
        QTest::newRow("line separator stays in the value")
            << QString::fromUtf8("/a\u2028b.lv3") << "" << true;
        QTest::newRow("Chinese and a character beyond the BMP")
            << QString::fromUtf8("/路線/\U00020000.lv3") << "九" << true;
    }

    void encodeKeepsEveryValueOneLine()
    {
        QFETCH(QString, file);
        QFETCH(QString, code);
        QFETCH(bool, sendable);
        const RemoteRequest request{file, code};
        // An empty optional means the encoder refused the request and nothing would be sent.
        const std::optional<QByteArray> message = encodeRemoteRequest(request);
        QCOMPARE(message.has_value(), sendable);
        if (message)
            QCOMPARE(parseRemoteRequest(*message).request, std::optional(request));
    }

    // The running copy's socket, as a whole simulator serves it: requests
    // whole or in pieces carried out; bad ones, floods and silent clients
    // refused with a watcher line and no change to the simulator.
    void socket_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown"); // the front sign's upper line afterwards
        QTest::addColumn<QString>("lastFile");
        QTest::addColumn<QString>("lastCode");

        // The upper line shown after code 12 is entered in socket(); every refused row expects it
        // to stay on the sign.
        const QString start = "十二";
        QTest::newRow("code") << QList<QByteArray>{"LUMIVANE 1\ncode 7\n\n"} << QByteArray("OK\n")
                              << "七"
                              << "default.lv3"
                              << "7";
        // The pieces join to the code 7Z, which shows destination Y's upper line of route 7.
        QTest::newRow("split across reads")
            << QList<QByteArray>{"LUMI", "VANE 1\nco", "de 7Z", "\n", "\n"} << QByteArray("OK\n")
            << "七下"
            << "default.lv3"
            << "7Z";
        QTest::newRow("file, then code")
            << QList<QByteArray>{"LUMIVANE 1\nfile OTHER\ncode 9\n\n"} << QByteArray("OK\n") << "九"
            << "OTHER"
            << "9";
        // A refused request leaves both stored settings as the earlier entry of code 12 left them.
        QTest::newRow("missing file")
            << QList<QByteArray>{"LUMIVANE 1\nfile /no/such.lv3\ncode 7\n\n"}
            << QByteArray("REFUSED cannot read /no/such.lv3\n") << start << "default.lv3"
            << "12";
        QTest::newRow("garbage") << QList<QByteArray>{QByteArray(300, '\x01') + "\n\n"}
                                 << QByteArray("REFUSED not a Lumivane request of version 1\n")
                                 << start << "default.lv3"
                                 << "12";
        // The closing empty line never arrives, yet the server must answer once its buffer passes
        // the limit.
        QTest::newRow("oversized")
            << QList<QByteArray>{"LUMIVANE 1\ncode 7\n", QByteArray(MaxRemoteMessage, 'x')}
            << QByteArray("REFUSED message too long\n") << start << "default.lv3"
            << "12";
    }

    void socket()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        QFETCH(QString, lastFile);
        QFETCH(QString, lastCode);

        Shell shell;
        shell.writeLv3("default.lv3", Header + QStringList{"12|十二|x|Twelve|y|12|",
                                                           "7|七|七下|Seven|Seven Y|7|"});
        // The second data set is written by its own Shell and then copied into a temporary
        // directory, so the request names a file outside the program directory.
        QTemporaryDir elsewhere;
        const QString other = elsewhere.filePath("other.lv3");
        {
            Shell writer;
            writer.writeLv3("other.lv3", Header + QStringList{"9|九|x|Nine|y|9|"});
            QVERIFY(QFile::copy(writer.programDir.filePath("other.lv3"), other));
        }
        for (QByteArray &piece : pieces)
            piece.replace("OTHER", other.toUtf8());
        lastFile.replace("OTHER", other);
        shell.startFrozen();
        frmMDI &frame = *shell.frame;
        // Entering 12 first gives a known state, the shown line and the stored last code, for the
        // refused rows to compare against.
        enterCode(*frame.controller(), "12");
        // The handler passes each parsed request to frmMDI::carryOut; secondStart's handler shows
        // that an empty string means carried out and any other text is the reason for refusal.
        RemoteServer server([&frame](const RemoteRequest &r) { return frame.carryOut(r); });
        // Refusals reach the watcher log through this connection, which is what the log-line count
        // below checks.
        QObject::connect(&server, &RemoteServer::refused, &frame, [&frame](const QString &why) {
            frame.watcherLine("Remote request refused: " + why);
        });
        const QString path = shell.programDir.filePath("lumivane.sock");
        QString error;
        QVERIFY2(server.listen(path, &error), qPrintable(error));

        QCOMPARE(talk(path, pieces), reply);
        QCOMPARE(parts(frame.front()).lblText4->text(), shown);
        QCOMPARE(shell.settings->value(SettingKey::LastFile), lastFile);
        const bool refused = reply.startsWith("REFUSED");
        // Exactly one watcher line for a refused request and none for an accepted one.
        QCOMPARE(shell.logLines().filter("Remote request refused").size(), refused ? 1 : 0);
        QCOMPARE(shell.settings->value(SettingKey::LastCode), lastCode);
    }

    // A client that connects and says nothing, and a flood of them, are
    // dropped once their time is up; the server goes on serving.
    void silentClientsAndFloods()
    {
        Shell shell;
        shell.writeLv3("default.lv3", Header + QStringList{"7|七|x|Seven|y|7|"});
        shell.startFrozen();
        frmMDI &frame = *shell.frame;
        QStringList refusals;
        RemoteServer server([&frame](const RemoteRequest &r) { return frame.carryOut(r); });
        QObject::connect(&server, &RemoteServer::refused,
                         [&refusals](const QString &why) { refusals << why; });
        const QString path = shell.programDir.filePath("lumivane.sock");
        QVERIFY(server.listen(path, nullptr));

        // Four more clients than the server's cap, and none of them ever sends a byte.
        std::vector<std::unique_ptr<QLocalSocket>> silent;
        for (int i = 0; i < RemoteServer::MaxClients + 4; ++i) {
            silent.push_back(std::make_unique<QLocalSocket>());
            silent.back()->connectToServer(path);
            QVERIFY(silent.back()->waitForConnected(2000));
        }
        // Lets the server accept each pending connection and turn away the ones over the cap.
        for (int n = 0; n < 50; ++n)
            QCoreApplication::processEvents();
        // Beyond the cap, connections are dropped at once.
        QCOMPARE(refusals.count("too many connections"), 4);
        // Calls the idle sweep directly instead of waiting for its timer to run out.
        server.closeIdle(); // their time is up
        for (int n = 0; n < 50; ++n)
            QCoreApplication::processEvents();
        // The 4 connections over the cap plus the MaxClients idle ones: every silent client ends
        // up refused once.
        QCOMPARE(refusals.size(), RemoteServer::MaxClients + 4);
        for (auto &socket : silent) {
            // Gives a socket still open up to 100 ms to see the server's close.
            if (socket->state() != QLocalSocket::UnconnectedState)
                socket->waitForDisconnected(100);
            QCOMPARE(socket->state(), QLocalSocket::UnconnectedState);
        }
        // Once all silent clients are gone, a normal request is still served.
        QCOMPARE(talk(path, {"LUMIVANE 1\ncode 7\n\n"}), QByteArray("OK\n"));
        QCOMPARE(parts(frame.front()).lblText4->text(), QStringLiteral("七"));
    }

    // Given on the first copy's own command line, the request is carried
    // out when the start-up sweep ends, in place of the replay of the last
    // code; a refused one leaves the replay to happen.
    void requestAtStartUp_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("code") << ""
                              << "7"
                              << "七";
        // The file cannot be read, so the request is refused and the replay of the stored code 12
        // runs instead.
        QTest::newRow("missing file") << "/no/such.lv3"
                                      << "7"
                                      << "十二";
    }

    void requestAtStartUp()
    {
        QFETCH(QString, file);
        QFETCH(QString, code);
        QFETCH(QString, shown);
        Shell shell;
        shell.writeLv3("default.lv3", Header + QStringList{"12|十二|x|Twelve|y|12|",
                                                           "7|七|七下|Seven|Seven Y|7|"});
        // The stored last code that a start without a carried-out request replays.
        QVERIFY(shell.settings->save(SettingKey::LastCode, "12"));
        frmMDI &frame = shell.build();
        // The request is set before startUp, so it is already in place when the sweep ends.
        frame.setStartRequest({file, code});
        frame.startUp();
        shell.freezeTimers();
        SignBoard *front = frame.board();
        // Drives the start-up sweep by hand, up to 10000 ticks, until the board reports it is
        // done.
        for (int n = 0; n < 10000 && !front->startupDone(); ++n)
            front->onLoadTick();
        QCOMPARE(parts(front).lblText4->text(), shown);
        // The refusal is logged only in the row where the replay shows 十二.
        QCOMPARE(shell.logLines().filter("Command line request refused").size(),
                 shown == u"十二" ? 1 : 0);
    }

    // With no copy running, a value holding a control character ends the
    // start before any window opens: nothing is stored.
    void refusedValueAtFirstStart()
    {
        QTemporaryDir runtime, config;
        // The XDG Base Directory specification requires the runtime directory to be accessible
        // only by its owner, so it is set to owner read, write and execute.
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        QProcess first;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.insert("XDG_CONFIG_HOME", config.path());
        first.setProcessEnvironment(environment);
        // The newline inside the value would otherwise read as a second line, here a second code
        // line.
        first.start(QStringLiteral(LUMIVANE_BINARY), {"--code", "7\ncode 8"});
        QVERIFY(first.waitForFinished(30000));
        QCOMPARE(first.exitCode(), 1);
        const QStringList errors =
            QString::fromLocal8Bit(first.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
        // A single line on stderr, naming the offending character.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains("--code value holds the control character U+000A"),
                 qPrintable(errors.first()));
        // An empty config directory shows that the failed start stored no settings.
        QVERIFY(QDir(config.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    }

    // A second start hands its request to the running copy and ends: 0
    // when carried out, 1 with the reason on stderr when refused or when
    // the running copy cannot be reached.
    void secondStart_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("listening");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("received"); // by the running copy
        QTest::addColumn<QString>("message");  // on stderr

        // With no file given, the running copy receives an empty file before the separator.
        QTest::newRow("code") << QStringList{"--code", "12Z"} << true << 0 << "|12Z"
                              << "";
        // The relative --file value arrives as an absolute path in the second copy's working
        // directory; CWD is replaced below by that directory's canonical path.
        QTest::newRow("file made absolute, then code")
            << QStringList{"--file=x.lv3", "--code", "7"} << true << 0 << "CWD/x.lv3|7"
            << "";
        // The handler refuses exactly the code REFUSE with the reason "not today", which the
        // second copy must print.
        QTest::newRow("refused") << QStringList{"--code", "REFUSE"} << true << 1 << "|REFUSE"
                                 << "refused: not today";
        // The lock is still held, so the binary takes the second-start path, but no socket is
        // listening.
        QTest::newRow("nobody listening") << QStringList{"--code", "7"} << false << 1 << ""
                                          << "cannot reach";
        // With nothing to send, the second start ends with status 0 and the running copy receives
        // nothing.
        QTest::newRow("nothing asked") << QStringList{} << true << 0 << ""
                                       << "";
        // A value that would read as two lines is refused before anything
        // is sent.
        QTest::newRow("line break in a code")
            << QStringList{"--code", "77\nfile /some/other/routes.lv3"} << true << 1 << ""
            << "--code value holds the control character U+000A";
        QTest::newRow("line break in a file")
            << QStringList{"--file", "/path/beyond.lv3\ncode 66"} << true << 1 << ""
            << "--file value holds the control character U+000A";
        // The joined --code=value form is checked for format characters too.
        QTest::newRow("format character, joined")
            << QStringList{QString::fromUtf8("--code=7\u200e")} << true << 1 << ""
            << "U+200E";
    }

    void secondStart()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, listening);
        QFETCH(int, status);
        QFETCH(QString, received);
        QFETCH(QString, message);

        // This test stands in for the running copy: it holds the lock and
        // serves the socket in the runtime directory.
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        // Holding this lock makes the started binary find a running copy and act as a second
        // start.
        QLockFile lock(QDir(runtime.path()).filePath("lumivane.lock"));
        QVERIFY(lock.tryLock(0));
        QStringList got;
        // Each received request is recorded as file|code, and the rows join them with commas to
        // compare.
        RemoteServer server([&got](const RemoteRequest &r) {
            got << r.file + u'|' + r.code;
            return r.code == u"REFUSE" ? QStringLiteral("not today") : QString();
        });
        if (listening)
            QVERIFY(server.listen(QDir(runtime.path()).filePath("lumivane.sock"), nullptr));

        QTemporaryDir cwd;
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        second.setProcessEnvironment(environment);
        second.setWorkingDirectory(cwd.path());
        second.start(QStringLiteral(LUMIVANE_BINARY), arguments);
        QVERIFY(second.waitForStarted());
        // Events must keep flowing while waiting, because the server answering the child runs in
        // this process; a single blocking waitForFinished would stall it. The loop gives up after
        // about ten seconds.
        for (int n = 0; n < 1000 && second.state() != QProcess::NotRunning; ++n) {
            QCoreApplication::processEvents();
            second.waitForFinished(10);
        }
        QCOMPARE(second.state(), QProcess::NotRunning);
        QCOMPARE(second.exitCode(), status);
        // The canonical path is used because the temporary directory's path may run through a
        // symlink, while the child reports its resolved working directory.
        received.replace("CWD", QDir(cwd.path()).canonicalPath());
        QCOMPARE(got.join(u','), received);
        const QString errors = QString::fromLocal8Bit(second.readAllStandardError());
        // A clean run prints no line carrying the program's error prefix.
        if (message.isEmpty())
            QVERIFY2(!errors.contains("lumivane:"), qPrintable(errors));
        else
            QVERIFY2(errors.contains(message), qPrintable(errors));
    }
};

QTEST_MAIN(tst_Remote)
#include "tst_remote.moc"
