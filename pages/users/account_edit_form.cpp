#include "pages/users/account_edit_form.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "pages/users/user_form_checks.h"
#include "ui/combo_helpers.h"
#include "ui/date_layer.h"
#include "ui/element_basics.h"
#include "ui/oper_layers.h"
#include "ui/scroll_bars.h"
#include "ui/toasts.h"

namespace kd {

namespace {

// The window once built: the time and points layers on their edits, the scroll bars, the state
// items and the group combo's fixed item.
void prepareAccountEditForm(FormWindow& form, const std::vector<ComboItem>& states) {
    const ViewSlot& view = form.view();
    styleScrollBars(view.element("page"));
    bindOperTimeLayer(view.element("operTime"), view.element("expireTime"));
    bindOperTallyLayer(view.element("operTally"), view.element("tally"));
    const kit::Handle state = view.element("state");
    for (const ComboItem& item : states) {
        comboAddItem(state, item.caption, item.id);
    }
    comboAddItem(view.element("group"), "普通", 0);
}

// The record's group: null, absent or "" is the plain group 0; one that is no plain integer
// ("12abc", 1.5) would move the record into another group (12, 1) once saved.
std::optional<std::int64_t> recordGroupId(const JsonDocument& record) {
    constexpr std::string_view path = "data.groupId";
    const JsonType type = record.typeAt(path);
    if (!record.exists(path) || type == JsonType::null ||
        (type == JsonType::string && record.getText(path).empty())) {
        return 0;
    }
    return readId(record, path);
}

// The record has come: its fields, the read-only details shown, the expiry as a date edit, then
// the user groups of its software with the record's own group held.
void fillAccountEditForm(FormWindow& form, ViewReply& reply, ReferenceCombo& groups,
                         const std::vector<std::string>& shownOnly) {
    const std::optional<std::int64_t> groupId = recordGroupId(reply.doc);
    if (!groupId) {
        showTips(kUnreadableRowText);
        form.close();
        return;
    }
    const ViewSlot& view = form.view();
    form.fillFrom(reply.doc, "data.");
    for (const std::string& name : shownOnly) {
        setEditText(view.element(name), readText(reply.doc, "data." + name));
    }
    bindDateLayer(view.element("expireTime"), readText(reply.doc, "data.expireTime"), true);

    std::string caption = form.opening().getText("groupName");
    if (caption.empty()) {
        caption = "用户组 " + std::to_string(*groupId);
    }
    form.fillCombo(groups, form.opening().getInt64("appId"),
                   {.id = *groupId, .caption = caption, .keepWhenFailed = true});
}

// The group combo of both windows ("groupid:<software>" kept an hour, shared by both).
ReferenceCombo& accountEditGroups() {
    static ReferenceCombo groups({.element = "group",
                                  .list = ReferenceList::userGroups,
                                  .fixedItems = {{"普通", 0}},
                                  .storeFresh = true});
    return groups;
}

// Puts a kind's own rows right after the field of that element.
void insertAfter(std::vector<FormField>& fields, std::string_view element,
                 const std::vector<FormField>& rows) {
    const auto field = std::find_if(fields.begin(), fields.end(),
                                    [element](const FormField& f) { return f.element == element; });
    fields.insert(field == fields.end() ? field : std::next(field), rows.begin(), rows.end());
}

}  // namespace

FormSpec accountEditSpec(AccountEditKind kind) {
    // The lambdas below outlive this call: they share the kind.
    const auto own = std::make_shared<const AccountEditKind>(std::move(kind));
    FormSpec spec;
    spec.layout = own->layout;
    using enum FieldKind;
    spec.fields = {
        {.path = "data.appid", .kind = held, .from = "appId"},
        {.path = "data." + own->idMember, .kind = held, .from = "userId"},
        {.element = "group", .path = "data.groupid", .kind = comboId},
        {.element = own->nameElement,
         .path = "data." + own->nameMember,
         .from = "name",
         .readOnly = true},
        {.element = "state", .path = "data.state", .kind = comboId, .from = "state"},
        {.element = "tally",
         .path = "data.tally",
         .kind = own->tallyKind,
         .from = "tally",
         .notNumber = std::string(kPointsRangeText)},
        {.element = "open",
         .path = "data.open",
         .kind = integer,
         .from = "open",
         .notNumber = std::string(kOpenRangeText)},
        {.element = "expireTime", .path = "data.expireTime", .from = "expireTime"},
        {.element = "mac", .path = "data.mac", .from = "mac"},
        {.element = "data", .path = "data.data", .kind = multiLine, .from = "data"},
        {.element = "remarks", .path = "data.remarks", .kind = multiLine, .from = "remarks"},
    };
    insertAfter(spec.fields, "open", own->afterOpen);
    insertAfter(spec.fields, "expireTime", own->afterExpiry);
    // What the record fills: the editable fields, its group and the details it shows.
    std::vector<std::string> members = {"groupId"};
    for (const FormField& field : spec.fields) {
        if (!field.element.empty() && !field.from.empty() && !field.readOnly) {
            members.push_back(field.from);
        }
    }
    members.insert(members.end(), own->shownOnly.begin(), own->shownOnly.end());
    spec.modes = {{
        .name = "edit",
        .api = own->saveApi,
        .loads = {{.api = own->infoApi,
                   .fields =
                       [own](FormWindow& form, JsonDocument& request) {
                           request.setInt64("appId", form.opening().getInt64("appId"));
                           request.setInt64(own->infoIdKey, form.opening().getInt64("userId"));
                           request.setInt("type", 4);
                       },
                   .onLoaded =
                       [own](FormWindow& form, ViewReply& reply) {
                           fillAccountEditForm(form, reply, accountEditGroups(), own->shownOnly);
                       },
                   .recordMembers = std::move(members)}},
    }};
    spec.onOpened = [own](FormWindow& form) { prepareAccountEditForm(form, own->states); };
    spec.prepare = [own](FormWindow&, JsonDocument& request) { return own->problem(request); };
    spec.onSaved = [own](FormWindow&, ViewReply&) { own->list().reloadWhenIdle(); };
    return spec;
}

}  // namespace kd
