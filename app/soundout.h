#pragma once

#include <QString>

#include <memory>

// Where the simulator's sounds go: the controller's key beep and the
// clicks of flip-dot discs turning. Made only while sound is on; tests
// stand in for it to hear what is asked for.
class SoundOut
{
public:
    virtual ~SoundOut() = default;
    virtual void beep() = 0;
    // One click for each column of discs that started to turn.
    virtual void clicks(int columns) = 0;
};

// The player of the sound module in the program's directory, loaded now;
// none (and sound stays off) when the module is missing or will not load.
std::unique_ptr<SoundOut> loadSoundModule(const QString &programDir);
