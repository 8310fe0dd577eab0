// The signs look the same whatever fonts a machine has installed and
// whatever its fontconfig prefers: the same destinations are drawn in
// separate processes under private fontconfig files, one that sees only the
// fonts the program needs, others that also accept a bitmap Chinese face
// and prefer another Chinese face for every text, and the pictures are
// compared.
#include "data/keyedcode.h"
#include "data/lv3reader.h"
#include "data/signpicture.h"
#include "signs/signexport.h"
#include "widgets/fonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

// Set in the environment of the process that draws the pictures, naming
// the folder they go to.
constexpr char DrawInto[] = "LUMIVANE_FONT_PICTURES";
// Set when that process first draws Chinese text through fontconfig's own
// choice of face, as menus and dialogs do, and draws the signs in reverse.
constexpr char DrawOthersFirst[] = "LUMIVANE_FONT_OTHERS_FIRST";

// A ^A and a ^A^D line, a full-height upper line, a ^K line, fixed sizes
// (^F) and a ^T line.
const QStringList Codes = {"8001", "8001Z", "261", "A21", "290X", "43X"};
const QList<std::pair<SignLook, QString>> Looks = {
    {SignLook::Classic, "classic"}, {SignLook::Led, "led"}, {SignLook::FlipDot, "flipdot"}};
const QList<std::pair<SignId, QString>> Signs = {{SignId::Front, "front"}, {SignId::Side, "side"}};

struct Picture
{
    QString name;
    SignPicture picture;
    SignLook look;
    SignId sign;
    int scale;
};

QList<Picture> pictures(QString *error)
{
    const Lv3Contents read = readLv3File(QStringLiteral(LUMIVANE_BUILD_DIR "/default.lv3"));
    if (read.error) {
        *error = read.error->description;
        return {};
    }
    QList<Picture> all;
    for (const QString &keyed : Codes) {
        const auto [code, destination] = parseKeyedCode(keyed);
        const qsizetype index = read.routes.indexOfCode(code);
        if (index < 0) {
            *error = QStringLiteral("no %1 in the shipped data").arg(keyed);
            return {};
        }
        const SignPicture picture = composePicture(read.routes.record(index), destination);
        for (const auto &[look, lookName] : Looks) {
            for (const auto &[sign, signName] : Signs) {
                for (int scale : {1, 2})
                    all << Picture{
                        QStringLiteral("%1-%2-%3-%4.png").arg(keyed, lookName, signName).arg(scale),
                        picture, look, sign, scale};
            }
        }
    }
    return all;
}

// Chinese and Latin text in a font that names one face only, as the menus
// do: fontconfig picks the face for the Chinese.
void drawOtherText()
{
    QImage scratch(400, 60, QImage::Format_RGB32);
    QPainter painter(&scratch);
    for (int size : {12, 16, 21, 64, 96}) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(size);
        painter.setFont(font);
        painter.drawText(QPointF(0.3, size),
                         QStringLiteral("系統 包車 屯門碼頭 紅磡 Hung Hom 8001"));
    }
}

// The drawing process: every picture into the folder.
int drawPictures(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerFontSubstitutes();
    QString error;
    QList<Picture> all = pictures(&error);
    if (all.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    if (qEnvironmentVariableIsSet(DrawOthersFirst)) {
        drawOtherText();
        std::reverse(all.begin(), all.end());
    }
    const QDir folder(qEnvironmentVariable(DrawInto));
    for (const Picture &p : all) {
        const QImage image = renderStill(BoardOptions{}, p.picture, {p.look, p.scale, p.sign});
        if (!image.save(folder.filePath(p.name))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(p.name));
            return 1;
        }
    }
    return 0;
}

// Whether any pixel is lit bright, as sign text is.
bool showsLight(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (qRed(line[x]) > 160)
                return true;
        }
    }
    return false;
}

const QString Dtd = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
                                   "\"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n");

// The folders of the font packages the program depends on; the second
// Chinese face shares its folder with the first, and is left out.
const QStringList NeededFontFolders = {
    "/usr/share/fonts/truetype/arphic", "/usr/share/fonts/truetype/liberation",
    "/usr/share/fonts/opentype/unifont", "/usr/share/fonts/truetype/unifont",
    "/usr/share/fonts/truetype/dejavu"};

QString fontconfigFile(const QStringList &folders, const QString &cache, const QString &rules)
{
    QString text = Dtd;
    for (const QString &folder : folders)
        text += QStringLiteral("  <dir>%1</dir>\n").arg(folder);
    text += QStringLiteral("  <cachedir>%1</cachedir>\n"
                           "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n")
                .arg(cache);
    return text + rules + QStringLiteral("</fontconfig>\n");
}

const QString OnlyNeededFonts =
    QStringLiteral("  <selectfont><rejectfont><glob>/usr/share/fonts/truetype/arphic/ukai*"
                   "</glob></rejectfont></selectfont>\n");

// The bitmap Chinese face accepted, and a face put before every family
// asked for, as a desktop that prefers it for Chinese does.
QString bitmapFaceAndPreferred(const QString &preferred)
{
    return QStringLiteral("  <selectfont><acceptfont><pattern><patelt name=\"family\">"
                          "<string>WenQuanYi Bitmap Song</string></patelt></pattern>"
                          "</acceptfont></selectfont>\n"
                          "  <match target=\"pattern\"><edit name=\"family\" mode=\"prepend\" "
                          "binding=\"strong\"><string>%1</string></edit></match>\n")
        .arg(preferred);
}

} // namespace

class tst_MachineFonts : public QObject
{
    Q_OBJECT

    QTemporaryDir work;

    // Draws every picture in a process of its own under a fontconfig file.
    QString draw(const QString &name, const QStringList &folders, const QString &rules,
                 bool othersFirst)
    {
        const QString folder = work.filePath(name);
        QDir().mkpath(folder);
        const QString conf = work.filePath(name + ".conf");
        QFile file(conf);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(fontconfigFile(folders, work.filePath(name + "-cache"), rules).toUtf8());
        file.close();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("FONTCONFIG_FILE", conf);
        environment.insert(DrawInto, folder);
        if (othersFirst)
            environment.insert(DrawOthersFirst, "1");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0) {
            qWarning("%s", child.readAllStandardError().constData());
            return {};
        }
        return folder;
    }

private Q_SLOTS:
    void initTestCase()
    {
        for (const char *face :
             {"AR PL UMing TW", "Liberation Sans", "Unifont", "DejaVu Sans", "AR PL UKai TW"}) {
            if (!QFontDatabase::families().contains(QLatin1String(face)))
                QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/setup-deps.sh "
                                                "installs it)")
                                     .arg(QLatin1String(face))));
        }
        if (!QFile::exists("/usr/share/fonts/X11/misc/wenquanyi_12pt.pcf"))
            QSKIP("xfonts-wqy is not installed (scripts/setup-deps.sh installs it)");
    }

    void samePicturesWhateverTheFonts_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("fonts");
        QTest::addColumn<QString>("rules");
        QTest::addColumn<bool>("othersFirst");
        const QStringList all{"/usr/share/fonts"};
        QTest::newRow("bitmap face, UKai preferred")
            << "ukai" << all << bitmapFaceAndPreferred("AR PL UKai TW") << false;
        QTest::newRow("bitmap face, Unifont preferred, other text first")
            << "unifont" << all << bitmapFaceAndPreferred("Unifont") << true;
        // A user's own rendering rules, for every face.
        QTest::newRow("no antialiasing, autohinter, full hinting")
            << "rules" << all
            << QStringLiteral(
                   "  <match target=\"font\">\n"
                   "    <edit name=\"antialias\" mode=\"assign\"><bool>false</bool></edit>\n"
                   "    <edit name=\"autohint\" mode=\"assign\"><bool>true</bool></edit>\n"
                   "    <edit name=\"hintstyle\" mode=\"assign\"><const>hintfull</const>"
                   "</edit>\n"
                   "  </match>\n")
            << false;
        QTest::newRow("only the needed fonts, other text first")
            << "again" << NeededFontFolders << OnlyNeededFonts << true;
    }

    void samePicturesWhateverTheFonts()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, fonts);
        QFETCH(QString, rules);
        QFETCH(bool, othersFirst);
        const QString needed = work.filePath("needed");
        if (!QDir(needed).exists())
            QVERIFY(!draw("needed", NeededFontFolders, OnlyNeededFonts, false).isEmpty());
        const QString other = draw(folder, fonts, rules, othersFirst);
        QVERIFY(!other.isEmpty());

        QString error;
        const QList<Picture> all = pictures(&error);
        QVERIFY2(!all.isEmpty(), qPrintable(error));
        QStringList differing;
        for (const Picture &p : all) {
            const QImage a(QDir(needed).filePath(p.name));
            const QImage b(QDir(other).filePath(p.name));
            QVERIFY2(!a.isNull() && !b.isNull(), qPrintable(p.name));
            // Something is drawn: signs with no text at all would match.
            // (8001 has no route number for the side sign, and no
            // destination Y.)
            if (p.sign == SignId::Front && !p.picture.upperText.isEmpty())
                QVERIFY2(showsLight(a), qPrintable(p.name));
            if (a.convertToFormat(QImage::Format_RGB32) != b.convertToFormat(QImage::Format_RGB32))
                differing << p.name;
        }
        QVERIFY2(differing.isEmpty(), qPrintable(QStringLiteral("%1 of %2 differ: %3")
                                                     .arg(differing.size())
                                                     .arg(all.size())
                                                     .arg(differing.join(u' '))));
    }

    // A side face the user picked is drawn when it is installed; one that
    // is not is drawn in Arial's stand-in, not in whatever fontconfig
    // would offer for its name.
    void sideFaceDrawnOnlyWhenInstalled()
    {
        registerFontSubstitutes();
        QString error;
        const QList<Picture> all = pictures(&error);
        QVERIFY2(!all.isEmpty(), qPrintable(error));
        const Picture &number = *std::find_if(all.begin(), all.end(), [](const Picture &p) {
            return !p.picture.routeNumber.isEmpty();
        });
        const auto drawn = [&number](const QString &face) {
            BoardOptions options;
            options.sideFace = face;
            return renderStill(options, number.picture, {SignLook::Classic, 1, SignId::Side})
                .convertToFormat(QImage::Format_RGB32);
        };
        const QImage arial = drawn("Arial");
        QVERIFY(showsLight(arial));
        QCOMPARE(drawn("No Such Face At All"), arial);
        // Qt's generic names stand for fontconfig's choice, not a face.
        QCOMPARE(drawn("Sans Serif"), arial);
        QCOMPARE(drawn("Monospace"), arial);
        QCOMPARE(drawn("Liberation Sans"), arial);
        QVERIFY(drawn("DejaVu Serif") != arial);
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(DrawInto))
        return drawPictures(argc, argv);
    QApplication app(argc, argv);
    tst_MachineFonts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_machinefonts.moc"
