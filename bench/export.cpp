// Time to draw a destination to a file: a still PNG, and the whole cycle of
// a three-page destination as a GIF at scale 2, in both looks.
//
//   bench_export [repeats]   (default 5)
#include "data/routetable.h"
#include "data/signpicture.h"
#include "signs/signexport.h"
#include "widgets/fonts.h"
#include "widgets/settings.h"

#include <QApplication>
#include <QElapsedTimer>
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
    };
    for (const Case &c : cases) {
        std::vector<double> ms;
        const QString path = dir.filePath(QLatin1String(c.file));
        for (int i = 0; i < repeats; ++i) {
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
        std::printf("%-34s median %7.1f ms (best %.1f), %lld bytes\n", c.name, ms[ms.size() / 2],
                    ms.front(), QFileInfo(path).size());
    }
    return 0;
}
