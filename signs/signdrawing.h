#pragma once

#include "signs/signscene.h"

#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QSize>

#include <functional>
#include <memory>

class QPainter;
class SignBoard;
class SignPainter;
enum class SignLook;

// One sign of a board as a look draws it: the look's painter, the area a
// change of the board asks to draw again (grown by the look's reach), and
// the frames an animating look asks the board for after a change. Every
// host of a sign (a window, the screen saver, an export or a preview)
// draws through one, so each sets it up the same way.
class SignDrawing : public QObject
{
    Q_OBJECT

public:
    SignDrawing(SignBoard &board, SignId sign, SignLook look, QObject *parent = nullptr);
    ~SignDrawing() override;

    void setLook(SignLook look);
    SignLook look() const { return currentLook; }
    SignId sign() const { return shown; }
    // Whether the sign is in view now: one out of view asks for nothing,
    // no drawing and no frames. In view by default.
    std::function<bool()> inView;

    // Draws the part of the sign within an area (in its pixels).
    void paint(QPainter &painter, const QRect &area);
    // Drops whatever the look kept: the next paint draws anew.
    void forget();
    // Until when, in the board's time, the look still moves after the
    // changes so far (-1: a still look).
    qint64 framesUntil() const;
    // Asks the board for the look's frames after the changes so far.
    void keepAwake();

Q_SIGNALS:
    // This area of the sign (in its pixels) needs drawing again.
    void needsDrawing(const QRegion &area);

private:
    void boardChanged(SignId sign, const QRegion &area);
    // Whether the look draws the board's real dots.
    bool drawsRealDots() const;
    // Whether the dots now stand elsewhere than when last drawn (real dots
    // on or off, or at another count): then every dot moved and the
    // margins around them changed too, so the sign is drawn whole.
    bool dotsMoved();

    QPointer<SignBoard> board;
    SignId shown;
    SignLook currentLook;
    std::unique_ptr<SignPainter> painter;
    QSize realGrid; // the real dot count drawn; empty while fine dots are
};
