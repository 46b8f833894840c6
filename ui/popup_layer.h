#pragma once
// The one popup layer slot: the date layer, the time converter and the time and points layers
// each lay a click-catching layer over "@main:body", with a panel ("@<layout>:div") placed under
// the edit it writes to. Opening one closes whichever is open, so at most one exists, and a
// layer names its edit only by the root's "句柄" property: an edit that has gone meanwhile is
// simply not written.

#include <cstdint>
#include <string_view>

#include "kit/kit.h"

namespace kd {

// Closes the open popup layer, then loads `layout` + ".xml" into "@main:body" for `target`
// (kept as the root's "句柄"), places its panel under the target and lets a click outside the
// panel close it. withToast: loadView's toasts when the layout cannot be loaded; without it,
// no message. The root, or 0 on failure.
kit::Handle openPopupLayer(std::string_view layout, kit::Handle target, bool withToast);
// Destroys the open popup layer, if any, and redraws the main window.
void closePopupLayer();
// The open layer's root when it was loaded from `layout`, else 0.
kit::Handle popupLayerRoot(std::string_view layout);
// The edit the open layer writes to while it is live, else 0.
kit::Handle popupLayerTarget();

// An element's rectangle in its window's coordinates, and the placement of a popup panel
// under an element: left-aligned with it, 4 px below.
kit::Rect rectInWindow(kit::Handle element);
void placePanelUnder(kit::Handle panel, kit::Handle anchor);
// True when a LeftButtonUp on a layer's root (lparam: x | y << 32 in the root's coordinates)
// fell on the layer itself, outside its panel.
bool clickOutsidePanel(kit::Handle root, kit::Handle panel, std::int64_t lparam);

}  // namespace kd
