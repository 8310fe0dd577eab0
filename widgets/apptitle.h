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

// The second title: the main frame's caption after the hidden word "DOT".
inline QString bannerTitle()
{
    return QStringLiteral("Lumivane 點陣路線牌模擬器");
}

// The edition line of the splash and the about box.
inline QString editionLine()
{
    return QStringLiteral("Lumivane " LUMIVANE_VERSION " 版");
}
