#include "app/soundthread.h"

#include "app/soundplayer.h"
#include "app/soundserver.h"

#include <QMutexLocker>

namespace {

// How long the sound server has to take us before sound stays off.
constexpr int ServerMs = 2000;
// How long stopping a standing player may take before it is left to end by
// itself.
constexpr int StopMs = 2000;

} // namespace

SoundThread::SoundThread() : worker(new Worker)
{
    worker->start();
}

SoundThread::~SoundThread()
{
    if (worker->stop() && worker->wait(QDeadlineTimer(StopMs))) {
        delete worker;
        return;
    }
    // Still waiting for the server: its object goes once the thread ends,
    // if the program still runs then.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    if (worker->wait(QDeadlineTimer(0)))
        delete worker;
}

void SoundThread::beep()
{
    worker->post([](SoundPlayer &player) { player.beep(); });
}

void SoundThread::clicks(int columns)
{
    worker->post([columns](SoundPlayer &player) { player.clicks(columns); });
}

void SoundThread::Worker::run()
{
    if (!soundServerAnswers(ServerMs))
        return;
    {
        // Not begun once the owner has gone: Qt Multimedia's start would
        // hold the program's exit.
        const QMutexLocker locked(&lock);
        if (stopping)
            return;
    }
    SoundPlayer made;
    QObject here;
    {
        const QMutexLocker locked(&lock);
        if (stopping)
            return;
        player = &made;
        receiver = &here;
    }
    exec();
    const QMutexLocker locked(&lock);
    player = nullptr;
    receiver = nullptr;
}

bool SoundThread::Worker::post(std::function<void(SoundPlayer &)> what)
{
    const QMutexLocker locked(&lock);
    if (!receiver)
        return false;
    SoundPlayer *on = player;
    // Queued to the thread; dropped if the thread ends first.
    return QMetaObject::invokeMethod(receiver, [on, what = std::move(what)] { what(*on); });
}

bool SoundThread::Worker::stop()
{
    const QMutexLocker locked(&lock);
    stopping = true;
    if (!receiver)
        return false;
    quit();
    return true;
}
