#pragma once

#include <QString>

// Why a window cannot open, checked before Qt opens its platform: Qt's X
// platform aborts the whole process when it finds no X display. Empty when
// a window can open, or when Qt is to use another platform (offscreen,
// Wayland), which reports for itself.
QString missingDisplay();
