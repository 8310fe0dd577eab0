#pragma once

#include "app/soundout.h"

#include <QIODevice>
#include <QList>

#include <memory>
#include <vector>

class QAudioSink;

// The sounds played through Qt Multimedia: one audio output fed by a small
// mixer of our own, the beep and up to MaxClicks clicks at once (more are
// dropped: a wipe turns a column every frame, and a real sign's clatter is
// a blur, not a queue). The output stops while nothing sounds. With no
// audio device nothing is made, and nothing is said of it.
class SoundPlayer : public SoundOut
{
public:
    SoundPlayer();
    ~SoundPlayer() override;

    void beep() override;
    void clicks(int columns) override;

    static constexpr int MaxClicks = 8;

private:
    // The sounds playing, summed into 16-bit mono as the output reads them.
    class Mixer : public QIODevice
    {
    public:
        struct Voice
        {
            const std::vector<qint16> *samples;
            size_t at = 0;
            bool click = false;
        };
        QList<Voice> voices;

        qint64 readData(char *data, qint64 maxSize) override;
        qint64 writeData(const char *, qint64) override { return -1; }
        bool isSequential() const override { return true; }
        qint64 bytesAvailable() const override;
    };

    void play(const std::vector<qint16> &samples, bool click);

    std::vector<qint16> beepSamples;
    std::vector<qint16> clickSamples;
    Mixer mixer;
    std::unique_ptr<QAudioSink> output;
};
