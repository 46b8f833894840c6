// What one agent did: card-key statistics per card type, purchase records with their keys, and
// the movements of his balance.
#include <string>

#include "pages/agents/agent_pages.h"
#include "pages/agents/agent_rules.h"
#include "pages/family/reference_combo.h"
#include "service/app_settings.h"
#include "ui/card_keys_viewer.h"
#include "ui/combo_helpers.h"
#include "ui/date_layer.h"
#include "ui/element_basics.h"
#include "ui/list_kit.h"
#include "ui/toasts.h"

namespace kd {

namespace {

// The windows' software combos: a fixed first item, then the developer's software; a list
// fresh from the service is not kept in the cache by these windows.
ReferenceComboSpec softwareCombo(std::string firstCaption) {
    ReferenceComboSpec spec;
    spec.element = "software";
    spec.list = ReferenceList::software;
    // The fixed item's id is 0. A request built while it is selected carries appid 0: "请选择软件" in
    // the statistics window, "全部软件" in the purchase records.
    spec.fixedItems = {{std::move(firstCaption), 0}};
    spec.failure = FailureToast::shown;
    return spec;
}

// --- statistics ----------------------------------------------------------------------------
// A window of its own: no pager, and nothing is asked until "查询".

struct CensusWindow {
    // One static instance, reached through census(). Its agentId is written on each open and read
    // by every later query, so a query always uses the agent of the latest open.
    ViewSlot view{"agentCensus"};
    std::int64_t agentId = 0;
    ReferenceCombo software{softwareCombo("请选择软件")};
};

// A function-local static, so the click handler and reply callbacks capture nothing and reach the
// same window by calling census() again.
CensusWindow& census() {
    static CensusWindow window;
    return window;
}

// Sends what the window holds at click time: the combo's id, the agentId stored at open, both date
// texts exactly as shown, and the "sub" box as 1 or 0.
void queryCensus() {
    CensusWindow& w = census();
    const ViewSlot& view = w.view;
    JsonDocument request = sessionRequest();
    request.setInt64("appid", comboSelectedId(view.element("software")));
    request.setInt64("agentid", w.agentId);
    request.setText("time", view.text("time"));
    request.setText("times", view.text("times"));
    request.setInt("sub", kit::isChecked(view.element("sub")) ? 1 : 0);
    view.send("getAppAgentCensusList", request, [](ViewReply& reply) {
        const kit::Handle list = census().view.element("list");
        if (reply.ok) {
            fillList(list, reply.doc);
        } else {
            // On a failed reply the list is emptied, so rows of an earlier query are not left
            // standing as if they answered this one.
            clearList(list);
        }
        kit::redraw(census().view.root());
    });
}

// --- purchase records and transactions -------------------------------------------------------

ReferenceCombo& purchaseSoftware() {
    // A second static combo, separate from the census one. It is filled once, when the purchase
    // window is built, and kept across opens.
    static ReferenceCombo combo(softwareCombo("全部软件"));
    return combo;
}

// The row's id reads as 0 when its cell is empty or not numeric; then a tip is shown and nothing
// is sent. The agent id comes from the window's opening context, not from the row. A failed reply
// shows nothing here.
void showPurchaseKeys(ListView& list, kit::Handle button) {
    const std::int64_t purchaseId = list.cellIntOrZero(button, "id");
    if (purchaseId == 0) {
        showTips("错误的卡密记录.");
        return;
    }
    JsonDocument request = sessionRequest();
    request.setInt64("id", purchaseId);
    request.setInt64("agentid", list.context().getInt64("agentId"));
    list.view().send("getAppAgentRecordInfo", request, [](ViewReply& reply) {
        if (reply.ok) {
            showCardKeysText(reply.doc.getText("data"));
        }
    });
}

}  // namespace

ListWindow& agentPurchaseRecordsWindow() {
    static ListWindow window([] {
        ListSpec spec;
        spec.placement = ListPlacement::window;
        spec.layout = "agentSlistRecord";
        spec.api = "getAppAgentRecordList";
        spec.infoColumns =
            "id appId appName cardsName groupName price count total remarks createdTime see";
        spec.copyColumns = "2 3 4 5";
        spec.eventColumns = "101-see";
        // The software chosen applies from the next load: choosing one sends nothing.
        spec.fields = [](ListView& list, JsonDocument& request) {
            request.setInt64("appid", comboSelectedId(list.view().element("software")));
            request.setInt64("agentid", list.context().getInt64("agentId"));
        };
        spec.reloadButtons = {"search", "new"};
        spec.rowButtons = {{"查看", showPurchaseKeys}};
        spec.onBuilt = [](ListView& list) { purchaseSoftware().fill(list.view()); };
        return spec;
    }());
    return window;
}

// Same pattern as the purchase window but without a software filter or row buttons: each load
// sends only the agent id.
ListWindow& agentTransactionsWindow() {
    static ListWindow window([] {
        ListSpec spec;
        spec.placement = ListPlacement::window;
        spec.layout = "agentSlistRenew";
        spec.api = "getAppAgentRenewList";
        spec.infoColumns = "id createdTime lastPrice price backPrice remarks";
        spec.copyColumns = "2 3 4 5 6";
        spec.fields = [](ListView& list, JsonDocument& request) {
            request.setInt64("agentid", list.context().getInt64("agentId"));
        };
        spec.reloadButtons = {"search", "new"};
        return spec;
    }());
    return window;
}

// Order: reject a 0 agent id, open the view (nothing more if that fails), set the list's mapping,
// info and copy columns, then call setupList with the template. Between the two redrawMainWindow
// calls it also binds the dates and buttons, stores the agent and fills the combo. Nothing is
// queried until "new" is clicked.
void openAgentCensusWindow(std::string_view context) {
    if (!knownAgent(context)) {
        return;
    }
    CensusWindow& w = census();
    if (!w.view.open("@main:body")) {
        return;
    }
    const ViewSlot& view = w.view;
    const kit::Handle list = view.element("list");
    kit::setProperty(list, "映射表", "agentCensus");
    kit::setProperty(list, "信息列",
                     "cardsName price agentPrice cardAdd buyPrice cardAct lifePrice");
    kit::setProperty(list, "复制列", "2 3 4 5 6 7");
    setupList(list, appSettings().viewsDir + "agentCensusTemp.xml");
    redrawMainWindow(true);

    // Both date layers start on the current day, "from" at 00:00:00 and "to" at 23:59:59, so a
    // first query covers exactly today.
    const auto [from, to] = censusDayRange(currentDateTime());
    bindDateLayer(view.element("time"), from, true);
    bindDateLayer(view.element("times"), to, true);
    view.onClick({"new", "out"}, [](kit::Handle clicked) {
        // One handler serves both buttons: "out" closes the window, and any other click (only
        // "new" is bound) runs a query.
        if (census().view.is(clicked, "out")) {
            census().view.close(true);
        } else {
            queryCensus();
        }
    });
    JsonDocument doc;
    doc.parse(context);
    // The context is parsed a second time for the stored id. knownAgent has already refused an id
    // that reads as 0, so a window that got this far never queries with agentid 0.
    w.agentId = doc.getInt64("agentId");
    view.setText("title", "代理卡密统计 - " + doc.getText("name"));
    w.software.fill(view);
    redrawMainWindow(false);
}

// These openers only guard the context; the list windows read "agentId" back from it at each load.
void openAgentPurchaseRecordsWindow(std::string_view context) {
    if (knownAgent(context)) {
        agentPurchaseRecordsWindow().open(context);
    }
}

void openAgentTransactionsWindow(std::string_view context) {
    if (knownAgent(context)) {
        agentTransactionsWindow().open(context);
    }
}

}  // namespace kd
