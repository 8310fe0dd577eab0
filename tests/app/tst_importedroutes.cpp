// Real route data end to end: a route list, and a Chinese and an English
// GTFS feed, imported by the editor's command line, then opened in the
// simulator. A keyed code shows the imported Chinese and English texts of
// its destination on the front sign and its route number on both signs;
// its Z code shows the other destination.
#include "../panel.h"
#include "../shellfixture.h"
#include "../signparts.h"
#include "../zipfixture.h"

#include "controller/frmControl.h"
#include "data/signpicture.h"
#include "signs/frmSide.h"
#include "widgets/clicklabel.h"

#include <QProcess>
#include <QSignalSpy>

namespace {

// Route 1 both ways in capitals, route 15 circular in mixed case with a
// spaced bracket, route 101 joint and listed twice in two casings, and a
// special service of route 1.
const char RouteList[] =
    "{\"routeList\": {\n"
    "\"1+1+A+B\": {\"route\": \"1\", \"co\": [\"kmb\"], \"bound\": {\"kmb\": \"O\"}, "
    "\"serviceType\": \"1\", \"orig\": {\"en\": \"CHUK YUEN ESTATE\", \"zh\": \"竹園邨\"}, "
    "\"dest\": {\"en\": \"STAR FERRY\", \"zh\": \"尖沙咀碼頭\"}},\n"
    "\"1+1+B+A\": {\"route\": \"1\", \"co\": [\"kmb\"], \"bound\": {\"kmb\": \"I\"}, "
    "\"serviceType\": \"1\", \"orig\": {\"en\": \"STAR FERRY\", \"zh\": \"尖沙咀碼頭\"}, "
    "\"dest\": {\"en\": \"CHUK YUEN ESTATE\", \"zh\": \"竹園邨\"}},\n"
    "\"15+1+C+D\": {\"route\": \"15\", \"co\": [\"ctb\"], \"bound\": {\"ctb\": \"O\"}, "
    "\"serviceType\": 1, \"orig\": {\"en\": \"Central\", \"zh\": \"中環\"}, "
    "\"dest\": {\"en\": \"Happy Valley (Upper)\", \"zh\": \"跑馬地 (上)\"}},\n"
    "\"101+1+E+F\": {\"route\": \"101\", \"co\": [\"kmb\", \"ctb\"], "
    "\"bound\": {\"kmb\": \"O\", \"ctb\": \"I\"}, \"serviceType\": \"1\", "
    "\"orig\": {\"en\": \"KWUN TONG\", \"zh\": \"觀塘\"}, "
    "\"dest\": {\"en\": \"KENNEDY TOWN\", \"zh\": \"堅尼地城\"}},\n"
    "\"101+1+F+E\": {\"route\": \"101\", \"co\": [\"kmb\", \"ctb\"], "
    "\"bound\": {\"kmb\": \"I\", \"ctb\": \"O\"}, \"serviceType\": \"1\", "
    "\"orig\": {\"en\": \"Kennedy Town\", \"zh\": \"堅尼地城\"}, "
    "\"dest\": {\"en\": \"Kwun Tong\", \"zh\": \"觀塘\"}},\n"
    "\"1+2+A+C\": {\"route\": \"1\", \"co\": [\"kmb\"], \"bound\": {\"kmb\": \"O\"}, "
    "\"serviceType\": \"2\", \"orig\": {\"en\": \"CHUK YUEN ESTATE\", \"zh\": \"竹園邨\"}, "
    "\"dest\": {\"en\": \"KING'S PARK\", \"zh\": \"京士柏\"}}\n"
    "}}\n";

// A feed with routes 1 (both ways, bounds from the trip ids) and 11
// (circular), in the given language's names.
QList<QPair<QString, QByteArray>> feed(const QByteArray &routes, const char *language)
{
    return {
        {"agency.txt", "agency_id,agency_name,agency_url,agency_timezone\n"
                       "KMB,KMB,https://example.org,Asia/Hong_Kong\n"},
        {"routes.txt", "route_id,agency_id,route_short_name,route_long_name,route_type\n" + routes},
        {"trips.txt", "route_id,service_id,trip_id\n"
                      "7,1,7-1-1-0600\n7,1,7-2-1-0600\n8,1,8-1-1-0700\n"},
        {"feed_info.txt", QByteArray("feed_publisher_name,feed_publisher_url,feed_lang,"
                                     "feed_start_date\nTD,https://example.org,") +
                              language + ",20261101\n"}};
}

} // namespace

class tst_ImportedRoutes : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Imports the sources with the editor; the data set's path.
    QString import(const QStringList &sources)
    {
        const QString out = dir.filePath(QStringLiteral("imported.lv3"));
        QFile::remove(out);
        QProcess editor;
        editor.start(QStringLiteral(LUMIVANE_BUILD_DIR "/editor"),
                     QStringList{"--import"} + sources +
                         QStringList{"--out", out, "--case", "title", "--variants", "--fit"});
        if (!editor.waitForFinished(60000))
            editor.kill();
        // 1: the route list's joint route has a code taken; never 2.
        const int status = editor.exitCode();
        if (status != 0 && status != 1)
            qWarning("%s", editor.readAllStandardError().constData());
        return status == 0 || status == 1 ? out : QString();
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return file.fileName();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void keyedCodesShowImportedTexts_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("keyed");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("number");
        const auto row = [](const char *name, const char *source, const char *keyed,
                            const char *upper, const char *lower, const char *number) {
            QTest::newRow(name) << source << keyed << QString::fromUtf8(upper) << lower << number;
        };
        row("list: outbound", "list", "1", "尖沙咀碼頭", "Star Ferry", "1");
        row("list: inbound", "list", "1Z", "竹園邨", "Chuk Yuen Estate", "1");
        row("list: circular, Y as X", "list", "15Z", "跑馬地(上)", "Happy Valley (Upper)", "15");
        row("list: joint, first operator's bound", "list", "101", "堅尼地城", "Kennedy Town",
            "101");
        row("list: joint inbound", "list", "101Z", "觀塘", "Kwun Tong", "101");
        row("list: special service", "list", "1S2", "京士柏", "King's Park", "1");
        row("feeds: outbound", "gtfs", "1", "尖沙咀碼頭", "Star Ferry", "1");
        row("feeds: inbound, bound 2 runs back", "gtfs", "1Z", "竹園邨", "Chuk Yuen Estate", "1");
        row("feeds: circular marker off", "gtfs", "11Z", "大澳", "Tai O", "11");
    }

    void keyedCodesShowImportedTexts()
    {
        QFETCH(QString, source);
        QFETCH(QString, keyed);
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        QFETCH(QString, number);

        QStringList sources;
        if (source == u"list") {
            sources << writeFile(QStringLiteral("routeFareList.json"), RouteList);
        } else {
            // English first: the pair is joined whichever comes first.
            const QString en = dir.filePath(QStringLiteral("en.zip"));
            const QString zh = dir.filePath(QStringLiteral("zh.zip"));
            QVERIFY(writeZip(en, feed("7,KMB,1,CHUK YUEN ESTATE - STAR FERRY,3\n"
                                      "8,KMB,11,TAI O - TAI O (CIRCULAR),3\n",
                                      "en")));
            QVERIFY(writeZip(zh, feed("7,KMB,1,竹園邨 - 尖沙咀碼頭,3\n"
                                      "8,KMB,11,大澳 - 大澳 (循環線),3\n",
                                      "zh-hk")));
            sources << en << zh;
        }
        const QString imported = import(sources);
        QVERIFY(!imported.isEmpty());

        Shell shell;
        QVERIFY(QFile::copy(imported, shell.programDir.filePath(QStringLiteral("default.lv3"))));
        shell.startFrozen();
        frmControl &control = *shell.frame->controller();
        QSignalSpy shown(&control, &frmControl::destinationShown);
        QSignalSpy notFound(&control, &frmControl::destinationNotFound);
        enterCode(control, keyed);
        QCOMPARE(notFound.size(), 0);
        QCOMPARE(shown.size(), 1);
        const SignPicture picture = shown[0][1].value<SignPicture>();
        QCOMPARE(picture.upperText, upper);
        QCOMPARE(picture.lowerText, lower);
        QCOMPARE(picture.routeNumber, number);

        // What the signs carry once the wipe has run.
        SignBoard &front = *shell.frame->board();
        for (int n = 0; n < 2000 && parts(&front).tmrMove->isActive(); ++n)
            front.onMoveTick();
        QCOMPARE(parts(&front).lblText4->text(), upper);
        QCOMPARE(parts(&front).lblText5->text(), lower);
        QCOMPARE(parts(&front).lblText6->text(), number);
        QCOMPARE(parts(shell.frame->side()).lblNo->text(), number);
    }
};

QTEST_MAIN(tst_ImportedRoutes)
#include "tst_importedroutes.moc"
