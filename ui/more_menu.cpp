/*
 * Shows one popup action list at a time inside the main body, keeping it in a single
 * function-local MenuState. showMoreMenu closes any open menu, loads the layer layout into the
 * body, and fills the layout's hidden buttons with the "|"-separated captions. It then sizes the
 * panel, places it beside the anchor, and makes the layer topmost and modal. A left button release
 * on the layer, or Escape, closes it. Each query function checks that the stored layer is still
 * live before answering, so a destroyed layer reads as closed.
 */
#include "ui/more_menu.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "service/app_settings.h"
#include "ui/element_basics.h"

namespace kd {
namespace {

struct MenuItem {
    kit::Handle button = 0;
    std::string caption;
};

// The open menu: the button it belongs to, the loaded layer, the two texts passed to showMoreMenu,
// and one entry for each button that was actually filled.
struct MenuState {
    kit::Handle anchor = 0;
    kit::Handle layer = 0;
    std::string rowText;
    std::string itemsText;
    std::vector<MenuItem> items;
};

MenuState& state() {
    static MenuState menu;
    return menu;
}

// Splits at every "|", so "a||b" gives "a", "" and "b", and text without a bar gives one piece.
// For the last piece bar is npos, and substr treats the oversized count as the rest of the text.
std::vector<std::string> splitItems(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = text.find('|', start);
        parts.emplace_back(text.substr(start, bar - start));
        if (bar == std::string_view::npos) {
            return parts;
        }
        start = bar + 1;
    }
}

void onMoreMenuOverlay(kit::EventArgs&) {
    closeMoreMenu();
}

}  // namespace

int moreMenuPanelHeight(int itemCount) {
    return itemCount > 0 ? itemCount * 30 + 8 : 0;
}

MenuPlacement placeMoreMenu(const kit::Rect& anchorInBody, int panelWidth, int panelHeight,
                            int bodyWidth, int bodyHeight) {
    MenuPlacement at;
    // Never past the body's right edge (the menu button sits at the window's right edge).
    at.x = std::clamp(anchorInBody.right - panelWidth + 5, 0, std::max(0, bodyWidth - panelWidth));
    // An anchor above the body (the header's menu button) opens the menu at the body's top.
    const int below = std::max(anchorInBody.top + anchorInBody.height() + 4, 0);
    const int above = anchorInBody.top - panelHeight - 4;
    // Below wins when it fits, then above; otherwise the panel is pushed up against the body's
    // bottom. Example: a 3-item panel is 98 high. An anchor with top 50 and height 20 gives below
    // 74, which ends at 172, past a body 150 high. Above is -52, which is negative, so y is 150 -
    // 98 = 52.
    if (below + panelHeight <= bodyHeight) {
        at.y = below;
    } else if (above >= 0) {
        at.y = above;
    } else {
        at.y = std::max(0, bodyHeight - panelHeight);
    }
    return at;
}

void showMoreMenu(kit::Handle anchor, std::string_view rowText, std::string_view items,
                  kit::Handler handler) {
    // Closing first keeps at most one menu open, and it empties the state before the new anchor is
    // stored.
    closeMoreMenu();
    MenuState& menu = state();
    menu.anchor = anchor;
    const kit::Handle body = elementByName("@main:body");
    if (body == 0) {
        return;
    }
    menu.layer = kit::loadLayout(appSettings().viewsDir + "layerMore.xml", body);
    menu.rowText = std::string(rowText);
    menu.itemsText = std::string(items);
    const kit::Handle panel = elementByName("@layerMore:div");
    if (menu.layer == 0 || panel == 0) {
        return;
    }
    const std::vector<std::string> captions = splitItems(items);
    const int buttons = kit::childCount(panel);
    // Captions pair with the panel's children by index. Captions beyond the children are dropped,
    // and a child that is already shown keeps its own text and takes no caption.
    for (std::size_t k = 0; k < captions.size() && static_cast<int>(k) < buttons; ++k) {
        const kit::Handle button = kit::childAt(panel, static_cast<int>(k));
        if (button == 0 || kit::isShown(button)) {
            continue;
        }
        kit::setText(button, captions[k]);
        kit::show(button, true);
        kit::onEvent(button, kit::Event::ButtonClick, handler);
        menu.items.push_back(MenuItem{button, captions[k]});
    }
    // Only the filled buttons count, so the height follows the recorded items rather than the
    // number of captions.
    const int height = moreMenuPanelHeight(static_cast<int>(menu.items.size()));
    kit::setHeight(panel, height);
    redrawMainWindow(true);

    // Both rectangles come from windowClientRect, so the anchor is shifted into the body's own
    // coordinates before placement.
    kit::Rect a = kit::windowClientRect(anchor);
    const kit::Rect b = kit::windowClientRect(body);
    a.left -= b.left;
    a.right -= b.left;
    a.top -= b.top;
    a.bottom -= b.top;
    const MenuPlacement at = placeMoreMenu(a, kit::rect(panel).width(), height,
                                           kit::rect(body).width(), kit::rect(body).height());
    kit::move(panel, at.x, at.y);

    kit::setTopmost(menu.layer, true);
    kit::setKeyButtons(menu.layer, 0, 0);  // no Enter reaches the window beneath
    kit::setEscapeAction(menu.layer, closeMoreMenu);
    kit::setModal(menu.layer, true);
    // A left button release on the layer closes the menu, just as Escape does.
    kit::onEvent(menu.layer, kit::Event::LeftButtonUp, onMoreMenuOverlay);
    redrawMainWindow();
}

void closeMoreMenu() {
    MenuState& menu = state();
    if (!kit::isLive(menu.layer)) {
        return;
    }
    // The handle is taken out and the whole state is reset before destroy runs, so during teardown
    // only the local copy still names the layer.
    const kit::Handle layer = std::exchange(menu.layer, 0);
    menu = MenuState{};
    kit::destroy(layer);
    redrawMainWindow();
}

bool moreMenuItemText(kit::Handle clicked, std::string& text) {
    const MenuState& menu = state();
    if (clicked == 0 || !kit::isLive(menu.layer) || !kit::isLive(clicked)) {
        return false;
    }
    // Only buttons recorded by showMoreMenu match, so a click on any other live button gives
    // false.
    const auto it =
        std::find_if(menu.items.begin(), menu.items.end(),
                     [clicked](const MenuItem& item) { return item.button == clicked; });
    if (it == menu.items.end()) {
        return false;
    }
    text = it->caption;
    return true;
}

std::string moreMenuRowJson() {
    return kit::isLive(state().layer) ? state().rowText : std::string();
}

kit::Handle moreMenuAnchor() {
    return kit::isLive(state().layer) ? state().anchor : 0;
}

kit::Handle moreMenuLayer() {
    return kit::isLive(state().layer) ? state().layer : 0;
}

}  // namespace kd
