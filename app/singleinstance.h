#pragma once

#include <QString>

#include <memory>

class QLockFile;

// Holds the lock that keeps a second copy of the program from running. A lock
// left behind by a copy that crashed is taken over.
class SingleInstance
{
public:
    enum class State
    {
        Acquired,
        HeldByAnother,
        Unavailable
    };

    // The lock in the per-user runtime directory.
    SingleInstance();
    explicit SingleInstance(const QString &lockPath);
    ~SingleInstance();

    // Unavailable means the lock file could not be created at all (no
    // runtime directory, no permission); the caller runs without it.
    State state() const { return current; }
    QString lockPath() const { return path; }

private:
    QString path;
    std::unique_ptr<QLockFile> lock;
    State current = State::Unavailable;
};
