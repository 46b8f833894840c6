#include "app/back_frame.h"

#include <cstdint>
#include <string>

#include "app/page_table.h"
#include "service/app_settings.h"
#include "ui/element_basics.h"
#include "ui/scroll_bars.h"
#include "ui/toasts.h"

namespace kd {
namespace {

kit::Handle g_root = 0;
kit::Handle g_menuPart = 0;  // the menu of the last buildBackMenu and its container
std::string g_menuContainer;
std::string g_shownRoute;  // the route of the menu's container shown last

void navigateFromMenu(const std::string& route) {
    std::string error;
    if (!navigateTo("back", route, true, &error)) {
        showTips(error, TipsKind::Error, true);
    }
}

// The entry of the page shown is the chosen one, whoever navigated: the menu, or a page that
// opened another (a list row opening the end-user list). The menu scrolls to it, so the user
// sees where he is in a menu longer than the window.
void markMenuEntry(std::string_view container, std::string_view route) {
    if (container != g_menuContainer) {
        return;
    }
    g_shownRoute = std::string(route);
    if (!kit::isLive(g_menuPart)) {
        return;
    }
    const int count = kit::childCount(g_menuPart);
    for (int i = 0; i < count; ++i) {
        const kit::Handle item = kit::childAt(g_menuPart, i);
        const std::string jump = kit::property(item, "jump");
        if (!jump.empty()) {
            kit::setChecked(item, jump == route);
            if (jump == route) {
                kit::scrollIntoView(item);
            }
        }
    }
}

}  // namespace

kit::Handle backFrameRoot() {
    return kit::isLive(g_root) ? g_root : 0;
}

BackFrame& backFrame() {
    static BackFrame frame;
    return frame;
}

void BackFrame::show() {
    if (kit::isLive(g_root)) {
        kit::callOnUiThread([this]() -> std::intptr_t {
            leave();
            return 0;
        });
    }
    const kit::Handle body = elementByName("@main:body");
    g_root = body != 0 ? kit::loadLayout(appSettings().viewsDir + "back.xml", body) : 0;
    const kit::Handle menuPart = elementByName("@back:menuPart");
    styleScrollBars(elementByName("@back:menu"));
    buildBackMenu(menuPart, "back", onBackMenuClick);
    redrawMainWindow(true);
}

void BackFrame::leave() {
    if (kit::isLive(g_root)) {
        // Takes the menu and every back page inside "@back:body" with it.
        kit::destroy(g_root);
        g_root = 0;
        redrawMainWindow();
    }
}

void buildBackMenu(kit::Handle menuPart, std::string_view container, const kit::Handler& handler) {
    std::string first;
    g_menuPart = menuPart;
    g_menuContainer = std::string(container);
    g_shownRoute.clear();
    setNavigationListener(markMenuEntry);
    // A copy: a page opened below must not see the walk change under it.
    const std::vector<PageEntry> entries = pageTable();
    for (const PageEntry& entry : entries) {
        if (entry.container != container) {
            continue;
        }
        kit::Handle item = 0;
        const bool header = entry.route.empty();
        if (!loadView(menuPart, item, header ? "backMenuClass.xml" : "backMenuTemp.xml") ||
            item == 0) {
            return;
        }
        kit::setText(item, entry.caption);
        if (header) {
            kit::enable(item, false);
        } else {
            kit::setProperty(item, "jump", entry.route);
            if (first.empty() && entry.route.find("http") == std::string::npos) {
                first = entry.route;
                kit::setChecked(item, true);
            }
            kit::onEvent(item, kit::Event::ButtonClick, handler);
            // Enter on a focused entry chooses it, as Space does. On the entry of the page shown
            // it does nothing: the focus rests there after a login, and the user's next Enters
            // must not build the page again.
            kit::onEvent(item, kit::Event::KeyDown, [](kit::EventArgs& args) {
                if (args.wparam == 13) {
                    args.handled = true;
                    if (kit::property(args.element, "jump") != g_shownRoute) {
                        kit::click(args.element);
                    }
                }
            });
        }
        kit::redraw(item);
    }
    if (!first.empty()) {
        navigateFromMenu(first);
    }
}

void focusShownMenuEntry() {
    if (!kit::isLive(g_menuPart) || g_shownRoute.empty()) {
        return;
    }
    const int count = kit::childCount(g_menuPart);
    for (int i = 0; i < count; ++i) {
        const kit::Handle item = kit::childAt(g_menuPart, i);
        if (kit::property(item, "jump") == g_shownRoute) {
            kit::setFocus(item);
            return;
        }
    }
}

void onBackMenuClick(kit::EventArgs& args) {
    const std::string route = kit::property(args.element, "jump");
    if (route.empty()) {
        return;
    }
    // Chosen by keys (a click gives an entry no focus): the focus stays in the menu, so the next
    // arrow goes on through it; Tab goes on into the page.
    const bool byKeys = kit::hasFocus(args.element);
    navigateFromMenu(route);
    if (byKeys && kit::isLive(args.element)) {
        kit::setFocus(args.element);
    }
}

}  // namespace kd
