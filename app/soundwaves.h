#pragma once

#include <QByteArray>

// The simulator's own sounds, made by code: WAV files, 16-bit mono PCM.
namespace soundwaves {

inline constexpr int SampleRate = 44100;

// The controller's key beep: a short tone of about 2.4 kHz, 40 ms, with
// soft ends so it does not click.
QByteArray beep();
// One flip-dot disc column turning: a dry click of about 6 ms, a burst of
// noise that dies away fast, fixed by a seed so it is the same every run.
QByteArray click();

} // namespace soundwaves
