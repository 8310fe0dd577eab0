#pragma once

#include "signs/dotfield.h"
#include "signs/dotplacement.h"
#include "signs/signlook.h"

#include <QHash>
#include <QImage>

#include <array>

// The flip-dot look: every dot a disc, matte black on one side and
// fluorescent yellow on the other, on a darker backplate. A disc shows
// yellow where the board's dot frame shows a dot lit (a logo's white letters
// stay black).
// Lit by daylight, it has no glow, only a slight shading; with the power off
// the lighting goes and the sign darkens a little, but no disc turns. A disc whose dot changed
// turns over from the time the board stamped: foreshortened as it turns (its width follows |cos| of
// the angle), its old face first and its new one after half the turn, each disc a little early or
// late and fast or slow by a jitter fixed by its place, so every run gives the same frames.
class FlipDotPainter : public SignPainter
{
public:
    static constexpr int TurnMs = 65;   // one disc turning over
    static constexpr int JitterMs = 10; // at most this much later
    // The longest a disc takes: its jitter, and its turn a tenth slower.
    static constexpr int MaxTurnMs = TurnMs + (TurnMs + 9) / 10 + JitterMs;
    // A frame may come this late (a busy host's timer), so a disc that
    // ended its turn between two frames is still drawn at rest once.
    static constexpr int FrameSlackMs = 100;

    void paint(QPainter &painter, const SignScene &scene, const QRect &area) override;
    // A change inside a dot's cell turns the whole disc.
    int reach() const override { return DotField::Cell; }
    void forget() override { settled = {}; }
    qint64 framesUntil(const SignBoard &board, SignId sign) const override;
    QRect movingArea(const SignBoard &board, SignId sign) const override;

    // How far a disc has turned at a time (0: not yet, 1: done), from when
    // its dot changed; its start and speed jittered by its place.
    static double turned(QPoint cell, SignId sign, qint64 changedAt, qint64 now);

private:
    const QImage &disc(bool yellow, int width, bool dim, QSize cell);
    // The sign with every disc settled, kept and mended cell by cell where
    // a dot changed since: a frame then copies it and draws only the discs
    // still turning over it.
    struct Settled
    {
        const SignBoard *board = nullptr;
        QSize grid;
        QImage image;             // the module at the device scale
        std::vector<qint8> faces; // per cell: 1 yellow, 0 black, -1 not drawn
        qreal scale = 0;
        qreal cell = 0; // pixels a dot
        QPointF origin; // of dot (0, 0) in the module
        bool dim = false;
    };
    void mend(Settled &settled, const SignScene &scene, const DotPlacement &dots,
              const QRect &cells, bool dim, qreal scale);

    QHash<quint64, QImage> discs;
    std::array<Settled, 3> settled; // each sign its own
};
