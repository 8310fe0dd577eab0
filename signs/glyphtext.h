#pragma once

class QPainter;
class QRect;
class SignText;

// Draws a sign text centred in its box, glyph by glyph: each glyph from its
// own picture at the painter's device size, placed at a whole device pixel,
// in the chain of faces its font names. Qt's own text drawing depends on
// what was drawn before (its glyph caches settle fractions of a pixel on
// the first glyph they happen to draw, and a font file's face keeps the
// size another font of it left); a glyph's picture at its own size does
// not, so the pixels depend on nothing but the text, its font and the
// scale. The painter may be scaled and moved, but not rotated.
void drawTextGlyphs(QPainter &painter, const SignText &label, const QRect &box);
