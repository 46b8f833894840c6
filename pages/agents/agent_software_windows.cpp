// The software granted to an agent, and the agent's prices for the card types of one of them.
#include <string>

#include "pages/agents/agent_pages.h"
#include "pages/agents/agent_rules.h"
#include "pages/family/form_window.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"
#include "ui/toasts.h"

namespace kd {

namespace {

// --- grants --------------------------------------------------------------------------------

void setGrant(ListView& list, kit::Handle button, int state) {
    // A row id that reads as 0 shows a tip and sends nothing. State 1 grants the software and 0
    // revokes it; the agent id comes from the window's context.
    const std::int64_t appId = list.cellIntOrZero(button, "id");
    if (appId == 0) {
        showTips("错误的软件id.");
        return;
    }
    JsonDocument request = sessionRequest();
    request.setInt64("data.agentid", list.context().getInt64("agentId"));
    request.setInt64("data.appid", appId);
    request.setInt("data.state", state);
    list.sendAction("setAppAgentEmpower", request);
}

// Granting asks nothing; only revoking asks for confirmation.
void grant(ListView& list, kit::Handle button) {
    setGrant(list, button, 1);
}

void revoke(ListView& list, kit::Handle button) {
    // Both texts go to askQuestions; the revoke is sent only when it returns true.
    constexpr Questions kQuestions{"确定取消授权? 取消后将会收回属于该代理的用户且不可还原.",
                                   "取消后不可恢复,请再次确认!!!"};
    if (askQuestions(kQuestions, list.view())) {
        setGrant(list, button, 0);
    }
}

// The price window's context takes the agent from this window's context and the software from the
// row. openAgentPriceListWindow does not run knownAgent, so this is the only place the agent id is
// carried forward.
void openPrices(ListView& list, kit::Handle button) {
    JsonDocument context;
    context.newDocument();
    context.setInt64("agentId", list.context().getInt64("agentId"));
    context.setInt64("appId", list.cellInt(button, "id"));
    context.setText("name", list.cell(button, "name"));
    openAgentPriceListWindow(context.toJson());
}

}  // namespace

ListWindow& agentSoftwareWindow() {
    static ListWindow window([] {
        ListSpec spec;
        spec.placement = ListPlacement::window;
        spec.layout = "agentSoftApp";
        spec.api = "getAppAgentEmpower";
        spec.infoColumns = "id name state createdTime price edit dele";
        spec.copyColumns = "2 3 4 5 6 7 8";
        spec.eventColumns = "101-price 102-edit 103-dele";
        // Sent at every load; with only "new" as reload button, the grants are refreshed by that
        // click.
        spec.fields = [](ListView& list, JsonDocument& request) {
            request.setInt64("agentid", list.context().getInt64("agentId"));
        };
        spec.reloadButtons = {"new"};
        spec.rowButtons = {{"配置价格", openPrices}, {"授权", grant}, {"取消", revoke}};
        spec.title = [](const JsonDocument& context) {
            return "软件授权列表 - " + context.getText("name");
        };
        return spec;
    }());
    return window;
}

namespace {

// --- prices --------------------------------------------------------------------------------

FormWindow& priceForm();

// The row's sale price ("price") goes in as "balance" and the agent price ("agentPrice") as
// "price"; prepare reads the sale price back from the element filled from "balance". State stays
// the row's caption text and is matched by name when the form opens.
void openPriceForm(ListView& list, kit::Handle button) {
    JsonDocument context;
    context.newDocument();
    context.setInt64("agentId", list.context().getInt64("agentId"));
    context.setInt64("cardsId", list.cellInt(button, "id"));
    context.setInt64("appId", list.cellInt(button, "appId"));
    context.setText("name", list.cell(button, "name"));
    context.setText("balance", list.cell(button, "price"));
    context.setText("price", list.cell(button, "agentPrice"));
    context.setText("state", list.cell(button, "state"));
    priceForm().open("price", context.toJson());
}

}  // namespace

// Each load sends both ids from the opening context, so one window instance shows whichever
// software it was last opened with.
ListWindow& agentPriceListWindow() {
    static ListWindow window([] {
        ListSpec spec;
        spec.placement = ListPlacement::window;
        spec.layout = "agentSoftPrice";
        spec.api = "getAppAgentCardsPrice";
        spec.infoColumns = "id appId name group time tally open price agentPrice state edit";
        spec.copyColumns = "2 3 4 5 6 7 8 9";
        spec.eventColumns = "101-edit";
        spec.fields = [](ListView& list, JsonDocument& request) {
            request.setInt64("agentid", list.context().getInt64("agentId"));
            request.setInt64("appid", list.context().getInt64("appId"));
        };
        spec.reloadButtons = {"new"};
        spec.rowButtons = {{"编辑", openPriceForm}};
        spec.title = [](const JsonDocument& context) {
            return "软件价格配置列表 - " + context.getText("name");
        };
        return spec;
    }());
    return window;
}

namespace {

FormWindow& priceForm() {
    static FormWindow form([] {
        FormSpec spec;
        spec.layout = "agentSoftPriceForm";
        // Written into every request before the fields: a fixed api name and call number.
        spec.fieldsBefore = [](JsonDocument& request) {
            request.setText("api", "autherAgentPriceSet");
            request.setInt("call", kAgentPriceCall);
        };
        // Checked against the sale price the form shows, whatever it holds now.
        spec.prepare = [](FormWindow&, JsonDocument& request) {
            // The sale price is the leading number of the shown text, and 0 when there is none.
            // Then any price above 1e-7 fails as exceeding it: sale 10, price 10.5 fails; sale 10,
            // price 10 passes.
            const double salePrice = amountOfText(priceForm().view().text("balance"));
            const CheckMessage message = checkAgentPrice(fieldNumber(request, "data.price"),
                                                         salePrice, request.getInt64("data.state"));
            return asMessage(message);
        };
        // The three held fields are copied from the opening context; price is taken with two
        // decimals, and text that is no number gets the range message.
        spec.fields = {{.path = "data.agentid", .kind = FieldKind::held, .from = "agentId"},
                       {.path = "data.appid", .kind = FieldKind::held, .from = "appId"},
                       {.path = "data.cardsid", .kind = FieldKind::held, .from = "cardsId"},
                       {.element = "price",
                        .path = "data.price",
                        .kind = FieldKind::twoDecimals,
                        .notNumber = std::string(kAgentPriceRangeText)},
                       {.element = "state", .path = "data.state", .kind = FieldKind::comboId}};
        spec.modes = {{.name = "price", .api = "setAppAgentCardsPrice"}};
        spec.onOpened = [](FormWindow& opened) {
            const kit::Handle state = opened.view().element("state");
            comboAddItem(state, "显示", 1);
            comboAddItem(state, "隐藏", 0);
            // Selection is by caption, so the row's state text must match "显示" or "隐藏" to
            // preselect an item.
            comboSelectByName(state, opened.opening().getText("state"));
            for (const char* key : {"name", "balance", "price"}) {
                opened.view().setText(key, opened.opening().getText(key));
            }
        };
        // After a save the price list reloads once it is idle, so the edited row shows the new
        // agent price.
        spec.onSaved = [](FormWindow&, ViewReply&) { agentPriceListWindow().reloadWhenIdle(); };
        return spec;
    }());
    return form;
}

}  // namespace

void openAgentSoftwareWindow(std::string_view context) {
    if (knownAgent(context)) {
        agentSoftwareWindow().open(context);
    }
}

// No knownAgent check here: the context comes from openPrices, not from the agent list's menu.
void openAgentPriceListWindow(std::string_view priceListContext) {
    agentPriceListWindow().open(priceListContext);
}

}  // namespace kd
