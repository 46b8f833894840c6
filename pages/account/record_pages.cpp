/*
 * Builds the specs of three record lists (charge, consume and matters). Each list is held by a
 * function-local static ListPage that is built on its first call. Only the charge list has a
 * search field and row buttons. Its pay button hands over the link that the service returns. Its
 * cancel button asks two questions, then sends through the list's action path.
 */
#include "pages/account/record_pages.h"

#include <string>
#include <utility>

#include "ui/element_basics.h"
#include "ui/toasts.h"

namespace kd {

namespace {

constexpr Questions kCancelOrderQuestions{"确定取消? 如果已经支付,取消订单将无法到账!.",
                                          "请再次确认!!!"};

// The order of the clicked row; "错误的订单id." and nothing when its cell is empty.
bool orderRequest(ListView& list, kit::Handle button, JsonDocument& request) {
    // A false return leaves the request unfilled, and both callers then send nothing.
    const std::string orderId = list.cell(button, "id");
    if (orderId.empty()) {
        showTips("错误的订单id.");
        return false;
    }
    request = sessionRequest();
    request.setText("orderid", orderId);
    return true;
}

void payChargeOrder(ListView& list, kit::Handle button) {
    JsonDocument request;
    if (!orderRequest(list, button, request)) {
        return;
    }
    list.view().send("setChargePay", request, [](ViewReply& reply) {
        if (reply.ok) {
            // Only a successful reply hands over its "data" text as the link, with the reply
            // message in front.
            handOverLink(reply.doc.getText("data"),
                         reply.message() + " " + std::string(kLinkHandedOverText));
        }
    });
}

void cancelChargeOrder(ListView& list, kit::Handle button) {
    // The questions come before the order id is read, so an empty id is reported only after both
    // answers are yes.
    if (!askQuestions(kCancelOrderQuestions, list.view())) {
        return;
    }
    JsonDocument request;
    if (orderRequest(list, button, request)) {
        list.sendAction("setChargelog", request);
    }
}

ListSpec chargeSpec() {
    ListSpec spec;
    spec.layout = "chargeSlist";
    spec.api = "getChargeLog";
    spec.infoColumns = "id type money moneySum state remarks createdTime pay dele";
    spec.copyColumns = "2 3 4 5 6 7 8";
    spec.eventColumns = "101-pay 102-dele";
    spec.reloadButtons = {"search", "new"};
    // The search text is read at every load, as typed (an empty one is sent as well).
    spec.fields = [](ListView& list, JsonDocument& request) {
        request.setText("order", getEditText(list.view().element("order")));
    };
    spec.rowButtons = {{"前去支付", payChargeOrder}, {"取消订单", cancelChargeOrder}};
    return spec;
}

ListSpec recordSpec(std::string layout, std::string api, std::string columns) {
    ListSpec spec;
    spec.layout = std::move(layout);
    spec.api = std::move(api);
    spec.infoColumns = std::move(columns);
    // Plain records copy columns 2 to 5 and set no search field, row buttons or reload buttons.
    spec.copyColumns = "2 3 4 5";
    return spec;
}

}  // namespace

ListPage& chargeLogPage() {
    static ListPage page(chargeSpec());
    return page;
}

ListPage& consumeLogPage() {
    static ListPage page(recordSpec("consumeSlist", "getConsumeLog", "time pack remarks price"));
    return page;
}

ListPage& mattersLogPage() {
    static ListPage page(recordSpec("mattersSlist", "getMattersLog", "time type remarks price"));
    return page;
}

}  // namespace kd
