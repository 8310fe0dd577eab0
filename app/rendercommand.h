#pragma once

#include <QString>

class Settings;
struct RenderRequest;

// Carries out "--render": looks the code up in the data file and writes its
// picture. 0 when written; 2 with a one-line message on stderr when the
// code, the file or the output path will not do.
int runRender(const RenderRequest &request, Settings &settings, const QString &programDir);
