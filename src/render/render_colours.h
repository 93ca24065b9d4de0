#pragma once
#include "grid/grid_model.h"

namespace hx {

// Colours the column rules paint with, besides kBlack, kWhite and kRed of the grid.
inline constexpr Colour kBlue = Rgb(0, 0, 255);
inline constexpr Colour kGreen = Rgb(0, 128, 0);
inline constexpr Colour kMagenta = Rgb(255, 0, 255);
// Not pure black, so that a dark background stays apart from the black of ordinary text.
inline constexpr Colour kNearBlack = Rgb(1, 1, 1);
// The desktop's colour for disabled text, used for rates that have nothing to show.
inline constexpr Colour kGrayText = Rgb(128, 128, 128);

} // namespace hx
