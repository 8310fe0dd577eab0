/*
 * Pure string functions that read the codes of a destination text: layoutSteps peels layout codes
 * off the end of the upper text, splitPages cuts pages at '#', logoCode and pageLogo strip a
 * trailing logo marker, and paddedCode pads a code. No state is kept; each function returns new
 * values and leaves its input as it is.
 */
#include "data/destcodes.h"

namespace destcodes {

std::optional<QString> dropLast(const QString &text, qsizetype n)
{
    // A negative n also gives nothing.
    if (n < 0 || text.size() < n)
        return std::nullopt;
    return text.left(text.size() - n);
}

namespace {

// A font size pair of the "^F" group: two characters that read as a whole
// number of points. Anything else leaves the size as it was.
std::optional<int> pointsOf(QStringView pair)
{
    if (pair.size() != 2 || !pair[0].isDigit() || !pair[1].isDigit())
        return std::nullopt;
    // "40" reads as 40; "00" reads as 0 and is refused.
    const int points = pair[0].digitValue() * 10 + pair[1].digitValue();
    if (points <= 0)
        return std::nullopt;
    return points;
}

} // namespace

std::vector<LayoutStep> layoutSteps(const QString &upperText)
{
    std::vector<LayoutStep> steps;
    QString text = upperText;
    // "^T" stays in the text, so no later two-character test can match.
    if (text.endsWith(u"^T"))
        steps.push_back({Layout::NoNumber, text});
    // Each test runs on the text left by the one before: "X^D^A" gives FullSize, then DoubleLine
    // on "X^D", while "X^A^D" gives only DoubleLine.
    const std::pair<const char16_t *, Layout> twoCharacter[] = {
        {u"^A", Layout::FullSize}, {u"^D", Layout::DoubleLine}, {u"^S", Layout::SameLine}};
    for (const auto &[code, layout] : twoCharacter) {
        if (text.endsWith(code)) {
            text.chop(2);
            steps.push_back({layout, text});
        }
    }
    const qsizetype n = text.size();
    // The six characters are "^F" and two pairs: "ABC^F4020" gives upper text "ABC", 40 and 20.
    if (n > 5 && QStringView(text).mid(n - 6, 2) == u"^F") {
        LayoutStep step{Layout::CustomFont, text.left(n - 6)};
        step.upperPoints = pointsOf(QStringView(text).mid(n - 4, 2));
        step.lowerPoints = pointsOf(QStringView(text).mid(n - 2, 2));
        steps.push_back(step);
    }
    return steps;
}

QStringList splitPages(const QString &text)
{
    QStringList pages;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "A#B#C" gives "A" and "B".
        if (text[i] == u'#') {
            pages << text.mid(start, i - start);
            start = i + 1;
        }
    }
    return pages;
}

LogoText logoCode(const QString &text)
{
    if (text.endsWith(u"^M"))
        return {Logo::Mtr, text.chopped(2)};
    if (text.endsWith(u"^K"))
        return {Logo::Kcr, text.chopped(2)};
    return {Logo::None, text};
}

LogoText pageLogo(const QString &page)
{
    if (page.endsWith(u'M'))
        return {Logo::Mtr, page.chopped(1)};
    if (page.endsWith(u'K'))
        return {Logo::Kcr, page.chopped(1)};
    return {Logo::None, page};
}

QString paddedCode(const QString &code)
{
    // "12" becomes "00012"; codes of 5 or more characters are left as they are.
    return code.size() < 5 ? QString(5 - code.size(), u'0') + code : code;
}

} // namespace destcodes
