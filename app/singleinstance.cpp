#include "app/singleinstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

static QString defaultLockPath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(dir.isEmpty() ? QDir::tempPath() : dir).filePath(QStringLiteral("lumivane.lock"));
}

SingleInstance::SingleInstance() : SingleInstance(defaultLockPath()) {}

SingleInstance::SingleInstance(const QString &lockPath)
    : path(lockPath), lock(std::make_unique<QLockFile>(lockPath))
{
    // A lock is stale only when its process is gone, never by age: a copy may
    // run for days.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        current = State::Acquired;
    else if (lock->error() == QLockFile::LockFailedError)
        current = State::HeldByAnother;
    else
        current = State::Unavailable;
}

SingleInstance::~SingleInstance() = default;
