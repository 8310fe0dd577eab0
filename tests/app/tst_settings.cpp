/*
 * Tests the Settings store, which keeps its values in an INI file. The tests cover the defaults of
 * an empty store, round trips through a second store opened on the same file, and the parsing of
 * speed and look text. They also cover recovery from an unreadable or unwritable file, and the
 * order in which the changed and saveFailed signals fire. Each test makes its own QTemporaryDir,
 * so stores never share a file, and iniPath gives every store the same file name inside that
 * directory. The data-driven tests pair a _data function that declares columns and rows with a
 * body that fetches them with QFETCH, so column names and types must match on both sides.
 */
#include "widgets/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// SettingKey has to be a registered metatype before addColumn<SettingKey> and QFETCH can carry it
// through the test table.
Q_DECLARE_METATYPE(SettingKey)

class tst_Settings : public QObject
{
    Q_OBJECT

    QString iniPath(const QTemporaryDir &dir) const { return dir.filePath("Lumivane.ini"); }

private Q_SLOTS:
    // Each row pairs a key with the name keyName must give it and the text value() returns when
    // nothing is stored; an empty expected text means the key's default is empty.
    void defaultsOfAFreshStore_data()
    {
        QTest::addColumn<SettingKey>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("LastFile") << SettingKey::LastFile << "LastFile"
                                  << "default.lv3";
        QTest::newRow("LastCode") << SettingKey::LastCode << "LastCode"
                                  << "";
        QTest::newRow("LastDest") << SettingKey::LastDest << "LastDest"
                                  << "";
        QTest::newRow("Controller") << SettingKey::Controller << "Controller"
                                    << "0";
        QTest::newRow("Speed") << SettingKey::Speed << "Speed"
                               << "300";
        QTest::newRow("Font") << SettingKey::Font << "Font"
                              << "Arial";
        QTest::newRow("Directory") << SettingKey::Directory << "Directory"
                                   << "";
        QTest::newRow("Look") << SettingKey::Look << "Look"
                              << "classic";
        QTest::newRow("RearSign") << SettingKey::RearSign << "RearSign"
                                  << "0";
        QTest::newRow("Sound") << SettingKey::Sound << "Sound"
                               << "0";
    }

    // Every look's stored name reads back as that look, in any case and
    // with blanks around it, the two older names included; anything else
    // reads as classic.
    void lookNames_data()
    {
        QTest::addColumn<QString>("text");
        // A look of -1 marks text that parseLook rejects; the body then expects look() on the
        // store to fall back to Classic.
        QTest::addColumn<int>("look"); // -1: none
        QTest::newRow("classic") << "classic" << int(SignLook::Classic);
        QTest::newRow("led") << "led" << int(SignLook::Led);
        // Blanks around the text and upper case still parse, so " LED " reads as Led.
        QTest::newRow("LED") << " LED " << int(SignLook::Led);
        QTest::newRow("flipdot") << "flipdot" << int(SignLook::FlipDot);
        QTest::newRow("FlipDot") << "FlipDot" << int(SignLook::FlipDot);
        // Only the spellings without a hyphen are accepted, so this row expects no look at all.
        QTest::newRow("flip-dot") << "flip-dot" << -1;
        QTest::newRow("empty") << "" << -1;
    }

    void lookNames()
    {
        QFETCH(QString, text);
        QFETCH(int, look);
        // parseLook returns an empty optional for text it rejects; turning the result into an int
        // lets -1 stand for that case in the comparison.
        const std::optional<SignLook> read = parseLook(text);
        QCOMPARE(read ? int(*read) : -1, look);
        // For every accepted look, the name lookName writes for it must parse back to the same
        // look, so a stored name always reads back unchanged.
        if (read)
            QCOMPARE(parseLook(lookName(*read)), read);
        QTemporaryDir dir;
        Settings settings(iniPath(dir));
        // Saving text that parseLook rejects still succeeds: the store keeps the text as given,
        // and look() maps it to Classic on reading.
        QVERIFY(settings.save(SettingKey::Look, text));
        QCOMPARE(int(settings.look()), look < 0 ? int(SignLook::Classic) : look);
    }
    void defaultsOfAFreshStore()
    {
        QFETCH(SettingKey, key);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        Settings settings(iniPath(dir));
        QCOMPARE(Settings::keyName(key), name);
        // With nothing stored, value(key) gives the key's built-in default.
        QCOMPARE(settings.value(key), expected);
        // A fallback passed to value() takes the place of the built-in default, even for keys
        // whose default is not empty.
        QCOMPARE(settings.value(key, "fallback"), QStringLiteral("fallback"));
        QVERIFY(!QFile::exists(iniPath(dir))); // reading writes nothing
    }

    // The rows cover text that an INI writer could quote, escape or trim: non-ASCII names, blanks,
    // and characters that mean something in INI syntax.
    void roundTripSurvivesANewStore_data()
    {
        QTest::addColumn<SettingKey>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("Chinese file name")
            << SettingKey::LastFile << QString::fromUtf8("夜間路線.lv3");
        QTest::newRow("code with Z") << SettingKey::LastCode << "12Z";
        QTest::newRow("Controller") << SettingKey::Controller << "1";
        QTest::newRow("Speed") << SettingKey::Speed << "450";
        QTest::newRow("Chinese font") << SettingKey::Font << QString::fromUtf8("新細明體");
        QTest::newRow("path with blanks") << SettingKey::Directory << "/opt/my signs/bin";
        // '=', ';', ',', '"', '\\' and '#' all have meaning in INI files; the value must come back
        // exactly as saved.
        QTest::newRow("special characters") << SettingKey::LastCode << "a=b;c,d\"e\\f#g";
        // Leading blanks must survive too, even though parseSpeed trims them when it reads a
        // number.
        QTest::newRow("leading blanks") << SettingKey::LastCode << "  12";
    }
    void roundTripSurvivesANewStore()
    {
        QFETCH(SettingKey, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        {
            // The scope ends the first store before the second one opens, so nothing the first
            // holds in memory can reach the reopened store.
            Settings settings(iniPath(dir));
            QVERIFY(settings.save(key, value));
            QCOMPARE(settings.value(key), value);
        }
        // Written at once: a store opened afterwards, as at the next start,
        // sees the value.
        Settings reopened(iniPath(dir));
        QCOMPARE(reopened.value(key), value);
        // Once a value is stored, the fallback argument is ignored.
        QCOMPARE(reopened.value(key, "fallback"), value);
    }

    // Stored empty text is not the same as an absent key: value() returns it empty even though
    // LastFile's default is "default.lv3" and Font is given "Arial" as the fallback.
    void emptyStoredTextIsAValueNotTheDefault()
    {
        QTemporaryDir dir;
        Settings settings(iniPath(dir));
        QVERIFY(settings.save(SettingKey::LastFile, ""));
        QCOMPARE(settings.value(SettingKey::LastFile), QString());
        QVERIFY(settings.save(SettingKey::Font, ""));
        QCOMPARE(settings.value(SettingKey::Font, "Arial"), QString());
    }

    // Reads the file bytes directly to pin the on-disk layout: keys are plain Key=value lines
    // under a [LastInfo] section, the same form other tests write by hand.
    void keysLiveInTheLastInfoSection()
    {
        QTemporaryDir dir;
        {
            Settings settings(iniPath(dir));
            QVERIFY(settings.save(SettingKey::LastCode, "101"));
        }
        QFile file(iniPath(dir));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(text.contains("[LastInfo]"), text.constData());
        QVERIFY2(text.contains("LastCode=101"), text.constData());
    }

    // parseSpeed clamps numbers to the range 10..1000 and gives the default 300 for any text that
    // is not an optionally signed decimal integer with optional blanks around it. Numbers too long
    // for 64 bits are still clamped by their sign rather than rejected: "-999…" gives 10 and
    // "999…" gives 1000.
    void speedParsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("speed");
        QTest::newRow("default") << "300" << 300;
        QTest::newRow("lowest") << "10" << 10;
        QTest::newRow("highest") << "1000" << 1000;
        QTest::newRow("below range") << "9" << 10;
        QTest::newRow("zero") << "0" << 10;
        QTest::newRow("negative") << "-300" << 10;
        QTest::newRow("huge negative") << "-99999999999999999999999" << 10;
        QTest::newRow("above range") << "1001" << 1000;
        // 40000 does not fit a signed 16-bit value, yet it clamps to 1000 instead of wrapping
        // round.
        QTest::newRow("16-bit overflow") << "40000" << 1000;
        QTest::newRow("too long for 64 bits") << "99999999999999999999999" << 1000;
        QTest::newRow("plus sign") << "+500" << 500;
        QTest::newRow("blanks around") << " 450 " << 450;
        QTest::newRow("empty") << "" << 300;
        QTest::newRow("word") << "fast" << 300;
        QTest::newRow("decimal") << "12.5" << 300;
        QTest::newRow("trailing text") << "500px" << 300;
        QTest::newRow("hex") << "0x100" << 300;
        // Full-width digits do not count as digits here, so the text falls back to 300.
        QTest::newRow("full-width digits") << QString::fromUtf8("５００") << 300;
    }
    void speedParsing()
    {
        QFETCH(QString, text);
        QFETCH(int, speed);
        QCOMPARE(int(parseSpeed(text)), speed);
    }

    // speed() applies parseSpeed to the stored text, so the clamp happens only on reading: "5"
    // reads as 10.
    void speedReadsTheStore()
    {
        QTemporaryDir dir;
        Settings settings(iniPath(dir));
        QCOMPARE(int(settings.speed()), 300);
        QVERIFY(settings.save(SettingKey::Speed, "5"));
        QCOMPARE(int(settings.speed()), 10);
        QCOMPARE(settings.value(SettingKey::Speed), QStringLiteral("5")); // stored as given
    }

    // A file that is not valid INI text must neither stop reading, which then gives the defaults,
    // nor stop later saves.
    void garbageFileGivesDefaults()
    {
        QTemporaryDir dir;
        QFile file(iniPath(dir));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray garbage;
        // 37 shares no factor with 256, so i*37+11 mod 256 runs through all 256 byte values once
        // in every 256 steps; 4096 bytes hold each value 16 times, and the content is the same on
        // every run.
        for (int i = 0; i < 4096; ++i)
            garbage += char((i * 37 + 11) % 256);
        file.write(garbage);
        file.close();
        Settings settings(iniPath(dir));
        QCOMPARE(settings.value(SettingKey::LastFile), QStringLiteral("default.lv3"));
        QCOMPARE(int(settings.speed()), 300);
        // Saving still works and is reported as such.
        QVERIFY(settings.save(SettingKey::LastCode, "12"));
        QVERIFY(settings.save(SettingKey::Speed, "500"));
        // Reopening proves that both saves reached the file even though its earlier content could
        // not be parsed.
        Settings reopened(iniPath(dir));
        QCOMPARE(reopened.value(SettingKey::LastCode), QStringLiteral("12"));
        QCOMPARE(reopened.value(SettingKey::Speed), QStringLiteral("500"));
    }

    // A value with an unquoted comma, as a hand edit may leave it, reads
    // whole and survives the next save of another key.
    void handEditedCommaValueIsKept()
    {
        QTemporaryDir dir;
        QFile file(iniPath(dir));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is written by hand, with an unquoted comma in the LastFile value.
        file.write("[LastInfo]\nLastFile=night,v2.lv3\n");
        file.close();
        Settings settings(iniPath(dir));
        QCOMPARE(settings.value(SettingKey::LastFile), QStringLiteral("night,v2.lv3"));
        // The save of a different key rewrites the file; the reopened store then checks that the
        // comma value came through the rewrite untouched.
        QVERIFY(settings.save(SettingKey::Speed, "400"));
        Settings reopened(iniPath(dir));
        QCOMPARE(reopened.value(SettingKey::LastFile), QStringLiteral("night,v2.lv3"));
    }

    // A directory at the INI path makes the first save fail. Once it is removed, the same store
    // saves again and clears lastError, so a failure does not stick to the store.
    void saveSucceedsAgainOnceTheCauseIsGone()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("Lumivane.ini"));
        Settings settings(iniPath(dir));
        QVERIFY(!settings.save(SettingKey::LastCode, "12"));
        QVERIFY(QDir(dir.path()).rmdir("Lumivane.ini"));
        QVERIFY(settings.save(SettingKey::LastCode, "13"));
        QVERIFY(settings.lastError().isEmpty());
        // A temporary store opened on the file reads "13", so the second save reached the disk.
        QCOMPARE(Settings(iniPath(dir)).value(SettingKey::LastCode), QStringLiteral("13"));
    }

    void unwritableStoreReportsFailure()
    {
        QTemporaryDir dir;
        // A directory where the file should be: nothing can be written.
        QVERIFY(QDir(dir.path()).mkpath("Lumivane.ini"));
        Settings settings(iniPath(dir));
        QVERIFY(!settings.save(SettingKey::LastCode, "12"));
        // lastError names both the key and the file path.
        QVERIFY(settings.lastError().contains("LastCode"));
        QVERIFY(settings.lastError().contains(iniPath(dir)));
    }

    // Every save is announced with its key and value, after it is written,
    // so a listener reading the store back sees the new value; a failed
    // write is announced first, and the value still applies to this run.
    void savesAreAnnounced()
    {
        QTemporaryDir dir;
        Settings settings(iniPath(dir));
        QStringList heard;
        // Each entry records key=value, then what value() and speed() return inside the handler,
        // which shows the store already holds the new value when changed fires.
        QObject::connect(&settings, &Settings::changed, [&](SettingKey key, const QString &value) {
            heard << Settings::keyName(key) + '=' + value + '/' + settings.value(key) + '/' +
                         QString::number(settings.speed());
        });
        QObject::connect(&settings, &Settings::saveFailed,
                         [&](SettingKey key) { heard << "failed " + Settings::keyName(key); });

        QVERIFY(settings.save(SettingKey::Speed, "450"));
        QVERIFY(settings.save(SettingKey::Speed, "abc"));
        // "abc" is stored and announced as given, but speed() reads it as the default 300.
        QCOMPARE(heard, (QStringList{"Speed=450/450/450", "Speed=abc/abc/300"}));

        heard.clear();
        // mkpath makes "blocked/Lumivane.ini" a directory, so the second store's file path cannot
        // be written.
        QVERIFY(QDir(dir.path()).mkpath("blocked/Lumivane.ini"));
        Settings blocked(dir.filePath("blocked/Lumivane.ini"));
        QObject::connect(&blocked, &Settings::changed, [&](SettingKey key, const QString &value) {
            heard << Settings::keyName(key) + '=' + value + '/' + blocked.value(key);
        });
        QObject::connect(&blocked, &Settings::saveFailed,
                         [&](SettingKey key) { heard << "failed " + Settings::keyName(key); });
        QVERIFY(!blocked.save(SettingKey::LastCode, "12"));
        // saveFailed comes before changed, and inside the changed handler value() already returns
        // "12" although the write failed.
        QCOMPARE(heard, (QStringList{"failed LastCode", "LastCode=12/12"}));
    }

    // Checks the typed readers over stored text. sideFace returns its argument while Font is
    // unset, although Font's plain default is "Arial". dericFace is true only for Controller "1",
    // and rearSign and sound are true only for "1".
    void typedReadings()
    {
        QTemporaryDir dir;
        Settings settings(iniPath(dir));
        QCOMPARE(settings.sideFace("Fallback Face"), QStringLiteral("Fallback Face"));
        QVERIFY(!settings.dericFace());
        QVERIFY(settings.save(SettingKey::Font, "DejaVu Sans"));
        QVERIFY(settings.save(SettingKey::Controller, "1"));
        QCOMPARE(settings.sideFace("Fallback Face"), QStringLiteral("DejaVu Sans"));
        QVERIFY(settings.dericFace());
        QVERIFY(settings.save(SettingKey::Controller, "0"));
        QVERIFY(!settings.dericFace());
        for (SettingKey key : {SettingKey::RearSign, SettingKey::Sound}) {
            // The lambda picks the reader that matches the key, so the same checks run for both
            // keys.
            const auto read = [&] {
                return key == SettingKey::Sound ? settings.sound() : settings.rearSign();
            };
            QVERIFY(!read());
            QVERIFY(settings.save(key, "1"));
            QVERIFY(read());
            QVERIFY(settings.save(key, "yes")); // only "1" means on
            QVERIFY(!read());
        }
    }
};

// The test runs without an application object, since no widget is created here.
QTEST_APPLESS_MAIN(tst_Settings)
#include "tst_settings.moc"
