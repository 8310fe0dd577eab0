#pragma once

#include "data/signpicture.h"

#include <QString>

#include <optional>

// What the controller makes of a keyed text on Enter.

// The words it takes as commands rather than codes, whole and exactly, in
// the order they are tested.
enum class CommandWord
{
    WinterPlover, // shows the watcher
    MoonKite,     // the about box's hidden text
    Paperly,      // nothing at all
    Dot,          // the banner title
    Clock         // the caption clock
};

std::optional<CommandWord> commandWord(const QString &text);

// A keyed code: a trailing "Z" asks for destination Y of the code before it.
struct KeyedCode
{
    QString code;
    Destination destination = Destination::X;
};

KeyedCode parseKeyedCode(const QString &keyed);
