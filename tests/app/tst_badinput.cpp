// Bad input given to the whole simulator: data files of every wrong kind and
// settings files that are garbage or cannot be written. The program must
// start, say what is wrong, and go on working.
#include "../panel.h"
#include "../shellfixture.h"
#include "../signparts.h"

#include "app/frmFile.h"
#include "controller/frmControl.h"
#include "signs/frmFront.h"
#include "widgets/clicklabel.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>

#include <unistd.h>

namespace {

// The four header lines as raw bytes with CRLF endings, so the records follow at once.
const QByteArray Header = "T\r\nA\r\nC\r\nV\r\n";

// Keys a few codes and lets the signs run, as a user would after start.
void useTheSimulator(frmControl &control, SignBoard &front)
{
    // Lets the startup sweep end; 300 ticks bound it if it never does.
    for (int n = 0; n < 300 && parts(&front).tmrLoad->isActive(); ++n)
        front.onLoadTick();
    // X comes last, so it is what LastCode holds afterwards, as the settings tests check.
    for (const char *code : {"1", "12", "X"}) {
        control.dKey();
        enterCode(control, code);
        for (int n = 0; n < 100 && parts(&front).tmrMove->isActive(); ++n)
            front.onMoveTick();
    }
}

} // namespace

class tst_BadInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The data file: what is in it, and what the error panel then says
    // (empty: no panel, only the watcher's lines).
    void dataFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");   // in the panel's title line
        QTest::addColumn<QString>("logLine"); // a line the watcher must hold

        // An empty error means no panel is expected. The log line is what the watcher must still
        // hold in that case.
        QTest::newRow("binary") << "binary"
                                << ""
                                << "Warning:";
        QTest::newRow("empty") << "empty"
                               << "62"
                               << "Error 62";
        QTest::newRow("100 MB") << "huge"
                                << "7"
                                << "Error 7";
        QTest::newRow("one line of 100,000 characters") << "longline"
                                                        << ""
                                                        << "OK";
        QTest::newRow("line with a bar past 32,767") << "longbars"
                                                     << "6"
                                                     << "Error 6";
        QTest::newRow("a directory named x.lv3") << "directory"
                                                 << "75"
                                                 << "Error 75";
        QTest::newRow("no read permission") << "locked"
                                            << "70"
                                            << "Error 70";
        QTest::newRow("invalid Big5 throughout") << "invalid"
                                                 << ""
                                                 << "not valid Big5";
        QTest::newRow("missing") << "missing"
                                 << "53"
                                 << "Error 53";
    }

    void dataFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        QFETCH(QString, logLine);
        // Permission bits do not stop root from reading, so this case cannot fail there.
        if (kind == u"locked" && geteuid() == 0)
            QSKIP("root reads every file");

        Shell shell;
        const QString path = shell.programDir.filePath("x.lv3");
        // Points startup at x.lv3, so whatever is at that path is what gets read.
        QVERIFY(shell.settings->save(SettingKey::LastFile, "x.lv3"));
        QFile file(path);
        if (kind == u"directory") {
            QVERIFY(QDir().mkpath(path));
        } else if (kind != u"missing") {
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == u"binary") {
                QByteArray bytes;
                for (int i = 0; i < 200000; ++i)
                    bytes += char((i * 7919 + i / 13) % 256);
                file.write(bytes);
            } else if (kind == u"huge") {
                QVERIFY(file.resize(qint64(100) << 20)); // sparse: quick to make
            } else if (kind == u"longline") {
                // One 100,000-character line before a valid record; the file must still load.
                file.write(Header + QByteArray(100000, 'x') + "\r\n1|a|b|c|d|1|\r\n");
            } else if (kind == u"longbars") {
                // A single field of 40,000 characters, past the 32,767 the case is named for.
                file.write(Header + QByteArray(40000, 'x') + "|\r\n");
            } else if (kind == u"invalid") {
                QByteArray bytes = Header;
                // The same bytes 5000 times, each ending a field, all on one record line.
                for (int i = 0; i < 5000; ++i)
                    bytes += "\x81\x30\xff|";
                file.write(bytes + "\r\n");
            } else if (kind == u"locked") {
                file.write(Header + "1|a|b|c|d|1|\r\n");
            }
            file.close();
            // Owner write only, so opening for reading fails.
            if (kind == u"locked")
                QFile::setPermissions(path, QFileDevice::WriteOwner);
        }

        shell.startFrozen();
        frmMDI &frame = *shell.frame;
        QVERIFY(frame.front() && frame.side());
        if (error.isEmpty()) {
            QVERIFY(frame.picError->isHidden());
        } else {
            QVERIFY(!frame.picError->isHidden());
            // The title must begin with the fixed prefix, the code and an opening bracket; the
            // actual title is printed on failure.
            QVERIFY2(frame.lblErrorTitle->text().startsWith("錯誤 " + error + "("),
                     qPrintable(frame.lblErrorTitle->text()));
            QVERIFY(frame.lblMsg->text().startsWith("建議解決辦法："));
        }
        const QStringList log = shell.logLines();
        // The whole log is printed on failure.
        QVERIFY2(!log.filter(logLine).isEmpty(), qPrintable(log.join('\n')));

        // The simulator goes on working, and the picker lists the file (or
        // nothing, for a directory).
        useTheSimulator(*frame.controller(), *frame.board());
        QVERIFY(shell.logLines().contains("Reading Input Data..."));
        // A picker built over the program directory must list one entry per file it found.
        frmFile picker(*shell.settings, shell.programDir.path(), &frame);
        QCOMPARE(picker.lstData->count(), picker.fleFile.size());
        const bool aFile = kind != u"directory" && kind != u"missing";
        // A directory or a missing file is not listed.
        QCOMPARE(picker.fleFile.contains("x.lv3"), aFile);
    }

    void garbageSettingsFileStillStarts()
    {
        Shell shell;
        shell.writeLv3("default.lv3", {"T", "A", "C", "V", "1|上|下|Up|Down|1|"});
        QFile ini(shell.settings->fileName());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        QByteArray garbage;
        for (int i = 0; i < 5000; ++i)
            garbage += char((i * 131 + 7) % 256);
        ini.write(garbage);
        ini.close();
        // A new Settings object, so the garbage written after the shell made its own is what gets
        // read.
        shell.settings = std::make_unique<Settings>(shell.settings->fileName());
        shell.startFrozen();
        QVERIFY(shell.frame->picError->isHidden());
        QCOMPARE(shell.frame->controller()->routes().size(), 1);
        useTheSimulator(*shell.frame->controller(), *shell.frame->board());
        // The last keyed code is stored despite the garbage around it.
        QCOMPARE(Settings(shell.settings->fileName()).value(SettingKey::LastCode),
                 QStringLiteral("X"));
    }

    // Stored settings outlive lines that are not settings, and every save.
    void storedSettingsAreNeverLost()
    {
        Shell shell;
        shell.writeLv3("default.lv3", {"T", "A", "C", "V", "1|上|下|Up|Down|1|"});
        QFile ini(shell.settings->fileName());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Lines that are not settings, mixed among valid ones.
        ini.write("this is not a setting\n[LastInfo]\nSpeed=450\nFont=DejaVu Sans\n\x01\x02\n"
                  "LastCode=1\n");
        ini.close();
        shell.settings = std::make_unique<Settings>(shell.settings->fileName());
        shell.startFrozen();
        QCOMPARE(int(shell.frame->board()->Speed()), 450);
        useTheSimulator(*shell.frame->controller(), *shell.frame->board());
        const Settings reread(shell.settings->fileName());
        // The values read at start survive every save made while the simulator is used.
        QCOMPARE(reread.value(SettingKey::Speed), QStringLiteral("450"));
        QCOMPARE(reread.value(SettingKey::Font), QStringLiteral("DejaVu Sans"));
        QCOMPARE(reread.value(SettingKey::LastCode), QStringLiteral("X"));
    }

    void unwritableSettingsAreReported()
    {
        Shell shell;
        shell.writeLv3("default.lv3", {"T", "A", "C", "V", "1|上|下|Up|Down|1|"});
        // A directory at the settings path, so every save fails.
        QVERIFY(QDir().mkpath(shell.settings->fileName())); // a directory in its place
        shell.settings = std::make_unique<Settings>(shell.settings->fileName());
        shell.startFrozen();
        // The program starts and says what it could not store.
        QVERIFY(!shell.frame->picError->isHidden());
        QVERIFY(shell.frame->lblErrorTitle->text().contains("75"));
        QVERIFY(shell.frame->lblMsg->text().contains("設定無法儲存"));
        QVERIFY(shell.frame->lblMsg->text().contains("Directory"));
        QCOMPARE(shell.frame->controller()->routes().size(), 1);
        useTheSimulator(*shell.frame->controller(), *shell.frame->board());
        // Using the simulator adds the key it could not store, LastCode, to the message.
        QVERIFY(shell.frame->lblMsg->text().contains("LastCode"));
    }
};

QTEST_MAIN(tst_BadInput)
#include "tst_badinput.moc"
