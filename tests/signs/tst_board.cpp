// The board of signs and its looks on their own, with no widget in the
// process (a QGuiApplication cannot make one): every destination of the
// shipped data drawn in both looks, the clock and its wake-ups, the areas
// the board reports against the signs drawn whole, the dots' change times,
// and the rear sign's place in the wipe.
#include "data/keyedcode.h"
#include "data/lv3reader.h"
#include "data/signpicture.h"
#include "signs/boardtimer.h"
#include "signs/signboard.h"
#include "signs/signlook.h"
#include "widgets/settings.h"
#include "widgets/units.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTest>

#include <functional>

Q_DECLARE_METATYPE(SignLook)

namespace {

const QList<SignId> AllSigns = {SignId::Front, SignId::Side, SignId::Rear};

// Moves the board on to its next tick, or by a page's time when nothing is
// due.
void step(SignBoard &board)
{
    const qint64 wake = board.nextWake();
    board.advance(wake < 0 ? SignBoard::PageMs : wake);
}

void finishWipe(SignBoard &board)
{
    for (int n = 0; n < 10000 && board.isMoving(); ++n)
        step(board);
}

void finishSweep(SignBoard &board)
{
    for (int n = 0; n < 10000 && !board.startupDone(); ++n)
        step(board);
}

QImage drawn(SignPainter &painter, const SignBoard &board, SignId sign)
{
    const QSize size = SignBoard::signSize(sign);
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    painter.paint(p, board.scene(sign), QRect(QPoint(), size));
    return image;
}

int litPixels(const QImage &image)
{
    int lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            lit += qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) < 100 ? 1 : 0;
        }
    }
    return lit;
}

SignPicture pictureOf(const QString &upper, const QString &lower, const QString &number)
{
    return composePicture({"C", upper, "y", lower, "y", number}, Destination::X);
}

// The sign's widths while a wipe runs: front layer, side layer, rear layer,
// tick by tick.
struct WipeWidths
{
    int front, side, rear;
    bool operator==(const WipeWidths &) const = default;
};

QList<WipeWidths> wipeWidths(SignBoard &board)
{
    QList<WipeWidths> widths;
    for (int n = 0; n < 10000 && board.isMoving(); ++n) {
        board.onMoveTick();
        widths << WipeWidths{board.front().picLayer2.twips().width(),
                             board.side().picLayer.twips().width(),
                             board.rear().picLayer.twips().width()};
    }
    return widths;
}

// Whether a sign of two boards shows the same, part for part.
bool sameLook(const SignBoard &a, const SignBoard &b, SignId sign)
{
    const QList<PartState> was = partStates(a.scene(sign));
    QList<PartState> now = partStates(b.scene(sign));
    if (was.size() != now.size())
        return false;
    for (qsizetype i = 0; i < now.size(); ++i)
        now[i].part = was[i].part;
    return changedArea(was, now, 0).isEmpty();
}

} // namespace

class tst_Board : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noWidgetAnywhere() { QVERIFY(!QCoreApplication::instance()->inherits("QApplication")); }

    // Every destination of default.lv3, X and Y, wiped in and drawn in
    // both looks: the front shows lit text, the side and rear the number.
    void everyDefaultDestinationDraws_data()
    {
        QTest::addColumn<SignLook>("look");
        QTest::newRow("classic") << SignLook::Classic;
        QTest::newRow("led") << SignLook::Led;
    }

    void everyDefaultDestinationDraws()
    {
        QFETCH(SignLook, look);
        const Lv3Contents data = readLv3File(QStringLiteral(LUMIVANE_BUILD_DIR "/default.lv3"));
        QVERIFY(!data.error);
        SignBoard board;
        finishSweep(board);
        const auto painter = makeSignPainter(look);
        int drawnCount = 0;
        for (qsizetype i = 0; i < data.routes.size(); ++i) {
            const RouteRecord record = data.routes.record(i);
            if (record.code.isEmpty() || commandWord(record.code))
                continue;
            for (const Destination destination : {Destination::X, Destination::Y}) {
                const SignPicture picture = composePicture(record, destination);
                board.show(picture);
                finishWipe(board);
                const QString name = record.code + (destination == Destination::Y ? "Z" : "");
                const int front = litPixels(drawn(*painter, board, SignId::Front));
                QVERIFY2(front > 50 ||
                             (picture.upperText.isEmpty() && picture.lowerText.isEmpty() &&
                              picture.frontNumber().isEmpty()),
                         qPrintable(name));
                for (SignId sign : {SignId::Side, SignId::Rear}) {
                    const int number = litPixels(drawn(*painter, board, sign));
                    QVERIFY2((number > 50) == !picture.routeNumber.trimmed().isEmpty(),
                             qPrintable(name));
                }
                ++drawnCount;
            }
        }
        QVERIFY(drawnCount > 100);
    }

    // The clock: the board wakes only while something moves; a still
    // destination wants no wake-up at all, one with pages one per page.
    void wakesOnlyWhileSomethingMoves()
    {
        SignBoard board;
        QCOMPARE(board.nextWake(), qint64(FrameInterval));
        finishSweep(board);
        QCOMPARE(board.nextWake(), qint64(-1));
        board.show(pictureOf("大埔", "Tai Po", "71K"));
        QCOMPARE(board.nextWake(), qint64(FrameInterval));
        finishWipe(board);
        QCOMPARE(board.nextWake(), qint64(-1)); // still: no pages, no wake-up
        board.show(pictureOf("旺角#九龍塘#", "Mong Kok#Kowloon Tong#", "N170"));
        finishWipe(board);
        QCOMPARE(board.nextWake(), qint64(SignBoard::PageMs));
        const qint64 before = board.now();
        board.advance(SignBoard::PageMs - 1);
        QVERIFY(!board.isMoving());
        board.advance(1);
        QVERIFY(board.isMoving()); // the page change started its wipe
        QCOMPARE(board.now(), before + SignBoard::PageMs);
    }

    // A live host's timer runs only while the board has a tick due: none
    // once the signs are still, so they cost no wake-up. The ticks are taken
    // here by hand; the timer only follows.
    void liveTimerStopsWhenStill()
    {
        SignBoard board;
        BoardTimer timer(board);
        QVERIFY(timer.isActive()); // the sweep
        finishSweep(board);
        QVERIFY(!timer.isActive());
        board.show(pictureOf("大埔", "Tai Po", "71K"));
        QVERIFY(timer.isActive()); // the wipe
        finishWipe(board);
        QVERIFY(!timer.isActive());
        board.show(pictureOf("旺角#九龍塘#", "Mong Kok#Kowloon Tong#", "N170"));
        finishWipe(board);
        QVERIFY(timer.isActive()); // the page change to come
        board.setPower(false);
        QVERIFY(!timer.isActive()); // halted
        board.setPower(true);
        QVERIFY(timer.isActive());
    }

    // A look that animates asks for frames after a change: the board wakes
    // once a frame until then, announcing each, and then not at all.
    void framesForAnAnimatingLook()
    {
        SignBoard board;
        finishSweep(board);
        QCOMPARE(board.nextWake(), qint64(-1));
        int frames = 0;
        connect(&board, &SignBoard::timePassed, this, [&frames] { ++frames; });
        board.keepAwakeUntil(board.now() + 100);
        board.keepAwakeUntil(board.now() + 50); // an earlier end changes nothing
        const qint64 start = board.now();
        while (board.nextWake() >= 0 && frames < 100)
            board.advance(board.nextWake());
        QCOMPARE(board.now(), start + 100);
        QCOMPARE(frames, (100 + FrameInterval - 1) / FrameInterval);
        QCOMPARE(board.nextWake(), qint64(-1));
        // A tick due meanwhile is still taken on time.
        board.show(pictureOf("大埔", "Tai Po", "71K"));
        board.keepAwakeUntil(board.now() + 5);
        QCOMPARE(board.nextWake(), qint64(5));
        board.advance(5);
        QCOMPARE(board.nextWake(), qint64(FrameInterval - 5));
    }

    // Moving the clock on takes the same ticks as calling the handlers.
    void advanceTakesTheTicksInOrder()
    {
        SignBoard byClock, byHand;
        for (SignBoard *board : {&byClock, &byHand})
            finishSweep(*board);
        const SignPicture picture = pictureOf("旺角#九龍塘#", "Mong Kok#Kowloon Tong#", "1");
        byClock.show(picture);
        byHand.show(picture);
        // The wipe and the time after it, up to the page change.
        for (int n = 0; n < 300; ++n) {
            byClock.advance(FrameInterval);
            if (byHand.tmrMove.isActive())
                byHand.onMoveTick();
            for (SignId sign : AllSigns)
                QVERIFY2(sameLook(byClock, byHand, sign), qPrintable(QString::number(n)));
        }
        // One long step takes every tick on the way.
        SignBoard longStep;
        finishSweep(longStep);
        longStep.show(picture);
        longStep.advance(300 * FrameInterval);
        for (SignId sign : AllSigns)
            QVERIFY(sameLook(longStep, byClock, sign));
    }

    // The areas the board reports are all that changed: a picture kept up
    // to date by drawing only them is the sign drawn whole, through the
    // sweep, a wipe, a page change, power off and on, a new side face, a bad
    // destination, in both looks, on every sign.
    void reportedAreasAreAllThatChanged_data()
    {
        QTest::addColumn<SignLook>("look");
        QTest::newRow("classic") << SignLook::Classic;
        QTest::newRow("led") << SignLook::Led;
    }

    void reportedAreasAreAllThatChanged()
    {
        QFETCH(SignLook, look);
        SignBoard board(BoardOptions{300, QStringLiteral("Arial"), true});
        const auto painter = makeSignPainter(look);
        QHash<SignId, QImage> kept;
        for (SignId sign : AllSigns)
            kept.insert(sign, drawn(*painter, board, sign));
        connect(&board, &SignBoard::changed, this, [&](SignId sign, const QRegion &area) {
            QImage &image = kept[sign];
            QPainter p(&image);
            const int reach = painter->reach();
            for (const QRect &r : area) {
                const QRect grown = r.adjusted(-reach, -reach, reach, reach) & image.rect();
                p.save();
                p.setClipRect(grown);
                painter->paint(p, board.scene(sign), grown);
                p.restore();
            }
        });
        int checks = 0;
        const auto same = [&](const QString &when) {
            for (SignId sign : AllSigns) {
                QVERIFY2(kept[sign] == drawn(*painter, board, sign),
                         qPrintable(QStringLiteral("%1, sign %2").arg(when).arg(int(sign))));
                ++checks;
            }
        };
        for (int n = 0; n < 400 && !board.startupDone(); ++n) {
            step(board);
            if (n % 5 == 0)
                same(QStringLiteral("sweep tick %1").arg(n));
        }
        board.show(pictureOf("旺角^M#九龍塘#", "Mong Kok#Kowloon Tong#", "N170"));
        for (int n = 0; n < 400 && board.isMoving(); ++n) {
            step(board);
            if (n % 3 == 0)
                same(QStringLiteral("wipe tick %1").arg(n));
        }
        step(board); // the page change
        same(QStringLiteral("page change"));
        for (int n = 0; n < 10; ++n)
            step(board);
        board.setPower(false);
        same(QStringLiteral("power off"));
        board.setPower(true);
        same(QStringLiteral("power on"));
        board.setSideFace(QStringLiteral("DejaVu Serif"));
        same(QStringLiteral("side face"));
        finishWipe(board);
        board.hideContent();
        board.applyPicture(pictureOf("", "", "999"));
        board.applyNumber(pictureOf("", "", "999"));
        board.showText();
        board.showBadDestination();
        for (int n = 0; n < 120; ++n) {
            step(board);
            if (n % 7 == 0)
                same(QStringLiteral("bad destination tick %1").arg(n));
        }
        QVERIFY(checks > 100);
    }

    // Each dot's last change: while the wipe passes, a column's changed dots
    // are stamped when the wipe's edge reaches it, left to right; dots that
    // do not change keep their time.
    void dotsChangeAsTheWipePasses()
    {
        SignBoard board;
        finishSweep(board);
        const qint64 start = board.now();
        board.show(pictureOf("一二三四五六", "ABCDEFGHIJ", "88"));
        finishWipe(board);
        const SignScene scene = board.scene(SignId::Front);
        const QSize grid = dotGrid(scene);
        QList<qint64> firstChangeByColumn;
        int changedDots = 0, stillDots = 0;
        for (int i = 0; i < grid.width(); ++i) {
            qint64 column = -1;
            for (int j = 0; j < grid.height(); ++j) {
                const qint64 at = board.dotFrame(SignId::Front).changedAt(QPoint(i, j));
                // Dots the sweep changed before count as still.
                if (at <= start) {
                    ++stillDots;
                    continue;
                }
                ++changedDots;
                QVERIFY(at > start);
                column = column < 0 ? at : qMin(column, at);
            }
            if (column >= 0)
                firstChangeByColumn << column;
        }
        QVERIFY(changedDots > 200);
        QVERIFY(stillDots > changedDots); // most of the sign stays dark
        QVERIFY(std::is_sorted(firstChangeByColumn.begin(), firstChangeByColumn.end()));
        QVERIFY(firstChangeByColumn.last() > firstChangeByColumn.first());
        QCOMPARE(board.dotFrame(SignId::Front).changedAt(QPoint(-1, 0)), qint64(-1));
    }

    // The rear sign: hidden, it takes no time and every width of the wipe
    // is as it was without it; shown, its wipe follows the side sign's, and
    // the page change waits for it. Either way it shows the side's number.
    void rearSignTakesItsWipeAfterTheSide()
    {
        const SignPicture picture = pictureOf("旺角#九龍塘#", "Mong Kok#Kowloon Tong#", "1A");
        SignBoard hidden, shown(BoardOptions{300, QStringLiteral("Arial"), true});
        for (SignBoard *board : {&hidden, &shown}) {
            finishSweep(*board);
            board->show(picture);
        }
        const QList<WipeWidths> without = wipeWidths(hidden);
        const QList<WipeWidths> with = wipeWidths(shown);
        const int sideTicks = (SignBoard::SideFullWidth + 299) / 300;
        QCOMPARE(with.size(), without.size() + sideTicks);
        for (qsizetype i = 0; i + 1 < without.size(); ++i) {
            QCOMPARE(with[i].front, without[i].front);
            QCOMPARE(with[i].side, without[i].side);
            QCOMPARE(with[i].rear, 0); // waits for the side sign
        }
        // The side is whole before the rear starts, and the rear grows as
        // the side did.
        const qsizetype rearStart = without.size();
        QCOMPARE(with[rearStart - 1].side, SignBoard::SideFullWidth);
        for (qsizetype i = 0; i < sideTicks - 1; ++i)
            QCOMPARE(with[rearStart + i].rear, without[without.size() - sideTicks + i].side);
        QCOMPARE(with.last().rear, SignBoard::SideFullWidth);
        // Hidden, it is whole at the end of the wipe, ready to be shown.
        QCOMPARE(without.last().rear, SignBoard::SideFullWidth);
        for (SignBoard *board : {&hidden, &shown}) {
            QVERIFY(board->tmrSlash.isActive());
            QCOMPARE(board->rear().lblNo.text(), board->side().lblNo.text());
            QCOMPARE(board->rear().lblNo.text(), QStringLiteral("1A"));
        }
        // The power key leaves it lit, as the side sign.
        shown.setPower(false);
        QCOMPARE(shown.rear().lblNo.colour(), shown.side().lblNo.colour());
        QVERIFY(shown.front().lblText4.colour() != shown.rear().lblNo.colour());
    }

    // The rear sign sweeps with the side sign, bar for bar.
    void rearSignSweepsWithTheSide()
    {
        SignBoard board(BoardOptions{300, QStringLiteral("Arial"), true});
        for (int n = 0; n < 400 && !board.startupDone(); ++n) {
            board.onLoadTick();
            const QList<PartState> side = partStates(board.scene(SignId::Side));
            const QList<PartState> rear = partStates(board.scene(SignId::Rear));
            QCOMPARE(side.size(), rear.size());
            for (qsizetype i = 0; i < side.size(); ++i) {
                PartState same = rear[i];
                same.part = side[i].part;
                QVERIFY2(same.looksLike(side[i]), qPrintable(QString::number(n)));
            }
        }
        QVERIFY(board.startupDone());
    }
};

int main(int argc, char **argv)
{
    // A GUI application without widgets: creating a widget would abort.
    QGuiApplication app(argc, argv);
    tst_Board test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_board.moc"
