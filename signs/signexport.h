#pragma once

#include "signs/signstage.h"
#include "widgets/settings.h"

#include <QString>

struct SignPicture;

struct ExportOptions
{
    SignLook look = SignLook::Classic;
    int scale = 1; // 1 to 8
    SignId sign = SignId::Front;
};

inline constexpr int MaxExportScale = 8;

// What the signs take from the stored options.
BoardOptions boardOptions(const Settings &settings);

// The still of a destination's picture once its wipe has finished.
QImage renderStill(const BoardOptions &board, const SignPicture &picture,
                   const ExportOptions &options);

// Saves a destination's picture by the file name's ending: ".png" the still
// once the wipe has finished, ".gif" its whole cycle, looping. The file is
// written whole or not at all. An empty text when saved, else why not.
QString exportSign(const BoardOptions &board, const SignPicture &picture,
                   const ExportOptions &options, const QString &path);
