// The agents' recharge cards: search, lock and unlock, delete, and creating a batch whose keys
// the viewer then shows.
#include <string>

#include "pages/agents/agent_pages.h"
#include "pages/agents/agent_rules.h"
#include "pages/family/form_window.h"
#include "ui/card_keys_viewer.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"
#include "ui/toasts.h"

namespace kd {

namespace {

// Shared by the toolbar delete and the row delete, so both use the same API and "id" field.
const RowAction kDeleteCards{.api = "delAgnetCardList", .fieldSpec = "id"};

// type 1 locks and 0 unlocks the card whose "id" cell is in the button's row; a zero id sends
// nothing.
void setLock(ListView& list, kit::Handle button, int type) {
    const std::int64_t cardId = list.cellIntOrZero(button, "id");
    if (cardId == 0) {
        showTips("错误的卡密.");
        return;
    }
    JsonDocument request = sessionRequest();
    request.setInt64("data.cardid", cardId);
    request.setInt("data.type", type);
    list.sendAction("setAgnetCardList", request);
}

ListSpec cardListSpec() {
    ListSpec spec;
    spec.layout = "agentCardSlist";
    spec.api = "getAgnetCardList";
    spec.infoColumns = "id cdkey price state lifeUser lifeTime remarks createdTime edit dele";
    spec.copyColumns = "2 3 4 5 6 7 8";
    spec.eventColumns = "101-edit 102-dele";
    // The software filter is never filled on this page: every request carries 0.
    spec.fields = [](ListView& list, JsonDocument& request) {
        request.setInt64("appid", comboSelectedId(list.view().findElement("software")));
        request.setText("cdkey", getEditText(list.view().element("cdkey")));
    };
    spec.reloadButtons = {"search", "new"};
    spec.toolbar = {
        {"add", [](ListView&, kit::Handle) { openAgentCardAddWindow(); }},
        {"delSet", [](ListView& list, kit::Handle) { list.runRowAction(kDeleteCards, 0); }}};
    spec.rowButtons = {
        {"锁定", [](ListView& list, kit::Handle button) { setLock(list, button, 1); }},
        {"解锁", [](ListView& list, kit::Handle button) { setLock(list, button, 0); }},
        {"删除",
         [](ListView& list, kit::Handle button) { list.runRowAction(kDeleteCards, button); }}};
    return spec;
}

FormWindow& cardAddForm() {
    // Built once, on the first opening, and kept for later ones.
    static FormWindow form([] {
        FormSpec spec;
        spec.layout = "agentCardSlistAdd";
        spec.prepare = [](FormWindow&, JsonDocument& request) {
            // The checks see price and count as parsed from the request, and the remarks as
            // entered.
            const CheckMessage message = checkAgentCardAdd(fieldNumber(request, "data.price"),
                                                           fieldInt64(request, "data.count"),
                                                           request.getText("data.remarks"));
            return asMessage(message);
        };
        // The price is read with two decimals and the count as a 64-bit integer, each with its own
        // message for text that is not a number.
        spec.fields = {
            {.element = "price",
             .path = "data.price",
             .kind = FieldKind::twoDecimals,
             .notNumber = std::string(kAgentCardAmountText)},
            {.element = "count",
             .path = "data.count",
             .kind = FieldKind::int64,
             .notNumber = std::string(kAgentCardCountText)},
            {.element = "remarks", .path = "data.remarks", .kind = FieldKind::multiLine}};
        spec.modes = {
            {.name = "add",
             .api = "addAgnetCardList",
             .unsureNotice = "充值卡可能已经生成,请到\"代理商充值卡\"中查看,勿重复生成."}};
        spec.onSaved = [](FormWindow&, ViewReply& reply) {
            // The list reloads after every save, even an uncertain one, so cards that may have
            // been created show up.
            agentCardListPage().reloadWhenIdle();
            if (reply.ok) {  // not after a creation whose reply was lost
                // The reply's "data" text holds the new batch's keys for the viewer.
                showCardKeysText(reply.doc.getText("data"));
            }
        };
        return spec;
    }());
    return form;
}

}  // namespace

ListPage& agentCardListPage() {
    // One page for the program, built from the spec on first use.
    static ListPage page(cardListSpec());
    return page;
}

void openAgentCardAddWindow() {
    cardAddForm().open("add");
}

}  // namespace kd
