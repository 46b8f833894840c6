#pragma once
// The time and points layers of the edit windows: a button beside the expiry edit opens a
// panel that moves the expiry by a signed amount of a unit, a button beside the points edit one
// that moves the points by a signed delta (layouts "layerOperTime.xml" and
// "layerOperTally.xml" in "@main:body", in the one popup layer slot). They write only into
// their edit; the window saves it with its own request.

#include "kit/kit.h"

namespace kd {

// Shown when the moved expiry would leave 100-01-01 .. 9999-12-31; the layer stays open.
inline constexpr const char* kOperTimeOutOfRangeText = "计算结果超出可设置的时间范围.";

// Both handles must be live; the button then opens its layer for the edit.
void bindOperTimeLayer(kit::Handle button, kit::Handle edit);
void bindOperTallyLayer(kit::Handle button, kit::Handle edit);
void openOperTimeLayer(kit::Handle button);
void openOperTallyLayer(kit::Handle button);
kit::Handle operTimeLayerRoot();   // the open layer's root, else 0
kit::Handle operTallyLayerRoot();  // the open layer's root, else 0

}  // namespace kd
