#pragma once

#include <QFont>
#include <QString>

struct LineLayout;

// A sign line's font: the face, a size in points (set in pixels, as every
// sign text is) and the weight.
QFont signFont(const QString &face, double points, bool bold);

// The width in pixels at which a sign line draws text: what the data checks
// compare with the line's box.
int signTextWidth(const LineLayout &line, const QString &text);
