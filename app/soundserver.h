#pragma once

// Whether the sound server takes a client within the time given. Qt
// Multimedia asks it for the audio devices and waits for its answer with no
// limit of ours (a server that accepts and never answers holds it about
// 30 s, and with it the program's exit); asking first, with a limit, keeps
// a player from being made against a server that will not answer. True when
// there is no PulseAudio client library to ask with: then Qt Multimedia has
// no server to wait for either.
bool soundServerAnswers(int withinMs);
