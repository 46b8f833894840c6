// The transfer records page: filtered by payment channel and a search text; deletes.
#include "pages/shop/shop_pages.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"

namespace kd {
namespace {

// One deletion shared by the toolbar's batch button, which passes handle 0, and each row's delete
// button, so both send the chosen rows' "id" to "delPayRecordList".
const RowAction kDeleteRecords{.api = "delPayRecordList", .fieldSpec = "id"};

ListSpec recordListSpec() {
    ListSpec spec;
    spec.layout = "recordSlist";
    spec.api = "getPayRecordList";
    spec.infoColumns = "id type state money remarks createdTime edit dele";
    spec.copyColumns = "2 3 4 5 6 7";
    spec.eventColumns = "101-edit 102-dele";
    // Read fresh on every list request: the channel combo's selected id goes out as "type" and the
    // search edit's text as "name".
    spec.fields = [](ListView& list, JsonDocument& request) {
        request.setInt64("type", comboSelectedId(list.view().element("type")));
        request.setText("name", getEditText(list.view().element("name")));
    };
    spec.reloadButtons = {"search", "new"};
    spec.toolbar = {
        {"delSet", [](ListView& list, kit::Handle) { list.runRowAction(kDeleteRecords, 0); }}};
    spec.rowButtons = {
        {"删除",
         [](ListView& list, kit::Handle button) { list.runRowAction(kDeleteRecords, button); }},
    };
    return spec;
}

}  // namespace

ListPage& transferRecordPage() {
    // Built once on first call from the spec; every later call returns the same page.
    static ListPage page(recordListSpec());
    return page;
}

}  // namespace kd
