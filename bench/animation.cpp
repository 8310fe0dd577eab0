// CPU cost of the sign animations, and wake-ups once the signs are still.
// Runs a whole simulator offscreen on the shipped data:
//   1. a bad destination: the start-up sweep repeating without end;
//   2. a destination with pages: wipes and page changes;
//   3. a destination without pages, once wiped in: timer wake-ups per second.
// each in the classic and the LED look.
//
//   bench_animation [seconds per run]   (default 10)
#include "app/frmMDI.h"
#include "controller/frmControl.h"
#include "signs/frmFront.h"
#include "widgets/fonts.h"
#include "widgets/settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts the timer events that reach the simulator's own objects.
struct WakeCounter : QObject
{
    QObject *ignore = nullptr;
    int wakeUps = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer && watched != ignore)
            ++wakeUps;
        return false;
    }
};

struct Run
{
    double cpu = 0;  // CPU seconds used
    double wall = 0; // seconds run
    int wakeUps = 0;
};

Run runFor(int seconds)
{
    QEventLoop loop;
    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, &loop, &QEventLoop::quit);
    WakeCounter counter;
    counter.ignore = &stop;
    qApp->installEventFilter(&counter);
    QElapsedTimer wall;
    const double cpuBefore = cpuSeconds();
    wall.start();
    stop.start(seconds * 1000);
    loop.exec();
    qApp->removeEventFilter(&counter);
    return {cpuSeconds() - cpuBefore, wall.nsecsElapsed() / 1e9, counter.wakeUps};
}

void enterCode(frmControl &control, const QString &code)
{
    control.setKeyedText(code);
    control.setEditMode2(true);
    control.enter();
}

void report(const char *what, const Run &run)
{
    std::printf("%-34s %6.2f %% of one core  (%.2f s CPU in %.1f s), %.1f wake-ups/s\n", what,
                100.0 * run.cpu / run.wall, run.cpu, run.wall, run.wakeUps / run.wall);
}

} // namespace

int main(int argc, char **argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerFontSubstitutes();

    QTemporaryDir programDir;
    QTemporaryDir configDir;
    if (!QFile::copy(LUMIVANE_BUILD_DIR "/default.lv3", programDir.filePath("default.lv3"))) {
        std::fprintf(stderr, "cannot copy the shipped data\n");
        return 1;
    }
    Settings settings(configDir.filePath("Lumivane.ini"));
    settings.save(SettingKey::LastCode, QStringLiteral("NOSUCHCODE"));
    frmMDI frame(settings, programDir.path(), {});
    if (!frame.startUp())
        return 1;
    frmControl &control = *frame.controller();
    frmFront &front = *frame.front();

    std::printf("speed %d twips per tick, %d s per run\n", int(front.Speed()), seconds);
    runFor(1); // the first frames paint the whole frame and load the fonts
    for (const SignLook look : {SignLook::Classic, SignLook::Led}) {
        settings.save(SettingKey::Look, lookName(look));
        std::printf("%s look\n", qPrintable(lookName(look)));
        enterCode(control, QStringLiteral("NOSUCHCODE"));
        runFor(1);
        report("  bad destination (sweep)", runFor(seconds));

        enterCode(control, QStringLiteral("12")); // two upper and two lower pages
        report("  paged destination (wipes, pages)", runFor(seconds));

        enterCode(control, QStringLiteral("1"));
        runFor(3); // let the wipe finish
        report("  still destination", runFor(seconds));
    }
    QStringList running;
    for (QTimer *timer : frame.findChildren<QTimer *>()) {
        if (timer->isActive())
            running << timer->objectName();
    }
    std::printf("timers running once still: %s\n",
                running.isEmpty() ? "none" : qPrintable(running.join(u", ")));
    return 0;
}
