#include "signs/partstate.h"

#include "widgets/shape.h"

#include <QHash>
#include <QLabel>
#include <QWidget>

bool PartState::looksLike(const PartState &other) const
{
    return area == other.area && shown == other.shown && stacking == other.stacking &&
           text == other.text && font == other.font && alignment == other.alignment &&
           colour == other.colour && background == other.background && fill == other.fill &&
           border == other.border && pixmap == other.pixmap;
}

size_t lookKey(const PartState &s, size_t seed)
{
    return qHashMulti(seed, s.shown, s.stacking, s.text, s.font.key(), s.alignment, s.colour,
                      s.background, s.fill, s.border, s.pixmap);
}

QList<PartState> partStates(const QWidget &widget)
{
    QList<PartState> states;
    for (QWidget *part : widget.findChildren<QWidget *>()) {
        PartState state;
        state.part = part;
        state.area = QRect(part->mapTo(&widget, QPoint(0, 0)), part->size());
        state.shown = part->isVisibleTo(&widget);
        state.stacking = part->parent()->children().indexOf(part);
        state.colour = part->palette().color(QPalette::WindowText).rgba();
        if (part->autoFillBackground())
            state.background = part->palette().color(QPalette::Window).rgba();
        if (const auto *label = qobject_cast<const QLabel *>(part)) {
            state.text = label->text();
            state.font = label->font();
            state.alignment = int(label->alignment());
            state.pixmap = label->pixmap().cacheKey();
        } else if (const auto *shape = qobject_cast<const Shape *>(part)) {
            state.fill = shape->fill().rgba();
            state.border = shape->border().rgba();
        }
        states << state;
    }
    return states;
}

QRegion changedArea(const QList<PartState> &before, const QList<PartState> &after, int margin)
{
    const QRegion everything(0, 0, 1 << 16, 1 << 16);
    if (before.size() != after.size())
        return everything;
    QRegion changed;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (before[i].part != after[i].part)
            return everything;
        if (before[i].looksLike(after[i]))
            continue;
        PartState resized = before[i];
        resized.area = after[i].area;
        if (resized.looksLike(after[i]) && before[i].area.topLeft() == after[i].area.topLeft())
            changed += QRegion(before[i].area) ^ QRegion(after[i].area);
        else
            changed += QRegion(before[i].area) + QRegion(after[i].area);
    }
    if (margin == 0)
        return changed;
    QRegion grown;
    for (const QRect &r : changed)
        grown += r.adjusted(-margin, -margin, margin, margin);
    return grown;
}
