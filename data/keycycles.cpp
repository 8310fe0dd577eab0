/*
 * Steps a character one place through a fixed cycle by finding it in a table, with wraparound; a
 * character found in no group or cycle gives nothing. leadingZeros counts a text's leading "0"s,
 * capped at five.
 */
#include "data/keycycles.h"

namespace keycycles {

namespace {

constexpr char16_t Groups[9][5] = {u"1ADO", u"2BEQ", u"3CFR", u"4LGT", u"5MHU",
                                   u"6PIV", u"7SJY", u"8WKZ", u"9XN"};

constexpr QStringView RouteCycle = u"0123456789ABCDEFHKMNPRSTUXYZ";

} // namespace

std::optional<QChar> letterStep(QChar c, Step step)
{
    for (const char16_t *group : Groups) {
        const QStringView letters(group);
        const qsizetype at = letters.indexOf(c);
        if (at < 0)
            continue;
        const qsizetype n = letters.size();
        // Adding n - 1 instead of subtracting 1 keeps the index non-negative: 'A' in "1ADO" is at
        // 1, so Backward gives (1 + 3) % 4 = 0, '1'. The three-letter "9XN" wraps by 3, since n is
        // each group's own length.
        const qsizetype next = step == Step::Forward ? (at + 1) % n : (at + n - 1) % n;
        return letters[next];
    }
    return std::nullopt;
}

std::optional<QChar> routeStep(QChar c)
{
    const qsizetype at = RouteCycle.indexOf(c);
    if (at < 0)
        return std::nullopt;
    return RouteCycle[(at + 1) % RouteCycle.size()];
}

int leadingZeros(QStringView text)
{
    int zeros = 0;
    while (zeros < 5 && zeros < text.size() && text[zeros] == u'0')
        ++zeros;
    return zeros;
}

} // namespace keycycles
