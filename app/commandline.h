#pragma once

#include "app/remoterequest.h"
#include "signs/signstage.h"
#include "widgets/settings.h"

#include <QString>
#include <QStringList>

#include <optional>

// --render: one destination drawn to a file, without a window.
struct RenderRequest
{
    QString code;                 // a trailing "Z" asks for destination Y
    QString file;                 // empty: the data file the settings name
    std::optional<SignLook> look; // none: the stored look
    std::optional<DotMode> dots;  // none: the stored dots
    int scale = 0;                // 0: the format's default
    SignId sign = SignId::Front;
    int seconds = 0; // 0: the whole cycle
    int fps = 0;     // 0: the default rate
    QString out;
};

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
        Render,
        Fail // error says why
    };

    Action action = Action::Run;
    QString logFile;             // --log FILE: the debug watcher's lines also go here
    bool quitAfterStart = false; // --quit-after-start: draw the first frame, then exit
    QStringList warnings;        // options not understood; the program runs anyway
    RenderRequest render;
    RemoteRequest remote; // --file PATH, --code CODE: for the running copy, or this one

    QString error;
    int failStatus = 2; // the exit status of Fail
};

CommandLine parseCommandLine(const QStringList &argumentsAfterProgram);

QString usageText();
QString versionText();
