#pragma once

// Running the simulator as a separate program in tests: no display, and
// settings of its own.

#include <QProcess>
#include <QString>
#include <QStringList>

struct Run
{
    int status = -1; // -1: it did not finish in time; -2: it crashed
    QString errors;
};

// Starts the simulator with its settings in configDir and the given PATH;
// the caller waits for it.
inline void startProgram(QProcess &program, const QString &configDir, const QStringList &arguments,
                         const QString &path = qEnvironmentVariable("PATH"))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", configDir);
    environment.insert("PATH", path);
    environment.remove("DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(LUMIVANE_BINARY), arguments);
}

inline Run runProgram(const QString &configDir, const QStringList &arguments,
                      const QString &path = qEnvironmentVariable("PATH"))
{
    QProcess program;
    startProgram(program, configDir, arguments, path);
    if (!program.waitForFinished(300000)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2,
            QString::fromLocal8Bit(program.readAllStandardError())};
}
