/*
 * Drives the single renewal window held in one static view slot. Opening wires its three buttons,
 * and the submit reads the two radio groups into a recharge request. The reply either hands the
 * payment address to the desktop or, on -301, sends the user to the recharge records.
 */
#include "pages/account/renew_window.h"

#include <string>

#include "app/page_table.h"
#include "kit/kit.h"
#include "pages/family/view_slot.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"
#include "ui/toasts.h"

namespace kd {

namespace {

ViewSlot& renewView() {
    static ViewSlot view("homeRenew");
    return view;
}

void onRenewReply(ViewReply& reply) {
    if (reply.ok) {
        std::string toast = reply.message();
        toast += " ";
        toast += kLinkHandedOverText;
        handOverLink(reply.doc.getText("data"), toast);
        closeRenewWindow();
        return;
    }
    // Any other refusal leaves the window open for another try.
    if (reply.status == kStatusNeedsRecharge) {
        navigateTo("back", "personal/charge", true);
        closeRenewWindow();
    }
}

void submitRenew() {
    const ViewSlot& view = renewView();
    const int type = radioCheckedId(view.element("type"));
    // A price id outside 1 to 8 gives 0, which fails the range check below with the same message.
    const double amount = renewAmountForPriceId(radioCheckedId(view.element("price")));
    // Compared with a 1e-7 margin, so 10 and 5000 themselves pass.
    if (amount - 10 < -1e-7 || amount - 5000 > 1e-7) {
        showTips("充值金额一次性不能小于10元或大于5000元.");
        return;
    }
    JsonDocument request = sessionRequest();
    request.setInt("data.type", type);
    request.setNumber("data.money", amount);
    // Every try makes a recharge order of its own.
    view.send(
        "addHomeRenew", request, onRenewReply,
        {.unsure = UnsureChange{.notice = "充值订单可能已经创建,请到\"充值记录\"中查看,勿重复创建.",
                                .settle = closeRenewWindow}});
}

void onRenewWindowClick(kit::Handle element) {
    const ViewSlot& view = renewView();
    if (element == view.element("out") || element == view.element("cancel")) {
        closeRenewWindow();
    } else if (element == view.element("oper")) {
        submitRenew();
    }
}

}  // namespace

// Id 4 gives 100 and id 8 gives 2000; 0 or 9 give 0.
double renewAmountForPriceId(int priceId) {
    static constexpr double kAmounts[] = {10, 30, 50, 100, 300, 500, 1000, 2000};
    if (priceId < 1 || priceId > 8) {
        return 0;
    }
    return kAmounts[priceId - 1];
}

void openRenewWindow() {
    ViewSlot& view = renewView();
    // Closing first keeps at most one window open.
    closeRenewWindow();
    // A missing layout gives no window and no message.
    if (!view.open("@main:body", ViewSlot::Report::quiet)) {
        return;
    }
    redrawMainWindow(true);
    view.onClick({"out", "cancel", "oper"}, onRenewWindowClick);
    redrawMainWindow(false);
}

void closeRenewWindow() {
    renewView().close(false);
}

}  // namespace kd
