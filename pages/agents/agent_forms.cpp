// The agent list's forms: edit and add, balance, permissions and password.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pages/agents/agent_pages.h"
#include "pages/agents/agent_rules.h"
#include "pages/family/form_window.h"
#include "ui/element_basics.h"

namespace kd {

namespace {

// Shared onSaved of the edit, add, balance and permission forms; the password form has none.
void reloadAgentList(FormWindow&, ViewReply&) {
    agentListPage().reloadWhenIdle();
}

// --- edit and add -------------------------------------------------------------------------

std::vector<FormField> agentFormFields(AgentForm form) {
    // Edit holds the agent's id and user name from the opening context and prefills the visible
    // fields from it; add gives those fields no source and asks for a user name and password
    // instead.
    const bool edit = form == AgentForm::edit;
    std::vector<FormField> fields;
    if (edit) {
        // held and heldText members take their value from the opening context rather than from an
        // element.
        fields.push_back({.path = "data.agentid", .kind = FieldKind::held, .from = "agentId"});
        fields.push_back(
            {.path = "data.username", .kind = FieldKind::heldText, .from = "userName"});
    }
    fields.push_back({.element = "name", .path = "data.name", .from = edit ? "name" : ""});
    if (!edit) {
        fields.push_back({.element = "user", .path = "data.userName"});
        fields.push_back({.element = "pwd", .path = "data.pwd"});
    }
    fields.push_back({.element = "state",
                      .path = "data.state",
                      .kind = FieldKind::radioGroup,
                      .from = edit ? "state" : ""});
    fields.push_back({.element = "qq", .path = "data.qq", .from = edit ? "qq" : ""});
    fields.push_back({.element = "phone", .path = "data.phone", .from = edit ? "phone" : ""});
    fields.push_back({.element = "remarks",
                      .path = "data.remarks",
                      .kind = FieldKind::multiLine,
                      .from = edit ? "remarks" : ""});
    return fields;
}

// Built once on first use; later openings reuse the same window.
FormWindow& editForm() {
    static FormWindow form([] {
        FormSpec spec;
        spec.layout = "agentSlistForm";
        // The edit check takes the whole request, so it sees the held id and user name too.
        spec.fields = agentFormFields(AgentForm::edit);
        spec.modes = {{.name = "edit", .api = "setAppAgentList"}};
        // The request sends qq before phone; the checks look at phone first.
        spec.prepare = [](FormWindow&, JsonDocument& request) {
            return asMessage(checkAgentForm(request, AgentForm::edit));
        };
        spec.onSaved = reloadAgentList;
        return spec;
    }());
    return form;
}

FormWindow& addForm() {
    static FormWindow form([] {
        FormSpec spec;
        spec.layout = "agentSlistForm";
        // Add shares the edit form's layout name but loads its own file.
        spec.file = "agentSlistAdd";
        spec.fields = agentFormFields(AgentForm::add);
        // Add and balance carry a notice for an uncertain outcome, since repeating them could add
        // an agent or move a balance twice; edit, permissions and password carry none.
        spec.modes = {{.name = "add",
                       .api = "addAppAgentList",
                       .unsureNotice = "代理商可能已经添加,请到\"代理商列表\"中查看,勿重复添加."}};
        spec.prepare = [](FormWindow&, JsonDocument& request) {
            return asMessage(checkAgentForm(request, AgentForm::add));
        };
        spec.onSaved = reloadAgentList;
        return spec;
    }());
    return form;
}

// --- balance -------------------------------------------------------------------------------

constexpr std::string_view kBalanceMayHaveChangedTopUpText =
    "代理余额可能已经变动,请到\"代理商列表\"或该代理的\"交易记录\"中查看,勿重复充值.";
constexpr std::string_view kBalanceMayHaveChangedDeductText =
    "代理余额可能已经变动,请到\"代理商列表\"或该代理的\"交易记录\"中查看,勿重复扣除.";

FormWindow& balanceForm() {
    static FormWindow form([] {
        FormSpec spec;
        spec.layout = "agentSlistPrice";
        spec.prepare = [](FormWindow&, JsonDocument& request) {
            // Only the amount and remarks are checked; the agent id comes from the opening
            // context.
            return asMessage(checkAgentBalance(fieldNumber(request, "data.price"),
                                               request.getText("data.remarks")));
        };
        spec.fields = {
            {.path = "data.agentid", .kind = FieldKind::held, .from = "agentId"},
            {.element = "price",
             .path = "data.price",
             .kind = FieldKind::twoDecimals,
             .notNumber = std::string(kAgentBalanceRangeText)},
            {.element = "remarks", .path = "data.remarks", .kind = FieldKind::multiLine}};
        // A negative amount is a deduction: the notice names what the user did.
        spec.modes = {{.name = "balance",
                       .api = "setAppAgentPrice",
                       .unsureNoticeOf = [](const JsonDocument& request) -> std::string_view {
                           // A price that cannot be read counts as 0 here, so it gets the top-up
                           // notice; -50 picks the deduction notice.
                           return fieldNumber(request, "data.price").value_or(0) < 0
                                      ? kBalanceMayHaveChangedDeductText
                                      : kBalanceMayHaveChangedTopUpText;
                       }}};
        spec.onOpened = [](FormWindow& opened) {
            // The name and current balance are shown from the opening context; they are not among
            // the fields sent.
            opened.view().setText("name", opened.opening().getText("name"));
            opened.view().setText("balance", opened.opening().getText("balance"));
        };
        spec.onSaved = reloadAgentList;
        return spec;
    }());
    return form;
}

// --- permissions ---------------------------------------------------------------------------

FormWindow& powerForm() {
    static FormWindow form([] {
        FormSpec spec;
        spec.layout = "agentSlistPower";
        // Unlike the other forms, these paths are not under "data.": the id, the user name and one
        // "power.<key>" member per key.
        spec.fields = {{.path = "agentid", .kind = FieldKind::held, .from = "agentId"},
                       {.path = "username", .kind = FieldKind::heldText, .from = "userName"}};
        // One check box per key, each element named as its key.
        for (std::string_view key : kAgentPowerKeys) {
            spec.fields.push_back({.element = std::string(key),
                                   .path = "power." + std::string(key),
                                   .kind = FieldKind::check});
        }
        spec.modes = {{.name = "power", .api = "setAppAgentPower"}};
        spec.onOpened = [](FormWindow& opened) {
            // The agent's power text is read into a set whose entries line up with kAgentPowerKeys
            // by index, and each box is ticked to match.
            const AgentPowerSet set = readAgentPower(opened.opening().getText("power"));
            for (std::size_t i = 0; i < kAgentPowerKeys.size(); ++i) {
                kit::setChecked(opened.view().element(kAgentPowerKeys[i]), set[i]);
            }
        };
        spec.onSaved = reloadAgentList;
        return spec;
    }());
    return form;
}

// --- password ------------------------------------------------------------------------------

FormWindow& passwordForm() {
    static FormWindow form([] {
        FormSpec spec;
        spec.layout = "userSlistPwd";
        spec.prepare = [](FormWindow&, JsonDocument& request) {
            // Only the new password is checked; the id and user name are held from the context.
            return asMessage(checkAgentPassword(request.getText("data.pwd")));
        };
        spec.fields = {{.path = "data.agentid", .kind = FieldKind::held, .from = "agentId"},
                       {.path = "data.username", .kind = FieldKind::heldText, .from = "userName"},
                       {.element = "pwd", .path = "data.pwd"}};
        // A new password changes nothing the list shows: the list is not reloaded.
        spec.modes = {{.name = "password", .api = "setAppAgentPwd"}};
        return spec;
    }());
    return form;
}

}  // namespace

void openAgentEditWindow(std::string_view editContext) {
    // An unknown context opens nothing, with no message from here; the balance, permission and
    // password windows work the same way.
    if (knownAgent(editContext)) {
        editForm().open("edit", editContext);
    }
}

void openAgentAddWindow() {
    addForm().open("add");
}

void openAgentBalanceWindow(std::string_view context) {
    if (knownAgent(context)) {
        balanceForm().open("balance", context);
    }
}

void openAgentPowerWindow(std::string_view context) {
    if (knownAgent(context)) {
        powerForm().open("power", context);
    }
}

void openAgentPasswordWindow(std::string_view context) {
    if (knownAgent(context)) {
        passwordForm().open("password", context);
    }
}

}  // namespace kd
