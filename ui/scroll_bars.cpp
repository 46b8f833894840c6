#include "ui/scroll_bars.h"

namespace kd {

std::uint32_t makeRgb(int red, int green, int blue) {
    return static_cast<std::uint32_t>(red & 255) + 256u * static_cast<std::uint32_t>(green & 255) +
           65536u * static_cast<std::uint32_t>(blue & 255);
}

std::uint32_t scrollSliderColour(int buttonState) {
    switch (buttonState) {
        case 0:
            return makeRgb(221, 222, 224);
        case 1:
        case 2:
            return makeRgb(199, 201, 204);
        default:
            return 0;
    }
}

void styleScrollBars(kit::Handle element) {
    if (element == 0 || !kit::isLive(element)) {
        return;
    }
    // The kit paints the slider in the colours above; it leaves elements without bars alone.
    kit::scrollStyle(element);
}

}  // namespace kd
