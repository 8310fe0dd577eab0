/*
 * Checks whether a PulseAudio server accepts a client within a time limit, before any audio output
 * is made. It loads the client library at run time and fills each pointer in Pulse through find.
 * If any symbol is missing, the check gives true at once. Otherwise it drives the library's main
 * loop by hand until the context is ready, fails or ends, or the deadline passes.
 */
#include "app/soundserver.h"

#include <QDeadlineTimer>
#include <QLibrary>

namespace {

// The few calls of the PulseAudio client library used here, looked up in
// it at run time (its headers are not needed to build). The types stay
// opaque; the states are the library's pa_context_state values.
struct pa_mainloop;
struct pa_mainloop_api;
struct pa_context;
constexpr int ContextReady = 4, ContextFailed = 5, ContextTerminated = 6;

struct Pulse
{
    pa_mainloop *(*mainloopNew)();
    void (*mainloopFree)(pa_mainloop *);
    pa_mainloop_api *(*mainloopApi)(pa_mainloop *);
    int (*prepare)(pa_mainloop *, int timeoutUs);
    int (*poll)(pa_mainloop *);
    int (*dispatch)(pa_mainloop *);
    pa_context *(*contextNew)(pa_mainloop_api *, const char *name);
    int (*connect)(pa_context *, const char *server, int flags, const void *spawn);
    int (*state)(const pa_context *);
    void (*disconnect)(pa_context *);
    void (*unref)(pa_context *);
};

template<typename F> bool find(QLibrary &library, const char *name, F &function)
{
    function = reinterpret_cast<F>(library.resolve(name));
    return function != nullptr;
}

} // namespace

bool soundServerAnswers(int withinMs)
{
    // The version number 0 makes QLibrary look for the library file with that major version,
    // rather than the unversioned development name.
    QLibrary library(QStringLiteral("pulse"), 0);
    Pulse pa{};
    if (!find(library, "pa_mainloop_new", pa.mainloopNew) ||
        !find(library, "pa_mainloop_free", pa.mainloopFree) ||
        !find(library, "pa_mainloop_get_api", pa.mainloopApi) ||
        !find(library, "pa_mainloop_prepare", pa.prepare) ||
        !find(library, "pa_mainloop_poll", pa.poll) ||
        !find(library, "pa_mainloop_dispatch", pa.dispatch) ||
        !find(library, "pa_context_new", pa.contextNew) ||
        !find(library, "pa_context_connect", pa.connect) ||
        !find(library, "pa_context_get_state", pa.state) ||
        !find(library, "pa_context_disconnect", pa.disconnect) ||
        !find(library, "pa_context_unref", pa.unref))
        return true;

    // The deadline starts before the main loop and context are made, so their setup also counts
    // against withinMs.
    const QDeadlineTimer deadline(withinMs);
    pa_mainloop *loop = pa.mainloopNew();
    if (!loop)
        return false;
    pa_context *context = pa.contextNew(pa.mainloopApi(loop), "lumivane");
    bool ready = false;
    // The default server, found as every client finds it (PULSE_SERVER,
    // the session's socket, client.conf).
    if (context && pa.connect(context, nullptr, 0, nullptr) >= 0) {
        for (;;) {
            const int state = pa.state(context);
            if (state == ContextReady) {
                ready = true;
                break;
            }
            if (state == ContextFailed || state == ContextTerminated || deadline.hasExpired())
                break;
            // Each round waits at most the time left, turned into microseconds, and never less
            // than 1 ms: with 250 ms left, prepare is given 250000.
            const qint64 leftUs = qMax<qint64>(deadline.remainingTime(), 1) * 1000;
            if (pa.prepare(loop, int(leftUs)) < 0 || pa.poll(loop) < 0 || pa.dispatch(loop) < 0)
                break;
        }
        // Disconnect is called only after connect was accepted. The context reference is dropped
        // whenever a context was made, whether or not connecting worked.
        pa.disconnect(context);
    }
    if (context)
        pa.unref(context);
    pa.mainloopFree(loop);
    return ready;
}
