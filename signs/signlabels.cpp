/*
 * Sets one font property or one geometry edge of a sign text: points become font pixels, twips
 * become pixels, and every other property of the label stays as it was.
 */
#include "signs/signlabels.h"

#include "signs/boardparts.h"
#include "widgets/units.h"

namespace signlabels {

namespace {

// Copies the label's font, lets change alter that copy, then sets the whole font back.
template<typename Change> void changeFont(SignText &label, Change change)
{
    QFont font = label.font();
    change(font);
    label.setFont(font);
}

} // namespace

void setPoints(SignText &label, double points)
{
    changeFont(label, [points](QFont &font) { font.setPixelSize(fontPixels(points)); });
}

void setFamily(SignText &label, const QString &family)
{
    changeFont(label, [&family](QFont &font) { font.setFamily(family); });
}

void setBold(SignText &label, bool bold)
{
    changeFont(label, [bold](QFont &font) { font.setBold(bold); });
}

void setTop(SignText &label, int twips)
{
    // Moves the label only vertically; its x stays.
    label.move(label.x(), px(twips));
}

void setWidth(SignText &label, int twips)
{
    label.resize(px(twips), label.height());
}

void setHeight(SignText &label, int twips)
{
    label.resize(label.width(), px(twips));
}

} // namespace signlabels
