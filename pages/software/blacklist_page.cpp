/*
 * Builds the software blacklist page and its two form windows. The list fetches getAppBlackList
 * filtered by software. The toolbar either opens the add window or deletes ticked rows. Each row's
 * buttons either open the edit window with that row's values or delete the row. The add and edit
 * windows are two statics of one FormSpec that differ by mode: add takes the software from the
 * combo, while edit sends the entry's stored appId and greys the combo out. Every save reloads the
 * list when idle.
 */
#include "pages/software/blacklist_page.h"

#include "pages/software/software_combos.h"
#include "ui/combo_helpers.h"

namespace kd {
namespace {

// One delete action for both buttons: the toolbar passes 0 in place of a row button, and a row
// passes its own button.
const RowAction kDeleteEntries{.api = "delAppBlackList", .fieldSpec = "id appId data-"};

// The ids the type combo carries and data.type sends: 1 for a machine code, 2 for an IP address.
constexpr std::int64_t kMachineCode = 1;
constexpr std::int64_t kIpAddress = 2;

// Builds the edit window's opening data from the button's row. The row's "id" becomes "blackid",
// which the held field reads. "type" stays the caption the list shows, and onOpened maps it back
// to an id.
std::string editOpening(ListView& list, kit::Handle button) {
    JsonDocument row;
    row.newDocument();
    row.setInt64("blackid", list.cellInt(button, "id"));
    row.setInt64("appId", list.cellInt(button, "appId"));
    for (const char* key : {"type", "data", "remarks"}) {
        row.setText(key, list.cell(button, key));
    }
    return row.toJson();
}

ListSpec blacklistSpec() {
    ListSpec spec;
    spec.layout = "softAppBlacklist";
    spec.api = "getAppBlackList";
    spec.infoColumns = "id appId appName type data remarks createdTime edit dele";
    spec.copyColumns = "2 3 4 5 6";
    spec.eventColumns = "101-edit 102-dele";
    spec.reloadButtons = {"search", "new"};
    spec.fields = putSoftwareFilter;
    spec.toolbar = {
        {"add", [](ListView&, kit::Handle) { blacklistAddWindow().open("add"); }},
        {"delSet", [](ListView& list, kit::Handle) { list.runRowAction(kDeleteEntries, 0); }},
    };
    spec.rowButtons = {
        {"编辑",
         [](ListView& list, kit::Handle button) {
             blacklistEditWindow().open("edit", editOpening(list, button));
         }},
        {"删除",
         [](ListView& list, kit::Handle button) { list.runRowAction(kDeleteEntries, button); }},
    };
    // Once the list is built, its software filter combo is filled with all of the developer's
    // software.
    spec.onBuilt = [](ListView& list) { allSoftwareKept().fill(list.view()); };
    return spec;
}

FormSpec blacklistFormSpec() {
    FormSpec spec;
    spec.layout = "softAppBlacklistForm";
    // "data.appid" has two sources, one per mode: the software combo when adding, and the stored
    // "appId" when editing.
    spec.fields = {
        {.path = "data.blackid", .kind = FieldKind::held, .from = "blackid", .modes = {"edit"}},
        {.element = "software", .path = "data.appid", .kind = FieldKind::comboId, .modes = {"add"}},
        // The entry stays with its software: the stored id is sent, not the combo's.
        {.path = "data.appid", .kind = FieldKind::held, .from = "appId", .modes = {"edit"}},
        {.element = "type", .path = "data.type", .kind = FieldKind::comboId},
        {.element = "data",
         .path = "data.data",
         .from = "data",
         .check = bytesBetween(1, 50, "请输入小于50位的黑名单数据.")},
        {.element = "remarks",
         .path = "data.remarks",
         .kind = FieldKind::multiLine,
         .from = "remarks",
         .check = bytesBetween(0, 256, "请输入长度小于256的备注.")},
    };
    spec.modes = {{.name = "add",
                   .title = "添加黑名单数据",
                   .operCaption = "添加",
                   .api = "addAppBlackList",
                   .unsureNotice = "黑名单数据可能已经添加,请到\"黑名单列表\"中查看,勿重复添加."},
                  {.name = "edit",
                   .title = "编辑黑名单数据",
                   .operCaption = "编辑",
                   .api = "setAppBlackList"}};
    // The type combo is rebuilt at every opening because each static window is reused across
    // openings.
    spec.onOpened = [](FormWindow& form) {
        const ViewSlot& view = form.view();
        const kit::Handle type = view.element("type");
        comboClear(type);
        comboAddItem(type, "机器码", kMachineCode);
        comboAddItem(type, "ip地址", kIpAddress);
        ReferenceCombo& software = chosenSoftware();
        if (form.mode() == "edit") {
            kit::enable(view.element("software"), false);
            // Only the caption "机器码" maps to kMachineCode; any other caption, "ip地址" included,
            // selects kIpAddress.
            comboSelectById(type,
                            form.opening().getText("type") == "机器码" ? kMachineCode : kIpAddress);
            // The combo is filled with the entry's own software selected, by its stored appId,
            // while the combo stays disabled.
            form.fillCombo(software, 0, {.id = form.opening().getInt64("appId")});
        } else {
            form.fillCombo(software);
        }
    };
    // Both windows ask for the software shown in the combo, the edit window's included.
    spec.prepare = [](FormWindow& form, JsonDocument&) -> std::optional<std::string> {
        // A selected id of 0 counts as no software chosen, and the save is refused with this
        // message.
        if (comboSelectedId(form.view().element("software")) == 0) {
            return "请选择软件.";
        }
        return std::nullopt;
    };
    spec.onSaved = [](FormWindow&, ViewReply&) { blacklistPage().reloadWhenIdle(); };
    return spec;
}

}  // namespace

ListPage& blacklistPage() {
    static ListPage page(blacklistSpec());
    return page;
}

// Edit and add are two separate static windows built from the same spec, so each keeps its own
// state and mode.
FormWindow& blacklistEditWindow() {
    static FormWindow window(blacklistFormSpec());
    return window;
}

FormWindow& blacklistAddWindow() {
    static FormWindow window(blacklistFormSpec());
    return window;
}

}  // namespace kd
