#include "app/soundplayer.h"

#include "app/soundthread.h"
#include "app/soundwaves.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

QtMessageHandler passOn = nullptr;

// Qt Multimedia talks on the terminal about the sound server: none, one
// that refuses, one that never answers. Without a server sound is simply
// off, so none of it is shown; the rest of the messages go on as before.
// Some arrive quoted (written as a string to qWarning()).
bool fromSoundSystem(const QMessageLogContext &context, const QString &text)
{
    if (context.category && qstrncmp(context.category, "qt.multimedia", 13) == 0)
        return true;
    const QString bare = text.trimmed().remove(u'"');
    return bare.startsWith(QLatin1String("PulseAudioService")) ||
           bare == QLatin1String("No audio device detected");
}

void quietAboutSound(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (fromSoundSystem(context, text))
        return;
    if (passOn)
        passOn(type, context, text);
}

// The samples of one of our WAV files.
std::vector<qint16> samplesOf(const QByteArray &wave)
{
    std::vector<qint16> samples;
    for (qsizetype at = 44; at + 1 < wave.size(); at += 2)
        samples.push_back(qFromLittleEndian<qint16>(wave.constData() + at));
    return samples;
}

} // namespace

SoundPlayer::SoundPlayer()
    : beepSamples(samplesOf(soundwaves::beep())), clickSamples(samplesOf(soundwaves::click()))
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(soundwaves::SampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return;
    output = std::make_unique<QAudioSink>(device, format);
    mixer.open(QIODevice::ReadOnly);
}

SoundPlayer::~SoundPlayer()
{
    if (output)
        output->stop();
}

void SoundPlayer::play(const std::vector<qint16> &samples, bool click)
{
    if (!output)
        return;
    if (click) {
        const auto playing = std::count_if(mixer.voices.cbegin(), mixer.voices.cend(),
                                           [](const Mixer::Voice &v) { return v.click; });
        if (playing >= MaxClicks)
            return;
    }
    mixer.voices.append({&samples, 0, click});
    if (output->state() != QAudio::ActiveState)
        output->start(&mixer);
}

// The module's one entry: the program asks for a player by this name. The
// player stands on a thread of its own; the messages are quieted here, on
// the calling thread, before any of Qt Multimedia runs.
extern "C" Q_DECL_EXPORT SoundOut *lumivane_make_sound()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.multimedia*=false"));
    if (!passOn)
        passOn = qInstallMessageHandler(quietAboutSound);
    return new SoundThread;
}

void SoundPlayer::beep()
{
    play(beepSamples, false);
}

void SoundPlayer::clicks(int columns)
{
    for (int i = 0; i < columns; ++i)
        play(clickSamples, true);
}

qint64 SoundPlayer::Mixer::bytesAvailable() const
{
    size_t longest = 0;
    for (const Voice &v : voices)
        longest = std::max(longest, v.samples->size() - v.at);
    return qint64(longest * 2) + QIODevice::bytesAvailable();
}

// Sums what sounds now; nothing at all once every sound has ended, and the
// output goes idle.
qint64 SoundPlayer::Mixer::readData(char *data, qint64 maxSize)
{
    const qint64 count = maxSize / 2;
    qint64 written = 0;
    for (qint64 i = 0; i < count && !voices.isEmpty(); ++i) {
        int sum = 0;
        for (Voice &v : voices)
            sum += (*v.samples)[v.at++];
        const qint16 sample = qint16(std::clamp(sum, -32768, 32767));
        qToLittleEndian(sample, data + 2 * i);
        written = i + 1;
        voices.removeIf([](const Voice &v) { return v.at >= v.samples->size(); });
    }
    return written * 2;
}
