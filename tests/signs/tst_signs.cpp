/*
 * Starts a fresh, frozen simulator shell for each test and checks the front and side sign forms.
 * It covers their design geometry in twips, fonts, logos, timers and the stacking of child
 * widgets, and how a route number picks its size and place. It also checks lit and unlit looks,
 * that stored settings reach the font and the speed, and where the three frames are placed.
 * Renders confirm that text shows only through the even pixels of the dot grid, and that the grid
 * scales on a double-density image.
 */
#include "../shellfixture.h"

#include "app/art.h"
#include "app/mdiwindow.h"
#include "app/shape.h"
#include "app/units.h"
#include "controller/frmControl.h"
#include "signs/dotgrid.h"
#include "signs/frmFront.h"
#include "signs/frmSide.h"

#include <QLabel>
#include <QMdiArea>
#include <QPainter>
#include <QTimer>

namespace {

// Written as default.lv3 before start, so the simulator loads a file with only its four header
// lines and no records.
const QStringList Header = {"T", "A", "C", "V"};

// The names of a layer's child widgets from the bottom of the stack up.
QStringList stacking(const QWidget *layer)
{
    QStringList names;
    // children() lists widgets from the bottom of the stack up, so the order here is the paint
    // order.
    for (const QObject *child : layer->children()) {
        if (child->isWidgetType())
            names << child->objectName();
    }
    return names;
}

bool sameImage(const QPixmap &a, const QPixmap &b)
{
    // A null pixmap never counts as the same, so a logo that lost its picture fails.
    return !a.isNull() && a.toImage() == b.toImage();
}

} // namespace

class tst_Signs : public QObject
{
    Q_OBJECT

    std::unique_ptr<Shell> shell;
    frmFront *front = nullptr;
    frmSide *side = nullptr;

private Q_SLOTS:
    // A fresh simulator for every test, its timers frozen.
    void init()
    {
        // Assigning a new Shell destroys the previous test's one, so no state carries over.
        shell = std::make_unique<Shell>();
        shell->writeLv3("default.lv3", Header);
        shell->startFrozen();
        front = shell->frame->front();
        side = shell->frame->side();
        QVERIFY(front && side);
    }

    void gridTilePixels()
    {
        const QImage tile = art::gridTile().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(tile.size(), QSize(32, 32));
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QRgb pixel = tile.pixel(x, y);
                // One pixel in each 2 x 2 block, at even x and y, is fully transparent. Every
                // other pixel is opaque black.
                if (x % 2 == 0 && y % 2 == 0)
                    QCOMPARE(qAlpha(pixel), 0);
                else
                    QCOMPARE(pixel, qRgba(0, 0, 0, 255));
            }
        }
    }

    void frontDesign()
    {
        QCOMPARE(front->size(), QSize(px(7290), px(2340)));
        QCOMPARE(front->picLayer2->geometry(), twipRect(75, 75, 7140, 2115));
        QVERIFY(!front->picLayer2->isHidden());
        QVERIFY(front->picLayer1->isHidden());
        QCOMPARE(front->lblText4->geometry(), twipRect(75, 375, 5115, 990));
        QCOMPARE(front->lblText5->geometry(), twipRect(0, 1275, 5115, 765));
        // Layer 1's two text labels share the geometry of layer 2's lblText4 and lblText5.
        QCOMPARE(front->lblText1->geometry(), twipRect(75, 375, 5115, 990));
        QCOMPARE(front->lblText2->geometry(), twipRect(0, 1275, 5115, 765));
        QCOMPARE(front->lblText4->font().pixelSize(), 64);
        QVERIFY(front->lblText4->font().bold());
        QCOMPARE(front->lblText5->font().pixelSize(), 35);
        QCOMPARE(front->lblText5->font().family(), QStringLiteral("Arial"));
        QCOMPARE(front->lblText6->font().pixelSize(), 75);
        QCOMPARE(front->lblText3->font().pixelSize(), 96);
        // All four logos start hidden, in one shared box, with 100 x 60 pixmaps.
        for (QLabel *logo : {front->imgMTR1, front->imgKCR1, front->imgMTR2, front->imgKCR2}) {
            QVERIFY(logo->isHidden());
            QCOMPARE(logo->geometry(), twipRect(3525, 450, 1500, 900));
            QCOMPARE(logo->pixmap().size(), QSize(100, 60));
        }
        QVERIFY(sameImage(front->imgMTR1->pixmap(), front->imgMTROn));
        QVERIFY(sameImage(front->imgKCR2->pixmap(), front->imgKCROn));
        QCOMPARE(front->shpLine->twips(), QRect(7000, 1425, 15, 60));
        QCOMPARE(front->shpLine2->twips(), QRect(5400, 2100, 60, 15));
        QCOMPARE(front->shpLine->fill(), QColor(255, 255, 0));
        // Every page list starts empty, with the tag "-1".
        for (const PageList &list : front->lst) {
            QVERIFY(list.items.isEmpty());
            QCOMPARE(list.tag, QStringLiteral("-1"));
        }
        // Only the load and slash timers run at start. The slash timer fires every 5000 ms, and
        // the speed defaults to 300.
        QVERIFY(front->tmrLoad->isActive());
        QVERIFY(!front->tmrMove->isActive());
        QVERIFY(front->tmrSlash->isActive());
        QCOMPARE(front->tmrLoad->interval(), FrameInterval);
        QCOMPARE(front->tmrMove->interval(), FrameInterval);
        QCOMPARE(front->tmrSlash->interval(), 5000);
        QCOMPARE(int(front->Speed()), 300);
        QCOMPARE(int(front->LoadState), 0);
        QCOMPARE(int(front->MovePhase), 0);
        QVERIFY(!front->StartupDone);
    }

    void stackingAfterSetUp()
    {
        // The grid is the last widget, so it paints over the texts, logos and lines beneath it.
        QCOMPARE(stacking(front->picLayer2),
                 (QStringList{"shpLine2", "shpLine", "imgKCR1", "imgMTR1", "lblText6", "lblText5",
                              "lblText4", "imgGrid"}));
        QCOMPARE(stacking(front->picLayer1), (QStringList{"imgKCR2", "imgMTR2", "lblText3",
                                                          "lblText2", "lblText1", "imgGrid2"}));
        QCOMPARE(stacking(side->picLayer),
                 (QStringList{"shpLine2", "shpLine", "lblNo", "imgGrid"}));
        // Each grid covers its whole layer.
        QVERIFY(front->imgGrid->geometry().contains(front->picLayer2->rect()));
        QVERIFY(front->imgGrid2->geometry().contains(front->picLayer1->rect()));
        QVERIFY(side->imgGrid->geometry().contains(side->picLayer->rect()));
    }

    void routeNumberFitting_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("top");
        // One character gets 72 pt with its top at 350 twips. Empty, two or three characters get
        // 56 pt at 450, and four or five get 48 pt at 450.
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
        // Setting a different number first shows that the size and place are worked out again, not
        // left from before.
        front->setRouteNumber("88"); // something else first
        front->setRouteNumber(number);
        QCOMPARE(front->lblText6->text(), number);
        // The route labels on both layers get the same size and top, and the left edge stays at
        // 5880 twips.
        for (QLabel *label : {front->lblText6, front->lblText3}) {
            QCOMPARE(label->font().pixelSize(), fontPixels(points));
            QCOMPARE(label->y(), px(top));
            QCOMPARE(label->x(), px(5880)); // the left edge stays
        }
        // The box fits the text.
        QCOMPARE(front->lblText6->size(), front->lblText6->sizeHint());
    }

    void litAndUnlitLooks()
    {
        const QList<QLabel *> labels = {front->lblText1, front->lblText2, front->lblText3,
                                        front->lblText4, front->lblText5, front->lblText6};
        // Unlit, all six labels turn to 128,128,0 and every logo shows its Off pixmap.
        front->setLit(false);
        for (QLabel *label : labels)
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(128, 128, 0));
        QVERIFY(sameImage(front->imgMTR1->pixmap(), front->imgMTROff));
        QVERIFY(sameImage(front->imgMTR2->pixmap(), front->imgMTROff));
        QVERIFY(sameImage(front->imgKCR1->pixmap(), front->imgKCROff));
        QVERIFY(sameImage(front->imgKCR2->pixmap(), front->imgKCROff));
        // The On and Off logos must differ, or the swaps above would prove nothing.
        QVERIFY(!sameImage(front->imgMTROn, front->imgMTROff));

        front->setLit(true);
        for (QLabel *label : labels)
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 255, 0));
        QVERIFY(sameImage(front->imgMTR2->pixmap(), front->imgMTROn));
        QVERIFY(sameImage(front->imgKCR1->pixmap(), front->imgKCROn));
    }

    void sideDesign()
    {
        QCOMPARE(side->size(), QSize(px(4845), px(2715)));
        QCOMPARE(side->picLayer->geometry(), twipRect(150, 150, 4590, 2490));
        QCOMPARE(side->lblNo->geometry(), twipRect(-75, 75, 4605, 2145));
        QVERIFY(side->lblNo->isHidden());
        QVERIFY(side->lblNo->autoFillBackground());
        QCOMPARE(side->lblNo->font().pixelSize(), fontPixels(96));
        QCOMPARE(side->lblNo->font().family(), QStringLiteral("Arial"));
        QCOMPARE(side->shpLine->twips(), QRect(4575, 1800, 90, 75));
        QCOMPARE(side->shpLine2->twips(), QRect(750, 2400, 75, 15));
    }

    void fontSettingReachesTheSideNumber()
    {
        // The font is saved first. A new frmSide reads it when it is built.
        QVERIFY(shell->settings->save(SettingKey::Font, "DejaVu Sans"));
        frmSide styled(*shell->settings);
        QCOMPARE(styled.lblNo->font().family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(styled.lblNo->font().pixelSize(), fontPixels(96));
    }

    void speedComesFromTheSettings()
    {
        QVERIFY(shell->settings->save(SettingKey::Speed, "450"));
        frmFront faster(*shell->settings, *shell->frame->controller(), *side);
        QCOMPARE(int(faster.Speed()), 450);
        // A speed that is not a number falls back to the default 300.
        QVERIFY(shell->settings->save(SettingKey::Speed, "fast"));
        frmFront fallback(*shell->settings, *shell->frame->controller(), *side);
        QCOMPARE(int(fallback.Speed()), 300);
    }

    void placementAfterStart()
    {
        QWidget *frontFrame = frameOf(front);
        QWidget *controlFrame = frameOf(shell->frame->controller());
        QWidget *sideFrame = frameOf(side);
        QCOMPARE(frontFrame->pos(), QPoint(0, 0));
        // The controller sits under the front frame, and the side frame sits to its right.
        QCOMPARE(controlFrame->pos(), QPoint(0, frontFrame->height()));
        QCOMPARE(sideFrame->pos(), QPoint(controlFrame->width(), frontFrame->height()));
        for (QWidget *w : {frontFrame, controlFrame, sideFrame})
            QVERIFY(w->isVisible());
        // Design sizes, and a main frame that shows all three.
        QCOMPARE(front->size(), QSize(px(7290), px(2340)));
        QCOMPARE(shell->frame->controller()->size(), QSize(px(4335), px(2715)));
        QCOMPARE(side->size(), QSize(px(4845), px(2715)));
        const QRect all = frontFrame->geometry() | controlFrame->geometry() | sideFrame->geometry();
        // Either the viewport or the whole MDI area may hold all three frames.
        QVERIFY(QRect(QPoint(0, 0), shell->frame->mdiArea->viewport()->size()).contains(all) ||
                QRect(QPoint(0, 0), shell->frame->mdiArea->size()).contains(all));
    }

    // Lit text shows only through the grid's dots: one pixel in every 2 x 2
    // block, where the column and row inside the layer are both even.
    void textShowsOnlyThroughTheDots()
    {
        front->lblText4->setText(QString::fromUtf8("測試 TEST"));
        front->lblText5->setText("Test line");
        const QImage image =
            front->picLayer2->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), front->picLayer2->size());
        int lit = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Black is the grid. Every other pixel is lit text and must lie at even x and y
                // inside the layer.
                if (image.pixel(x, y) == qRgb(0, 0, 0))
                    continue;
                ++lit;
                QVERIFY2(x % 2 == 0 && y % 2 == 0,
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
        QVERIFY(lit > 100); // the text is there
    }

    // On a screen of twice the density the dots grow with the sign.
    void gridScalesWithTheScreen()
    {
        const QSize logical = front->imgGrid->size();
        QImage image(logical * 2, QImage::Format_ARGB32);
        image.setDevicePixelRatio(2);
        image.fill(Qt::white);
        // At a device pixel ratio of 2, each grid pixel covers 2 x 2 image pixels. The white fill
        // shows through the holes: image pixel (1,1) maps to grid pixel (0,0) and stays white,
        // while (2,0) maps to (1,0) and is black.
        front->imgGrid->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const bool dot = (x / 2) % 2 == 0 && (y / 2) % 2 == 0;
                QCOMPARE(image.pixel(x, y), dot ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
            }
        }
    }
};

QTEST_MAIN(tst_Signs)
#include "tst_signs.moc"
