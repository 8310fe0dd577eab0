#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class SignBoard;

// Moves a board's time on with the wall clock, for a host that shows it
// live: one timer, set for the board's next tick and stopped while nothing
// is due, so still signs cost no wake-ups. A tick that comes late is taken
// once, not made up for in a burst.
class BoardTimer : public QObject
{
    Q_OBJECT

public:
    explicit BoardTimer(SignBoard &board, QObject *parent = nullptr);

    bool isActive() const { return timer->isActive(); }

    // Lateness beyond this is not made up for.
    static constexpr int MaxLagMs = 100;

private:
    void schedule();
    void settle();
    void fire();

    QPointer<SignBoard> board;
    QTimer *timer;
    QElapsedTimer sinceBoardTime; // wall time since the board's time was current
};
