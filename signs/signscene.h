#pragma once

#include "signs/boardparts.h"

class SignBoard;

#include <QList>
#include <QRect>
#include <QSize>

enum class SignId
{
    Front, // 486 x 156 pixels at scale 1
    Side,  // 323 x 181
    Rear   // as the side sign
};

// A picture layer of a sign and its parts, bottom up: the layer clips them
// and fills its area first.
struct SceneLayer
{
    const SignRect *layer = nullptr;
    QList<const BoardPart *> parts;
};

// Everything one sign shows, to draw it: its size, the dot module (the
// area its dots cover) and its layers, bottom up, over a black window.
struct SignScene
{
    SignId sign = SignId::Front;
    const SignBoard *board = nullptr; // whose sign it is: its time, its dots
    QSize size;
    QRect module;
    QList<SceneLayer> layers;
};
