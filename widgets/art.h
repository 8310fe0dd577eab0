#pragma once

#include <QImage>
#include <QPixmap>

// The program's artwork, drawn at build time and compiled in as resources.
namespace art {
QPixmap splash();          // 400 x 200
QPixmap ericFace();        // 297 x 196
QPixmap dericFace();       // 302 x 152
QPixmap gridTile();        // 32 x 32, black with a transparent pixel in every 2 x 2 block
QPixmap mtrLogo(bool lit); // 100 x 60
QPixmap kcrLogo(bool lit); // 100 x 60

// The logos as a one-colour sign shows them: 16 rows, white where a dot is lit, black
// elsewhere. One pixel per dot, opaque RGB32.
QImage mtrDots(); // 23 x 16
QImage kcrDots(); // 25 x 16
} // namespace art
