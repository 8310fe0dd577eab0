// CPU cost of the sign animations, and wake-ups once the signs are still.
// Runs a whole simulator offscreen on the shipped data:
//   1. a bad destination: the start-up sweep repeating without end;
//   2. a destination with pages: wipes and page changes;
//   3. a destination without pages, once wiped in: timer wake-ups per second;
// each in the classic look, and in the LED and flip-dot looks with fine
// dots and with real dots (160 x 32 on the front); then the full-screen
// display.
// Offscreen by default; on a real X server (as the simulator's users see
// it, all drawing included):
//   tests/e2e/run-under-xvfb.sh build/bench/bench_animation [seconds]
//
//   bench_animation [seconds per run]   (default 10)
#include "app/frmMDI.h"
#include "app/screensaver.h"
#include "controller/frmControl.h"
#include "signs/signboard.h"
#include "widgets/fonts.h"
#include "widgets/settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <functional>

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
    double cpu = 0;   // CPU seconds used
    double wall = 0;  // seconds run
    int wakeUps = -1; // not counted: -1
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
    std::printf("%-36s %6.2f %% of one core  (%.2f s CPU in %.1f s)", what,
                100.0 * run.cpu / run.wall, run.cpu, run.wall);
    if (run.wakeUps >= 0)
        std::printf(", %.1f wake-ups/s", run.wakeUps / run.wall);
    std::printf("\n");
}

// CPU used while a condition holds: sampled every 50 ms, each slice counted
// when the condition held at both its ends.
Run runWhile(int seconds, const std::function<bool()> &condition)
{
    Run run;
    QEventLoop loop;
    QTimer sample;
    sample.setInterval(50);
    QElapsedTimer wall;
    double cpuAt = cpuSeconds();
    qint64 wallAt = 0;
    bool heldAt = condition();
    QObject::connect(&sample, &QTimer::timeout, &loop, [&] {
        const double cpu = cpuSeconds();
        const qint64 now = wall.nsecsElapsed();
        const bool held = condition();
        if (held && heldAt) {
            run.cpu += cpu - cpuAt;
            run.wall += (now - wallAt) / 1e9;
        }
        cpuAt = cpu;
        wallAt = now;
        heldAt = held;
        if (now >= qint64(seconds) * 1000000000)
            loop.quit();
    });
    wall.start();
    sample.start();
    loop.exec();
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    // More arguments run only the parts named (for a profiler): sweep,
    // pages, wipe, still, screen; classic, led or flipdot for the look; fine
    // or real for the dots.
    QStringList only;
    for (int i = 2; i < argc; ++i)
        only << QString::fromLocal8Bit(argv[i]);
    const auto wanted = [&only](const char *name, const QStringList &group) {
        const bool named = std::any_of(group.begin(), group.end(),
                                       [&only](const QString &g) { return only.contains(g); });
        return !named || only.contains(QLatin1String(name));
    };
    const QStringList parts{"sweep", "pages", "wipe", "still", "screen"};
    const QStringList looks{"classic", "led", "flipdot"};
    const QStringList modes{"fine", "real"};

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program itself sets it (see app/entry.cpp).
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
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
    SignBoard &front = *frame.board();

    std::printf("platform %s, speed %d twips per tick, %d s per run\n",
                qPrintable(QGuiApplication::platformName()), int(front.Speed()), seconds);
    runFor(1); // the first frames paint the whole frame and load the fonts
    const std::pair<SignLook, DotMode> runs[] = {
        {SignLook::Classic, DotMode::Fine}, {SignLook::Led, DotMode::Fine},
        {SignLook::FlipDot, DotMode::Fine}, {SignLook::Led, DotMode::Real},
        {SignLook::FlipDot, DotMode::Real}};
    for (const auto &[look, dots] : runs) {
        if (!wanted(qPrintable(lookName(look)), looks) ||
            !wanted(qPrintable(dotModeName(dots)), modes))
            continue;
        settings.save(SettingKey::Look, lookName(look));
        front.setDotMode(dots);
        std::printf("%s look, %s dots\n", qPrintable(lookName(look)),
                    qPrintable(dotModeName(dots)));
        if (wanted("sweep", parts)) {
            enterCode(control, QStringLiteral("NOSUCHCODE"));
            runFor(1);
            report("  endless sweep", runFor(seconds));
        }
        // Two upper and two lower pages: a wipe every five seconds.
        if (wanted("pages", parts)) {
            enterCode(control, QStringLiteral("12"));
            report("  paged destination, between pages",
                   runWhile(seconds * 2, [&front] { return !front.isMoving(); }));
        }
        if (wanted("wipe", parts)) {
            enterCode(control, QStringLiteral("12"));
            report("  wipe, while it runs",
                   runWhile(seconds * 4, [&front] { return front.isMoving(); }));
        }
        if (wanted("still", parts)) {
            enterCode(control, QStringLiteral("2")); // short: the panel does not roll
            runFor(3);                               // let the wipe finish
            report("  still short destination", runFor(seconds));
            QStringList running;
            for (QTimer *timer : frame.findChildren<QTimer *>()) {
                if (timer->isActive())
                    running << timer->objectName();
            }
            std::printf("  timers running once still: %s\n",
                        running.isEmpty() ? "none" : qPrintable(running.join(u", ")));
        }
    }

    // The full-screen display: the sweep, then destinations wiped in and
    // paged, at 1600 x 1000.
    frame.hide();
    front.setDotMode(DotMode::Fine);
    for (const SignLook look : {SignLook::Classic, SignLook::Led, SignLook::FlipDot}) {
        if (!wanted("screen", parts) || !wanted(qPrintable(lookName(look)), looks))
            continue;
        settings.save(SettingKey::Look, lookName(look));
        ScreenSaver saver(settings, programDir.path());
        if (!saver.start())
            return 1;
        saver.resize(1600, 1000);
        saver.show();
        runFor(1);
        report(qPrintable("full screen 1600 x 1000, " + lookName(look)), runFor(seconds * 2));
    }
    return 0;
}
