#pragma once

#include "signs/signstage.h"
#include "widgets/settings.h"

#include <QString>

#include <functional>
#include <optional>

struct SignPicture;

// The formats a sign is saved in, by the file name's ending.
enum class ExportFormat
{
    Png,
    Gif,
    Webp,
    Mp4
};
std::optional<ExportFormat> exportFormat(const QString &path);
bool isVideo(ExportFormat format); // MP4: a fixed frame rate, and a larger default scale

inline constexpr int MaxExportScale = 8;
inline constexpr int DefaultImageScale = 1;
// A dot cell 10 pixels wide: small saturated dots lose their colour in a
// video's halved colour resolution.
inline constexpr int DefaultVideoScale = 5;
inline constexpr int MaxExportSeconds = 600;
inline constexpr int MaxExportFps = 120;
inline constexpr int DefaultExportFps = 60;

struct ExportOptions
{
    SignLook look = SignLook::Classic;
    int scale = 0; // 1 to 8; 0: the format's default
    SignId sign = SignId::Front;
    int seconds = 0; // 1 to 600 for an animation; 0: its whole cycle
    int fps = 0;     // 1 to 120 for an MP4; 0: 60
};

// What the signs take from the stored options.
BoardOptions boardOptions(const Settings &settings);

// The still of a destination's picture once its wipe has finished.
QImage renderStill(const BoardOptions &board, const SignPicture &picture,
                   const ExportOptions &options);

// Told how much of an export is done (0 to 1) as it goes; false cancels it.
using ExportProgress = std::function<bool(double done)>;
// What exportSign() says when the progress cancelled it.
QString exportCancelled();

// Saves a destination's picture by the file name's ending: ".png" the still
// once the wipe has finished; ".gif", ".webp" (lossless) and ".mp4" (H.264,
// through the ffmpeg program) its whole cycle or the seconds asked for,
// looping. Frames go to the file as they are drawn. The file is written
// whole or not at all: under a temporary name, renamed at the end. An empty
// text when saved, else why not.
QString exportSign(const BoardOptions &board, const SignPicture &picture,
                   const ExportOptions &options, const QString &path,
                   const ExportProgress &progress = {});
