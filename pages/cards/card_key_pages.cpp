/*
 * Sets up the card-key list page and the four windows it opens: the filter, the creation form, the
 * import and the software-wide operation window. Each page, window and combo is a function-local
 * static, built once on first use. Lock, unlock and delete go out through the list, either for one
 * row or for the ticked rows. The creation form's software combo refills its card-type combo, and
 * the creation and global replies reload the list when idle.
 */
#include "pages/cards/card_key_pages.h"
#include "pages/software/software_combos.h"

#include <string>

#include "pages/account/renew_window.h"
#include "pages/cards/card_form_checks.h"
#include "ui/card_keys_viewer.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"
#include "ui/layers.h"
#include "ui/toasts.h"

namespace kd {

namespace {

// The lock state travels in three codings, each as its request has it: one key
// ("data.type" 1 lock / 0 unlock), the ticked keys ("state" 2 locked / 0 normal), and the
// software-wide operation ("data.type" 0 unlock / 1 lock / 2 delete).
constexpr int kLockOne = 1;
constexpr int kUnlockOne = 0;
constexpr int kStateLocked = 2;
constexpr int kStateNormal = 0;

// Deletes by the "id" column, either for one row or for the ticked rows, depending on what the
// caller passes.
const RowAction kDeleteKeys{.api = "delAppCardList", .fieldSpec = "id"};

// Only kStateLocked picks the lock questions; any other state gets the unlock ones. Both questions
// are asked before sending, and the state itself is added to the request through fields.
RowAction lockTicked(int state) {
    const bool lock = state == kStateLocked;
    return {
        .api = "setAppCardState",
        .fieldSpec = "id appId cdkey-",
        .questions = lock ? Questions{"确定锁定?锁定后卡密将无法使用!!",
                                      "锁定后卡密将无法使用,请再次确认!!!"}
                          : Questions{"确定解锁?解锁后卡密可继续继续!!",
                                      "解锁后卡密可继续使用,请再次确认!!!"},
        .fields = [state](ListView&, JsonDocument& request) { request.setInt("state", state); }};
}

// Locks or unlocks one row's key. A row id of 0 shows a tip and sends nothing, and unlike the
// ticked path there is no confirmation.
void setCardKeyLock(ListView& list, kit::Handle button, int type) {
    const std::int64_t id = list.cellIntOrZero(button, "id");
    if (id == 0) {
        showTips("错误的卡密.");
        return;
    }
    JsonDocument request = sessionRequest();
    request.setInt64("data.cardid", id);
    request.setInt("data.type", type);
    list.sendAction("setAppCardList", request);  // one key: no question
}

ListSpec cardKeySpec() {
    ListSpec spec;
    spec.layout = "cardSlist";
    spec.api = "getAppCardList";
    spec.infoColumns =
        "id appId appName bossName cdkey cardsName groupName time tally open state remarks "
        "createdTime edit dele";
    spec.copyColumns = "2 3 4 5 6 7 8 9 10 11 12 13";
    spec.eventColumns = "101-edit 102-dele";
    spec.filterButton = "screen";
    spec.reloadButtons = {"search", "new"};
    // The list request always sends -1 for agent, group, card type and state, so it narrows only
    // by software and typed key.
    spec.fields = [](ListView& list, JsonDocument& request) {
        request.setInt64("appid", comboSelectedId(list.view().element("software")));
        request.setText("cdkey", list.view().text("cdkey"));
        for (const char* any : {"agentid", "groupid", "cardsid", "state"}) {
            request.setInt(any, -1);
        }
    };
    // Toolbar actions pass 0 in place of a row button, so they act on the ticked rows; row buttons
    // pass their own button.
    spec.toolbar = {
        {"screen", [](ListView&, kit::Handle) { cardKeyScreen().open(); }},
        {"add", [](ListView&, kit::Handle) { openCardKeyAddWindow(); }},
        {"lmport", [](ListView&, kit::Handle) { cardKeyImport().open(); }},
        {"oper", [](ListView&, kit::Handle) { openCardKeyGlobalWindow(); }},
        {"lock",
         [](ListView& list, kit::Handle) { list.runRowAction(lockTicked(kStateLocked), 0); }},
        {"unlock",
         [](ListView& list, kit::Handle) { list.runRowAction(lockTicked(kStateNormal), 0); }},
        {"delSet", [](ListView& list, kit::Handle) { list.runRowAction(kDeleteKeys, 0); }},
    };
    spec.rowButtons = {
        {"锁定", [](ListView& list, kit::Handle b) { setCardKeyLock(list, b, kLockOne); }},
        {"解锁", [](ListView& list, kit::Handle b) { setCardKeyLock(list, b, kUnlockOne); }},
        {"删除", [](ListView& list, kit::Handle b) { list.runRowAction(kDeleteKeys, b); }},
    };
    // The software combo is filled once the list's view exists.
    spec.onBuilt = [](ListView& list) { allSoftwareKept().fill(list.view()); };
    return spec;
}

// --- the filter -----------------------------------------------------------------------------

ScreenSpec cardKeyScreenSpec() {
    // The state items -1, 0 and 2 match "不限" and the kStateNormal and kStateLocked codes.
    ScreenSpec spec;
    spec.layout = "cardSlistScreen";
    spec.fields = {
        screenSoftware(),
        screenAgents(),
        screenUserGroups(),
        screenCardTypes(),
        {.element = "state",
         .kind = ScreenKind::combo,
         .items = {{"不限", -1}, {"正常", 0}, {"锁定", 2}}},
        {.element = "cdkey"},
        screenComparison("timeType", {"指定", "范围"}, "createdTimes"),
        {.element = "createdTime", .kind = ScreenKind::date},
        {.element = "createdTimes", .kind = ScreenKind::date},
        screenComparison("tallyType", {"指定"}),
        {.element = "tally"},
        screenRemarks(),
    };
    spec.checks = {
        screenLongerThan("cdkey", 36, "请输入小于36位的卡密信息."),
        screenEmptyWhenCompared("createdTime", "timeType", "请输入卡密创建时间."),
        screenEmptyForRange("createdTimes", "timeType", 4, "请输入卡密创建时间范围."),
        screenPointsCheck(),
        screenRemarksCheck(),
    };
    // Ties the filter to this list page.
    spec.list = cardKeyPage;
    return spec;
}

// --- creation -------------------------------------------------------------------------------

ReferenceCombo& addCardTypes() {
    // The fixed item has id 0, which cardKeyAddProblem refuses as "no card type chosen". No toast
    // is shown when loading fails.
    static ReferenceCombo combo({.element = "cards",
                                 .list = ReferenceList::cardTypes,
                                 .fixedItems = {{"请选择卡类", 0}},
                                 .loading = true,
                                 .failure = FailureToast::none});
    return combo;
}

ReferenceCombo& addSoftware() {
    static ReferenceCombo combo({.element = "software",
                                 .list = ReferenceList::software,
                                 .fixedItems = {{"请选择软件", 0}},
                                 .failure = FailureToast::none,
                                 .onSelected = [](std::int64_t id) {
                                     // Any answer but a list, late or refused, leaves only
                                     // "请选择卡类": never another software's card types.
                                     cardKeyAddForm().fillCombo(addCardTypes(), id);
                                 }});
    return combo;
}

FormSpec cardKeyAddSpec() {
    FormSpec spec;
    spec.layout = "cardSlistAdd";
    // Each element's value lands at its path. The checks and the head rewrite in prepare read them
    // back from there.
    spec.fields = {
        {.element = "software", .path = "data.appid", .kind = FieldKind::comboId},
        {.element = "cards", .path = "data.cardsid", .kind = FieldKind::comboId},
        {.element = "head", .path = "data.head"},
        {.element = "count",
         .path = "data.count",
         .kind = FieldKind::integer,
         .notNumber = std::string(kCardKeyCountText)},
        {.element = "pay", .path = "data.pay", .kind = FieldKind::check},
        {.element = "remarks", .path = "data.remarks", .kind = FieldKind::multiLine},
    };
    // This is the only mode, opened as "add" by openCardKeyAddWindow.
    spec.modes = {{.name = "add", .api = "addAppCardList", .unsureNotice = kCardKeysMayExistText}};
    // The combo is bound before it is filled, so onSelected is live. "cards" holds only the
    // placeholder until a software is chosen.
    spec.onOpened = [](FormWindow& form) {
        addSoftware().bind(form.view());
        form.fillCombo(addSoftware());
        comboAddItem(form.view().element("cards"), "请选择卡类", 0);
    };
    // Checks run on the values as they sit in the request. A returned message refuses the save,
    // and spaces are stripped from the head only once every check passes.
    spec.prepare = [](FormWindow&, JsonDocument& request) -> std::optional<std::string> {
        const CardKeyAddFields fields{.appId = request.getInt64("data.appid"),
                                      .cardTypeId = request.getInt64("data.cardsid"),
                                      .head = request.getText("data.head"),
                                      .count = fieldInt(request, "data.count"),
                                      .remarks = request.getText("data.remarks")};
        if (std::string problem = cardKeyAddProblem(fields); !problem.empty()) {
            return problem;
        }
        request.setText("data.head", cardKeyHeadWithoutSpaces(fields.head));
        return std::nullopt;
    };
    spec.onSaved = [](FormWindow&, ViewReply& reply) {
        if (reply.ok) {
            showCardKeysText(reply.doc.getText("data"));
        }
        // The list reloads even when the reply is not ok.
        cardKeyPage().reloadWhenIdle();
    };
    // Returning true means the refusal is handled here; false leaves it to the form's own
    // handling.
    spec.onRefused = [](FormWindow&, ViewReply& reply) {
        if (reply.status == -401) {
            confirmLayer(reply.message(), true);
            return true;
        }
        if (reply.status == kStatusNeedsRecharge) {
            showTips(reply.message());
            openRenewWindow();  // over the creation window, which stays
            return true;
        }
        return false;
    };
    return spec;
}

// --- import ---------------------------------------------------------------------------------

ImportSpec cardKeyImportSpec() {
    ImportSpec spec;
    spec.layout = "cardSlistLmport";
    spec.dialogTitle = "选择需要导入的卡密";
    spec.emptyMessage = "导入卡密为空";
    // Uses the same key, minutes and points layout that cardKeyImportLine describes.
    spec.line = cardKeyImportLine();
    spec.api = "addAppCardLmport";
    // Software and card type must be chosen, with their own messages; "pay" is read as a check
    // box.
    spec.choices = {{.element = "software", .key = "appid", .missing = "请选择软件."},
                    {.element = "cards", .key = "cardsid", .missing = "请选择卡类."},
                    {.element = "pay", .key = "pay", .check = true}};
    spec.storeSoftware = true;
    spec.cardTypes = true;
    spec.list = cardKeyPage;
    spec.unsureNotice = "卡密可能已经导入,请到\"卡密列表\"中查看,勿重复导入.";
    return spec;
}

// --- the software-wide operation ----------------------------------------------------------

ViewSlot& globalView() {
    static ViewSlot view("cardSlistOvertime");
    return view;
}

ReferenceCombo& globalAgents() {
    // The fixed ids are -1 for every manager and 0 for the developer's own keys, sent as
    // "data.agentid".
    static ReferenceCombo combo({.element = "agent",
                                 .list = ReferenceList::agents,
                                 .fixedItems = {{"全部管理", -1}, {"直属自身", 0}},
                                 .failure = FailureToast::handler});
    return combo;
}

void runGlobalOperation() {
    const ViewSlot& view = globalView();
    // The index matches the type combo's ids: 0 unlock, 1 lock, 2 delete.
    static constexpr const char* kFirstQuestions[] = {
        "是否进行全局解锁操作?操作后将不可恢复!!",
        "是否进行全局锁定操作?操作后将不可恢复!!",
        "是否进行全局删除操作?操作后将不可恢复!!",
    };
    const std::int64_t type = comboSelectedId(view.element("type"));
    // A type outside 0 to 2 returns before the array is indexed; declining either question also
    // sends nothing.
    if (type < 0 || type > 2 ||
        !askQuestions({kFirstQuestions[type], "操作后不可恢复,请再次确认!!!"}, view)) {
        return;
    }
    // Both questions come before the software is checked.
    const std::int64_t software = comboSelectedId(view.element("software"));
    if (software == 0) {
        showTips("请选择操作的软件");
        return;
    }
    JsonDocument request = sessionRequest();
    request.setInt64("data.appid", software);
    request.setInt64("data.agentid", comboSelectedId(view.element("agent")));
    request.setInt64("data.type", type);
    // On success the list reloads, the reply's message shows and the window closes. On failure the
    // window stays open.
    view.send("setAppCardTime", request, [](ViewReply& reply) {
        if (reply.ok) {
            cardKeyPage().reloadWhenIdle();
            showTips(reply.message());
            closeCardKeyGlobalWindow();
        }
    });
}

}  // namespace

ListPage& cardKeyPage() {
    static ListPage page(cardKeySpec());
    return page;
}

ScreenWindow& cardKeyScreen() {
    static ScreenWindow window(cardKeyScreenSpec());
    return window;
}

FormWindow& cardKeyAddForm() {
    static FormWindow form(cardKeyAddSpec());
    return form;
}

ImportWindow& cardKeyImport() {
    static ImportWindow window(cardKeyImportSpec());
    return window;
}

void openCardKeyAddWindow() {
    cardKeyAddForm().open("add");
}

ImportLayout cardKeyImportLine() {
    // A key line is accepted only as importCardKeyText allows, and the message names 32 to 36
    // characters.
    ImportField key{
        .key = "cdkey", .message = "|**|请输入长度32-36位的卡密.", .accepts = importCardKeyText()};
    // Minutes must be an integer no higher than the card-type limit; a text that is no integer
    // gets its own message.
    ImportField time{.key = "time",
                     .type = ImportValue::Integer,
                     .message = "|**|卡密充值时间超过最大值",
                     .maximum = kCardTypeMostMinutes,
                     .notNumberMessage = "|**|请输入整数的卡密充值时间(分钟)"};
    // Points are bounded on both sides, unlike the card-type form's points, which have only an
    // upper bound.
    ImportField tally{.key = "tally",
                      .type = ImportValue::Number,
                      .message = "|**|请输入范围值在-99999999.99 - 99999999.99之间的用户点数.",
                      .minimum = -99999999.99,
                      .maximum = 99999999.99};
    return {{key, time, tally}};
}

const ViewSlot& cardKeyGlobalWindow() {
    return globalView();
}

void openCardKeyGlobalWindow() {
    ViewSlot& view = globalView();
    // If the view does not open, no click handler or combo item is set up.
    if (!view.open("@main:body")) {
        return;
    }
    redrawMainWindow(true);
    // Only "oper" runs the operation; "out" and "cancel" close the window.
    view.onClick({"out", "cancel", "oper"}, [](kit::Handle clicked) {
        if (globalView().is(clicked, "oper")) {
            runGlobalOperation();
        } else {
            closeCardKeyGlobalWindow();
        }
    });
    const kit::Handle type = view.element("type");
    // These ids are sent unchanged as "data.type" and also pick the first question.
    comboAddItem(type, "解锁", 0);
    comboAddItem(type, "锁定", 1);
    comboAddItem(type, "删除", 2);
    chosenSoftware().fill(view);
    globalAgents().fill(view);
    redrawMainWindow(false);
}

void closeCardKeyGlobalWindow() {
    globalView().close();
}

}  // namespace kd
