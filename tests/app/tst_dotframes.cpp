// The board's dot frames are the one source of a sign's dots: a consumer
// that follows only the frames' reported changes holds the same dots as the
// board, whatever look the windows use, and a change of look on the way
// neither interrupts the frames nor changes them.

#include "../simulator.h"

#include "signs/boardtimer.h"
#include "signs/signboard.h"

#include <QCryptographicHash>

namespace {

// Keeps its own copy of each sign's frame, mended only where the board
// reports a change, as an output sending dots to a real sign does.
struct FrameRecorder
{
    std::array<DotFrame, 3> copies;
    int reports = 0;

    explicit FrameRecorder(SignBoard &board)
    {
        for (SignId sign : {SignId::Front, SignId::Side, SignId::Rear}) {
            // What the sign showed when the recorder started.
            copies[size_t(sign)] = board.dotFrame(sign);
        }
        QObject::connect(&board, &SignBoard::dotsChanged, &board,
                         [this, &board](SignId sign, const QRect &cells) {
                             ++reports;
                             const DotFrame &from = board.dotFrame(sign);
                             DotFrame &to = copies[size_t(sign)];
                             QVERIFY(QRect(QPoint(), from.grid).contains(cells));
                             for (int j = cells.top(); j <= cells.bottom(); ++j) {
                                 for (int i = cells.left(); i <= cells.right(); ++i) {
                                     const size_t k = from.index(QPoint(i, j));
                                     to.contentDots[k] = from.contentDots[k];
                                     to.shownDots[k] = from.shownDots[k];
                                     to.shownSince[k] = from.shownSince[k];
                                 }
                             }
                         });
    }
};

QByteArray hashOf(const DotFrame &frame)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const auto add = [&hash](const auto &values) {
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(values.data()),
                                    qsizetype(values.size() * sizeof(values[0]))));
    };
    add(frame.contentDots);
    add(frame.shownDots);
    add(frame.shownSince);
    return hash.result().toHex();
}

struct Run
{
    std::array<QByteArray, 3> recorded; // each sign's frame as the recorder holds it
    std::array<QByteArray, 3> board;    // and as the board holds it
    int reports = 0;
};

// A paged destination keyed, half wiped in, the look switched (when asked),
// the wipe finished, a page change wiped in.
void runIn(Run &run, const QString &look, const QString &switchTo = {})
{
    Simulator sim;
    QVERIFY(sim.shell.settings->save(SettingKey::RearSign, QStringLiteral("1")));
    sim.start(look);
    // The board's time moves only as the ticks say, never with the wall
    // clock: the frames hold the times dots changed.
    BoardTimer *live = sim.frame().findChild<BoardTimer *>();
    QObject::disconnect(&sim.board(), nullptr, live, nullptr);
    sim.finishSweep();
    FrameRecorder recorder(sim.board());
    sim.key(QStringLiteral("12"));
    sim.ticks(12);
    if (!switchTo.isEmpty())
        QVERIFY(sim.shell.settings->save(SettingKey::Look, switchTo));
    sim.finishWipe();
    sim.board().onSlashTick();
    sim.finishWipe();
    for (SignId sign : {SignId::Front, SignId::Side, SignId::Rear}) {
        run.recorded[size_t(sign)] = hashOf(recorder.copies[size_t(sign)]);
        run.board[size_t(sign)] = hashOf(sim.board().dotFrame(sign));
    }
    run.reports = recorder.reports;
}

} // namespace

class tst_DotFrames : public QObject
{
    Q_OBJECT

    Run classic;
    QHash<QString, Run> runs; // by look and switch: each run serves its three signs

private Q_SLOTS:
    void initTestCase()
    {
        runIn(classic, QStringLiteral("classic"));
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(classic.reports > 50);
    }

    void sameDotsInEveryLook_data()
    {
        QTest::addColumn<QString>("look");
        QTest::addColumn<QString>("switchTo");
        QTest::addColumn<int>("sign");
        for (const char *look : {"classic", "led", "flipdot"}) {
            for (const char *switchTo : {"", "classic", "led", "flipdot"}) {
                if (qstrcmp(look, switchTo) == 0)
                    continue;
                for (const auto &[name, sign] :
                     {std::pair{"front", SignId::Front}, std::pair{"side", SignId::Side},
                      std::pair{"rear", SignId::Rear}}) {
                    const QByteArray row = QByteArray(look) +
                                           (*switchTo ? QByteArray(" then ") + switchTo : "") +
                                           ' ' + name;
                    QTest::newRow(row.constData()) << look << switchTo << int(sign);
                }
            }
        }
    }
    void sameDotsInEveryLook()
    {
        QFETCH(QString, look);
        QFETCH(QString, switchTo);
        QFETCH(int, sign);
        const QString key = look + u'>' + switchTo;
        if (!runs.contains(key)) {
            runIn(runs[key], look, switchTo);
            if (QTest::currentTestFailed())
                return;
        }
        const Run &run = runs[key];
        // Every change reached the recorder: it holds what the board holds.
        QCOMPARE(run.recorded[size_t(sign)], run.board[size_t(sign)]);
        // The same frames as in the classic look, where nothing draws dots.
        QCOMPARE(run.board[size_t(sign)], classic.board[size_t(sign)]);
        QCOMPARE(run.reports, classic.reports);
    }
};

QTEST_MAIN(tst_DotFrames)
#include "tst_dotframes.moc"
