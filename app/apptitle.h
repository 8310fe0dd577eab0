#pragma once

#include <QString>

// The application title: the main frame's caption and the caption of the
// program's message boxes.
inline QString applicationTitle()
{
    return QStringLiteral("Lumivane");
}
