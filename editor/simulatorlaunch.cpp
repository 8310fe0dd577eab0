/*
 * The path and the code are separate list items rather than one command string, and for
 * destination X the code is passed unchanged.
 */
#include "editor/simulatorlaunch.h"

#include <QDir>

SimulatorLaunch simulatorLaunch(const QString &programDir, const QString &file, const QString &code,
                                bool destinationY)
{
    return {QDir(programDir).filePath(QStringLiteral("lumivane")),
            {QStringLiteral("--file"), file, QStringLiteral("--code"),
             code + (destinationY ? QStringLiteral("Z") : QString())}};
}
