/*
 * Takes a snapshot of every layer and part of a sign scene as PartState values, and compares two
 * snapshots to find the area that must be drawn again. partStates emits each layer's own state
 * followed by its parts' states, so two snapshots of a scene whose structure has not changed line
 * up index by index. changedArea relies on that order and returns a huge region once the lists no
 * longer match part for part. lookKey hashes a state's look for pictures cached by content.
 */
#include "signs/partstate.h"

#include "signs/signscene.h"

#include <QHash>

bool PartState::looksLike(const PartState &other) const
{
    // The part's address is left out here, so changedArea checks it separately before using this.
    return area == other.area && shown == other.shown && stacking == other.stacking &&
           text == other.text && font == other.font && alignment == other.alignment &&
           colour == other.colour && background == other.background && fill == other.fill &&
           border == other.border && pixmap == other.pixmap;
}

size_t lookKey(const PartState &s, size_t seed)
{
    // The font's own hash leaves out its point size and decorations; they
    // are hashed beside it, which costs far less than the font's key text.
    const QFont &f = s.font;
    const size_t font = qHashMulti(qHash(f), f.pointSizeF(), f.underline(), f.overline(),
                                   f.strikeOut(), f.kerning(), f.letterSpacing(), f.wordSpacing(),
                                   int(f.capitalization()), int(f.letterSpacingType()));
    // Neither the part's address nor its area goes into the key; a caller that needs the position
    // hashes it into the seed.
    return qHashMulti(seed, s.shown, s.stacking, s.text, font, s.alignment, s.colour, s.background,
                      s.fill, s.border, s.pixmap);
}

namespace {

// 0 for none, which an invalid colour's own value would not tell from black.
QRgb colourOf(const QColor &colour)
{
    return colour.isValid() ? colour.rgba() : 0;
}

} // namespace

QList<PartState> partStates(const SignScene &scene)
{
    QList<PartState> states;
    for (qsizetype l = 0; l < scene.layers.size(); ++l) {
        const SceneLayer &layer = scene.layers[l];
        PartState base;
        base.part = layer.layer;
        // The layer's geometry is the origin that its parts' areas are translated by below.
        base.area = layer.layer->geometry();
        base.shown = !layer.layer->isHidden();
        // A layer's stacking is its index among the layers; a part's stacking is its index within
        // its layer.
        base.stacking = l;
        base.fill = colourOf(layer.layer->fill());
        base.border = colourOf(layer.layer->border());
        states << base;
        for (qsizetype p = 0; p < layer.parts.size(); ++p) {
            const BoardPart *part = layer.parts[p];
            PartState state;
            state.part = part;
            state.area = part->geometry().translated(base.area.topLeft());
            // A part counts as shown only while its layer is shown too.
            state.shown = base.shown && !part->isHidden();
            state.stacking = p;
            switch (part->kind()) {
            case BoardPart::Kind::Text: {
                const auto *text = static_cast<const SignText *>(part);
                state.text = text->text();
                state.font = text->font();
                state.alignment = int(text->alignment());
                state.colour = text->colour();
                // An opaque text is filled black behind, recorded as its background.
                state.background = text->isOpaque() ? QColor(Qt::black).rgba() : 0;
                break;
            }
            case BoardPart::Kind::Logo:
                // A logo is compared by its pixmap's cache key, not by its pixels.
                state.pixmap = static_cast<const SignLogo *>(part)->pixmap().cacheKey();
                break;
            case BoardPart::Kind::Rect: {
                const auto *rect = static_cast<const SignRect *>(part);
                state.fill = colourOf(rect->fill());
                state.border = colourOf(rect->border());
                break;
            }
            }
            states << state;
        }
    }
    return states;
}

QRegion changedArea(const QList<PartState> &before, const QList<PartState> &after, int margin)
{
    // A 65536 by 65536 region stands for all of the sign: it is returned whenever the two lists
    // cannot be paired part for part.
    const QRegion everything(0, 0, 1 << 16, 1 << 16);
    if (before.size() != after.size())
        return everything;
    QRegion changed;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (before[i].part != after[i].part)
            return everything;
        if (before[i].looksLike(after[i]))
            continue;
        // The old state with only the new area: if it then looks like the new state, only the area
        // changed.
        PartState resized = before[i];
        resized.area = after[i].area;
        // A plain filled rectangle (a layer being wiped in) that only grew
        // or shrank from its top left corner changes only the strip between
        // its two sizes; anything drawn at its edges (a border, centred
        // text) moves with them.
        const bool plain = resized.text.isEmpty() && resized.pixmap == 0 && resized.border == 0;
        if (plain && resized.looksLike(after[i]) &&
            before[i].area.topLeft() == after[i].area.topLeft())
            changed += QRegion(before[i].area) ^ QRegion(after[i].area);
        else
            changed += QRegion(before[i].area) + QRegion(after[i].area);
    }
    if (margin == 0)
        return changed;
    QRegion grown;
    // Each rectangle grows by the margin on every side: with a margin of 2, a 4 by 4 rectangle
    // becomes 8 by 8.
    for (const QRect &r : changed)
        grown += r.adjusted(-margin, -margin, margin, margin);
    return grown;
}
