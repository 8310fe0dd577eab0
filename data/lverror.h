#pragma once

#include <QString>

// An error as the file layer reports it: the classic error number and its
// description. The route table load shows both to the user.
struct LvError
{
    int number = 0;
    QString description;

    bool operator==(const LvError &) const = default;
};

namespace lverror {
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIo = 57;
inline constexpr int InputPastEnd = 62;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccess = 75;

// The error with its classic description; detail, when given, is appended
// after a colon so the user learns what exactly went wrong.
LvError make(int number, const QString &detail = {});

// What the user can do about an error loading the data file fileName (as
// stored: a bare name is in the program's directory).
QString remedy(const LvError &error, const QString &fileName, const QString &programDir);
} // namespace lverror
