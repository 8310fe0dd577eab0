/*
 * Turns an error number into what the file layer reports: make looks up the classic description
 * and appends any detail after a colon, so make(Overflow, "x") gives "Overflow: x", and remedy
 * picks the advice shown to the user.
 */
#include "data/lverror.h"

#include <QDir>

namespace lverror {

// Numbers with no case here fall to the generic text; 51, which has no named constant, is the
// number used for a missing Big5-HKSCS decoder.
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

QString remedy(const LvError &error, const QString &fileName, const QString &programDir)
{
    // Only a missing file gets a concrete step, naming the file and the program directory in
    // native form; every other error asks the user to contact the programmer with the number.
    if (error.number == FileNotFound)
        return QStringLiteral("將 ") + fileName + QStringLiteral(" 放在本程式的主目錄 ") +
               QDir::toNativeSeparators(programDir) + QStringLiteral("，然後重開程式再試一次。");
    return QStringLiteral("請連同錯誤號碼洽詢程式設計員");
}

} // namespace lverror
