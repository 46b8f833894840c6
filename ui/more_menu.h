#pragma once
// The "more" menu: a small popup list of actions beside the button it belongs to (the row
// menus of the lists and the console's main menu). At most one is open at a time.

#include <string>
#include <string_view>

#include "kit/kit.h"

namespace kd {

// Opens the menu under (or, without room, above) `anchor`; `items` are captions joined by
// "|". `handler` receives ButtonClick of every item button.
void showMoreMenu(kit::Handle anchor, std::string_view rowText, std::string_view items,
                  kit::Handler handler);
void closeMoreMenu();
// True when `clicked` is one of the open menu's item buttons; `text` then gets its caption.
bool moreMenuItemText(kit::Handle clicked, std::string& text);
std::string moreMenuRowJson();
kit::Handle moreMenuAnchor();
kit::Handle moreMenuLayer();  // 0 when closed

// Geometry (pixels): 30 per item plus 8, 0 without items; the panel's right edge 5 right of
// the anchor's, 4 below it, or 4 above when it would not fit in the body; always inside the
// body (an anchor above the body, the header's menu button, opens it at the body's top).
int moreMenuPanelHeight(int itemCount);
struct MenuPlacement {
    int x = 0;
    int y = 0;
};
MenuPlacement placeMoreMenu(const kit::Rect& anchorInBody, int panelWidth, int panelHeight,
                            int bodyWidth, int bodyHeight);

}  // namespace kd
