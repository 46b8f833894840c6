/*
 * Builds and fills the account home page inside the back window's body. show() opens the "homeDev"
 * view slot, wires its command buttons and sends two requests: one for the summary figures and one
 * for the feed lists. The summary reply writes counts, balance, plan and the two group links onto
 * named elements. The list reply loads a homeMatter.xml item per feed entry into the matter,
 * message and referral containers, or reveals one of the web-API buttons the layout already holds.
 * Each clickable item keeps its target in a "link" property that its click handler reads back.
 */
#include "pages/account/home_page.h"

#include <string>
#include <string_view>
#include <utility>

#include "app/page_table.h"
#include "kit/kit.h"
#include "pages/account/plan_window.h"
#include "pages/account/renew_window.h"
#include "pages/family/view_slot.h"
#include "service/app_settings.h"
#include "ui/element_basics.h"
#include "ui/layers.h"
#include "ui/scroll_bars.h"
#include "ui/toasts.h"

namespace kd {

namespace {

// One slot for the whole run, so every function here reaches the same opened view and its named
// elements.
ViewSlot& homeView() {
    static ViewSlot view("homeDev");
    return view;
}

// The link is stored as a property rather than captured in the handler, so a later setProperty (as
// the summary reply does for qq1 and qq2) changes where a click goes.
void setLinkItem(kit::Handle element, std::string_view caption, std::string_view link,
                 void (*onClick)(kit::Handle)) {
    kit::setText(element, caption);
    kit::setProperty(element, "link", link);
    kit::onEvent(element, kit::Event::ButtonClick,
                 [element, onClick](kit::EventArgs&) { onClick(element); });
}

// Web-API buttons hand over any link they carry (only web addresses reach the browser).
void onWebApiLinkClick(kit::Handle element) {
    const std::string link = kit::property(element, "link");
    if (!link.empty()) {
        handOverLink(link);
    }
}

// Feed items act only on links that begin with "http".
void onHomeItemLinkClick(kit::Handle element) {
    const std::string link = kit::property(element, "link");
    if (link.size() >= 4 && link.compare(0, 4, "http") == 0) {
        handOverLink(link);
    }
}

void addWebApiButton(std::string_view caption, std::string_view link) {
    const kit::Handle box = homeView().element("webApi");
    if (box == 0) {
        return;
    }
    // Reuses the first hidden child: the buttons come from the layout, and each one already shown
    // counts as taken.
    const int count = kit::childCount(box);
    for (int i = 0; i < count; ++i) {
        const kit::Handle child = kit::childAt(box, i);
        if (child != 0 && !kit::isShown(child)) {
            setLinkItem(child, caption, link, onWebApiLinkClick);
            kit::show(child, true);
            return;
        }
    }
    // No hidden button left: the layout caps the number of web-API links.
}

kit::Handle loadMatterItem(kit::Handle container) {
    return kit::loadLayout(appSettings().viewsDir + "homeMatter.xml", container);
}

// The item added (0 when none).
kit::Handle addMatterItem(std::string_view caption, std::string_view link, int position) {
    // Positions are 1-based, so entries 1, 3 and 5 go to "matter1" and entries 2, 4 and 6 go to
    // "matter2".
    const kit::Handle container = homeView().element(position % 2 == 1 ? "matter1" : "matter2");
    if (container == 0) {
        return 0;
    }
    const kit::Handle item = loadMatterItem(container);
    if (item == 0) {
        return 0;
    }
    // Only the item's first child carries the caption and the link.
    const kit::Handle first = kit::childAt(item, 0);
    if (first != 0) {
        setLinkItem(first, caption, link, onHomeItemLinkClick);
    }
    return item;
}

void fillSideItem(kit::Handle item, std::string_view caption, std::string_view link) {
    // Side items are reached by child id: 1 is the label that takes the link, and 2 is a marker
    // that is hidden.
    const kit::Handle label = kit::childById(item, 1);
    if (label != 0) {
        setLinkItem(label, caption, link, onHomeItemLinkClick);
    }
    const kit::Handle marker = kit::childById(item, 2);
    if (marker != 0) {
        kit::show(marker, false);
    }
}

void addSysMsgItem(std::string_view caption, std::string_view link) {
    kit::Handle item = 0;
    if (!loadView(homeView().element("msg"), item, "homeMatter.xml")) {
        return;
    }
    fillSideItem(item, caption, link);
}

void addReferralItem(std::string_view caption, std::string_view link) {
    const kit::Handle container = homeView().element("recommend");
    if (container == 0) {
        return;
    }
    const kit::Handle item = loadMatterItem(container);
    if (item != 0) {
        fillSideItem(item, caption, link);
    }
}

// Dispatches on the button's caption. Any other button is checked against the two group buttons,
// whose links only the summary reply sets, so a click on them before that reply arrives does
// nothing.
void onHomeCommand(kit::Handle element) {
    const std::string caption = buttonText(element);
    if (caption == "充值") {
        openRenewWindow();
    } else if (caption == "充值记录") {
        navigateTo("back", "personal/charge", true);
    } else if (caption == "购买套餐") {
        openPlanWindow();
    } else if (caption == "调用接口API") {
        navigateTo("back", "system/inlet/api", true);
    } else {
        for (std::string_view name : {"qq1", "qq2"}) {
            if (element == homeView().element(name)) {
                const std::string link = kit::property(element, "link");
                if (!link.empty()) {
                    handOverLink(link);
                }
            }
        }
    }
}

void onHomeInfoReply(ViewReply& reply) {
    if (!reply.ok) {
        return;
    }
    const JsonDocument& doc = reply.doc;
    const ViewSlot& view = homeView();
    // Counts are 64-bit: a large account's user count must not wrap.
    for (const char* count : {"app", "user", "online", "agent"}) {
        // Each key is read from "data.<name>" and shown under the element of the same name, e.g.
        // "user" is read from "data.user".
        view.setText(count, std::to_string(doc.getInt64(std::string("data.") + count)));
    }
    view.setText("balance", twoDecimals(doc.getNumber("data.balance")));
    view.setText("packTime", doc.getText("data.packtime"));
    view.setText("packName", doc.getText("data.packname"));
    kit::setProperty(view.element("qq1"), "link", doc.getText("data.groupQ1"));
    kit::setProperty(view.element("qq2"), "link", doc.getText("data.groupQ2"));
    redrawMainWindow(true);
}

void loadHomeList() {
    homeView().send(
        "getHomeList", sessionRequest(),
        [](ViewReply& reply) {
            if (!reply.ok) {
                return;
            }
            const JsonDocument& doc = reply.doc;
            auto walk = [&doc](std::string_view array, const char* captionKey, const char* linkKey,
                               auto&& add) {
                const int count = doc.count(array);
                for (int i = 0; i < count; ++i) {
                    // An entry's fields are addressed by path, e.g. "matter[2].name" for the third
                    // entry.
                    const std::string base = std::string(array) + "[" + std::to_string(i) + "].";
                    add(doc.getText(base + captionKey), doc.getText(base + linkKey), i + 1);
                }
            };
            walk("webApi", "name", "link",
                 [](const std::string& c, const std::string& l, int) { addWebApiButton(c, l); });
            // The last item actually added. A failed load leaves it unchanged, so the next item
            // still follows the one before.
            kit::Handle previous = 0;
            walk("matter", "name", "remarks",
                 [&previous](const std::string& c, const std::string& l, int position) {
                     const kit::Handle item = addMatterItem(c, l, position);
                     // Dealt out to two columns, the items are read row by row: in the feed's
                     // order.
                     if (item != 0 && previous != 0) {
                         kit::tabAfter(item, previous);
                     }
                     previous = item != 0 ? item : previous;
                 });
            // System messages carry their text in "remarks" and their link in "name".
            walk("sysmsg", "remarks", "name",
                 [](const std::string& c, const std::string& l, int) { addSysMsgItem(c, l); });
            walk("referral", "name", "remarks",
                 [](const std::string& c, const std::string& l, int) { addReferralItem(c, l); });
            redrawMainWindow(true);
        },
        SendOptions{.loading = false});
}

// A summary request that found another request's loading layer up: asked once it has gone.
bool g_summaryWaiting = false;

}  // namespace

HomePage& homePage() {
    static HomePage page;
    return page;
}

void HomePage::show() {
    ViewSlot& view = homeView();
    // A page that is already open is closed first, so this opening starts from a fresh view.
    if (view.isLive()) {
        kit::callOnUiThread([this]() -> std::intptr_t {
            leave();
            return 0;
        });
    }
    // Cancels any retry left pending by an earlier opening: its callback finds the flag cleared
    // and does nothing.
    g_summaryWaiting = false;
    if (!view.open("@back:body")) {
        return;
    }
    styleScrollBars(view.element("body"));
    view.onClick({"rene", "renewLog", "pack", "api", "qq1", "qq2"}, onHomeCommand);
    // Hidden until the page it opens exists.
    kit::show(view.element("api"), hasPage("back", "system/inlet/api"));
    loadHomeInfo();
    loadHomeList();
    redrawMainWindow(true);
}

void HomePage::leave() {
    homeView().close(false);
}

void loadHomeInfo() {
    const ViewSlot& view = homeView();
    // A closed view needs no summary, and a send that went out leaves nothing waiting; in either
    // case the flag is cleared.
    if (!view.isLive() || view.send("getHomeInfo", sessionRequest(), onHomeInfoReply)) {
        g_summaryWaiting = false;
        return;
    }
    // Only one retry is registered at a time; a second refusal while one is pending adds nothing.
    if (std::exchange(g_summaryWaiting, true)) {
        return;
    }
    // Shown while another request ran (a purchase, a login's layer): the summary must still
    // come, for this opening of the page.
    auto again = view.forThisOpening([](std::string) {
        // Clearing the flag before retrying lets the retry register a fresh wait if it is refused
        // again.
        if (std::exchange(g_summaryWaiting, false)) {
            loadHomeInfo();
        }
    });
    whenLoadingCloses([again] { again({}); });
}

}  // namespace kd
