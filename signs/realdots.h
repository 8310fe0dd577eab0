#pragma once

#include "data/lv3checks.h"
#include "signs/bitmapfont.h"
#include "signs/signscene.h"
#include "widgets/settings.h"

#include <QHash>
#include <QList>
#include <QRgb>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

struct SignPicture;

// A line of a picture that a real sign of the given counts cannot show
// whole: which line ("upper", "lower", "route number", "side number"), its
// text, the page (0: the line's first or only text) and the columns it needs
// against the columns its box has.
struct RealDotCut
{
    QString line;
    QString text;
    int page = 0;
    int needed = 0;
    int room = 0;
};
// Every text of a picture, each of its pages included, set as a real sign
// shows it: those that are cut.
QList<RealDotCut> realDotCuts(const SignPicture &picture, QSize front = DefaultFrontDots,
                              QSize side = DefaultSideDots);
// The data checks' measure of real-sign cuts at these counts: realDotCuts
// told as the checks tell a line and its page.
DotCuts realDotCheck(QSize front = DefaultFrontDots, QSize side = DefaultSideDots);

// A sign at a real sign's dot count: its text set in bitmap fonts, one font
// pixel per dot, by the layout table below (in dots; R rows, C columns).
//
//   part               font                                   place
//   upper line         WenQuanYi Bitmap Song, 16 px at 48 pt  top row 1 (0 below 28 rows)
//   lower line         X fixed face, 10 rows at 26 pt         bottom row R - 2 (R - 1)
//   route number       Liberation Sans, R - 2 rows            at the right, ending a dot in
//   side, rear number  Liberation Sans, R - 2 rows            centred
//   logo               its dot picture, as high as the upper  at its place, over the text
//   line               line
//
// Sizes scale from the standard lines: an upper line's pixels are its
// points x 16 / 48, a lower line's its points x 10 / 26, rounded down to a
// size a bitmap face has; a line in the lower line's face (^A, ^D, ^S) is set
// in the X fixed faces. The full-height line of ^A takes every row but the
// margins, in an outline font at whole dots, as the route numbers do.
// Across, each part keeps its box, its twips mapped to dots in proportion to
// the module and rounded down; a text is centred in its box. A text too wide
// for its box takes the next smaller size, then loses the dot between its
// letters; only then is it cut at both ends.
class RealDotSetter
{
public:
    RealDotSetter();
    ~RealDotSetter();

    // What the content of a sign's scene lights at a dot count, row by row
    // (0: unlit), as far as each layer is wiped in.
    std::vector<QRgb> content(const SignScene &scene, QSize count);
    // The first column a layer's wipe has not reached.
    static int wipeEdge(const SignScene &scene, QSize count);

    // realDotCuts, set by this setter: its fonts are read once for many
    // pictures.
    QList<RealDotCut> cuts(const SignPicture &picture, QSize front, QSize side);

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};
