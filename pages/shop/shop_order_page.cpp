// The shop orders page: filters, completing an order by hand, the keys of an order, deletes.
#include <string>

#include "pages/shop/shop_pages.h"
#include "ui/card_keys_viewer.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"

namespace kd {
namespace {

// One delete action for the toolbar and the row button, with ids from the "id" column.
const RowAction kDeleteOrders{.api = "delMallOrderList", .fieldSpec = "id"};

// Starts from the session request and adds the row id. Both completeOrder and showOrderKeys send
// it.
JsonDocument orderRequest(ListView& list, kit::Handle button) {
    JsonDocument request = sessionRequest();
    // The record's id (column "id"), not its order number.
    request.setInt64("data.orderid", list.cellInt(button, "id"));
    return request;
}

void completeOrder(ListView& list, kit::Handle button) {
    constexpr Questions kQuestions{"确定补单?请确定订单已经付款且监控未正常通知!!",
                                   "补单后用户可查询订单,请再次确认!!!"};
    // The request is built from the row before the questions are asked. It is sent as a list
    // action only when askQuestions returns true.
    const JsonDocument request = orderRequest(list, button);
    if (askQuestions(kQuestions, list.view())) {
        list.sendAction("setMallOrderList", request);
    }
}

void showOrderKeys(ListView& list, kit::Handle button) {
    // Sent through the view, not as a list action, so the list is neither changed nor reloaded. A
    // reply that is not ok shows nothing.
    list.view().send("getMallOrderInfo", orderRequest(list, button), [](ViewReply& reply) {
        if (reply.ok) {
            // The keys come as one text; anything else shows an empty viewer.
            showCardKeysText(reply.doc.typeAt("data") == JsonType::string
                                 ? reply.doc.getText("data")
                                 : std::string());
        }
    });
}

ListSpec orderListSpec() {
    ListSpec spec;
    // The toolbar has only a multi-row delete; orders are not added from this page.
    spec.layout = "orderSlist";
    spec.api = "getMallOrderList";
    spec.infoColumns =
        "id appId cardsId mentName orderId orderType type state price pricePay feePay "
        "feePayAgent ip remarks createdTime edit dele";
    spec.copyColumns = "2 3 4 5 6 7 8 9 10 11 12";
    spec.eventColumns = "101-edit 102-dele";
    // The filter sends the selected ids of the "ment", "type" and "state" combos and the text of
    // the "name" edit with every list request.
    spec.fields = [](ListView& list, JsonDocument& request) {
        const ViewSlot& view = list.view();
        request.setInt64("mentid", comboSelectedId(view.element("ment")));
        request.setInt64("type", comboSelectedId(view.element("type")));
        request.setInt64("state", comboSelectedId(view.element("state")));
        request.setText("name", getEditText(view.element("name")));
    };
    spec.reloadButtons = {"search", "new"};
    spec.toolbar = {
        {"delSet", [](ListView& list, kit::Handle) { list.runRowAction(kDeleteOrders, 0); }}};
    // The first row button completes the order after the questions, the second shows its keys, and
    // the third deletes the row.
    spec.rowButtons = {
        {"补单", completeOrder},
        {"查看", showOrderKeys},
        {"删除",
         [](ListView& list, kit::Handle button) { list.runRowAction(kDeleteOrders, button); }},
    };
    return spec;
}

}  // namespace

// The page is built on first call and lives for the program.
ListPage& shopOrderPage() {
    static ListPage page(orderListSpec());
    return page;
}

}  // namespace kd
