#pragma once

#include <QString>
#include <QStringList>

// The options the normal mode understands beyond the screen-saver switches.
// All begin with "--", so they never select another run mode; the other
// modes do not read them.
struct CommandLine
{
    enum class Action
    {
        Run,
        ShowHelp,
        ShowVersion,
        Fail
    };

    Action action = Action::Run;
    QString logFile;             // --log FILE: the debug watcher's lines also go here
    bool quitAfterStart = false; // --quit-after-start: draw the first frame, then exit
    QStringList warnings;        // options not understood; the program runs anyway
};

CommandLine parseCommandLine(const QStringList &argumentsAfterProgram);

QString usageText();
QString versionText();
