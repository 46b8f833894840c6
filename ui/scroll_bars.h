#pragma once
// The console's one look for every scrolling element: thin rounded sliders, no arrow buttons,
// a transparent track.

#include <cstdint>

#include "kit/kit.h"

namespace kd {

// A colour value laid out as red + 256 x green + 65536 x blue, each part cut to 8 bits.
std::uint32_t makeRgb(int red, int green, int blue);
// The slider's colour for a button state (0 rest, 1 hover, 2 pressed); painted with alpha 200.
std::uint32_t scrollSliderColour(int buttonState);
inline constexpr int kScrollSliderAlpha = 200;

// Element 0 or one without scroll bars: nothing changes.
void styleScrollBars(kit::Handle element);

}  // namespace kd
