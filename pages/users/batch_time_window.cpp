/*
 * Builds the two batch windows, one for end users and one for single codes, from one FormSpec that
 * differs only in API, record word, unsure notice and the list it reloads. The scope combo decides
 * which rows show and which amount is checked: time for scopes 0 and 2, points for 1 and 3,
 * neither for unbind-all. Key, focus and unit handlers clamp the edits while typing. batchProblem
 * checks the assembled request, confirmBatch asks its two questions, and a successful save reloads
 * the matching list when idle.
 */
#include "pages/users/batch_time_window.h"

#include <array>
#include <string>

#include "pages/family/list_view.h"
#include "pages/family/reference_combo.h"
#include "pages/users/account_lists.h"
#include "service/amount_text.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"
#include "ui/oper_amounts.h"
#include "ui/row_data.h"

namespace kd {

namespace {

// Each position is also the scope combo's item id and the value sent as data.scope, so
// worksOnTime, worksOnPoints and kUnbindAll refer to these indices; confirmBatch indexes this
// array directly with data.scope.
constexpr std::array<const char*, 5> kScopes = {"时间未过期", "点数未过期", "全部时间", "全部点数",
                                                "全部解绑"};
// Item ids of the unit combo are these indices, sent as data.timeType, handed to batchTimeCap and
// used by confirmBatch to name the unit.
constexpr std::array<const char*, 6> kUnits = {"分", "时", "天", "周", "月", "年"};
constexpr std::int64_t kUnbindAll = 4;

// What the points edit holds a typed amount to.
constexpr double kBatchTallyLimit = 999999.99;
// The same cap as text, which a key or a focus loss puts into the points edit once the amount
// reaches or passes kBatchTallyLimit.
constexpr const char* kBatchTallyLimitText = "999999.99";

constexpr std::string_view kBatchTimeText = "请输入操作的时间数值且必须大于0.";
// Built on each call from kPointsLimitText; used both as the tally field's notNumber text and by
// batchProblem's range check.
std::string batchTallyRangeText() {
    return "请输入范围值在0.01 - " + std::string(kPointsLimitText) + "之间的点数.";
}

// Scopes 0 and 2 change time and 1 and 3 change points; scope 4 makes both tests false, so no
// amount applies to it.
bool worksOnTime(std::int64_t scope) {
    return scope == 0 || scope == 2;
}
bool worksOnPoints(std::int64_t scope) {
    return scope == 1 || scope == 3;
}

bool isEditingKey(std::int64_t ch) {
    return ch == 8 || ch == 3 || ch == 22;  // backspace, copy, paste
}

// An index below zero means nothing is selected, which gives an empty caption instead of an item
// lookup.
std::string selectedCaption(kit::Handle combo) {
    const int index = kit::comboSelected(combo);
    return index < 0 ? std::string() : kit::comboItemText(combo, index);
}

// The per-window values; batchSpec copies them into the confirm lambda and takes the list accessor
// for onSaved.
struct BatchValues {
    std::string api;
    std::string records;  // "用户" or "单码", in the questions
    // Accessor of the list page reloaded once a save succeeds.
    ListPage& (*list)();
    // Time or points added again on a second try.
    std::string_view unsureNotice;
};

// The two questions: the software, the scope and the amount, each time.
bool confirmBatch(const BatchValues& values, FormWindow& form, const JsonDocument& request) {
    const ViewSlot& view = form.view();
    const std::int64_t scope = request.getInt64("data.scope");
    const std::string software = "软件\"" + selectedCaption(view.element("software")) + "\"";
    const std::string scopeText = "\"" + std::string(kScopes[scope]) + "\"";
    std::string change;
    // Unbind-all carries no amount, so change stays empty and both questions leave out the amount
    // part.
    if (scope != kUnbindAll) {
        const std::string direction = request.getInt64("data.type") == 1 ? "扣除 " : "增加 ";
        // Example: scope 2, type 0, time 3, timeType 2 gives "增加 3 天"; scope 3 with type 1 gives
        // "扣除 " followed by twoDecimals of the tally and " 点".
        change = worksOnTime(scope)
                     ? direction + std::to_string(request.getInt64("data.time")) + " " +
                           kUnits[request.getInt64("data.timeType")]
                     : direction + twoDecimals(request.getNumber("data.tally")) + " 点";
    }
    const std::string first = "确定对" + software + "的" + values.records + "执行" + scopeText +
                              (change.empty() ? "" : ": " + change) + "?";
    const std::string second = "将批量修改" + software + "的" + values.records + "(" + scopeText +
                               (change.empty() ? "" : " " + change) +
                               "),操作后不可恢复,请再次确认!!!";
    // Both texts go to askQuestions in one call, and its result is what the confirm hook returns.
    return askQuestions({first, second}, view);
}

// Only the amount the scope works on is read and checked; the other goes as its edit holds it
// (0 for a text that is no number), as do both for "全部解绑".
std::optional<std::string> batchProblem(JsonDocument& request) {
    const std::int64_t scope = request.getInt64("data.scope");
    // Software id 0 is the fixed "请选择软件" item, meaning no software was chosen.
    if (request.getInt64("data.appid") == 0) {
        return "请选择操作的软件";
    }
    // An amount the scope ignores is still sent. A text that doesn't read as a number is replaced
    // by 0 so the request always holds a number there.
    if (!worksOnTime(scope) && !numberRead(request, "data.time")) {
        request.setInt("data.time", 0);
    }
    if (!worksOnPoints(scope) && !numberRead(request, "data.tally")) {
        request.setNumber("data.tally", 0);
    }
    if (worksOnTime(scope)) {
        const std::int64_t time = request.getInt64("data.time");
        // A text that is no number, and any value of 0 or less (e.g. "0" or "-3"), is refused.
        if (!numberRead(request, "data.time") || time <= 0) {
            return std::string(kBatchTimeText);
        }
        // Checked here too: a pasted amount never passed the edit's own clamp.
        const std::optional<std::int64_t> cap = batchTimeCap(request.getInt64("data.timeType"));
        // When the unit has no cap (batchTimeCap gives nullopt), any positive amount passes this
        // check.
        if (cap && time > *cap) {
            return "请输入范围值在1 - " + std::to_string(*cap) + "之间的时间数值.";
        }
    }
    if (worksOnPoints(scope)) {
        // Bounds are 0.01 and kPointsLimit, with 1e-7 of slack for binary rounding: 0.01 itself
        // passes, 0.005 is refused.
        const double tally = request.getNumber("data.tally");
        // The submit takes more than the edit's own clamp lets through (typed, not pasted).
        if (!numberRead(request, "data.tally") || tally < 0.01 - 1e-7 ||
            tally - kPointsLimit > 1e-7) {
            return batchTallyRangeText();
        }
    }
    return std::nullopt;
}

// The add/deduct row is hidden only for unbind-all, and just the amount row of the scope's kind
// shows. The root is then re-laid out and redrawn for the changed visibility.
void showScopeRows(const ViewSlot& view, std::int64_t scope) {
    showElement(view.element("type"), scope != kUnbindAll);
    showElement(view.element("times"), worksOnTime(scope));
    showElement(view.element("tallys"), worksOnPoints(scope));
    kit::adjustLayout(view.root());
    kit::redraw(view.root());
}

ReferenceCombo& batchSoftware() {
    // One static combo, filled into whichever batch window opens through prepareBatchWindow; its
    // fixed id 0 is the value batchProblem refuses.
    static ReferenceCombo combo({.element = "software",
                                 .list = ReferenceList::software,
                                 .fixedItems = {{"请选择软件", 0}},
                                 .failure = FailureToast::shown});
    return combo;
}

void prepareBatchWindow(FormWindow& form) {
    const ViewSlot& view = form.view();
    form.fillCombo(batchSoftware());
    const kit::Handle scope = view.element("scope");
    // Item id equals the array index, which the select handler reads back with comboIdAt.
    for (std::size_t i = 0; i < kScopes.size(); ++i) {
        comboAddItem(scope, kScopes[i], static_cast<std::int64_t>(i));
    }
    // Selecting a scope reshows the rows for the id of the chosen item.
    registerComboSelectHandler(
        scope, [&form, scope](int index) { showScopeRows(form.view(), comboIdAt(scope, index)); });
    comboAddItem(view.element("type"), "增加", 0);
    comboAddItem(view.element("type"), "扣除", 1);
    const kit::Handle unit = view.element("timeType");
    for (std::size_t i = 0; i < kUnits.size(); ++i) {
        comboAddItem(unit, kUnits[i], static_cast<std::int64_t>(i));
    }
    const kit::Handle time = view.element("time");
    const kit::Handle tally = view.element("tally");
    // Switching units lowers an amount above the new unit's cap to that cap; a non-number reads as
    // 0 and is left as typed.
    registerComboSelectHandler(unit, [unit, time](int index) {
        const std::optional<std::int64_t> cap = batchTimeCap(comboIdAt(unit, index));
        if (cap && readTypedInteger(getEditText(time)).value_or(0) > *cap) {
            setEditText(time, std::to_string(*cap));
        }
    });
    // Leaving either edit rewrites its text through the matching OnLeave helper; the time edit
    // uses the unit selected at that moment.
    registerFocusLostHandler(time, [unit](kit::Handle edit) {
        setEditText(edit, batchTimeTextOnLeave(getEditText(edit), comboSelectedId(unit)));
    });
    registerFocusLostHandler(tally, [](kit::Handle edit) {
        setEditText(edit, batchTallyTextOnLeave(getEditText(edit)));
    });
    // Setting handled to true swallows the key. When the helper fills replace, the edit is set to
    // that text instead, e.g. the cap.
    kit::onEvent(time, kit::Event::CharInput, [unit](kit::EventArgs& e) {
        std::optional<std::string> replace;
        e.handled =
            !batchTimeKeyPasses(getEditText(e.element), comboSelectedId(unit), e.wparam, replace);
        if (replace) {
            setEditText(e.element, *replace);
        }
    });
    kit::onEvent(tally, kit::Event::CharInput, [](kit::EventArgs& e) {
        std::optional<std::string> replace;
        e.handled = !batchTallyKeyPasses(getEditText(e.element), e.wparam, replace);
        if (replace) {
            setEditText(e.element, *replace);
        }
    });
}

// values is taken by value and copied into the confirm lambda, so each window keeps its own API,
// record word and list.
FormSpec batchSpec(BatchValues values) {
    FormSpec spec;
    spec.layout = "userSlistOvertime";
    // The six members go out whatever the scope.
    spec.fields = {
        {.element = "software", .path = "data.appid", .kind = FieldKind::comboId},
        {.element = "scope", .path = "data.scope", .kind = FieldKind::comboId},
        {.element = "type", .path = "data.type", .kind = FieldKind::comboId},
        {.element = "timeType", .path = "data.timeType", .kind = FieldKind::comboId},
        {.element = "time",
         .path = "data.time",
         .kind = FieldKind::integer,
         .notNumber = std::string(kBatchTimeText)},
        {.element = "tally",
         .path = "data.tally",
         .kind = FieldKind::real,
         .notNumber = batchTallyRangeText()},
    };
    // A single mode named "batch", the name both open functions pass.
    spec.modes = {{.name = "batch", .api = values.api, .unsureNotice = values.unsureNotice}};
    spec.onOpened = prepareBatchWindow;
    spec.prepare = [](FormWindow&, JsonDocument& request) { return batchProblem(request); };
    spec.confirm = [values](FormWindow& form, const JsonDocument& request) {
        return confirmBatch(values, form, request);
    };
    // Only the list accessor is captured; the list reloads once it is idle.
    spec.onSaved = [list = values.list](FormWindow&, ViewReply&) { list().reloadWhenIdle(); };
    return spec;
}

}  // namespace

// A unit with no OperTimeUnit entry gives nullopt, and every caller then skips its cap check;
// otherwise the result is the unit's capOnUnitChange.
std::optional<std::int64_t> batchTimeCap(std::int64_t unit) {
    const OperTimeUnit* u = operTimeUnit(unit);
    if (u == nullptr) {
        return std::nullopt;
    }
    return u->capOnUnitChange;
}

bool batchTimeKeyPasses(std::string_view text, std::int64_t unit, std::int64_t ch,
                        std::optional<std::string>& replace) {
    // Backspace, copy and paste always pass, and any other non-digit is refused.
    if (isEditingKey(ch)) {
        return true;
    }
    if (ch < '0' || ch > '9') {
        return false;
    }
    const std::optional<std::int64_t> cap = batchTimeCap(unit);
    // The test is on the text before the key: if that text is already at or above the cap, the
    // digit is refused and the edit is set to the cap.
    if (cap && readTypedInteger(text).value_or(0) >= *cap) {
        replace = std::to_string(*cap);
        return false;
    }
    return true;
}

bool batchTallyKeyPasses(std::string_view text, std::int64_t ch,
                         std::optional<std::string>& replace) {
    if (isEditingKey(ch)) {
        return true;
    }
    // Characters are not limited to digits here. A text already at the limit (within 1e-7) refuses
    // the key and becomes kBatchTallyLimitText; otherwise only a second '.' is refused.
    if (readTypedAmount(text).value_or(0.0) - kBatchTallyLimit >= -1e-7) {
        replace = kBatchTallyLimitText;
        return false;
    }
    return !(ch == '.' && text.find('.') != std::string_view::npos);
}

std::string batchTimeTextOnLeave(std::string_view text, std::int64_t unit) {
    const std::optional<std::int64_t> amount = readTypedInteger(text);
    if (!amount) {
        return std::string(text);  // for the save to refuse
    }
    // When the unit has a cap, an amount above it becomes the cap's digits; otherwise the parsed
    // amount is written back.
    const std::optional<std::int64_t> cap = batchTimeCap(unit);
    return std::to_string(cap && *amount > *cap ? *cap : *amount);
}

std::string batchTallyTextOnLeave(std::string_view text) {
    const std::optional<double> x = readTypedAmount(text);
    if (!x) {
        return std::string(text);
    }
    // An amount more than 1e-7 above the limit gives the limit text; any other amount, negatives
    // included, is rewritten by twoDecimals.
    return *x - kBatchTallyLimit > 1e-7 ? std::string(kBatchTallyLimitText) : twoDecimals(*x);
}

// A function-local static, built with the end-user values on first use and reused by every later
// opening.
FormWindow& userTimeWindow() {
    static FormWindow form(batchSpec({"setAppUserTime", "全部用户", userListPage,
                                      "批量操作可能已经完成,请到\"用户列表\"中查看,勿重复操作."}));
    return form;
}

FormWindow& singleCodeTimeWindow() {
    static FormWindow form(batchSpec({"setAppCdkeyTime", "全部单码", singleCodeListPage,
                                      "批量操作可能已经完成,请到\"单码列表\"中查看,勿重复操作."}));
    return form;
}

void openUserTimeWindow() {
    userTimeWindow().open("batch");
}

void openSingleCodeTimeWindow() {
    singleCodeTimeWindow().open("batch");
}

}  // namespace kd
