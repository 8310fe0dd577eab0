#pragma once

#include <QStringList>

// The code names the faces the sign hardware's software used ("新細明體",
// "Arial", "Fixedsys", "Tahoma"); this maps each to an installed face.
void registerFontSubstitutes();

// Those face names: each stands for an installed face, so the options
// dialog offers them with the installed ones.
QStringList signFaceNames();
