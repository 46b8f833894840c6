#include "pages/account/plan_window.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/kit.h"
#include "pages/account/home_page.h"
#include "pages/account/renew_window.h"
#include "pages/family/view_slot.h"
#include "service/app_settings.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"
#include "ui/link_hand_over.h"
#include "ui/toasts.h"

namespace kd {

namespace {

ViewSlot& planView() {
    static ViewSlot view("homePack");
    return view;
}

struct PlanChoice {
    std::int64_t plan = 0;  // 0: no plan checked
    int term = 0;
    bool operator==(const PlanChoice&) const = default;
};

// The choice whose price the window shows; a price is only ever shown for the choice it was
// asked for, and a choice made while another price was on its way is asked for afterwards.
std::optional<PlanChoice> g_pricedChoice;

// The plan id each plan button stands for, in the order the buttons received them.
std::vector<std::pair<kit::Handle, std::int64_t>> g_planIds;

std::int64_t checkedPlanId() {
    for (const auto& [button, id] : g_planIds) {
        if (kit::isLive(button) && kit::isChecked(button)) {
            return id;
        }
    }
    return 0;
}

PlanChoice currentChoice() {
    return {checkedPlanId(), radioCheckedId(planView().element("time"))};
}

void loadPlanPrice();

// "buy" only for the choice whose price is on show: never for an unpriced one (a failed
// price reply, or a choice whose price has not come yet).
bool choiceIsPriced() {
    const PlanChoice choice = currentChoice();
    return choice.plan != 0 && g_pricedChoice == choice;
}

void updateBuyButton() {
    const ViewSlot& view = planView();
    if (view.isLive()) {
        kit::enable(view.element("oper"), choiceIsPriced());
        kit::redraw(view.element("oper"));
    }
}

void askPriceIfStale() {
    if (planView().isLive() && g_pricedChoice != currentChoice()) {
        loadPlanPrice();
    }
}

void loadPlanPrice() {
    updateBuyButton();
    const PlanChoice choice = currentChoice();
    if (choice.plan == 0) {
        return;  // no plan to price
    }
    JsonDocument request = sessionRequest();
    request.setInt64("data.id", choice.plan);
    request.setInt("data.time", choice.term);
    planView().send(
        "getHomePrice", request,
        [choice](ViewReply& reply) {
            if (!(currentChoice() == choice)) {
                // The developer chose again meanwhile: this price is not his choice's.
                if (reply.status != appSettings().sessionInvalidCode) {
                    loadPlanPrice();
                }
                return;
            }
            if (!reply.ok) {
                showTips(reply.message());
                updateBuyButton();
                return;
            }
            const ViewSlot& view = planView();
            view.setText("cost", twoDecimals(reply.doc.getNumber("price")));
            view.setText("outTime", reply.doc.getText("time"));
            view.setText("remarks", reply.doc.getText("remarks"));
            view.setText("show", reply.doc.getText("pack"));
            g_pricedChoice = choice;
            updateBuyButton();
            redrawMainWindow(true);
        },
        SendOptions{.failure = FailureToast::handler});
}

void onPlansReply(ViewReply& reply) {
    if (!reply.ok) {
        return;
    }
    const ViewSlot& view = planView();
    const JsonDocument& doc = reply.doc;
    view.setText("id", doc.getText("user.id"));
    view.setText("user", doc.getText("user.user"));
    view.setText("price", twoDecimals(doc.getNumber("user.price")));
    view.setText("packName", doc.getText("user.packname"));
    view.setText("packTime", doc.getText("user.packtime"));

    const kit::Handle group = view.element("pack");
    const int plans = doc.count("data");
    bool refused = false;
    bool first = true;
    kit::Handle firstPlan = 0;
    for (int i = 0; i < plans; ++i) {
        const std::string base = "data[" + std::to_string(i) + "].";
        // A row that is no object is no plan; one without a readable id cannot be bought.
        if (doc.typeAt("data[" + std::to_string(i) + "]") != JsonType::object) {
            continue;
        }
        const std::optional<std::int64_t> id = readId(doc, base + "id");
        if (!id) {
            refused = true;
            continue;
        }
        const int children = kit::childCount(group);
        for (int c = 0; c < children; ++c) {
            const kit::Handle child = kit::childAt(group, c);
            if (child == 0 || kit::isShown(child)) {
                continue;
            }
            g_planIds.emplace_back(child, *id);
            kit::setText(child, doc.getText(base + "name"));
            kit::show(child, true);
            if (std::exchange(first, false)) {
                firstPlan = child;
                kit::setChecked(child, true);
                view.setText("show", doc.getText(base + "remarks"));
                view.setText("cost", twoDecimals(doc.getNumber(base + "price")));
            }
            break;
        }
    }
    if (refused) {
        showTips(kUnreadablePlanText);
    }
    // The window opened on the terms while its plans were on their way (the loading layer kept
    // the keys meanwhile): the first plan is its first field now.
    const kit::Handle terms = view.element("time");
    for (int c = 0; firstPlan != 0 && c < kit::childCount(terms); ++c) {
        if (kit::hasFocus(kit::childAt(terms, c))) {
            kit::setFocus(firstPlan);
            break;
        }
    }
    redrawMainWindow(true);
    loadPlanPrice();
}

void onPlanPurchaseReply(ViewReply& reply) {
    if (reply.ok) {
        showTips(reply.message());
        loadHomeInfo();
        closePlanWindow();
    } else if (reply.status == kStatusNeedsRecharge) {
        openRenewWindow();
        closePlanWindow();
    } else {
        askPriceIfStale();
    }
}

void submitPlanPurchase() {
    if (!choiceIsPriced()) {
        return;
    }
    const PlanChoice choice = currentChoice();
    JsonDocument request = sessionRequest();
    request.setInt64("data.id", choice.plan);
    request.setInt("data.time", choice.term);
    planView().send(
        "addHomepack", request, onPlanPurchaseReply,
        {.unsure = UnsureChange{
             .notice = "套餐可能已经购买,请在主页或\"消费记录\"中查看,勿重复购买.", .settle = [] {
                 loadHomeInfo();
                 closePlanWindow();
             }}});
}

void onPlanWindowClick(kit::Handle element) {
    const ViewSlot& view = planView();
    if (element == view.element("out")) {
        closePlanWindow();
    } else if (element == view.element("checkClause")) {
        // A check button has flipped its own tick by the time the click arrives.
        kit::redraw(element);
    } else if (element == view.element("serve")) {
        handOverSettingLink(appSettings().serviceAgreementUrl);
    } else if (element == view.element("oper")) {
        if (kit::isChecked(view.element("checkClause"))) {
            submitPlanPurchase();
        } else {
            showTips("请您认真查看<Vexora网络验证服务协议>并同意");
        }
    }
}

void onPlanChoiceClick(kit::Handle button) {
    radioCheckOnly(button);
    loadPlanPrice();
}

}  // namespace

void openPlanWindow() {
    ViewSlot& view = planView();
    closePlanWindow();
    g_pricedChoice.reset();
    g_planIds.clear();
    if (!view.open("@main:body")) {
        return;
    }
    redrawMainWindow(true);
    view.onClick({"out", "checkClause", "oper", "serve"}, onPlanWindowClick);
    bindRadioGroup(view.element("pack"), onPlanChoiceClick);
    bindRadioGroup(view.element("time"), onPlanChoiceClick);
    updateBuyButton();
    JsonDocument request = sessionRequest();
    view.send("getHomePack", request, onPlansReply);
    redrawMainWindow(false);
}

void closePlanWindow() {
    planView().close(false);
}

}  // namespace kd
