#pragma once

#include <QRect>

namespace suspectra::forms {

// The shell's windows are designed in twips, 15 to a pixel at the design
// resolution; every window converts its design the same way.
constexpr float kTwipsPerPixel = 15.0f;

// The nearest whole pixel to a (non-negative) design measure.
constexpr int twipsToPixels(int twips)
{
    return (twips + 7) / 15;
}

// A control's place and size, given in twips as its design gives them.
inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}

} // namespace suspectra::forms
