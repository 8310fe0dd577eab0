#pragma once

#include <QStringList>

class QFont;

// The code names the faces the sign hardware's software used ("新細明體",
// "Arial", "Fixedsys", "Tahoma"); this maps each to an installed face.
void registerFontSubstitutes();

// Those face names: each stands for an installed face, so the options
// dialog offers them with the installed ones.
QStringList signFaceNames();

// The installed face a face name stands for: its stand-in from the table
// above, the face itself when it is installed, and Arial's stand-in
// otherwise.
QString installedFace(const QString &face);

// The whole chain of faces a text that may hold Chinese is drawn in: the
// face (as installedFace gives it), then AR PL UMing TW for Chinese, then
// Unifont for any character neither has. Qt takes each character from the
// first face of the chain that has it, so what fontconfig happens to prefer
// on a machine never decides what a sign shows.
QStringList faceChain(const QString &face);

// Sets a font to a face's chain, with its hinting fixed rather than taken
// from the machine's fontconfig settings.
void setFaceChain(QFont &font, const QString &face);
QFont chainedFont(const QString &face);

// The font a text set in a font is drawn and measured in: the same size,
// weight and stretch, in the chain of its first face. Texts keep the face
// names they were given; only their drawing and measuring use this.
QFont drawnFont(const QFont &font);

// A text as it is drawn and measured in a font's chain: one line (line
// breaks read as spaces), and any character no face of the chain has as
// U+FFFD, so fontconfig never picks a face for it.
QString drawnText(const QString &text, const QFont &font);
