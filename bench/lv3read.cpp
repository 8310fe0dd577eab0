// How fast the LV3 reader is, against the floor of decoding the same bytes
// with QStringDecoder alone, and how much memory it holds at its peak.
//
//   bench_lv3read [records]   (default 100000)
#include "bench/routedata.h"
#include "data/lv3reader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

void resetPeakRss()
{
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

long peakRssKb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

long currentRssKb()
{
    QFile status("/proc/self/statm");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    const int records = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.lv3");
    qint64 decodedBytes = 0;
    {
        const QByteArray bytes = generateRouteData(records);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }

    // Memory: the kernel's high-water mark is reset to the current size, so
    // the peak below is the reader's own.
    resetPeakRss();
    const long rssBefore = currentRssKb();
    qsizetype loaded = 0;
    {
        const Lv3Contents read = readLv3File(path);
        if (read.error)
            return 1;
        loaded = read.routes.size();
    }
    const long peakKb = peakRssKb() - rssBefore;

    // Floor: read the file and decode it in one call, nothing else. The two
    // are timed in turns and the best of each is kept, so a busy moment of
    // the machine hurts neither side.
    const auto floorRound = [&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            std::exit(1);
        const QByteArray bytes = file.readAll();
        QStringDecoder decoder("Big5-HKSCS");
        const QString text = decoder.decode(bytes);
        decodedBytes = text.size() * qint64(sizeof(QChar));
    };
    const auto readerRound = [&] {
        const Lv3Contents read = readLv3File(path);
        if (read.error)
            std::exit(1);
    };
    const auto timed = [](auto &&round) {
        QElapsedTimer timer;
        timer.start();
        round();
        return timer.nsecsElapsed() / 1e6;
    };
    double floorMs = 1e9;
    double readerMs = 1e9;
    for (int round = 0; round < 15; ++round) {
        floorMs = std::min(floorMs, timed(floorRound));
        readerMs = std::min(readerMs, timed(readerRound));
    }

    std::printf("records           %d (loaded %lld)\n", records, static_cast<long long>(loaded));
    std::printf("file              %.1f MB, decoded %.1f MB\n", QFile(path).size() / 1e6,
                decodedBytes / 1e6);
    std::printf("decode floor      %.1f ms\n", floorMs);
    std::printf("reader            %.1f ms\n", readerMs);
    std::printf("reader / floor    %.2f (target <= 2.0)\n", readerMs / floorMs);
    std::printf("peak memory       %.1f MB above start, %.2f x decoded size (target <= 3.0)\n",
                peakKb / 1024.0, peakKb * 1024.0 / decodedBytes);
    return 0;
}
