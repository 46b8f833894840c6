#include "pages/account/record_pages.h"

#include <string>
#include <string_view>
#include <utility>

#include "kit/kit.h"
#include "pages/list_page.h"
#include "ui/element_basics.h"
#include "ui/layers.h"
#include "ui/toasts.h"

namespace kd {

namespace {

ListPage& chargePage();

bool checkOrderId(const std::string& orderId) {
    if (orderId.empty()) {
        showTips("错误的订单id.");
        return false;
    }
    return true;
}

JsonDocument orderRequest(const std::string& orderId) {
    JsonDocument request = sessionRequest();
    request.setText("orderid", orderId);
    return request;
}

void payChargeOrder(const std::string& orderId) {
    if (!checkOrderId(orderId)) {
        return;
    }
    chargePage().view().send("setChargePay", orderRequest(orderId), [](ViewReply& reply) {
        if (!reply.ok) {
            showTips(reply.message());
            return;
        }
        std::string toast = reply.message();
        toast += " ";
        toast += kLinkHandedOverText;
        handOverLink(reply.doc.getText("data"), toast);
    });
}

void cancelChargeOrder(const std::string& orderId) {
    if (!checkOrderId(orderId)) {
        return;
    }
    // Success reloads page 1, then shows the message.
    chargePage().sendAction("setChargelog", orderRequest(orderId));
}

void onChargeLogRowButton(kit::Handle button, int, const std::string& caption) {
    if (caption == "前去支付") {
        payChargeOrder(chargePage().cell(button, 0));
    } else if (caption == "取消订单") {
        if (confirmLayer("确定取消? 如果已经支付,取消订单将无法到账!.") &&
            confirmLayer("请再次确认!!!")) {
            cancelChargeOrder(chargePage().cell(button, 0));
        }
    }
}

ListPageSpec chargeSpec() {
    ListPageSpec spec;
    spec.layout = "chargeSlist";
    spec.api = "getChargeLog";
    spec.infoColumns = "id type money moneySum state remarks createdTime pay dele";
    spec.copyColumns = "2 3 4 5 6 7 8";
    spec.eventColumns = "101-pay 102-dele";
    spec.reloadButtons = {"search", "new"};
    // The search text is read at every load, as typed (an empty one is sent as well).
    spec.filterFields = [](JsonDocument& request) {
        request.setText("order", getEditText(elementByName("@chargeSlist:order")));
    };
    spec.onRowButton = onChargeLogRowButton;
    return spec;
}

ListPageSpec recordSpec(std::string layout, std::string api, std::string columns) {
    ListPageSpec spec;
    spec.layout = std::move(layout);
    spec.api = std::move(api);
    spec.infoColumns = std::move(columns);
    spec.copyColumns = "2 3 4 5";
    return spec;
}

ListPage& chargePage() {
    static ListPage page(chargeSpec());
    return page;
}

ListPage& consumePage() {
    static ListPage page(recordSpec("consumeSlist", "getConsumeLog", "time pack remarks price"));
    return page;
}

ListPage& mattersPage() {
    static ListPage page(recordSpec("mattersSlist", "getMattersLog", "time type remarks price"));
    return page;
}

}  // namespace

void showChargeLogPage() {
    chargePage().show();
}
void leaveChargeLogPage() {
    chargePage().leave();
}
void loadChargeLog(int page) {
    chargePage().load(page);
}

void showConsumeLogPage() {
    consumePage().show();
}
void leaveConsumeLogPage() {
    consumePage().leave();
}
void loadConsumeLog(int page) {
    consumePage().load(page);
}

void showMattersLogPage() {
    mattersPage().show();
}
void leaveMattersLogPage() {
    mattersPage().leave();
}
void loadMattersLog(int page) {
    mattersPage().load(page);
}

}  // namespace kd
