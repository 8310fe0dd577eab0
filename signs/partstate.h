#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QRegion>
#include <QString>

struct SignScene;

// What one part of a sign (a layer, a text, a logo, a bar) looks like:
// where it is, whether it shows, and everything it draws with. Comparing
// the states of a sign's parts before and after a change tells what needs
// drawing again, without drawing anything; a picture kept of parts is
// keyed by their states.
struct PartState
{
    const void *part = nullptr;
    QRect area; // in the coordinates of the sign the states were taken of
    bool shown = false;
    QString text;
    QFont font;
    int alignment = 0;
    QRgb colour = 0;     // text
    QRgb background = 0; // filled behind a text; 0: none
    QRgb fill = 0;       // a shape's
    QRgb border = 0;
    qint64 pixmap = 0;
    qsizetype stacking = 0; // among the parts of its layer, bottom first

    bool looksLike(const PartState &other) const;
};

// Hashes all of a state but the part's address and its place.
size_t lookKey(const PartState &state, size_t seed = 0);

// Every layer of the sign and every part on it, in a fixed order.
QList<PartState> partStates(const SignScene &scene);

// Where two sets of states of the same sign differ, in its coordinates,
// with a margin of the given width (an LED's glow reaches past its dot).
// A plain filled rectangle that only grew or shrank from its top left
// corner (a layer being wiped in) changes only the strip between its two
// sizes.
QRegion changedArea(const QList<PartState> &before, const QList<PartState> &after, int margin);
