#pragma once

// Reading and driving the controller panel in tests.

#include "controller/frmControl.h"

#include <QString>

// The entry row (cells 0 to 14) as one text; an empty cell reads as empty.
inline QString entryRow(const frmControl &control, QChar empty = u' ')
{
    QString row;
    for (int i = 0; i < frmControl::RowLength; ++i) {
        const QString c = control.cell(i);
        row += c.isEmpty() ? QString(empty) : c;
    }
    return row;
}

// The status row as it reads on screen, left to right (cell 29 first).
inline QString statusRow(const frmControl &control, QChar empty = u' ')
{
    QString row;
    for (int i = 29; i >= 15; --i) {
        const QString c = control.cell(i);
        row += c.isEmpty() ? QString(empty) : c;
    }
    return row;
}

// What the front sign's start-up does with a stored code: key it and
// confirm it.
inline void enterCode(frmControl &control, const QString &code)
{
    control.setKeyedText(code);
    control.setEditMode2(true);
    control.enter();
}
