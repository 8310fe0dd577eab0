#pragma once

#include <QFont>
#include <QWidget>

// The dialogs' common frame: fixed size, no minimise or maximise buttons,
// centred on the screen.
inline constexpr Qt::WindowFlags FixedDialogFlags =
    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Fixes the window at its client size (twips) on a white background.
void setWhiteFixedSize(QWidget *window, int widthTwips, int heightTwips);

void centreOnScreen(QWidget *window);

// The 9-point Tahoma of the splash and the about box.
QFont tahomaFont(bool bold = false);
