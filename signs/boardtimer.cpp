#include "signs/boardtimer.h"

#include "signs/signboard.h"

BoardTimer::BoardTimer(SignBoard &signs, QObject *parent)
    : QObject(parent), board(&signs), timer(new QTimer(this))
{
    setObjectName(QStringLiteral("boardTimer"));
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, &BoardTimer::fire);
    connect(&signs, &SignBoard::clocksChanged, this, &BoardTimer::schedule);
    connect(&signs, &SignBoard::timeNeeded, this, &BoardTimer::settle);
    sinceBoardTime.start();
    schedule();
}

// Before a clock counts from the board's time, the board catches up with
// the time that passed since it was last moved on.
void BoardTimer::settle()
{
    if (!board || board->isAdvancing())
        return;
    board->settle(sinceBoardTime.restart());
}

void BoardTimer::schedule()
{
    if (!board || board->isAdvancing())
        return;
    const qint64 wake = board->nextWake();
    if (wake < 0) {
        timer->stop();
        return;
    }
    const qint64 left = qMax<qint64>(0, wake - sinceBoardTime.elapsed());
    timer->start(int(qMin<qint64>(left, 1 << 30)));
}

void BoardTimer::fire()
{
    if (!board)
        return;
    const qint64 wake = qMax<qint64>(0, board->nextWake());
    const qint64 passed = sinceBoardTime.restart();
    // Late by more than a little: the late tick is taken now, once.
    const qint64 step = qMin(passed, wake + MaxLagMs);
    board->advance(step);
    board->settle(passed - step);
    schedule();
}
