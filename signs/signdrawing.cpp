/*
 * Turns a board's changes on one sign into needsDrawing areas for that sign's look. Part changes
 * are redrawn where they happened, grown by the painter's reach. Real dot changes are redrawn at
 * the cells the dot placement puts them. Passing time redraws the painter's moving area. realGrid
 * is shared by every handler through dotsMoved(): whichever handler first sees a new grid redraws
 * the whole sign.
 */
#include "signs/signdrawing.h"

#include "signs/dotplacement.h"
#include "signs/signboard.h"
#include "signs/signlook.h"
#include "widgets/settings.h"

SignDrawing::SignDrawing(SignBoard &signs, SignId sign, SignLook look, QObject *parent)
    : QObject(parent), board(&signs), shown(sign), currentLook(look), painter(makeSignPainter(look))
{
    connect(&signs, &SignBoard::changed, this, &SignDrawing::boardChanged);
    // Real dots stand where the layout table puts them, not under the
    // parts that changed: what changed is where their frame changed.
    connect(&signs, &SignBoard::dotsChanged, this,
            [this](SignId sign, DotMode mode, const QRect &cells) {
                if (sign != shown || (inView && !inView()))
                    return;
                // dotsMoved() updates realGrid as it checks, so a grid change is drawn whole only
                // once.
                if (dotsMoved()) {
                    Q_EMIT needsDrawing(QRect(QPoint(0, 0), SignBoard::signSize(shown)));
                    return;
                }
                // Fine dots and the classic look are redrawn from boardChanged instead.
                if (!drawsRealDots() || mode != DotMode::Real)
                    return;
                const DotPlacement dots = dotPlacement(*board, board->scene(shown));
                // An LED's glow reaches into the next dots.
                Q_EMIT needsDrawing(dots.pixelsOf(cells.adjusted(-1, -1, 1, 1)));
            });
    // An animating look draws its frames as the board's time passes.
    connect(&signs, &SignBoard::timePassed, this, [this] {
        // The QPointer is null once the board is gone.
        if (!board || (inView && !inView()))
            return;
        const QRect moving = painter->movingArea(*board, shown);
        if (!moving.isEmpty())
            Q_EMIT needsDrawing(moving);
    });
    // Records the grid drawn from the start, so the first change is not taken for dots moving.
    dotsMoved();
}

SignDrawing::~SignDrawing() = default;

void SignDrawing::setLook(SignLook look)
{
    if (look == currentLook)
        return;
    currentLook = look;
    painter = makeSignPainter(look);
    // A new look may start or stop drawing real dots, so realGrid is brought up to date; the whole
    // sign is drawn anyway.
    dotsMoved();
    if (board)
        Q_EMIT needsDrawing(QRect(QPoint(0, 0), SignBoard::signSize(shown)));
}

void SignDrawing::paint(QPainter &p, const QRect &area)
{
    if (board)
        painter->paint(p, board->scene(shown), area);
}

void SignDrawing::forget()
{
    painter->forget();
}

qint64 SignDrawing::framesUntil() const
{
    return board ? painter->framesUntil(*board, shown) : -1;
}

void SignDrawing::keepAwake()
{
    const qint64 until = framesUntil();
    // Only a look still moving after the board's time asks for frames; -1 or a past time asks
    // nothing.
    if (board && until > board->now())
        board->keepAwakeUntil(until);
}

bool SignDrawing::drawsRealDots() const
{
    // The classic look draws fine dots even while the windows show real ones.
    return board && board->dotMode() == DotMode::Real && currentLook != SignLook::Classic;
}

bool SignDrawing::dotsMoved()
{
    // An empty size stands for fine dots, so turning real dots on or off always compares unequal.
    const QSize grid = drawsRealDots() ? board->dotCount(shown) : QSize();
    if (grid == realGrid)
        return false;
    realGrid = grid;
    return true;
}

void SignDrawing::boardChanged(SignId sign, const QRegion &area)
{
    if (sign != shown || (inView && !inView()))
        return;
    // Frames are asked for before the dot check, so they are kept even when the sign is drawn
    // whole.
    keepAwake();
    if (dotsMoved()) {
        Q_EMIT needsDrawing(QRect(QPoint(0, 0), SignBoard::signSize(shown)));
        return;
    }
    // Real dots are redrawn from dotsChanged, at their placed cells.
    if (drawsRealDots())
        return;
    const int reach = painter->reach();
    if (reach == 0) {
        Q_EMIT needsDrawing(area);
        return;
    }
    QRegion grown;
    // With reach 2, a rect at 10,10 sized 5x5 grows to 8,8 sized 9x9.
    for (const QRect &r : area)
        grown += r.adjusted(-reach, -reach, reach, reach);
    Q_EMIT needsDrawing(grown);
}
