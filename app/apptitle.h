#pragma once

#include <QString>

// The application title: the main frame's caption and the caption of the
// program's message boxes.
inline QString applicationTitle()
{
    return QStringLiteral("Lumivane");
}

// The program's rights notice, one line.
inline QString rightsLine()
{
    return QStringLiteral("Copyright (C) 2026 Lumivane Project. Free software, share it freely.");
}
