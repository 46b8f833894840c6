/*
 * Keeps the single open popup layer in a function-local static slot (root handle and layout name)
 * and runs its life cycle. Opening first closes any open layer, then loads the layout over
 * "@main:body" and stores the target's handle as decimal text in the root's "句柄" property. It
 * makes the root modal with Enter and Esc bound to "oper" and "cancel", places the panel under the
 * target, and closes the layer on a release outside the panel. popupLayerRoot and popupLayerTarget
 * check liveness on every call, so a layer destroyed elsewhere reads as none.
 */
#include "ui/popup_layer.h"

#include <string>

#include "service/app_settings.h"
#include "ui/element_basics.h"
#include "ui/row_data.h"

namespace kd {

namespace {

// The layout name is what popupLayerRoot compares against, so one layout's root is never returned
// for another layout.
struct PopupSlot {
    kit::Handle root = 0;
    std::string layout;
};
// A function-local static, so there is exactly one slot for the whole program, built on first use.
PopupSlot& slot() {
    static PopupSlot s;
    return s;
}

kit::Handle panelOf(const std::string& layout) {
    return elementByName("@" + layout + ":div");
}

}  // namespace

kit::Handle openPopupLayer(std::string_view layout, kit::Handle target, bool withToast) {
    closePopupLayer();
    const std::string file = std::string(layout) + ".xml";
    const kit::Handle body = elementByName("@main:body");
    kit::Handle root = 0;
    if (withToast) {
        if (!loadView(body, root, file)) {
            return 0;
        }
    } else if (body != 0) {
        root = kit::loadLayout(appSettings().viewsDir + file, body);
    }
    if (root == 0) {
        return 0;
    }
    PopupSlot& s = slot();
    s.root = root;
    s.layout = std::string(layout);
    redrawMainWindow(true);
    kit::setProperty(root, "句柄", std::to_string(target));
    // Enter confirms, Esc cancels (writes nothing), as the layer's own buttons do.
    const std::string names = "@" + s.layout + ":";
    kit::setKeyButtons(root, kit::findByNameUnder(root, names + "oper"),
                       kit::findByNameUnder(root, names + "cancel"));
    kit::setModal(root, true);
    placePanelUnder(panelOf(s.layout), target);
    redrawMainWindow();
    // The lambda captures the layout name by value and reads the root through slot(), so it acts
    // on whatever layer is current when the release arrives.
    kit::onEvent(root, kit::Event::LeftButtonUp, [layoutName = s.layout](kit::EventArgs& e) {
        // A release inside the panel (on the panel or one of its children) stays open.
        if (clickOutsidePanel(e.element, panelOf(layoutName), e.lparam) &&
            e.element == slot().root) {
            closePopupLayer();
        }
    });
    return root;
}

void closePopupLayer() {
    PopupSlot& s = slot();
    if (kit::isLive(s.root)) {
        kit::destroy(s.root);
        redrawMainWindow();
    }
    s.root = 0;
    s.layout.clear();
}

kit::Handle popupLayerRoot(std::string_view layout) {
    const PopupSlot& s = slot();
    return kit::isLive(s.root) && s.layout == layout ? s.root : 0;
}

kit::Handle popupLayerTarget() {
    const PopupSlot& s = slot();
    if (!kit::isLive(s.root)) {
        return 0;
    }
    // The handle was stored as text; leadingInt64 gives 0 for an empty or unreadable property, and
    // isLive rejects an edit destroyed since opening.
    const auto target = static_cast<kit::Handle>(leadingInt64(kit::property(s.root, "句柄")));
    return kit::isLive(target) ? target : 0;
}

kit::Rect rectInWindow(kit::Handle element) {
    kit::Rect r = kit::rect(element);
    // Adds each ancestor's offset except the topmost one, which has no parent. Example: an element
    // at (10,5) inside a panel at (100,40) directly under the top element gives left 110, top 45.
    for (kit::Handle p = kit::parent(element); p != 0 && kit::parent(p) != 0; p = kit::parent(p)) {
        const kit::Rect pr = kit::rect(p);
        r.left += pr.left;
        r.right += pr.left;
        r.top += pr.top;
        r.bottom += pr.top;
    }
    return r;
}

void placePanelUnder(kit::Handle panel, kit::Handle anchor) {
    if (!kit::isLive(panel) || !kit::isLive(anchor)) {
        return;
    }
    const kit::Rect r = rectInWindow(anchor);
    const kit::Handle parent = kit::parent(panel);
    // When the panel's parent is the top element or absent, the origin stays at zero and window
    // coordinates are used as they are.
    const kit::Rect origin =
        parent != 0 && kit::parent(parent) != 0 ? rectInWindow(parent) : kit::Rect{};
    // Example: anchor left 110 and bottom 45 with the parent at (20,10) moves the panel to
    // (90,39).
    kit::move(panel, r.left - origin.left, r.bottom + 4 - origin.top);
}

bool clickOutsidePanel(kit::Handle root, kit::Handle panel, std::int64_t lparam) {
    if (!kit::isLive(root) || !kit::isLive(panel)) {
        return false;
    }
    // The low 32 bits are x and the high 32 bits are y, both read as signed, then shifted by the
    // root's own window offset.
    const auto x = static_cast<std::int32_t>(lparam & 0xFFFFFFFF);
    const auto y = static_cast<std::int32_t>(lparam >> 32);
    const kit::Rect r = rectInWindow(panel);
    const kit::Rect origin = rectInWindow(root);
    const int px = x + origin.left;
    const int py = y + origin.top;
    // Right and bottom are exclusive, so a click exactly on r.right counts as outside.
    return px < r.left || px >= r.right || py < r.top || py >= r.bottom;
}

}  // namespace kd
