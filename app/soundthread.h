#pragma once

#include "app/soundout.h"

#include <QMutex>
#include <QThread>

#include <functional>

class SoundPlayer;

// The sound player on a thread of its own. Finding the audio device asks
// the sound server, which may be slow or never answer (a stuck server keeps
// a client waiting about 30 s): the windows never wait for it. Sounds asked
// for before the player stands are dropped, not kept to play late.
class SoundThread : public SoundOut
{
public:
    SoundThread();
    // Stops the player; a thread still waiting for the server is left to
    // end on its own rather than waited for.
    ~SoundThread() override;

    void beep() override;
    void clicks(int columns) override;

private:
    class Worker : public QThread
    {
    public:
        void run() override;
        // Runs what on the thread once the player stands; false (and
        // nothing runs) until then and once it has stopped.
        bool post(std::function<void(SoundPlayer &)> what);
        // Asks the thread to stop; true when it stood and will end soon,
        // false while it still waits for the server.
        bool stop();

    private:
        QMutex lock;
        bool stopping = false;
        SoundPlayer *player = nullptr; // the thread's own, set while it stands
        QObject *receiver = nullptr;   // lives on the thread
    };

    Worker *worker;
};
