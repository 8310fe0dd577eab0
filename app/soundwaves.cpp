/*
 * Builds short mono WAV files in memory. beep and click each fill a vector of samples, and wave
 * adds a 44-byte RIFF header and writes the samples as 16-bit PCM.
 */
#include "app/soundwaves.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

namespace soundwaves {

namespace {

void put16(QByteArray &out, quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    // The value is converted to little-endian first, so the bytes come out in RIFF order on any
    // host.
    out.append(reinterpret_cast<const char *>(&le), 2);
}

void put32(QByteArray &out, quint32 value)
{
    const quint32 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), 4);
}

// A WAV file around samples from -1 to 1.
QByteArray wave(const std::vector<double> &samples)
{
    // Each mono 16-bit sample takes two bytes.
    const quint32 bytes = quint32(samples.size() * 2);
    QByteArray out;
    out.reserve(int(44 + bytes));
    out += "RIFF";
    // The RIFF size counts every byte after this field: 36 header bytes plus the data.
    put32(out, 36 + bytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, SampleRate);
    put32(out, SampleRate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, bytes);
    for (double s : samples)
        put16(out, quint16(qint16(std::lround(std::clamp(s, -1.0, 1.0) * 32767))));
    return out;
}

} // namespace

QByteArray beep()
{
    // 44100 × 40 / 1000 gives 1764 samples, and the ramp is 176 samples.
    const int count = SampleRate * 40 / 1000;
    const int ramp = SampleRate * 4 / 1000;
    std::vector<double> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The envelope is 0 at both ends and reaches 1 after 176 samples.
        const double envelope = std::min({1.0, i / double(ramp), (count - 1 - i) / double(ramp)});
        samples[size_t(i)] = 0.35 * envelope * std::sin(2 * M_PI * 2400.0 * i / SampleRate);
    }
    return wave(samples);
}

QByteArray click()
{
    const int count = SampleRate * 6 / 1000;
    std::vector<double> samples(static_cast<size_t>(count));
    quint32 state = 0x9e3779b9u; // a fixed seed: the same click every run
    for (int i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const double noise = (state & 0xffff) / 32767.5 - 1.0;
        // The decay constant is about 53 samples, so by sample 264 the click has fallen to about
        // e^-5.
        samples[size_t(i)] = 0.6 * noise * std::exp(-i / (SampleRate * 0.0012));
    }
    return wave(samples);
}

} // namespace soundwaves
