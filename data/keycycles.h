#pragma once

#include <QChar>
#include <QStringView>

#include <optional>

// The character cycles of the two controller faces. Plain functions; the
// keys apply them to the last character of the keyed text.
namespace keycycles {

enum class Step
{
    Forward, // the Down key
    Backward // the Up key
};

// ERIC: the next or previous character of c's group (1 A D O, 2 B E Q, ...,
// 9 X N), wrapping round; nothing when c belongs to no group ("0", say).
std::optional<QChar> letterStep(QChar c, Step step);

// DERIC+: the character after c in 0-9 A B C D E F H K M N P R S T U X Y Z,
// "0" after "Z"; nothing when c is not in the cycle.
std::optional<QChar> routeStep(QChar c);

// The "0"s at the start of text, counting no further than its fifth
// character.
int leadingZeros(QStringView text);

} // namespace keycycles
