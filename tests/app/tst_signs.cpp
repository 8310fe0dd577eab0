/*
 * Qt Test suite for the simulator's sign boards. Before every test function, init builds a new
 * Shell with frozen timers, holding a one-row default.lv3, and keeps pointers to its front board
 * and side sign. Most tests compare the started board against fixed sizes, fonts, visibility,
 * timer states and logo pictures. Animations are driven by calling onMoveTick directly in bounded
 * loops rather than waiting on timers. Some tests grab or paint the sign and count coloured pixels
 * to check that route numbers are not clipped and that text shows only through the dot grid.
 */
#include "../panel.h"
#include "../shellfixture.h"
#include "../signparts.h"

#include "controller/frmControl.h"
#include "data/routetable.h"
#include "data/signpicture.h"
#include "signs/classiclook.h"
#include "signs/frmFront.h"
#include "signs/frmSide.h"
#include "signs/signexport.h"
#include "widgets/art.h"
#include "widgets/mdiwindow.h"
#include "widgets/units.h"

#include <QFontMetrics>
#include <QMdiArea>
#include <QPainter>

namespace {

// The only rows written to default.lv3 in init; routeNumbersAreNeverCut puts them ahead of its own
// route row.
const QStringList Header = {"T", "A", "C", "V"};

// The names of a sign's layers, each with its parts from the bottom of the
// stack up.
QList<QStringList> stacking(const SignScene &scene)
{
    // Each inner list starts with the layer's own name, so a comparison also shows which layer
    // each part sits on; a scene with no layers gives an empty list.
    QList<QStringList> layers;
    for (const SceneLayer &layer : scene.layers) {
        QStringList names{layer.layer->objectName()};
        for (const BoardPart *part : layer.parts)
            names << part->objectName();
        layers << names;
    }
    return layers;
}

bool sameImage(const QImage &a, const QImage &b)
{
    // Two null images compare equal under QImage's operator==, so without the null check two
    // missing pictures would count as the same picture.
    return !a.isNull() && a == b;
}

} // namespace

// The shell owns the simulator; front and side are non-owning pointers into it and are refreshed
// by init before each test function.
class tst_Signs : public QObject
{
    Q_OBJECT

    std::unique_ptr<Shell> shell;
    // Valid only while the current shell lives; init replaces the shell, which destroys the
    // objects the old pointers referred to.
    SignBoard *front = nullptr;
    frmSide *side = nullptr;

private Q_SLOTS:
    // A fresh simulator for every test, its timers frozen.
    void init()
    {
        // make_unique builds the new Shell before the assignment destroys the previous test's one,
        // so for a moment both exist.
        shell = std::make_unique<Shell>();
        shell->writeLv3("default.lv3", Header);
        shell->startFrozen();
        front = shell->frame->board();
        side = shell->frame->side();
        // If init fails, Qt Test skips the test function, so no test runs with a null front or
        // side.
        QVERIFY(front && side);
    }

    void gridTilePixels()
    {
        // Converting to ARGB32 makes pixel() return an alpha value whatever format the pixmap
        // held.
        const QImage tile = art::gridTile().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(tile.size(), QSize(32, 32));
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QRgb pixel = tile.pixel(x, y);
                // One pixel in each 2 x 2 block is transparent: (0,0) and (2,0) are clear, while
                // (1,0), (0,1) and (1,1) are opaque black, giving 256 clear pixels out of 1024.
                if (x % 2 == 0 && y % 2 == 0)
                    QCOMPARE(qAlpha(pixel), 0);
                else
                    QCOMPARE(pixel, qRgba(0, 0, 0, 255));
            }
        }
    }

    // Checks the front board as the frozen start leaves it: the label pairs 4/1 and 5/2 share a
    // place, only picLayer2 shows, and the load and slash timers run while the move timer does
    // not.
    void frontDesign()
    {
        QCOMPARE(shell->frame->front()->size(), QSize(px(7290), px(2340)));
        QCOMPARE(parts(front).picLayer2->geometry(), twipRect(75, 75, 7140, 2115));
        QVERIFY(!parts(front).picLayer2->isHidden());
        QVERIFY(parts(front).picLayer1->isHidden());
        QCOMPARE(parts(front).lblText4->geometry(), twipRect(75, 375, 5115, 990));
        QCOMPARE(parts(front).lblText5->geometry(), twipRect(0, 1275, 5115, 765));
        QCOMPARE(parts(front).lblText1->geometry(), twipRect(75, 375, 5115, 990));
        QCOMPARE(parts(front).lblText2->geometry(), twipRect(0, 1275, 5115, 765));
        QCOMPARE(parts(front).lblText4->font().pixelSize(), 64);
        QVERIFY(parts(front).lblText4->font().bold());
        QCOMPARE(parts(front).lblText5->font().pixelSize(), 35);
        QCOMPARE(parts(front).lblText5->font().family(), QStringLiteral("Arial"));
        QCOMPARE(parts(front).lblText6->font().pixelSize(), 75);
        QCOMPARE(parts(front).lblText3->font().pixelSize(), 96);
        for (const SignLogo *logo : {parts(front).imgMTR1, parts(front).imgKCR1,
                                     parts(front).imgMTR2, parts(front).imgKCR2}) {
            QVERIFY(logo->isHidden());
            QCOMPARE(logo->geometry(), twipRect(3525, 450, 1500, 900));
            QCOMPARE(logo->pixmap().size(), QSize(100, 60));
        }
        // The MTR1 and KCR2 logos start with the lit pictures.
        QVERIFY(sameImage(parts(front).imgMTR1->pixmap(), front->imgMTROn));
        QVERIFY(sameImage(parts(front).imgKCR2->pixmap(), front->imgKCROn));
        QCOMPARE(parts(front).shpLine->twips(), QRect(7000, 1425, 15, 60));
        QCOMPARE(parts(front).shpLine2->twips(), QRect(5400, 2100, 60, 15));
        QCOMPARE(parts(front).shpLine->fill(), QColor(255, 255, 0));
        // Both lists start empty, and their tag is the string "-1".
        for (int i : {0, 1}) {
            QVERIFY(front->lst(i).items.isEmpty());
            QCOMPARE(front->lst(i).tag(), QStringLiteral("-1"));
        }
        QVERIFY(parts(front).tmrLoad->isActive());
        QVERIFY(!parts(front).tmrMove->isActive());
        QVERIFY(parts(front).tmrSlash->isActive());
        QCOMPARE(parts(front).tmrLoad->interval(), FrameInterval);
        QCOMPARE(parts(front).tmrMove->interval(), FrameInterval);
        QCOMPARE(parts(front).tmrSlash->interval(), 5000);
        QCOMPARE(int(front->Speed()), 300);
        QCOMPARE(int(front->loadState()), 0);
        QCOMPARE(int(front->movePhase()), 0);
        QVERIFY(!front->startupDone());
    }

    void stackingAfterSetUp()
    {
        // Order matters: picLayer1 and its parts come before picLayer2, and within each layer the
        // parts are listed from the bottom of the stack up.
        QCOMPARE(stacking(front->scene(SignId::Front)),
                 (QList<QStringList>{
                     {"picLayer1", "imgKCR2", "imgMTR2", "lblText3", "lblText2", "lblText1"},
                     {"picLayer2", "shpLine2", "shpLine", "imgKCR1", "imgMTR1", "lblText6",
                      "lblText5", "lblText4"}}));
        for (SignId sign : {SignId::Side, SignId::Rear}) {
            QCOMPARE(stacking(front->scene(sign)),
                     (QList<QStringList>{{"picLayer", "shpLine2", "shpLine", "lblNo"}}));
        }
        // The dots cover each whole layer.
        for (SignId sign : {SignId::Front, SignId::Side, SignId::Rear}) {
            // scene.module is the area the dots cover, so it must equal the geometry of every
            // layer in every scene.
            const SignScene scene = front->scene(sign);
            for (const SceneLayer &layer : scene.layers)
                QCOMPARE(scene.module, layer.layer->geometry());
        }
    }

    void routeNumberFitting_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("top");
        // Size by length: 0, 2 or 3 characters give 56 points at top 450, 1 character gives 72
        // points at top 350, and 4 or 5 characters give 48 points at top 450.
        QTest::newRow("empty") << "" << 56.0 << 450;
        QTest::newRow("1") << "1" << 72.0 << 350;
        QTest::newRow("2") << "1A" << 56.0 << 450;
        QTest::newRow("3") << "960" << 56.0 << 450;
        QTest::newRow("4") << "E23A" << 48.0 << 450;
        QTest::newRow("5") << "N2160" << 48.0 << 450;
    }
    void routeNumberFitting()
    {
        QFETCH(QString, number);
        QFETCH(double, points);
        QFETCH(int, top);
        // Setting another number first means each row checks a change from a different value; the
        // empty row, for example, shows that "" resets the size and position left by "88".
        front->setRouteNumber("88"); // something else first
        front->setRouteNumber(number);
        QCOMPARE(parts(front).lblText6->text(), number);
        // lblText3 must follow lblText6 in size and position even though only lblText6's text is
        // checked.
        for (const SignText *label : {parts(front).lblText6, parts(front).lblText3}) {
            QCOMPARE(label->font().pixelSize(), fontPixels(points));
            QCOMPARE(label->y(), px(top));
            QCOMPARE(label->x(), px(5880)); // the left edge stays
        }
        // The box fits the text.
        QCOMPARE(parts(front).lblText6->size(), textBoxSize(parts(front).lblText6->font(), number));
    }

    // However long, the route number is drawn whole on the real sign: no
    // lit dot within two dots of the layer's right edge, at the height its
    // length gives it; a number too wide is drawn condensed, no more than
    // it needs.
    void routeNumbersAreNeverCut_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("condensed");
        QTest::newRow("1") << "1" << 72.0 << false;
        QTest::newRow("12") << "12" << 56.0 << true;
        QTest::newRow("100") << "100" << 56.0 << true;
        QTest::newRow("290X") << "290X" << 48.0 << true;
        QTest::newRow("A29P") << "A29P" << 48.0 << true;
        QTest::newRow("N170") << "N170" << 48.0 << true;
    }

    // Uses its own Shell so the route row is in the table from the start; entering code 7 selects
    // that row, and its sixth field carries the number under test.
    void routeNumbersAreNeverCut()
    {
        QFETCH(QString, number);
        QFETCH(double, points);
        QFETCH(bool, condensed);
        Shell numbers;
        numbers.writeLv3("default.lv3",
                         Header + QStringList{QStringLiteral("7|大埔|x|Tai Po|y|%1|").arg(number)});
        numbers.startFrozen();
        SignBoard *sign = numbers.frame->board();
        enterCode(*numbers.frame->controller(), "7");
        // The 1000-tick bound keeps an animation that never ends from hanging the test; it then
        // fails on the checks below.
        for (int n = 0; n < 1000 && sign->isMoving(); ++n)
            sign->onMoveTick();
        const SignText *label = parts(sign).lblText6;
        QCOMPARE(label->text(), number);

        // The number's height and size as its length gives them.
        QCOMPARE(label->font().pixelSize(), fontPixels(points));
        // Height is compared with an unstretched copy of the font, so condensing may narrow the
        // number but must not change its height.
        QFont upright = label->font();
        upright.setStretch(QFont::Unstretched);
        QCOMPARE(label->height(), textBoxSize(upright, number).height());
        // Condensed means a stretch below 100; only the one-character row stays upright.
        QCOMPARE(label->font().stretch() < QFont::Unstretched, condensed);
        QCOMPARE(label->x(), px(5880));

        // Lit dots: the number's, and none in the last two dots of the layer.
        const QImage image = numbers.frame->front()->grab().toImage();
        const QRect layer = parts(sign).picLayer2->geometry();
        // Counts pixels with red and green above 100 and blue below 80. The bounds are inclusive
        // because QRect's right() and bottom() name the last column and row.
        const auto litIn = [&image](const QRect &area) {
            int lit = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    lit += c.red() > 100 && c.green() > 100 && c.blue() < 80 ? 1 : 0;
                }
            }
            return lit;
        };
        // The strip starts at right() - margin + 1, so it covers exactly margin columns ending at
        // the layer's last column. If DotPixels were 2, margin would be 4, and a right() of 500
        // would give columns 497 to 500.
        const int margin = 2 * SignBoard::DotPixels;
        QCOMPARE(litIn(QRect(layer.right() - margin + 1, layer.top(), margin, layer.height())), 0);
        // The label's geometry is relative to the layer, so it is moved by the layer's top-left
        // corner into image coordinates.
        QVERIFY(litIn(label->geometry().translated(layer.topLeft())) > 50);
        // Condensed no more than needed: a shade wider would cross the margin.
        if (condensed) {
            // Two stretch steps wider must overflow the margin, which shows that the chosen
            // stretch is within two steps of the widest that fits.
            QFont wider = label->font();
            wider.setStretch(label->font().stretch() + 2);
            QVERIFY(label->x() + QFontMetrics(wider).horizontalAdvance(number) >
                    layer.width() - margin);
        }
    }

    void litAndUnlitLooks()
    {
        const QList<const SignText *> labels = {parts(front).lblText1, parts(front).lblText2,
                                                parts(front).lblText3, parts(front).lblText4,
                                                parts(front).lblText5, parts(front).lblText6};
        // Unlit gives every label (128, 128, 0) and every logo its off picture; lit gives (255,
        // 255, 0) and the on pictures.
        front->setLit(false);
        for (const SignText *label : labels)
            QCOMPARE(QColor(label->colour()), QColor(128, 128, 0));
        QVERIFY(sameImage(parts(front).imgMTR1->pixmap(), front->imgMTROff));
        QVERIFY(sameImage(parts(front).imgMTR2->pixmap(), front->imgMTROff));
        QVERIFY(sameImage(parts(front).imgKCR1->pixmap(), front->imgKCROff));
        QVERIFY(sameImage(parts(front).imgKCR2->pixmap(), front->imgKCROff));
        // Without this check, identical on and off pictures would let the logo comparisons pass
        // whatever setLit did.
        QVERIFY(!sameImage(front->imgMTROn, front->imgMTROff));

        front->setLit(true);
        for (const SignText *label : labels)
            QCOMPARE(QColor(label->colour()), QColor(255, 255, 0));
        QVERIFY(sameImage(parts(front).imgMTR2->pixmap(), front->imgMTROn));
        QVERIFY(sameImage(parts(front).imgKCR1->pixmap(), front->imgKCROn));
    }

    // The logos' pictures draw their emblem inside the place the route
    // data checks keep texts clear of; the rest of each picture is black.
    void logoEmblemStaysInItsPlace()
    {
        // The emblem rectangle is moved by the box's negative top-left corner, so it is in the
        // logo picture's own pixel coordinates.
        const QRect box =
            twipRect(LogoTwips.x(), LogoTwips.y(), LogoTwips.width(), LogoTwips.height());
        const QRect emblem = twipRect(LogoEmblemTwips.x(), LogoEmblemTwips.y(),
                                      LogoEmblemTwips.width(), LogoEmblemTwips.height())
                                 .translated(-box.topLeft());
        for (const QImage &logo :
             {front->imgMTROn, front->imgKCROn, front->imgMTROff, front->imgKCROff}) {
            QCOMPARE(logo.size(), box.size());
            int inside = 0;
            for (int y = 0; y < logo.height(); ++y) {
                for (int x = 0; x < logo.width(); ++x) {
                    // Masking off the alpha byte makes dark mean red, green and blue all zero,
                    // whatever the transparency.
                    const bool dark = (logo.pixel(x, y) & 0xffffff) == 0;
                    if (!emblem.contains(x, y))
                        QVERIFY2(dark, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                    else
                        inside += dark ? 0 : 1;
                }
            }
            // More than half of the emblem area must be non-black, so a picture that is all black
            // cannot pass.
            QVERIFY(inside > emblem.width() * emblem.height() / 2);
        }
    }

    void sideDesign()
    {
        QCOMPARE(side->size(), QSize(px(4845), px(2715)));
        // The rear sign shares the side sign's size.
        QCOMPARE(SignBoard::signSize(SignId::Rear), side->size());
        QCOMPARE(parts(side).picLayer->geometry(), twipRect(150, 150, 4590, 2490));
        QCOMPARE(parts(side).lblNo->geometry(), twipRect(-75, 75, 4605, 2145));
        QVERIFY(parts(side).lblNo->isHidden());
        QVERIFY(parts(side).lblNo->isOpaque());
        QCOMPARE(parts(side).lblNo->font().pixelSize(), fontPixels(96));
        QCOMPARE(parts(side).lblNo->font().family(), QStringLiteral("Arial"));
        QCOMPARE(parts(side).shpLine->twips(), QRect(4575, 1800, 90, 75));
        QCOMPARE(parts(side).shpLine2->twips(), QRect(750, 2400, 75, 15));
    }

    // The side and rear numbers take the stored face, on a board made
    // afresh and on the running one.
    void fontSettingReachesTheSideNumber()
    {
        // The save must succeed. A board built afresh and the already running front board are then
        // both checked, so the stored face reaches both.
        QVERIFY(shell->settings->save(SettingKey::Font, "DejaVu Sans"));
        SignBoard styled(boardOptions(*shell->settings));
        for (const SignBoard *board : std::initializer_list<const SignBoard *>{&styled, front}) {
            for (const NumberSign *sign : {&board->side(), &board->rear()}) {
                QCOMPARE(sign->lblNo.font().family(), QStringLiteral("DejaVu Sans"));
                QCOMPARE(sign->lblNo.font().pixelSize(), fontPixels(96));
            }
        }
    }

    void speedComesFromTheSettings()
    {
        QVERIFY(shell->settings->save(SettingKey::Speed, "450"));
        SignBoard faster(boardOptions(*shell->settings));
        QCOMPARE(int(faster.Speed()), 450);
        QCOMPARE(int(front->Speed()), 450); // the running signs follow the store
        // An unreadable speed falls back to 300 on a new board and on the running one.
        QVERIFY(shell->settings->save(SettingKey::Speed, "fast"));
        SignBoard fallback(boardOptions(*shell->settings));
        QCOMPARE(int(fallback.Speed()), 300);
        QCOMPARE(int(front->Speed()), 300);
    }

    void placementAfterStart()
    {
        QWidget *frontFrame = frameOf(shell->frame->front());
        QWidget *controlFrame = frameOf(shell->frame->controller());
        QWidget *sideFrame = frameOf(side);
        QCOMPARE(frontFrame->pos(), QPoint(0, 0));
        // Layout: the front at the origin, the controller directly below it, and the side to the
        // right of the controller on the same row.
        QCOMPARE(controlFrame->pos(), QPoint(0, frontFrame->height()));
        QCOMPARE(sideFrame->pos(), QPoint(controlFrame->width(), frontFrame->height()));
        for (QWidget *w : {frontFrame, controlFrame, sideFrame})
            QVERIFY(w->isVisible());
        // Design sizes, and a main frame that shows all three.
        QCOMPARE(shell->frame->front()->size(), QSize(px(7290), px(2340)));
        QCOMPARE(shell->frame->controller()->size(), QSize(px(4335), px(2715)));
        QCOMPARE(side->size(), QSize(px(4845), px(2715)));
        QCOMPARE(SignBoard::signSize(SignId::Rear), side->size());
        const QRect all = frontFrame->geometry() | controlFrame->geometry() | sideFrame->geometry();
        // Either the viewport or the whole MDI area may hold the three frames.
        QVERIFY(QRect(QPoint(0, 0), shell->frame->mdiArea->viewport()->size()).contains(all) ||
                QRect(QPoint(0, 0), shell->frame->mdiArea->size()).contains(all));
    }

    // Lit text shows only through the grid's dots: one pixel in every 2 x 2
    // block, where the column and row inside the layer are both even; on a
    // screen of twice the density the dots grow with the sign.
    void textShowsOnlyThroughTheDots_data()
    {
        QTest::addColumn<int>("scale");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
    }

    void textShowsOnlyThroughTheDots()
    {
        QFETCH(int, scale);
        SignPicture picture = composePicture(
            {"7", QString::fromUtf8("測試 TEST"), "", "Test line", "", "7"}, Destination::X);
        front->show(picture);
        for (int n = 0; n < 1000 && front->isMoving(); ++n)
            front->onMoveTick();
        const SignScene scene = front->scene(SignId::Front);
        // The image is scale times the scene size, but with a device pixel ratio of scale the
        // painter still works in logical coordinates.
        QImage image(scene.size * scale, QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        QPainter painter(&image);
        ClassicPainter().paint(painter, scene, QRect(QPoint(), scene.size));
        painter.end();
        // The layer's offset in device pixels, so it can be subtracted from raw image coordinates.
        const QPoint layer = parts(front).picLayer2->pos() * scale;
        int lit = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Any pixel that is not pure black counts as lit.
                if (image.pixel(x, y) == qRgb(0, 0, 0))
                    continue;
                ++lit;
                // Dividing by scale maps device pixels back to logical dots. With scale 2 and a
                // device layer offset of 20, x = 25 gives column 2 (allowed), while x = 22 gives
                // column 1 and fails.
                const int column = (x - layer.x()) / scale, row = (y - layer.y()) / scale;
                QVERIFY2(column % 2 == 0 && row % 2 == 0,
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
        // The threshold grows with scale squared, because each logical pixel covers scale x scale
        // device pixels.
        QVERIFY(lit > 100 * scale * scale); // the text is there
    }
};

// QTEST_MAIN runs every private slot as a test. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(tst_Signs)
#include "tst_signs.moc"
