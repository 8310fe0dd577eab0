/*
 * Measures the box a sign text needs, and keeps each rectangle's placement in twips, deriving its
 * pixel geometry from them on every change.
 */
#include "signs/boardparts.h"

#include "widgets/fonts.h"
#include "widgets/units.h"

#include <QFontMetrics>

QSize textBoxSize(const QFont &font, const QString &text)
{
    // The box is measured with the font and text as drawnFont and drawnText give them, not the raw
    // ones.
    const QFont drawn = drawnFont(font);
    const QFontMetrics metrics(drawn);
    // An empty text still takes a character's width and a line.
    if (text.isEmpty())
        return QSize(metrics.averageCharWidth(), metrics.lineSpacing());
    // Measured left-aligned in a generous box, as centring would round.
    return metrics.boundingRect(0, 0, 2000, 2000, Qt::TextExpandTabs, drawnText(text, drawn))
        .size();
}

void SignText::fitToText()
{
    const QSize box = textBoxSize(face, content);
    // Only the size changes, so the top left corner stays where it was.
    resize(box.width(), box.height());
}

void SignRect::setTwips(const QRect &twips)
{
    twipGeometry = twips;
    // The twips are stored as given; only the pixel box clamps a negative size to zero. A width of
    // -300 twips shows nothing, yet it stays -300 for later steps.
    setGeometry(twipRect(twips.x(), twips.y(), qMax(0, twips.width()), qMax(0, twips.height())));
}

void SignRect::setTwipWidth(int width)
{
    // Every change goes through setTwips, so the twips and pixels never disagree.
    setTwips({twipGeometry.x(), twipGeometry.y(), width, twipGeometry.height()});
}

void SignRect::setTwipHeight(int height)
{
    setTwips({twipGeometry.x(), twipGeometry.y(), twipGeometry.width(), height});
}

void SignRect::moveTwips(int left, int top)
{
    setTwips({left, top, twipGeometry.width(), twipGeometry.height()});
}
