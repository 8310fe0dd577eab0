#pragma once

#include <QStringList>
#include <QStringView>

// How the program was asked to run, after the screen-saver switch convention.
enum class RunMode
{
    Normal,
    ScreenSaver, // "/S": show the screen-saver display
    Configure,   // "/C": show the screen-saver settings
    Preview,     // "/P": end at once
    SetPassword, // "/A": explain that there is no password, then end
};

// The argument text: every argument after the program name, joined by
// single spaces.
QString argumentText(const QStringList &argumentsAfterProgram);

// Only the first two characters count, upper-cased: "/s 5" and "/Sfoo" are
// the screen saver, " /S" and "-S" are the normal mode.
RunMode chooseRunMode(QStringView argumentText);
