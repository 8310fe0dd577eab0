// Drawing a destination anywhere: the still and the GIF of a picture, the
// LED look, and the --render command.
#include "../panel.h"
#include "../programrun.h"
#include "../shellfixture.h"
#include "../signparts.h"

#include "app/frmMDI.h"
#include "controller/frmControl.h"
#include "data/keyedcode.h"
#include "data/lv3reader.h"
#include "data/signpicture.h"
#include "signs/dotfield.h"
#include "signs/frmFront.h"
#include "signs/frmRear.h"
#include "signs/frmSide.h"
#include "signs/ledlook.h"
#include "signs/signexport.h"
#include "widgets/lookmenu.h"
#include "widgets/settings.h"
#include "widgets/units.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gif_lib.h>

#include <memory>
#include <numeric>

Q_DECLARE_METATYPE(SignLook)
Q_DECLARE_METATYPE(SignId)

namespace {

const QStringList Header = {"Render test", "Author", "Copyright", "1.0"};

QImage rgb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// The largest difference of any channel of any pixel of two images.
int largestDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                                qAbs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// The brightest channel of the brightest pixel in a square.
int brightest(const QImage &image, const QRect &square)
{
    int level = 0;
    for (int y = square.top(); y <= square.bottom(); ++y) {
        for (int x = square.left(); x <= square.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            level = qMax(level, qMax(qRed(p), qMax(qGreen(p), qBlue(p))));
        }
    }
    return level;
}

// Which dots of the front module an LED image at the given scale shows lit,
// one character per dot ('#' lit, '.' unlit).
QStringList litDots(const QImage &image, int scale)
{
    const QRect module = twipRect(75, 75, SignBoard::FullWidth, 2115);
    QStringList rows;
    for (int j = 0; j < module.height() / 2; ++j) {
        QString row;
        for (int i = 0; i < module.width() / 2; ++i) {
            const QRect cell((module.x() + 2 * i) * scale, (module.y() + 2 * j) * scale, 2 * scale,
                             2 * scale);
            row += brightest(image, cell) >= 170 ? u'#' : u'.';
        }
        rows << row;
    }
    return rows;
}

// A decoded GIF: its frames' delays and whether it loops, and the picture
// at each frame, drawn as a viewer would (frames are rectangles kept on the
// canvas).
struct DecodedGif
{
    QList<int> delays;
    QList<QImage> canvases;
    bool loops = false;
    QSize size;
};

DecodedGif decodeGif(const QString &path)
{
    DecodedGif decoded;
    int error = 0;
    GifFileType *gif = DGifOpenFileName(QFile::encodeName(path).constData(), &error);
    if (!gif)
        return decoded;
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return decoded;
    }
    decoded.size = QSize(gif->SWidth, gif->SHeight);
    QImage canvas(decoded.size, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    // The loop block stands before the first frame, which keeps it.
    const auto findLoop = [&decoded](const ExtensionBlock *blocks, int count) {
        for (int e = 0; e < count; ++e) {
            if (blocks[e].Function == APPLICATION_EXT_FUNC_CODE && blocks[e].ByteCount == 11 &&
                memcmp(blocks[e].Bytes, "NETSCAPE2.0", 11) == 0)
                decoded.loops = true;
        }
    };
    findLoop(gif->ExtensionBlocks, gif->ExtensionBlockCount);
    if (gif->ImageCount > 0)
        findLoop(gif->SavedImages[0].ExtensionBlocks, gif->SavedImages[0].ExtensionBlockCount);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage &frame = gif->SavedImages[i];
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        decoded.delays << control.DelayTime;
        const ColorMapObject *map =
            frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc &d = frame.ImageDesc;
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                const GifColorType c = map->Colors[frame.RasterBits[y * d.Width + x]];
                canvas.setPixel(d.Left + x, d.Top + y, qRgb(c.Red, c.Green, c.Blue));
            }
        }
        decoded.canvases << canvas;
    }
    DGifCloseFile(gif, &error);
    return decoded;
}

// A picture from record text, destination X.
SignPicture pictureOf(const QString &upper, const QString &lower, const QString &number = "9")
{
    return composePicture({"C", upper, "x", lower, "y", number}, Destination::X);
}

// A yellow rectangle at a place that need not be whole pixels, drawn
// smoothly on a picture of four device pixels to a pixel.
QImage stroke(const QRectF &area, QSize size)
{
    QImage image(size * 4, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(4);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, QColor(255, 255, 0));
    return image;
}

// A sign of the given size with one black picture layer inset by 5 pixels,
// the LED module over that layer, and on the layer a picture and a text.
struct LedBench
{
    explicit LedBench(int side)
    {
        layer.setFill(Qt::black);
        layer.setGeometry({5, 5, side, side});
        picture.setGeometry({0, 0, side, side});
        label.setGeometry({0, 0, side, side});
        label.setColour(qRgb(255, 255, 0));
        scene.size = QSize(side + 10, side + 10);
        scene.module = layer.geometry();
        scene.layers = {{&layer, {&picture, &label}}};
    }
    QList<QColor> litCells(const QRect &cells) { return field.litCells(scene, cells); }

    SignRect layer{"layer"};
    SignLogo picture{"picture"};
    SignText label{"label"};
    SignScene scene;
    DotField field;
};

} // namespace

class tst_Render : public QObject
{
    Q_OBJECT

    QTemporaryDir scratch;
    std::unique_ptr<Settings> settings;

private Q_SLOTS:
    void init()
    {
        settings = std::make_unique<Settings>(scratch.filePath(QStringLiteral("Lumivane.ini")));
    }

    // Every destination of the shipped data set, drawn by the renderer,
    // is the real simulator's sign pixel for pixel once the wipe is over:
    // the front and the side sign, classic; a sample in the LED look.
    void stillMatchesTheRealSign_data()
    {
        QTest::addColumn<QString>("look");
        QTest::newRow("classic") << "classic";
        QTest::newRow("led") << "led";
    }

    void stillMatchesTheRealSign()
    {
        QFETCH(QString, look);
        Shell shell;
        QVERIFY(QFile::copy(QStringLiteral(LUMIVANE_BUILD_DIR "/default.lv3"),
                            shell.programDir.filePath("default.lv3")));
        QVERIFY(shell.settings->save(SettingKey::Look, look));
        shell.startFrozen();
        frmControl &control = *shell.frame->controller();
        SignBoard &board = *shell.frame->board();
        frmFront &front = *shell.frame->front();
        frmSide &side = *shell.frame->side();
        const ExportOptions options{*parseLook(look), 1, SignId::Front};
        const RouteTable &routes = control.routes();
        int compared = 0;
        for (qsizetype i = 0; i < routes.size(); ++i) {
            const RouteRecord record = routes.record(i);
            if (routes.indexOfCode(record.code) != i || commandWord(record.code).has_value())
                continue;
            if (look == u"led" && i % 10 != 0)
                continue; // the LED look: a sample, it takes longer
            for (const Destination destination : {Destination::X, Destination::Y}) {
                const QString code = record.code + (destination == Destination::Y ? "Z" : "");
                enterCode(control, code);
                for (int n = 0; n < 1000 && board.isMoving(); ++n)
                    board.onMoveTick();
                const SignPicture picture = composePicture(record, destination);
                const QImage real = rgb(front.grab().toImage());
                const BoardOptions signs = boardOptions(*shell.settings);
                const QImage drawn = renderStill(signs, picture, options);
                QVERIFY2(real == drawn, qPrintable(code));
                QVERIFY2(rgb(side.grab().toImage()) ==
                             renderStill(signs, picture, {options.look, 1, SignId::Side}),
                         qPrintable(code));
                ++compared;
            }
        }
        QVERIFY(compared >= (look == u"led" ? 10 : 100));
    }

    // The rear sign drawn whether or not it is shown: the side sign's
    // picture, its wipe included in the GIF.
    void rearStillIsTheSideStill()
    {
        const SignPicture picture = pictureOf("大埔", "Tai Po", "71K");
        for (const SignLook look : {SignLook::Classic, SignLook::Led}) {
            BoardOptions hidden = boardOptions(*settings);
            hidden.rearShown = false;
            const QImage side = renderStill(hidden, picture, {look, 2, SignId::Side});
            QCOMPARE(renderStill(hidden, picture, {look, 2, SignId::Rear}), side);
        }
    }

    // Both signs' client areas, at any scale.
    void stillSizes()
    {
        const SignPicture picture = pictureOf("大埔", "Tai Po");
        QCOMPARE(
            renderStill(boardOptions(*settings), picture, {SignLook::Classic, 1, SignId::Front})
                .size(),
            QSize(486, 156));
        QCOMPARE(renderStill(boardOptions(*settings), picture, {SignLook::Classic, 1, SignId::Side})
                     .size(),
                 QSize(323, 181));
        QCOMPARE(
            renderStill(boardOptions(*settings), picture, {SignLook::Led, 3, SignId::Side}).size(),
            QSize(969, 543));
    }

    // A stroke one pixel wide lights an unbroken column of dots, wherever
    // it falls in its cells; the dots beside it stay unlit.
    // (x in half pixels: an odd one is a stroke drawn smoothly across two
    // pixels, half of each.)
    void thinStrokeLightsWholeColumn_data()
    {
        QTest::addColumn<int>("halfX");
        for (int halfX : {0, 2, 4, 6, 20, 22, 1, 3, 5})
            QTest::newRow(qPrintable(QString::number(halfX / 2.0))) << halfX;
    }

    void thinStrokeLightsWholeColumn()
    {
        QFETCH(int, halfX);
        LedBench bench(50);
        // Rows 2 to 21 of cells.
        bench.picture.setPixmap(stroke(QRectF(halfX / 2.0, 4, 1, 40), QSize(50, 50)));
        const QList<QColor> lit = bench.litCells(QRect(0, 0, 25, 25));
        // The cells the stroke's pixels fall in.
        const int first = halfX / 4, last = (halfX + 1) / 4;
        for (int j = 0; j < 25; ++j) {
            for (int i = 0; i < 25; ++i) {
                const bool expected = i >= first && i <= last && j >= 2 && j < 22;
                QVERIFY2(lit[j * 25 + i].isValid() == expected,
                         qPrintable(QStringLiteral("cell %1,%2").arg(i).arg(j)));
            }
        }
        QCOMPARE(lit[5 * 25 + first], QColor(255, 255, 0));
    }

    // The thin strokes of the Chinese face stay whole in the LED look: each
    // character lights as many separate shapes as it has separate strokes,
    // at the sign's sizes (a broken stroke would count twice).
    void chineseStrokesStayWhole_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("shapes");
        for (const auto &[points, bold] :
             {std::pair{48, true}, std::pair{36, false}, std::pair{24, false}}) {
            const QString size = QStringLiteral(" %1%2").arg(points).arg(bold ? " bold" : "");
            QTest::newRow(qPrintable("一" + size)) << "一" << points << bold << 1;
            QTest::newRow(qPrintable("二" + size)) << "二" << points << bold << 2;
            QTest::newRow(qPrintable("三" + size)) << "三" << points << bold << 3;
            QTest::newRow(qPrintable("十" + size)) << "十" << points << bold << 1;
            QTest::newRow(qPrintable("口" + size)) << "口" << points << bold << 1;
        }
    }

    void chineseStrokesStayWhole()
    {
        QFETCH(QString, character);
        QFETCH(int, points);
        QFETCH(bool, bold);
        QFETCH(int, shapes);
        LedBench bench(100);
        QFont font(controllerFace());
        font.setPixelSize(fontPixels(points));
        font.setBold(bold);
        bench.label.setFont(font);
        bench.label.setText(character);
        const QList<QColor> lit = bench.litCells(QRect(0, 0, 50, 50));

        // Shapes of lit cells that touch side by side or corner to corner.
        QList<int> shape(lit.size(), -1);
        int found = 0;
        for (int start = 0; start < lit.size(); ++start) {
            if (!lit[start].isValid() || shape[start] >= 0)
                continue;
            QList<int> todo{start};
            shape[start] = found;
            while (!todo.isEmpty()) {
                const int c = todo.takeLast();
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int x = c % 50 + dx, y = c / 50 + dy;
                        if (x < 0 || y < 0 || x >= 50 || y >= 50)
                            continue;
                        const int n = y * 50 + x;
                        if (lit[n].isValid() && shape[n] < 0) {
                            shape[n] = found;
                            todo << n;
                        }
                    }
                }
            }
            ++found;
        }
        QCOMPARE(found, shapes);
    }

    // The same dots light at any scale, and every unlit dot is drawn, dim.
    void ledLooksTheSameAtEveryScale()
    {
        const SignPicture picture = pictureOf("竹園邨", "Chuk Yuen Estate", "1");
        const QImage one =
            renderStill(boardOptions(*settings), picture, {SignLook::Led, 1, SignId::Front});
        const QImage four =
            renderStill(boardOptions(*settings), picture, {SignLook::Led, 4, SignId::Front});
        const QStringList dots = litDots(one, 1);
        QCOMPARE(litDots(four, 4), dots);
        const qsizetype lit = dots.join(QString()).count(u'#');
        QVERIFY2(lit > 500, qPrintable(QString::number(lit)));
        // A corner dot, far from any text: dim, not black, not lit.
        for (const auto &[image, scale] : {std::pair{one, 1}, std::pair{four, 4}}) {
            const int corner = brightest(image, QRect(5 * scale, 5 * scale, 2 * scale, 2 * scale));
            QVERIFY2(corner > 15 && corner < 100, qPrintable(QString::number(corner)));
        }
        // Off the module, the sign's frame stays black.
        QCOMPARE(brightest(four, QRect(0, 0, 4 * 4, 4 * 4)), 0);
    }

    // The GIF holds the whole cycle: the wipe in, then each page for five
    // seconds until the picture repeats, looping; its first page is the
    // still.
    void gifHoldsTheCycle_data()
    {
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<int>("pages"); // pictures shown in one cycle
        QTest::newRow("two pages") << "一#二#"
                                   << "One#Two#" << 2;
        QTest::newRow("three and two pages") << "一#二#三#"
                                             << "One#Two#" << 6;
        QTest::newRow("no pages") << "大埔"
                                  << "Tai Po" << 1;
    }

    void gifHoldsTheCycle()
    {
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        QFETCH(int, pages);
        const SignPicture picture = pictureOf(upper, lower);
        const QString path = scratch.filePath(QStringLiteral("cycle.gif"));
        const ExportOptions options{SignLook::Classic, 1, SignId::Front};
        const int sweeps = SignStage::sweepsRun();
        QCOMPARE(exportSign(boardOptions(*settings), picture, options, path), QString());
        // One start-up sweep: the cycle's length and both passes over the
        // frames (counting colours, then writing) start where it ended.
        QCOMPARE(SignStage::sweepsRun() - sweeps, 1);

        const DecodedGif gif = decodeGif(path);
        QCOMPARE(gif.size, QSize(486, 156));
        QVERIFY(gif.loops);
        QVERIFY(gif.delays.size() > pages);
        // Each picture stays five seconds (and the side sign's wipe, which
        // leaves the front alone); the rest are wipe frames, none shorter
        // than browsers show.
        QList<int> holds;
        for (qsizetype i = 0; i < gif.delays.size(); ++i) {
            QVERIFY(gif.delays[i] >= 2);
            if (gif.delays[i] >= 100)
                holds << int(i);
        }
        QCOMPARE(holds.size(), pages);
        // At speed 300 the wipe in takes 24 front and 16 side ticks of
        // 16 ms; a page change 24 front ticks and one on the side sign,
        // whose layer is already whole.
        constexpr int wipeInMs = (24 + 16) * FrameInterval;
        constexpr int pageChangeMs = (24 + 1) * FrameInterval;
        int total = 0;
        for (int delay : gif.delays)
            total += delay;
        const int expectedMs =
            wipeInMs + SignStage::PageMs + (pages - 1) * (pageChangeMs + SignStage::PageMs);
        QVERIFY2(qAbs(total - expectedMs / 10) <= 1, qPrintable(QString::number(total)));
        // The first picture held is the still, colour for colour.
        QCOMPARE(gif.canvases[holds.first()],
                 rgb(renderStill(boardOptions(*settings), picture, options)));
        // Every held picture differs from the one before it.
        for (qsizetype h = 1; h < holds.size(); ++h)
            QVERIFY(gif.canvases[holds[h]] != gif.canvases[holds[h - 1]]);
    }

    // --render in the flip-dot look: the GIF holds the same cycle as the
    // classic one, with more frames (the discs still turning after each
    // wipe's last tick, and after the page change's), and its first held
    // picture is the PNG still.
    void flipDotRenderShowsTheDiscsTurning()
    {
        QTemporaryDir dir;
        const auto render = [&dir](const QString &look, const QString &file) {
            return runProgram(dir.filePath("config"),
                              {"--render", "12", "--file", LUMIVANE_BUILD_DIR "/default.lv3",
                               "--look", look, "--out", dir.filePath(file)})
                       .status == 0;
        };
        QVERIFY(render("flipdot", "flip.gif"));
        QVERIFY(render("flipdot", "flip.png"));
        QVERIFY(render("classic", "classic.gif"));
        const DecodedGif flip = decodeGif(dir.filePath("flip.gif"));
        const DecodedGif classic = decodeGif(dir.filePath("classic.gif"));
        QVERIFY(flip.loops);
        const auto holds = [](const DecodedGif &gif) {
            QList<int> held;
            for (qsizetype i = 0; i < gif.delays.size(); ++i) {
                if (gif.delays[i] >= 100)
                    held << int(i);
            }
            return held;
        };
        const auto total = [](const DecodedGif &gif) {
            return std::accumulate(gif.delays.begin(), gif.delays.end(), 0);
        };
        QCOMPARE(holds(flip).size(), holds(classic).size());
        QVERIFY(holds(flip).size() >= 2); // route 12 has pages
        QCOMPARE(total(flip), total(classic));
        // More frames before the first held picture and between the held
        // pictures: the turning discs.
        QVERIFY(holds(flip).first() > holds(classic).first());
        QVERIFY(holds(flip)[1] - holds(flip)[0] > holds(classic)[1] - holds(classic)[0]);
        QCOMPARE(flip.canvases[holds(flip).first()], rgb(QImage(dir.filePath("flip.png"))));
    }

    // Page counts whose cycle would never end in reasonable time (1,009 and
    // 2 pages repeat after 2,018 changes) are refused, leaving no file.
    void gifRefusesEndlessCycles()
    {
        QString upper;
        for (int i = 0; i < 1009; ++i)
            upper += QString::number(i) + u'#';
        const SignPicture picture = pictureOf(upper, "One#Two#");
        const QString path = scratch.filePath(QStringLiteral("endless.gif"));
        const QString error = exportSign(boardOptions(*settings), picture,
                                         {SignLook::Classic, 1, SignId::Front}, path);
        QVERIFY2(error.contains("too long"), qPrintable(error));
        QVERIFY(!QFile::exists(path));
    }

    // A cycle's frames redraw only what each tick changed: the same
    // pictures as drawing every frame whole, in both looks, on both signs
    // (text drawn over a smaller area may round an edge pixel a shade
    // differently; anything left over from an earlier frame would differ
    // by far more).
    void cycleFramesRedrawOnlyChanges_data()
    {
        QTest::addColumn<SignLook>("look");
        QTest::addColumn<SignId>("sign");
        QTest::newRow("classic front") << SignLook::Classic << SignId::Front;
        QTest::newRow("led front") << SignLook::Led << SignId::Front;
        QTest::newRow("led side") << SignLook::Led << SignId::Side;
    }

    void cycleFramesRedrawOnlyChanges()
    {
        QFETCH(SignLook, look);
        QFETCH(SignId, sign);
        const SignPicture picture =
            pictureOf("旺角^M#九龍塘#黃石碼頭#", "Wong Shek Pier#Holiday#Via Sai Kung#", "N170");
        int partsMs = 0, wholeMs = 0;
        const QList<SignFrame> parts =
            SignStage(boardOptions(*settings), look).cycle(picture, sign, 2, &partsMs, false);
        const QList<SignFrame> whole =
            SignStage(boardOptions(*settings), look).cycle(picture, sign, 2, &wholeMs, true);
        QCOMPARE(partsMs, wholeMs);
        // Every frame drawn whole has its match; a frame in between may only
        // round edges differently from the one before it.
        QHash<int, QImage> drawn;
        for (const SignFrame &frame : parts)
            drawn.insert(frame.atMs, frame.image);
        for (const SignFrame &frame : whole) {
            QVERIFY2(drawn.contains(frame.atMs), qPrintable(QString::number(frame.atMs)));
            QVERIFY2(largestDifference(drawn.value(frame.atMs), frame.image) <= 16,
                     qPrintable(QString::number(frame.atMs)));
        }
        QSet<int> wholeTimes;
        for (const SignFrame &frame : whole)
            wholeTimes.insert(frame.atMs);
        for (qsizetype i = 1; i < parts.size(); ++i) {
            if (!wholeTimes.contains(parts[i].atMs))
                QVERIFY(largestDifference(parts[i].image, parts[i - 1].image) <= 16);
        }
        QVERIFY(parts.size() <= whole.size() + 4);
    }

    // --render: a still or a cycle written, and every kind of bad input a
    // one-line message naming what is wrong, exit status 2 and no file.
    void renderCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // in the one line on stderr
        QTest::addColumn<QSize>("size");      // of the written image

        QTest::newRow("png") << QStringList{"--render", "12", "--out", "OUT/a.png"} << 0 << ""
                             << QSize(486, 156);
        QTest::newRow("side at scale 2, Y")
            << QStringList{"--render", "12Z", "--sign", "side", "--scale=2", "--out", "OUT/a.png"}
            << 0 << "" << QSize(646, 362);
        QTest::newRow("rear, not shown")
            << QStringList{"--render", "12", "--sign", "rear", "--out", "OUT/a.png"} << 0 << ""
            << QSize(323, 181);
        QTest::newRow("rear gif") << QStringList{"--render", "12",    "--sign",
                                                 "rear",     "--out", "OUT/a.gif"}
                                  << 0 << "" << QSize(323, 181);
        QTest::newRow("unknown sign")
            << QStringList{"--render", "12", "--sign", "roof", "--out", "OUT/a.png"} << 2 << "roof"
            << QSize();
        QTest::newRow("led gif") << QStringList{"--render", "12",    "--look",
                                                "led",      "--out", "OUT/a.gif"}
                                 << 0 << "" << QSize(486, 156);
        QTest::newRow("another file")
            << QStringList{"--render", "X1", "--file", "DIR/other.lv3", "--out", "OUT/a.png"} << 0
            << "" << QSize(486, 156);
        QTest::newRow("unknown code")
            << QStringList{"--render", "777", "--out", "OUT/a.png"} << 2 << "777" << QSize();
        QTest::newRow("Y of an unknown code")
            << QStringList{"--render", "777Z", "--out", "OUT/a.png"} << 2 << "777Z" << QSize();
        QTest::newRow("missing file")
            << QStringList{"--render", "12", "--file", "DIR/none.lv3", "--out", "OUT/a.png"} << 2
            << "DIR/none.lv3: error 53" << QSize();
        QTest::newRow("binary file")
            << QStringList{"--render", "12", "--file", "DIR/binary.lv3", "--out", "OUT/a.png"} << 2
            << "DIR/binary.lv3: error" << QSize();
        QTest::newRow("truncated file")
            << QStringList{"--render", "12", "--file", "DIR/short.lv3", "--out", "OUT/a.png"} << 2
            << "DIR/short.lv3: error" << QSize();
        QTest::newRow("directory as file")
            << QStringList{"--render", "12", "--file", "DIR", "--out", "OUT/a.png"} << 2 << "DIR"
            << QSize();
        QTest::newRow("unwritable output")
            << QStringList{"--render", "12", "--out", "OUT/no/such/dir/a.png"} << 2
            << "OUT/no/such/dir/a.png" << QSize();
        QTest::newRow("output is a directory")
            << QStringList{"--render", "12", "--out", "OUT/taken.png"} << 2 << "OUT/taken.png"
            << QSize();
        QTest::newRow("other format")
            << QStringList{"--render", "12", "--out", "OUT/a.jpg"} << 2 << "OUT/a.jpg" << QSize();
        QTest::newRow("scale too large")
            << QStringList{"--render", "12", "--scale", "9", "--out", "OUT/a.png"} << 2 << "--scale"
            << QSize();
        QTest::newRow("unknown look")
            << QStringList{"--render", "12", "--look", "neon", "--out", "OUT/a.png"} << 2 << "neon"
            << QSize();
        QTest::newRow("no output") << QStringList{"--render", "12"} << 2 << "--out" << QSize();
        QTest::newRow("no code") << QStringList{"--render"} << 2 << "code" << QSize();
        QTest::newRow("command word")
            << QStringList{"--render", "CLOCK", "--out", "OUT/a.png"} << 2 << "CLOCK" << QSize();
        QTest::newRow("line break in the code")
            << QStringList{"--render", "12\nfile /x.lv3", "--out", "OUT/a.png"} << 2
            << "control character U+000A" << QSize();
    }

    void renderCommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QSize, size);

        QTemporaryDir home;
        QDir dir(home.path());
        QVERIFY(dir.mkpath("config/Lumivane") && dir.mkpath("data") && dir.mkpath("out/taken.png"));
        const QString data = dir.filePath("data");
        const QString out = dir.filePath("out");
        const auto writeFile = [](const QString &path, const QByteArray &bytes) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        QVERIFY(writeFile(
            data + "/other.lv3",
            (Header.join("\r\n") + QStringLiteral("\r\nX1|其他|乙|Other|B|X1|\r\n")).toUtf8()));
        QVERIFY(writeFile(data + "/binary.lv3", QByteArray(4096, '\0')));
        QVERIFY(writeFile(data + "/short.lv3", QByteArray("Title\r\nAuthor")));
        // The stored settings name the shipped file; they stay as they were.
        const QString ini = dir.filePath("config/Lumivane/Lumivane.ini");
        QVERIFY(writeFile(ini, "[LastInfo]\nLastFile=default.lv3\nSpeed=300\n"));
        for (QString &argument : arguments)
            argument.replace("DIR", data).replace("OUT", out);
        message.replace("DIR", data).replace("OUT", out);

        const Run run = runProgram(dir.filePath("config"), arguments);
        const QString &errors = run.errors;
        QCOMPARE(run.status, status);

        const QStringList written = QDir(out).entryList(QDir::Files);
        if (status == 0) {
            QCOMPARE(written.size(), 1);
            const QImage image(QDir(out).filePath(written.first()));
            QCOMPARE(image.size(), size);
        } else {
            QVERIFY2(written.isEmpty(), qPrintable(written.join(' ')));
            const QStringList lines =
                errors.split('\n', Qt::SkipEmptyParts).filter(QStringLiteral("lumivane: "));
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines.first().contains(message), qPrintable(lines.first()));
        }
        QFile stored(ini);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), QByteArray("[LastInfo]\nLastFile=default.lv3\nSpeed=300\n"));
    }

    // 系統 › 顯示效果 › 實車點陣: checked as Dots is stored, greyed out
    // (its check kept) in the classic look, which has no real dots; the
    // board draws real dots only where it is checked and not greyed.
    void simulatorRealDotsItem_data()
    {
        QTest::addColumn<QString>("look");
        QTest::addColumn<QString>("dots");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("real"); // the board's dots
        QTest::newRow("classic, fine") << "classic"
                                       << "fine" << false << false << false;
        QTest::newRow("classic, real") << "classic"
                                       << "real" << true << false << false;
        QTest::newRow("led, fine") << "led"
                                   << "fine" << false << true << false;
        QTest::newRow("led, real") << "led"
                                   << "real" << true << true << true;
        QTest::newRow("flipdot, real") << "flipdot"
                                       << "Real" << true << true << true;
        QTest::newRow("flipdot, unreadable") << "flipdot"
                                             << "many" << false << true << false;
    }

    void simulatorRealDotsItem()
    {
        QFETCH(QString, look);
        QFETCH(QString, dots);
        QFETCH(bool, checked);
        QFETCH(bool, enabled);
        QFETCH(bool, real);
        Shell shell;
        QVERIFY(shell.settings->save(SettingKey::Look, look));
        QVERIFY(shell.settings->save(SettingKey::Dots, dots));
        shell.writeLv3("default.lv3", Header + QStringList{"12|十二|十二下|Twelve|Down|12|"});
        frmMDI &frame = shell.startFrozen();
        auto *item = frame.findChild<QAction *>(QStringLiteral("mnuRealDots"));
        QVERIFY(item);
        QCOMPARE(item, frame.mnuLook->realDotsItem());
        QCOMPARE(item->text(), QStringLiteral("實車點陣(&R)"));
        QCOMPARE(item->isChecked(), checked);
        QCOMPARE(item->isEnabled(), enabled);
        QCOMPARE(frame.board()->dotMode(), real ? DotMode::Real : DotMode::Fine);
    }

    // Toggling the item stores Dots, and the board, and so every sign
    // window, follows at once; the classic look puts the board back to
    // fine dots and keeps the choice for the LED look to take up again.
    void simulatorRealDotsFollowTheItem()
    {
        Shell shell;
        QVERIFY(shell.settings->save(SettingKey::Look, QStringLiteral("led")));
        shell.writeLv3("default.lv3", Header + QStringList{"12|十二|十二下|Twelve|Down|12|"});
        frmMDI &frame = shell.startFrozen();
        SignBoard *board = frame.board();
        enterCode(*frame.controller(), "12");
        for (int tick = 0; tick < 1000 && board->isMoving(); ++tick)
            board->onMoveTick();
        const QList<QWidget *> views = {frame.front(), frame.side()};
        const auto pictures = [&] {
            QList<QImage> images;
            for (QWidget *view : views)
                images << view->grab().toImage();
            return images;
        };
        const QList<QImage> fine = pictures();
        QAction *item = frame.mnuLook->realDotsItem();
        const QString fineExport = shell.programDir.filePath("fine.png");
        QCOMPARE(frame.exportPictureTo(fineExport), QString());

        item->trigger();
        QCOMPARE(shell.settings->value(SettingKey::Dots), QStringLiteral("real"));
        QCOMPARE(board->dotMode(), DotMode::Real);
        const QList<QImage> real = pictures();
        for (qsizetype i = 0; i < views.size(); ++i)
            QVERIFY2(real[i] != fine[i], qPrintable(views[i]->objectName()));
        // The export from the menu follows too.
        const QString realExport = shell.programDir.filePath("real.png");
        QCOMPARE(frame.exportPictureTo(realExport), QString());
        QCOMPARE(QImage(realExport).size(), QImage(fineExport).size());
        QVERIFY(QImage(realExport) != QImage(fineExport));

        frame.mnuLook->item(SignLook::Classic)->trigger();
        QCOMPARE(board->dotMode(), DotMode::Fine);
        QVERIFY(!item->isEnabled());
        QVERIFY(item->isChecked());
        QCOMPARE(shell.settings->value(SettingKey::Dots), QStringLiteral("real"));

        frame.mnuLook->item(SignLook::FlipDot)->trigger();
        QVERIFY(item->isEnabled());
        QCOMPARE(board->dotMode(), DotMode::Real);
        frame.mnuLook->item(SignLook::Led)->trigger();
        QCOMPARE(pictures(), real);

        item->trigger();
        QCOMPARE(shell.settings->value(SettingKey::Dots), QStringLiteral("fine"));
        QCOMPARE(board->dotMode(), DotMode::Fine);
        QCOMPARE(pictures(), fine);

        // Stored elsewhere (the editor shares the setting): the menu follows.
        QVERIFY(shell.settings->save(SettingKey::Dots, QStringLiteral("real")));
        QVERIFY(item->isChecked());
        QCOMPARE(board->dotMode(), DotMode::Real);
    }

    // A sign's dot count reaches the board as it is stored, and its real
    // frame is worked out afresh at that count; a count that does not read
    // as one (or is out of range) gives the sign's default.
    void simulatorDotCounts_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("sign");
        QTest::addColumn<QSize>("count");
        const int front = int(SettingKey::FrontDots), side = int(SettingKey::SideDots),
                  rear = int(SettingKey::RearDots);
        QTest::newRow("front") << front << "120x24" << int(SignId::Front) << QSize(120, 24);
        QTest::newRow("side, capital X") << side << "48X16" << int(SignId::Side) << QSize(48, 16);
        QTest::newRow("rear") << rear << "96x40" << int(SignId::Rear) << QSize(96, 40);
        QTest::newRow("front too small")
            << front << "15x32" << int(SignId::Front) << QSize(160, 32);
        QTest::newRow("rear unreadable") << rear << "big" << int(SignId::Rear) << QSize(64, 32);
    }

    void simulatorDotCounts()
    {
        QFETCH(int, key);
        QFETCH(QString, value);
        QFETCH(int, sign);
        QFETCH(QSize, count);
        Shell shell;
        QVERIFY(shell.settings->save(SettingKey::Look, QStringLiteral("led")));
        QVERIFY(shell.settings->save(SettingKey::Dots, QStringLiteral("real")));
        shell.writeLv3("default.lv3", Header + QStringList{"12|十二|十二下|Twelve|Down|12|"});
        frmMDI &frame = shell.startFrozen();
        SignBoard *board = frame.board();
        const SignId which = SignId(sign);
        // Away from the default first, so that a bad value shows going back.
        QVERIFY(shell.settings->save(SettingKey(key), QStringLiteral("100x20")));
        QCOMPARE(board->dotCount(which), QSize(100, 20));
        QVERIFY(shell.settings->save(SettingKey(key), value));
        QCOMPARE(board->dotCount(which), count);
        QCOMPARE(board->dotFrame(which).grid, count);
    }

    // In the simulator: the LED item switches every sign and is stored;
    // the export item works only while a destination is shown.
    void simulatorLookAndExport()
    {
        Shell shell;
        shell.writeLv3("default.lv3", Header + QStringList{"12|十二|十二下|Twelve|Down|12|"});
        shell.startFrozen();
        frmMDI &frame = *shell.frame;
        SignBoard *board = frame.board();
        const QList<SignView *> views = {static_cast<SignView *>(frame.front()), frame.side(),
                                         frame.rear()};
        QVERIFY(frame.mnuLook->item(SignLook::Classic)->isChecked());
        for (const SignView *view : views)
            QCOMPARE(view->look(), SignLook::Classic);

        frame.mnuLook->item(SignLook::Led)->trigger();
        QCOMPARE(shell.settings->value(SettingKey::Look), QStringLiteral("led"));
        for (const SignView *view : views)
            QCOMPARE(view->look(), SignLook::Led);

        QVERIFY(!frame.mnuExportPicture->isEnabled());
        enterCode(*frame.controller(), "12");
        QVERIFY(frame.mnuExportPicture->isEnabled());
        board->onMoveTick();
        const QString path = shell.programDir.filePath("shown.png");
        QCOMPARE(frame.exportPictureTo(path), QString());
        QCOMPARE(QImage(path).size(), QSize(972, 312));
        QCOMPARE(frame.exportPictureTo(shell.programDir.filePath("shown.bmp")),
                 QStringLiteral("the file name must end in .png, .gif, .webp or .mp4"));
        enterCode(*frame.controller(), "99");
        QVERIFY(!frame.mnuExportPicture->isEnabled());

        frame.mnuLook->item(SignLook::Classic)->trigger();
        QCOMPARE(shell.settings->value(SettingKey::Look), QStringLiteral("classic"));
        for (const SignView *view : views)
            QCOMPARE(view->look(), SignLook::Classic);
    }
};

QTEST_MAIN(tst_Render)
#include "tst_render.moc"
