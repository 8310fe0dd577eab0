#pragma once

#include <QString>
#include <QStringList>

// How the editor starts the simulator on a record: the program beside the
// editor, handed the file and the code as "lumivane --file PATH --code CODE"
// (CODE ending in "Z" for destination Y).
struct SimulatorLaunch
{
    QString program;
    QStringList arguments;
};
SimulatorLaunch simulatorLaunch(const QString &programDir, const QString &file, const QString &code,
                                bool destinationY);
