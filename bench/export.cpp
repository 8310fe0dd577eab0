// Time to draw a destination to a file: a still PNG, and the whole cycle of
// a three-page destination as a GIF at scale 2 in both looks, then as GIF,
// WebP and MP4 at the video scale (5) and as GIF and WebP at scale 8, in
// the LED look: time, size, and this process's peak memory during the
// export (ffmpeg, a program of its own, is not counted).
//
//   bench_export [repeats]   (default 5; the large cases run once)
#include "bench/peakmemory.h"
#include "data/routetable.h"
#include "data/signpicture.h"
#include "signs/mp4writer.h"
#include "signs/signexport.h"
#include "signs/signstage.h"
#include "widgets/fonts.h"
#include "widgets/settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerFontSubstitutes();
    QTemporaryDir dir;
    Settings settings(dir.filePath("Lumivane.ini"));

    const RouteRecord record{QStringLiteral("96R"),
                             QStringLiteral("黃石碼頭#假日特別班次#經西貢#"),
                             QString(),
                             QStringLiteral("Wong Shek Pier#Holiday#Via Sai Kung#"),
                             QString(),
                             QStringLiteral("96R")};
    const SignPicture threePages = composePicture(record, Destination::X);
    struct Case
    {
        const char *name;
        SignLook look;
        int scale;
        const char *file;
    };
    const Case cases[] = {
        {"still PNG, classic, scale 1", SignLook::Classic, 1, "a.png"},
        {"still PNG, LED, scale 2", SignLook::Led, 2, "a.png"},
        {"three-page GIF, classic, scale 2", SignLook::Classic, 2, "a.gif"},
        {"three-page GIF, LED, scale 2", SignLook::Led, 2, "a.gif"},
        {"three-page GIF, LED, scale 5", SignLook::Led, 5, "b.gif"},
        {"three-page WebP, LED, scale 5", SignLook::Led, 5, "b.webp"},
        {"three-page MP4 60 fps, LED, scale 5", SignLook::Led, 5, "b.mp4"},
        {"three-page GIF, LED, scale 8", SignLook::Led, 8, "c.gif"},
        {"three-page WebP, LED, scale 8", SignLook::Led, 8, "c.webp"},
    };
    const qint64 cycleMs = SignStage({}, SignLook::Led).cycleMs(threePages, SignId::Front, 1);
    const qint64 frameBytes = qint64(SignBoard::signSize(SignId::Front).width()) * 8 *
                              SignBoard::signSize(SignId::Front).height() * 8 * 4;
    std::printf("cycle %.2f s; a frame at scale 8 is %.1f MB\n", cycleMs / 1000.0,
                frameBytes / 1e6);
    for (const Case &c : cases) {
        std::vector<double> ms;
        const QString path = dir.filePath(QLatin1String(c.file));
        const bool large = c.scale >= 5;
        if (QString(c.file).endsWith(".mp4") && Mp4Writer::ffmpegProgram().isEmpty()) {
            std::printf("%-38s skipped: no ffmpeg\n", c.name);
            continue;
        }
        resetPeakMemory();
        const double before = peakMemoryMB();
        for (int i = 0; i < (large ? 1 : repeats); ++i) {
            QElapsedTimer timer;
            timer.start();
            const QString error =
                exportSign(boardOptions(settings), threePages, {c.look, c.scale}, path);
            ms.push_back(timer.nsecsElapsed() / 1e6);
            if (!error.isEmpty()) {
                std::fprintf(stderr, "%s: %s\n", c.name, qPrintable(error));
                return 1;
            }
        }
        std::sort(ms.begin(), ms.end());
        std::printf("%-38s median %8.1f ms (best %.1f), %9lld bytes, peak %6.1f MB (%.1f before)\n",
                    c.name, ms[ms.size() / 2], ms.front(), QFileInfo(path).size(), peakMemoryMB(),
                    before);
    }
    return 0;
}
