/*
 * Builds the picture a sign shows for one record and destination. The standard layout is changed
 * by each layout code found in the upper text, in order. Each line's text is then split into
 * pages, and the upper line's logo code is taken. The picture keeps every page in lists and the
 * last page of each line as its text. pageChangesPerCycle counts how many page changes pass before
 * both lines start over together.
 */
#include "data/signpicture.h"

#include "data/routetable.h"

#include <numeric>

namespace {

constexpr int NarrowWidth = 5155; // the four text labels beside a route number
constexpr int WideWidth = 6840;   // the four text labels across the whole sign

// Without a route number on the front, both text lines take the wide width.
void leaveNumberOff(SignLayout &layout)
{
    layout.numberOnFront = false;
    layout.upper.width = WideWidth;
    layout.lower.width = WideWidth;
}

// Both lines go to 36 points and the upper line takes the lower line's face, with the lower line's
// top set to 1000; oldUpperPoints follows the upper size.
void doubleLine(SignLayout &layout)
{
    layout.upper.points = 36;
    layout.oldUpperPoints = 36;
    layout.lower.points = 36;
    layout.upper.face = layout.lower.face;
    layout.lower.top = 1000;
}

} // namespace

QString controllerFace()
{
    return QStringLiteral("新細明體");
}

QString lowerLineFace()
{
    return QStringLiteral("Arial");
}

SignLayout standardLayout()
{
    SignLayout layout;
    layout.upper = {controllerFace(), 48, true, 75, 375, NarrowWidth, 990};
    layout.lower = {lowerLineFace(), 26, true, 0, 1275, NarrowWidth, 765};
    layout.oldUpperPoints = 48;
    layout.numberOnFront = true;
    return layout;
}

SignPicture composePicture(const RouteRecord &record, Destination destination)
{
    using destcodes::Layout;
    SignPicture picture;
    // X shows d1 above d3, and Y shows d2 above d4.
    const QString upperText = destination == Destination::X ? record.d1 : record.d2;
    const QString lowerText = destination == Destination::X ? record.d3 : record.d4;
    picture.routeNumber = record.no;
    picture.upperText = upperText;
    picture.lowerText = lowerText;
    picture.layout = standardLayout();
    SignLayout &layout = picture.layout;

    // Each code takes effect in the order found; a later one wins where two
    // set the same property.
    QString upper = upperText;
    for (const destcodes::LayoutStep &step : destcodes::layoutSteps(upperText)) {
        switch (step.code) {
        // Where dropLast gives nothing, the shown text stays whole; the pages below are split from
        // upper, not from this cut text.
        case Layout::NoNumber: {
            // "^T" stays in the text; only the lines show it cut.
            const QString shown = destcodes::dropLast(upper, 2).value_or(upper);
            picture.upperText = shown;
            picture.oldUpperText = shown;
            leaveNumberOff(layout);
            break;
        }
        case Layout::FullSize:
            picture.lines << QStringLiteral("^A (Full size) detected");
            upper = step.upperText;
            picture.upperText = upper;
            layout.upper.points = 72;
            layout.upper.height = 1665;
            layout.upper.bold = false;
            layout.upper.face = layout.lower.face;
            picture.lowerText.clear();
            leaveNumberOff(layout);
            break;
        case Layout::DoubleLine:
        case Layout::SameLine:
            picture.lines << (step.code == Layout::DoubleLine
                                  ? QStringLiteral("^D (Double Line) detected")
                                  : QStringLiteral("^S (Same Line) detected"));
            doubleLine(layout);
            upper = step.upperText;
            picture.upperText = upper;
            // Same line differs from double line only in also leaving the number off.
            if (step.code == Layout::SameLine)
                leaveNumberOff(layout);
            break;
        case Layout::CustomFont:
            picture.lines << QStringLiteral("^F (Custom font size) detected");
            // A size the code leaves out keeps whatever earlier steps set.
            if (step.upperPoints) {
                layout.upper.points = *step.upperPoints;
                layout.oldUpperPoints = *step.upperPoints;
            }
            if (step.lowerPoints)
                layout.lower.points = *step.lowerPoints;
            upper = step.upperText;
            picture.upperText = upper;
            break;
        }
    }

    // Pages: each line shows the last complete page of its text.
    for (const QString &page : destcodes::splitPages(upper)) {
        const destcodes::LogoText shown = destcodes::pageLogo(page);
        picture.upperPages.append({page, shown.text, shown.logo});
        picture.upperText = page;
        picture.lines << QStringLiteral("CMulitpage=") + page;
    }
    picture.lowerPages = destcodes::splitPages(lowerText);
    for (const QString &page : picture.lowerPages) {
        picture.lowerText = page;
        picture.lines << QStringLiteral("EMulitpage=") + page;
    }

    // The logo code of the text the upper line shows now.
    const destcodes::LogoText logo = destcodes::logoCode(picture.upperText);
    picture.upperText = logo.text;
    picture.logo = logo.logo;
    if (logo.logo == destcodes::Logo::Mtr)
        picture.lines << QStringLiteral("^M (MTR Logo) detected");
    else if (logo.logo == destcodes::Logo::Kcr)
        picture.lines << QStringLiteral("^K (KCR Logo) detected");
    return picture;
}

qint64 SignPicture::pageChangesPerCycle(qint64 limit) const
{
    qint64 changes = 0;
    // Lines with no pages are skipped; the rest combine by least common multiple: 2 and 3 pages
    // give 6, 4 and 6 give 12, and no pages at all give 0.
    for (const qsizetype count : {upperPages.size(), lowerPages.size()}) {
        if (count > 0)
            changes = changes == 0 ? count : std::lcm(changes, qint64(count));
        // Past limit the exact count is dropped: with limit 5, 2 and 3 pages return 6, which is
        // limit + 1, and a single line of 8 pages also returns 6.
        if (changes > limit)
            return limit + 1;
    }
    return changes;
}
