/*
 * Sets up the creation-records list. Each row can show its batch's keys in the card-keys viewer or
 * be deleted, and deletion also works on the ticked rows. The list request carries a fixed "api"
 * and the kCardRecordCall tag, set before the other fields, and is filtered only by the chosen
 * software.
 */
#include "pages/cards/card_record_page.h"
#include "pages/software/software_combos.h"

#include "pages/family/reference_combo.h"
#include "ui/card_keys_viewer.h"
#include "ui/combo_helpers.h"
#include "ui/toasts.h"

namespace kd {

namespace {

const RowAction kDeleteRecords{.api = "delAppCardAdd", .fieldSpec = "id"};

// A row id of 0 shows a tip and sends nothing. A reply that is not ok shows nothing here, and an
// ok one passes its "data" text to the viewer.
void viewBatchKeys(ListView& list, kit::Handle button) {
    const std::int64_t id = list.cellIntOrZero(button, "id");
    if (id == 0) {
        showTips("错误的卡密记录.");
        return;
    }
    JsonDocument request = sessionRequest();
    request.setInt64("id", id);
    list.view().send("getAppCardInfo", request, [](ViewReply& reply) {
        if (reply.ok) {
            showCardKeysText(reply.doc.getText("data"));
        }
    });
}

ListSpec cardRecordSpec() {
    ListSpec spec;
    spec.layout = "cardSlistRecord";
    spec.api = "getAppCardAdd";
    spec.infoColumns =
        "id appId appName cardsName groupName time tally open count remarks createdTime see dele";
    spec.copyColumns = "2 3 4 5 6 7 8 9 10 11 12 13";
    spec.eventColumns = "101-see 102-dele";
    spec.reloadButtons = {"search", "new"};
    // These go in before fields runs, so every list request carries the api name and tag.
    spec.fieldsBefore = [](ListView&, JsonDocument& request) {
        request.setText("api", "autherAppCardRecordGet");
        request.setInt("call", kCardRecordCall);
    };
    spec.fields = [](ListView& list, JsonDocument& request) {
        request.setInt64("appid", comboSelectedId(list.view().element("software")));
    };
    spec.toolbar = {
        {"delSet", [](ListView& list, kit::Handle) { list.runRowAction(kDeleteRecords, 0); }}};
    spec.rowButtons = {
        {"查看", viewBatchKeys},
        {"删除",
         [](ListView& list, kit::Handle button) { list.runRowAction(kDeleteRecords, button); }},
    };
    spec.onBuilt = [](ListView& list) { allSoftware().fill(list.view()); };
    return spec;
}

}  // namespace

ListPage& cardRecordPage() {
    static ListPage page(cardRecordSpec());
    return page;
}

}  // namespace kd
