#include "pages/users/account_edit_form.h"

#include "ui/combo_helpers.h"
#include "ui/date_layer.h"
#include "ui/element_basics.h"
#include "ui/oper_layers.h"
#include "ui/scroll_bars.h"

namespace kd {

void prepareAccountEditForm(FormWindow& form, const std::vector<StateItem>& states) {
    const ViewSlot& view = form.view();
    styleScrollBars(view.element("page"));
    bindOperTimeLayer(view.element("operTime"), view.element("expireTime"));
    bindOperTallyLayer(view.element("operTally"), view.element("tally"));
    const kit::Handle state = view.element("state");
    for (const StateItem& item : states) {
        comboAddItem(state, item.caption, item.id);
    }
    comboAddItem(view.element("group"), "普通", 0);
}

void fillAccountEditForm(FormWindow& form, ViewReply& reply, ReferenceCombo& groups,
                         const std::vector<std::string>& shownOnly) {
    const ViewSlot& view = form.view();
    form.fillFrom(reply.doc, "data.");
    for (const std::string& name : shownOnly) {
        setEditText(view.element(name), reply.doc.getText("data." + name));
    }
    bindDateLayer(view.element("expireTime"), reply.doc.getText("data.expireTime"), true);

    const std::int64_t groupId = reply.doc.getInt64("data.groupId");
    std::string caption = form.opening().getText("groupName");
    if (caption.empty()) {
        caption = "用户组 " + std::to_string(groupId);
    }
    form.fillCombo(groups, form.opening().getInt64("appId"),
                   {.id = groupId, .caption = caption, .keepAsItem = true});
}

ReferenceCombo& accountEditGroups() {
    static ReferenceCombo groups({.element = "group",
                                  .list = ReferenceList::userGroups,
                                  .fixedItems = {{"普通", 0}},
                                  .storeFresh = true});
    return groups;
}

}  // namespace kd
