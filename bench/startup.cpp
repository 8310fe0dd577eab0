// Start-to-first-frame time of the program on its shipped data, against an
// empty Qt main window started the same way (offscreen, fresh settings).
//
//   bench_startup [runs]   (default 15)
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Wall time of one run in milliseconds, or a negative value on failure.
double timedRun(const QString &program, const QStringList &args)
{
    QTemporaryDir config;
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::vector<double> program, empty;
    for (int i = 0; i < runs; ++i) {
        const double p = timedRun(LUMIVANE_BINARY, {"--quit-after-start"});
        const double e = timedRun(EMPTY_WINDOW_BINARY, {});
        if (p < 0 || e < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        program.push_back(p);
        empty.push_back(e);
    }
    const double p = median(program);
    const double e = median(empty);
    std::printf("runs                %d\n", runs);
    std::printf("lumivane            %.1f ms (median, start to first frame)\n", p);
    std::printf("empty main window   %.1f ms (median)\n", e);
    std::printf("ratio               %.2f\n", p / e);
    std::printf("under one second    %s\n", p < 1000 ? "yes" : "NO");
    return 0;
}
