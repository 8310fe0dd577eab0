// The board's dot frames are the one source of a sign's dots: a consumer
// that follows only the frames' reported changes holds the same dots as the
// board, whatever look the windows use, and a change of look on the way
// neither interrupts the frames nor changes them.

#include "../simulator.h"

#include "signs/boardtimer.h"
#include "signs/signboard.h"

#include <QCryptographicHash>

namespace {

// Keeps its own copy of each sign's frame in a mode, mended only where the
// board reports a change, as an output sending dots to a real sign does.
struct FrameRecorder
{
    std::array<DotFrame, 3> copies;
    int reports = 0;

    FrameRecorder(SignBoard &board, DotMode mode)
    {
        for (SignId sign : {SignId::Front, SignId::Side, SignId::Rear}) {
            // What the sign showed when the recorder started.
            copies[size_t(sign)] = board.dotFrame(sign, mode);
        }
        QObject::connect(&board, &SignBoard::dotsChanged, &board,
                         [this, &board, mode](SignId sign, DotMode changed, const QRect &cells) {
                             if (changed != mode)
                                 return;
                             ++reports;
                             const DotFrame &from = board.dotFrame(sign, mode);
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
// the wipe finished, a page change wiped in; the frames of a mode recorded
// (real ones asked for, as an output does), the windows in their own mode.
void runIn(Run &run, DotMode mode, const QString &look, const QString &switchTo, DotMode windows)
{
    Simulator sim;
    QVERIFY(sim.shell.settings->save(SettingKey::RearSign, QStringLiteral("1")));
    QVERIFY(sim.shell.settings->save(SettingKey::Dots, dotModeName(windows)));
    sim.start(look);
    // The classic look's windows draw fine dots: real ones are set here so
    // that every look starts from the same frames.
    sim.board().setDotMode(windows);
    if (mode == DotMode::Real)
        sim.board().askForRealDots(true);
    // The board's time moves only as the ticks say, never with the wall
    // clock: the frames hold the times dots changed.
    BoardTimer *live = sim.frame().findChild<BoardTimer *>();
    QObject::disconnect(&sim.board(), nullptr, live, nullptr);
    sim.finishSweep();
    FrameRecorder recorder(sim.board(), mode);
    sim.key(QStringLiteral("12"));
    sim.ticks(12);
    if (!switchTo.isEmpty())
        QVERIFY(sim.shell.settings->save(SettingKey::Look, switchTo));
    sim.finishWipe();
    sim.board().onSlashTick();
    sim.finishWipe();
    for (SignId sign : {SignId::Front, SignId::Side, SignId::Rear}) {
        run.recorded[size_t(sign)] = hashOf(recorder.copies[size_t(sign)]);
        run.board[size_t(sign)] = hashOf(sim.board().dotFrame(sign, mode));
    }
    run.reports = recorder.reports;
}

} // namespace

class tst_DotFrames : public QObject
{
    Q_OBJECT

    // By mode, look, switch and the windows' mode: each run serves its
    // three signs.
    QHash<QString, Run> runs;

    const Run &run(DotMode mode, const QString &look, const QString &switchTo, DotMode windows)
    {
        const QString key =
            dotModeName(mode) + u'/' + look + u'>' + switchTo + u'/' + dotModeName(windows);
        if (!runs.contains(key))
            runIn(runs[key], mode, look, switchTo, windows);
        return runs[key];
    }

private Q_SLOTS:
    // Fine frames in the windows' fine dots; real frames asked for with
    // the windows in fine dots, and in real dots.
    void sameDotsInEveryLook_data()
    {
        QTest::addColumn<DotMode>("mode");
        QTest::addColumn<DotMode>("windows");
        QTest::addColumn<QString>("look");
        QTest::addColumn<QString>("switchTo");
        QTest::addColumn<int>("sign");
        const std::pair<DotMode, DotMode> modes[] = {{DotMode::Fine, DotMode::Fine},
                                                     {DotMode::Real, DotMode::Fine},
                                                     {DotMode::Real, DotMode::Real}};
        for (const auto &[mode, windows] : modes) {
            for (const char *look : {"classic", "led", "flipdot"}) {
                for (const char *switchTo : {"", "classic", "led", "flipdot"}) {
                    if (qstrcmp(look, switchTo) == 0)
                        continue;
                    for (const auto &[name, sign] :
                         {std::pair{"front", SignId::Front}, std::pair{"side", SignId::Side},
                          std::pair{"rear", SignId::Rear}}) {
                        const QByteArray row = dotModeName(mode).toLatin1() + " dots, windows " +
                                               dotModeName(windows).toLatin1() + ", " + look +
                                               (*switchTo ? QByteArray(" then ") + switchTo : "") +
                                               ' ' + name;
                        QTest::newRow(row.constData())
                            << mode << windows << look << switchTo << int(sign);
                    }
                }
            }
        }
    }
    void sameDotsInEveryLook()
    {
        QFETCH(DotMode, mode);
        QFETCH(DotMode, windows);
        QFETCH(QString, look);
        QFETCH(QString, switchTo);
        QFETCH(int, sign);
        const Run &first = run(mode, QStringLiteral("classic"), {}, windows);
        QVERIFY(first.reports > 20);
        const Run &now = run(mode, look, switchTo, windows);
        if (QTest::currentTestFailed())
            return;
        // Every change reached the recorder: it holds what the board holds.
        QCOMPARE(now.recorded[size_t(sign)], now.board[size_t(sign)]);
        // The same frames as in the classic look, where nothing draws dots.
        QCOMPARE(now.board[size_t(sign)], first.board[size_t(sign)]);
        QCOMPARE(now.reports, first.reports);
    }
};

QTEST_MAIN(tst_DotFrames)
#include "tst_dotframes.moc"
