/*
 * Builds the message list page and a read-only viewer for one message. The list fetches
 * getAppMessageList filtered by software. "查看" hands the row's data cell to openMessageViewer.
 * Both delete buttons share one RowAction: the toolbar passes 0, and a row passes its own button.
 * The viewer is a single static ViewSlot opened over the main window's body.
 */
#include "pages/software/message_list_page.h"

#include "pages/software/software_combos.h"
#include "ui/element_basics.h"
#include "ui/scroll_bars.h"

namespace kd {
namespace {

const RowAction kDeleteMessages{.api = "delAppMessageList", .fieldSpec = "id"};

ViewSlot& viewer() {
    static ViewSlot slot("softAppMessageForm");
    return slot;
}

ListSpec messageListSpec() {
    ListSpec spec;
    spec.layout = "softAppMessage";
    spec.api = "getAppMessageList";
    spec.infoColumns = "id appId appName version user contact data createdTime edit dele";
    spec.copyColumns = "2 3 4 5 6";
    spec.eventColumns = "101-edit 102-dele";
    spec.reloadButtons = {"search", "new"};
    spec.fields = putSoftwareFilter;
    spec.toolbar = {
        {"delSet", [](ListView& list, kit::Handle) { list.runRowAction(kDeleteMessages, 0); }},
    };
    spec.rowButtons = {
        {"查看",
         [](ListView& list, kit::Handle button) { openMessageViewer(list.cell(button, "data")); }},
        {"删除",
         [](ListView& list, kit::Handle button) { list.runRowAction(kDeleteMessages, button); }},
    };
    spec.onBuilt = [](ListView& list) { allSoftwareKept().fill(list.view()); };
    return spec;
}

}  // namespace

ListPage& messageListPage() {
    static ListPage page(messageListSpec());
    return page;
}

void openMessageViewer(std::string_view text) {
    ViewSlot& slot = viewer();
    // When the slot cannot open, nothing is bound and no text is set.
    if (!slot.open("@main:body")) {
        return;
    }
    redrawMainWindow(true);
    // Both "out" and "cancel" close the viewer.
    slot.onClick({"out", "cancel"}, [](kit::Handle) { closeMessageViewer(); });
    const kit::Handle data = slot.element("data");
    kit::setAutoWrap(data, true);
    kit::setReadOnly(data, true);
    styleScrollBars(data);
    // The text is set after the wrap, read-only and scroll bar settings, so it appears under them.
    setEditText(data, text);
    redrawMainWindow(false);
}

void closeMessageViewer() {
    // Closes the viewer with false as the close argument.
    viewer().close(false);
}

const ViewSlot& messageViewer() {
    return viewer();
}

}  // namespace kd
