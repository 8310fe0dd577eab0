#include "signs/signlabels.h"

#include "widgets/units.h"

#include <QLabel>

namespace signlabels {

namespace {

template<typename Change> void changeFont(QLabel *label, Change change)
{
    QFont font = label->font();
    change(font);
    label->setFont(font);
}

} // namespace

void setPoints(QLabel *label, double points)
{
    changeFont(label, [points](QFont &font) { font.setPixelSize(fontPixels(points)); });
}

void setFamily(QLabel *label, const QString &family)
{
    changeFont(label, [&family](QFont &font) { font.setFamily(family); });
}

void setBold(QLabel *label, bool bold)
{
    changeFont(label, [bold](QFont &font) { font.setBold(bold); });
}

void setTop(QLabel *label, int twips)
{
    label->move(label->x(), px(twips));
}

void setWidth(QLabel *label, int twips)
{
    label->resize(px(twips), label->height());
}

void setHeight(QLabel *label, int twips)
{
    label->resize(label->width(), px(twips));
}

} // namespace signlabels
