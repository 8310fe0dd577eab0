/*
 * The two colours of sign text: lit yellow and unlit dark yellow.
 */
#pragma once

#include <QColor>

namespace signcolours {
inline const QColor Lit(255, 255, 0);
inline const QColor Unlit(128, 128, 0);
} // namespace signcolours
