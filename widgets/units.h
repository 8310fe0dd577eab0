#pragma once

#include <QRect>
#include <QtMath>

// Positions and sizes are kept in twips, as the windows were designed:
// 15 twips to a logical pixel, 20 twips to a point. Qt's high-DPI scaling
// takes logical pixels on to the screen.
inline constexpr int TwipsPerPixel = 15;

inline int px(int twips)
{
    return qRound(twips / double(TwipsPerPixel));
}

inline int twipsOf(int pixels)
{
    return pixels * TwipsPerPixel;
}

inline QRect twipRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

// Font sizes are set in pixels (points x 4 / 3) so text scales with the
// geometry on any screen.
inline int fontPixels(double points)
{
    return qRound(points * 4.0 / 3.0);
}

// Timers designed with a 1 ms interval tick once per animation frame.
inline constexpr int FrameInterval = 16;
