#include "signs/partstate.h"

#include "widgets/shape.h"

#include <QHash>
#include <QLabel>
#include <QWidget>

bool PartState::looksLike(const PartState &other) const
{
    return area == other.area && shown == other.shown && stacking == other.stacking &&
           text == other.text && font == other.font && colour == other.colour &&
           fill == other.fill && pixmap == other.pixmap;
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
        if (const auto *label = qobject_cast<const QLabel *>(part)) {
            state.text = label->text();
            state.font = label->font();
            state.pixmap = label->pixmap().cacheKey();
        } else if (const auto *shape = qobject_cast<const Shape *>(part)) {
            state.fill = shape->fill().rgba() ^ shape->border().rgba();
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

size_t contentKey(const QWidget &widget)
{
    size_t key = 0;
    for (const PartState &s : partStates(widget)) {
        key = qHashMulti(key, s.area.x(), s.area.y(), s.area.width(), s.area.height(), s.shown,
                         s.stacking, s.text, s.font.key(), s.colour, s.fill, s.pixmap);
    }
    return key;
}
