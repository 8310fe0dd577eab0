/*
 * Reads a keyed text on Enter: an exact match against the five command words is checked first, and
 * otherwise a trailing "Z" splits off as a request for destination Y.
 */
#include "data/keyedcode.h"

#include <array>

std::optional<CommandWord> commandWord(const QString &text)
{
    static constexpr std::array<std::pair<const char16_t *, CommandWord>, 5> Words = {{
        {u"WINTERPLOVER", CommandWord::WinterPlover},
        {u"MOONKITE", CommandWord::MoonKite},
        {u"PAPERLY", CommandWord::Paperly},
        {u"DOT", CommandWord::Dot},
        {u"CLOCK", CommandWord::Clock},
    }};
    for (const auto &[word, command] : Words) {
        if (text == word)
            return command;
    }
    return std::nullopt;
}

KeyedCode parseKeyedCode(const QString &keyed)
{
    // "12Z" gives code "12" with destination Y; a lone "Z" gives an empty code with destination Y.
    if (keyed.endsWith(u'Z'))
        return {keyed.chopped(1), Destination::Y};
    return {keyed, Destination::X};
}
