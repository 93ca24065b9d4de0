#pragma once
#include <cmath>

namespace hx {

// The window's distances are designed in twips: 1440 twips an inch, turned into pixels with the
// screen's logical DPI (15 twips a pixel at 96 DPI).
inline constexpr double kTwipsPerInch = 1440.0;

inline int TwipsToPixels(double twips, double dpi)
{
    return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}

inline int PixelsToTwips(double pixels, double dpi)
{
    return static_cast<int>(std::lround(pixels * kTwipsPerInch / dpi));
}

} // namespace hx
