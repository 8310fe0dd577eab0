#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Where the screen-saver display draws when XScreenSaver runs it: "-root"
// on the root window, "-window-id ID" (or the window XScreenSaver names in
// XSCREENSAVER_WINDOW, which wins) inside that window.
struct SaverTarget
{
    enum class Kind
    {
        None, // neither option: not run as an XScreenSaver hack
        Root,
        Window,
        Invalid // an option without a usable window id; error says why
    };
    Kind kind = Kind::None;
    unsigned long window = 0;
    QString error;
};

// Window ids in decimal or with "0x" in hexadecimal, as X tools print them.
SaverTarget saverTarget(const QStringList &argumentsAfterProgram,
                        const QByteArray &environmentWindow);
