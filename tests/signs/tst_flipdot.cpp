// The flip-dot look on a board, with no widget: discs turn only where a dot
// changes, take their time and show the other face after half the turn,
// turn as the wipe passes, give the same frames every run, keep their
// picture with the power off, and leave nothing to wake for once settled.
#include "data/routetable.h"
#include "data/signpicture.h"
#include "signs/flipdotlook.h"
#include "signs/signboard.h"
#include "signs/signstage.h"
#include "widgets/settings.h"
#include "widgets/units.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTest>

#include <cmath>

namespace {

SignPicture pictureOf(const QString &upper, const QString &lower, const QString &number)
{
    return composePicture({"C", upper, "y", lower, "y", number}, Destination::X);
}

void step(SignBoard &board)
{
    const qint64 wake = board.nextWake();
    board.advance(wake < 0 ? SignBoard::PageMs : wake);
}

void settle(SignBoard &board)
{
    for (int n = 0; n < 10000 && !board.startupDone(); ++n)
        step(board);
    for (int n = 0; n < 10000 && board.isMoving(); ++n)
        step(board);
    board.advance(FlipDotPainter::MaxTurnMs);
}

QImage drawn(FlipDotPainter &painter, const SignBoard &board, SignId sign)
{
    const QSize size = SignBoard::signSize(sign);
    QImage image(size * 4, QImage::Format_RGB32);
    image.setDevicePixelRatio(4);
    QPainter p(&image);
    painter.paint(p, board.scene(sign), QRect(QPoint(), size));
    p.end();
    image.setDevicePixelRatio(1);
    return image;
}

// The colour at the middle of a dot's disc, at scale 4.
QRgb discCentre(const QImage &image, const SignScene &scene, QPoint cell)
{
    const QPoint at = (scene.module.topLeft() + dotOrigin(scene) + cell * DotField::Cell) * 4 +
                      QPoint(DotField::Cell * 2, DotField::Cell * 2);
    return image.pixel(at);
}

bool yellowish(QRgb p)
{
    return qRed(p) > 120 && qGreen(p) > 100 && qBlue(p) < 90;
}

// The disc's visible width across its middle row, at scale 4.
int discWidth(const QImage &image, const SignScene &scene, QPoint cell)
{
    const QPoint at = (scene.module.topLeft() + dotOrigin(scene) + cell * DotField::Cell) * 4;
    const int y = at.y() + DotField::Cell * 2;
    const QRgb plate = image.pixel(at.x(), at.y());
    int width = 0;
    for (int x = at.x(); x < at.x() + DotField::Cell * 4; ++x)
        width += image.pixel(x, y) != plate ? 1 : 0;
    return width;
}

// A cell lit in one picture and not in the other, found on the board.
QPoint changedCell(const SignBoard &board, qint64 since)
{
    const QSize grid = dotGrid(board.scene(SignId::Front));
    for (int i = 0; i < grid.width(); ++i) {
        for (int j = 0; j < grid.height(); ++j) {
            if (board.dotFrame(SignId::Front).changedAt(QPoint(i, j)) >= since)
                return QPoint(i, j);
        }
    }
    return QPoint(-1, -1);
}

} // namespace

class tst_FlipDot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Discs that are yellow in both pictures stay still; only the dots
    // that change are stamped, and only they turn.
    void onlyChangedDiscsTurn()
    {
        SignBoard board;
        board.show(pictureOf("大埔", "Tai Po", "71K"));
        settle(board);
        const qint64 second = board.now();
        board.show(pictureOf("大埔", "Tai Po Market", "71K"));
        settle(board);
        const SignScene scene = board.scene(SignId::Front);
        const QSize grid = dotGrid(scene);
        int stillLit = 0, turned = 0;
        for (int i = 0; i < grid.width(); ++i) {
            for (int j = 0; j < grid.height(); ++j) {
                const QPoint cell(i, j);
                if (board.dotFrame(SignId::Front).changedAt(cell) >= second) {
                    ++turned;
                    continue;
                }
                stillLit += (board.dotFrame(SignId::Front).shown(cell) != 0) ? 1 : 0;
            }
        }
        // The upper line and the number are the same: their discs stand.
        QVERIFY2(stillLit > 300, qPrintable(QString::number(stillLit)));
        QVERIFY(turned > 20);
        // None of the upper line's discs turned.
        const SignText &upper = board.front().lblText4;
        const QRect upperCells((upper.geometry().topLeft()) / DotField::Cell,
                               upper.size() / DotField::Cell);
        for (int i = upperCells.left(); i <= upperCells.right(); ++i) {
            for (int j = upperCells.top(); j < board.front().lblText5.y() / DotField::Cell; ++j)
                QVERIFY(board.dotFrame(SignId::Front).changedAt(QPoint(i, j)) < second);
        }
    }

    // A disc takes its time: edge on half way, its old face before that
    // and its new one after, whole again at the end.
    void aTurnTakesItsTime()
    {
        SignBoard board;
        settle(board);
        const qint64 shown = board.now();
        board.show(pictureOf("一", "", "")); // one character: few discs change
        for (int n = 0; n < 1000 && board.isMoving(); ++n)
            board.onMoveTick(); // the whole wipe at one time
        FlipDotPainter painter;
        const QPoint cell = changedCell(board, shown);
        QVERIFY(cell.x() >= 0);
        QVERIFY((board.dotFrame(SignId::Front).shown(cell)) != 0);
        const qint64 at = board.dotFrame(SignId::Front).changedAt(cell);
        const SignScene scene = board.scene(SignId::Front);
        QList<double> progress;
        QList<bool> yellow;
        QList<int> widths;
        for (qint64 t = at; t <= at + FlipDotPainter::MaxTurnMs; t += 4) {
            board.advance(t - board.now());
            const QImage image = drawn(painter, board, SignId::Front);
            progress << FlipDotPainter::turned(cell, SignId::Front, at, t);
            yellow << yellowish(discCentre(image, scene, cell));
            widths << discWidth(image, scene, cell);
        }
        QCOMPARE(progress.first(), 0.0);
        QCOMPARE(progress.last(), 1.0);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        for (qsizetype k = 0; k < progress.size(); ++k) {
            // Edge on, nothing of the disc shows at its middle: skip.
            if (qAbs(progress[k] - 0.5) < 0.1)
                continue;
            QCOMPARE(yellow[k], progress[k] >= 0.5);
        }
        // Foreshortened: narrowest half way through.
        const int full = widths.first();
        QCOMPARE(widths.last(), full);
        QVERIFY(*std::min_element(widths.begin(), widths.end()) < full / 2);
        // A turn lasts about 60 to 70 ms.
        qsizetype firstDone = progress.indexOf(1.0);
        QVERIFY(firstDone * 4 >= 55 && firstDone * 4 <= FlipDotPainter::MaxTurnMs);
    }

    // Power off leaves every disc as it is: nothing turns, the lighting
    // dims.
    void powerOffDimsButTurnsNothing()
    {
        SignBoard board;
        board.show(pictureOf("大埔", "Tai Po", "71K"));
        settle(board);
        const qint64 before = board.now();
        FlipDotPainter painter;
        const QImage lit = drawn(painter, board, SignId::Front);
        board.setPower(false);
        board.advance(100);
        QCOMPARE(board.dotFrame(SignId::Front).lastChange < before, true);
        QCOMPARE(painter.framesUntil(board, SignId::Front) < board.now(), true);
        const QImage dark = drawn(painter, board, SignId::Front);
        QVERIFY(dark != lit);
        // The same discs are yellow, only darker.
        const SignScene scene = board.scene(SignId::Front);
        const QSize grid = dotGrid(scene);
        for (int i = 0; i < grid.width(); i += 3) {
            for (int j = 0; j < grid.height(); j += 3) {
                const QRgb a = discCentre(lit, scene, QPoint(i, j));
                const QRgb b = discCentre(dark, scene, QPoint(i, j));
                QVERIFY(qGray(b) <= qGray(a));
                QCOMPARE(yellowish(a), (board.dotFrame(SignId::Front).shown(QPoint(i, j)) != 0));
            }
        }
    }

    // The same cycle twice gives the same frames; the still is the first
    // held picture; once settled nothing is due.
    void framesAreTheSameEveryRun()
    {
        const SignPicture picture = pictureOf("旺角#九龍塘#", "Mong Kok#Kowloon Tong#", "1A");
        int firstMs = 0, secondMs = 0;
        const QList<SignFrame> first =
            SignStage({}, SignLook::FlipDot).cycle(picture, SignId::Front, 1, &firstMs);
        const QList<SignFrame> second =
            SignStage({}, SignLook::FlipDot).cycle(picture, SignId::Front, 1, &secondMs);
        QCOMPARE(firstMs, secondMs);
        QCOMPARE(first.size(), second.size());
        for (qsizetype i = 0; i < first.size(); ++i) {
            QCOMPARE(first[i].atMs, second[i].atMs);
            QVERIFY2(first[i].image == second[i].image, qPrintable(QString::number(i)));
        }
        // More frames than the classic look's: the discs turn after the
        // wipe's last tick.
        int classicMs = 0;
        const QList<SignFrame> classic =
            SignStage({}, SignLook::Classic).cycle(picture, SignId::Front, 1, &classicMs);
        QCOMPARE(firstMs, classicMs);
        QVERIFY(first.size() > classic.size());

        SignStage stage({}, SignLook::FlipDot);
        stage.show(picture);
        stage.finishWipe();
        const QImage still = stage.grab(SignId::Front, 1);
        QVERIFY(stage.board().nextWake() == SignBoard::PageMs || stage.board().nextWake() < 0 ||
                stage.board().nextWake() > FlipDotPainter::MaxTurnMs);
        // The picture held until the first page change is the still.
        qsizetype held = -1;
        for (qsizetype i = 0; i + 1 < first.size(); ++i) {
            if (first[i + 1].atMs - first[i].atMs > 1000) {
                held = i;
                break;
            }
        }
        QVERIFY(held > 0);
        QCOMPARE(first[held].image, still);
    }

    // One painter draws every sign of a board, each from its own settled
    // discs, and a sign drawn in parts equals the sign drawn whole, while
    // discs turn and once settled; at scales where a disc fills whole
    // pixels and where it does not (split on whole pixels, as a window's
    // areas are).
    void eachSignDrawnApart_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("1") << 1.0;
        QTest::newRow("1.25") << 1.25;
        QTest::newRow("4") << 4.0;
    }
    void eachSignDrawnApart()
    {
        QFETCH(qreal, scale);
        const auto draw = [scale](FlipDotPainter &painter, const SignBoard &board, SignId sign,
                                  const QList<QRect> &areas) {
            const QSize size = SignBoard::signSize(sign);
            QImage image((QSizeF(size) * scale).toSize(), QImage::Format_RGB32);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::red);
            QPainter p(&image);
            for (const QRect &area : areas) {
                p.save();
                p.setClipRect(area);
                painter.paint(p, board.scene(sign), area);
                p.restore();
            }
            p.end();
            return image;
        };
        BoardOptions options;
        options.rearShown = true;
        SignBoard board(options);
        settle(board);
        board.show(pictureOf("旺角#九龍塘#", "Mong Kok#Kowloon Tong#", "1A"));
        FlipDotPainter shared;
        for (int frame = 0; frame < 40; ++frame) {
            for (SignId sign : {SignId::Front, SignId::Side, SignId::Rear}) {
                const QSize size = SignBoard::signSize(sign);
                const QRect whole(QPoint(), size);
                int split = size.width() / 3;
                while (split * scale != std::floor(split * scale))
                    ++split;
                const QRect left(0, 0, split, size.height());
                const QRect right(left.right() + 1, 0, size.width() - left.width(), size.height());
                FlipDotPainter fresh;
                const QImage apart = draw(shared, board, sign, {left, right});
                QVERIFY2(
                    apart == draw(fresh, board, sign, {whole}),
                    qPrintable(QStringLiteral("sign %1 at %2 ms").arg(int(sign)).arg(board.now())));
            }
            board.advance(FrameInterval);
        }
    }

    // Settled discs leave nothing to wake for.
    void settledDiscsWantNoWakeUp()
    {
        SignBoard board;
        FlipDotPainter painter;
        connect(&board, &SignBoard::changed, this,
                [&] { board.keepAwakeUntil(painter.framesUntil(board, SignId::Front)); });
        settle(board);
        board.show(pictureOf("大埔", "Tai Po", "71K"));
        for (int n = 0; n < 1000 && board.nextWake() >= 0; ++n)
            step(board);
        QCOMPARE(board.nextWake(), qint64(-1));
        QVERIFY(painter.framesUntil(board, SignId::Front) <= board.now());
    }
};

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    tst_FlipDot test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_flipdot.moc"
