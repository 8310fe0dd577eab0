#include "app/rendercommand.h"

#include "app/commandline.h"
#include "data/keyedcode.h"
#include "data/lv3reader.h"
#include "data/signpicture.h"
#include "signs/signexport.h"
#include "widgets/settings.h"

#include <QDir>

#include <csignal>
#include <cstdio>

namespace {

int failWith(const QString &message)
{
    std::fprintf(stderr, "lumivane: %s\n", qPrintable(message));
    return 2;
}

// The signal that asked an export to stop (Ctrl+C's SIGINT, or SIGTERM),
// 0 while none has. A signal handler may do no more than set it; the
// export looks at it after every frame and while it waits for ffmpeg, and
// stops the way a cancel does: no file, no temporary, no ffmpeg left.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal)
{
    stopSignal = signal;
}

// Catches SIGINT and SIGTERM while it lives (a signal ignored when the
// program started stays ignored).
class StopSignals
{
public:
    StopSignals()
    {
        struct sigaction caught = {};
        caught.sa_handler = onStopSignal;
        sigemptyset(&caught.sa_mask);
        for (int i = 0; i < 2; ++i) {
            sigaction(Signals[i], nullptr, &before[i]);
            if (before[i].sa_handler != SIG_IGN)
                sigaction(Signals[i], &caught, nullptr);
        }
    }
    ~StopSignals()
    {
        for (int i = 0; i < 2; ++i)
            sigaction(Signals[i], &before[i], nullptr);
    }
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

private:
    static constexpr int Signals[2] = {SIGINT, SIGTERM};
    struct sigaction before[2];
};

} // namespace

int runRender(const RenderRequest &request, Settings &settings, const QString &programDir)
{
    // A name in the program's directory, or a path of its own.
    const QString file = request.file.isEmpty()
                             ? QDir(programDir).filePath(settings.value(SettingKey::LastFile))
                             : request.file;
    const Lv3Contents read = readLv3File(file);
    if (read.error)
        return failWith(QStringLiteral("cannot read %1: error %2, %3")
                            .arg(file)
                            .arg(read.error->number)
                            .arg(read.error->description));

    // As the controller reads a keyed code: a trailing "Z" is destination Y.
    const auto [code, destination] = parseKeyedCode(request.code);
    if (commandWord(request.code))
        return failWith(QStringLiteral("%1 is a command word of the controller, not a "
                                       "destination code")
                            .arg(request.code));
    const qsizetype index = read.routes.indexOfCode(code);
    if (index < 0)
        return failWith(QStringLiteral("no destination %1 in %2").arg(request.code, file));

    const SignPicture picture = composePicture(read.routes.record(index), destination);
    const ExportOptions options{request.look.value_or(settings.look()), request.scale, request.sign,
                                request.seconds, request.fps};
    BoardOptions board = boardOptions(settings);
    if (request.dots) {
        // The classic look is the picture itself: it has no real dots.
        if (*request.dots == DotMode::Real && options.look == SignLook::Classic)
            return failWith(QStringLiteral("real dots are drawn in the led and flipdot looks, "
                                           "not in the classic look"));
        board.dots = *request.dots;
    } else {
        board.dots = shownDots(options.look, settings.dots());
    }
    QString error;
    {
        const StopSignals catching;
        error = exportSign(board, picture, options, request.out,
                           [](double) { return stopSignal == 0; });
    }
    if (!error.isEmpty() && stopSignal != 0) {
        std::fprintf(stderr, "lumivane: stopped by a signal; %s not written\n",
                     qPrintable(request.out));
        std::fflush(stderr);
        // Ended by the signal itself, as a shell running a loop of exports
        // needs to see to stop the loop; with the signal ignored, the
        // usual status for it.
        std::raise(stopSignal);
        return 128 + stopSignal;
    }
    if (!error.isEmpty())
        return failWith(QStringLiteral("cannot write %1: %2").arg(request.out, error));
    return 0;
}
