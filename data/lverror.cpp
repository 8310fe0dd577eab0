#include "data/lverror.h"

namespace lverror {

static QString classicDescription(int number)
{
    switch (number) {
    case Overflow:
        return QStringLiteral("Overflow");
    case OutOfMemory:
        return QStringLiteral("Out of memory");
    case FileNotFound:
        return QStringLiteral("File not found");
    case DeviceIo:
        return QStringLiteral("Device I/O error");
    case InputPastEnd:
        return QStringLiteral("Input past end of file");
    case PermissionDenied:
        return QStringLiteral("Permission denied");
    case PathFileAccess:
        return QStringLiteral("Path/File access error");
    case 51:
        return QStringLiteral("Internal error");
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}

LvError make(int number, const QString &detail)
{
    QString description = classicDescription(number);
    if (!detail.isEmpty())
        description += QStringLiteral(": ") + detail;
    return {number, description};
}

} // namespace lverror
