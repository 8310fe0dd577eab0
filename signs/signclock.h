#pragma once

#include <QString>

#include <functional>

// One of the sign board's clocks: it ticks every interval while it runs,
// in the board's time. Starting it (again) counts the interval from now, as
// does a new interval while it runs.
class SignClock
{
public:
    // now: the board's time; touched: told before the clock reads or sets
    // its due time, and after it changes.
    SignClock(const char *name, int interval, std::function<qint64()> now,
              std::function<void()> touched)
        : clockName(QLatin1String(name)), period(interval), now(std::move(now)),
          touched(std::move(touched))
    {}

    const QString &objectName() const { return clockName; }
    int interval() const { return period; }
    bool isActive() const { return active; }
    // When it next ticks, in the board's time; meaningless while stopped.
    qint64 due() const { return dueAt; }

    void start()
    {
        touched();
        active = true;
        dueAt = now() + period;
        touched();
    }
    void stop()
    {
        active = false;
        touched();
    }
    void setInterval(int ms)
    {
        period = ms;
        if (active)
            start();
    }
    // The tick at due() has been taken: the next one an interval on.
    void ticked() { dueAt += period; }
    // A tick overdue is taken at the given time instead.
    void setDue(qint64 at) { dueAt = at; }
    // Runs as another clock does: its interval, whether it runs, its due
    // time; told nothing (a board taking another's state as a whole).
    void takeTimes(const SignClock &other)
    {
        period = other.period;
        active = other.active;
        dueAt = other.dueAt;
    }

private:
    QString clockName;
    int period;
    bool active = false;
    qint64 dueAt = 0;
    std::function<qint64()> now;
    std::function<void()> touched;
};
