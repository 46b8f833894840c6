/*
 * Drives a paged list page from its ListSpec. build opens the view and wires the pager, the list's
 * column properties and the toolbar. load sends one page request, and its reply fills or clears
 * the list and updates the pager. A row button is matched first against the row buttons, then
 * against the more-menus, then handed to otherRowButton; menu clicks return through onMenuItem via
 * m_openMenu. Page handlers run inside refusingUnreadableRows, so the cell readers can throw
 * UnreadableRowId to cancel an action with a tip.
 */
#include "pages/family/list_view.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "service/app_settings.h"
#include "ui/element_basics.h"
#include "ui/layers.h"
#include "ui/list_kit.h"
#include "ui/more_menu.h"
#include "ui/row_data.h"
#include "ui/toasts.h"

namespace kd {

namespace {

// Runs a page's handler for the list: a row whose id cannot be read refuses the action aloud.
template <typename Handler>
void refusingUnreadableRows(Handler&& handler) {
    try {
        // Only UnreadableRowId is caught here; any other exception passes on.
        handler();
    } catch (const UnreadableRowId&) {
        showTips(kUnreadableRowText);
    }
}

}  // namespace

bool askQuestions(const Questions& questions, const ViewSlot& view) {
    // At most two questions are asked, in order. An empty first question skips both; an empty
    // second one ends after the first.
    for (std::string_view question : {questions.first, questions.second}) {
        if (question.empty()) {
            break;
        }
        // A refused question, or a view that closed while the question was up, stops the action.
        if (!confirmLayer(question) || !view.isLive()) {
            return false;
        }
    }
    // With no questions, this only checks that the view is still live.
    return view.isLive();
}

ListView::ListView(ListSpec spec) : m_spec(std::move(spec)), m_view(m_spec.layout) {}

kit::Handle ListView::list() const {
    return m_view.element("list");
}

void ListView::show() {
    if (m_view.isLive()) {
        // A live view is first torn down through leave on the UI thread, then built again.
        kit::callOnUiThread([this]() -> std::intptr_t {
            leave();
            return 0;
        });
    }
    // show starts from an empty context; open parses the given JSON and falls back to an empty
    // document when it does not parse.
    m_context.newDocument();
    if (build("@back:body")) {
        load(0);
        redrawMainWindow(false);
    }
}

void ListView::open(std::string_view contextJson) {
    if (m_view.isLive()) {
        kit::callOnUiThread([this]() -> std::intptr_t {
            leave();
            return 0;
        });
    }
    if (!m_context.parse(contextJson)) {
        m_context.newDocument();
    }
    if (!build("@main:body")) {
        return;
    }
    if (m_spec.title) {
        m_view.setText("title", m_spec.title(m_context));
    }
    load(0);
    redrawMainWindow(true);
}

bool ListView::build(std::string_view parentPath) {
    if (!m_view.open(parentPath)) {
        return false;
    }
    // A pager click loads the page it names; a page-size change goes back to the first page.
    m_pager.create(
        m_view.element("body"),
        [this](kit::Handle element) {
            int page = 0;
            if (m_pager.pageForClick(element, page)) {
                load(page);
            }
        },
        [this](int) { load(0); }, m_spec.defaultPageSize);

    const kit::Handle listElement = list();
    kit::setProperty(listElement, "映射表", m_spec.layout);
    kit::setProperty(listElement, "信息列", m_spec.infoColumns);
    kit::setProperty(listElement, "复制列", m_spec.copyColumns);
    RowButtonRoutine rowRoutine;
    // Row buttons are routed only when the spec names event columns; otherwise setupList gets an
    // empty routine.
    if (!m_spec.eventColumns.empty()) {
        kit::setProperty(listElement, "事件列", m_spec.eventColumns);
        rowRoutine = [this](kit::Handle, kit::Handle button, int, const std::string& caption) {
            onRowButton(button, caption);
        };
    }
    setupList(listElement, appSettings().viewsDir + m_spec.layout + "Temp.xml", m_spec.rowHeight,
              std::move(rowRoutine));
    redrawMainWindow(true);

    auto bindClick = [this](std::string_view name) {
        const kit::Handle h = m_view.element(name);
        // A missing element (handle 0) is skipped, so a spec may name buttons its layout lacks.
        if (h != 0) {
            kit::onEvent(h, kit::Event::ButtonClick,
                         [this, h](kit::EventArgs&) { onToolbarClick(h); });
        }
    };
    for (const std::string& name : m_spec.reloadButtons) {
        bindClick(name);
    }
    for (const ToolbarButton& button : m_spec.toolbar) {
        bindClick(button.element);
    }
    if (m_spec.placement == ListPlacement::window) {
        bindClick("out");
    }
    if (m_spec.onBuilt) {
        m_spec.onBuilt(*this);
    }
    return m_view.isLive();
}

void ListView::leave() {
    // Clearing m_openMenu makes a late menu-item click find no menu and do nothing.
    if (m_openMenu != nullptr) {
        m_openMenu = nullptr;
        closeMoreMenu();
    }
    // A retry already registered by reloadWhenIdle sees the cleared flag and does not run.
    m_reloadWaiting = false;
    m_view.close(true);
}

bool ListView::load(int page) {
    JsonDocument request;
    request.newDocument();
    // Request order: fieldsBefore, then user and token, then either the stored filter's members or
    // fields, then the page. A stored filter replaces fields entirely.
    if (m_spec.fieldsBefore) {
        m_spec.fieldsBefore(*this, request);
    }
    request.setText("user", session().userName);
    request.setText(appSettings().tokenKey, session().token);
    if (const std::string filter = storedFilter(); !filter.empty()) {
        JsonDocument stored;
        std::vector<std::string> names;
        // A filter that does not parse, or has no members, adds nothing, and fields is still
        // skipped.
        if (stored.parse(filter) && stored.memberNames("", names) > 0) {
            for (const std::string& name : names) {
                request.setMember("", name, stored.getMember("", name));
            }
        }
    } else if (m_spec.fields) {
        m_spec.fields(*this, request);
    }
    // Page 0 and page 1 both ask for "curr" 1.
    request.setInt("curr", page == 0 ? 1 : page);
    request.setInt("limit", m_pager.pageSize());
    return m_view.send(m_spec.api, request, [this](ViewReply& reply) { onListReply(reply); });
}

void ListView::reloadWhenIdle() {
    // A closed view needs no reload, and a request that went out clears any pending wait.
    if (!m_view.isLive() || load(0)) {
        m_reloadWaiting = false;
        return;
    }
    // Only the first failed attempt registers a retry; later attempts find the flag already set
    // and return.
    if (std::exchange(m_reloadWaiting, true)) {
        return;
    }
    // Another request holds the loading layer: once it has ended, this opening reloads.
    auto again = m_view.forThisOpening([this](std::string) {
        // The flag is cleared before retrying, so a retry that fails again registers afresh.
        if (std::exchange(m_reloadWaiting, false)) {
            reloadWhenIdle();
        }
    });
    whenLoadingCloses([again] { again({}); });
}

void ListView::onListReply(ViewReply& reply) {
    const kit::Handle listElement = list();
    if (reply.ok) {
        fillList(listElement, reply.doc);
    } else {
        clearList(listElement);
    }
    // The pager reads the reply document even when the reply failed and the list was cleared.
    m_pager.setDataFromReply(reply.doc);
    kit::redraw(m_view.root());
    if (reply.ok && m_spec.onListSuccess) {
        m_spec.onListSuccess(*this, reply);
    }
}

void ListView::onToolbarClick(kit::Handle element) {
    // Order of matching: reload buttons first, then "out" in window placement, then toolbar
    // buttons.
    for (const std::string& name : m_spec.reloadButtons) {
        if (m_view.is(element, name)) {
            load(0);
            return;
        }
    }
    if (m_spec.placement == ListPlacement::window && m_view.is(element, "out")) {
        leave();
        return;
    }
    for (const ToolbarButton& button : m_spec.toolbar) {
        if (m_view.is(element, button.element)) {
            if (button.handler) {
                // A matching toolbar button without a handler still ends the search, so the click
                // does nothing.
                refusingUnreadableRows([&] { button.handler(*this, element); });
            }
            return;
        }
    }
}

void ListView::onRowButton(kit::Handle button, const std::string& caption) {
    refusingUnreadableRows([&] { runRowButton(button, caption); });
}

void ListView::runRowButton(kit::Handle button, const std::string& caption) {
    // A row button whose caption matches wins over a more-menu with the same caption.
    for (const RowButton& rowButton : m_spec.rowButtons) {
        if (rowButton.caption == caption) {
            if (rowButton.handler) {
                rowButton.handler(*this, button);
            }
            return;
        }
    }
    for (const MoreMenu& menu : m_spec.moreMenus) {
        if (menu.caption != caption) {
            continue;
        }
        std::string items;
        // Offered items are joined with "|". Example: items A, B, C with B not offered give "A|C".
        for (const MenuItem& item : menu.items) {
            if (!item.offered || item.offered()) {
                items += (items.empty() ? "" : "|") + item.caption;
            }
        }
        const std::string rowJson = menu.rowJson ? menu.rowJson(*this, button) : std::string();
        // m_openMenu points into m_spec.moreMenus and is read back when an item is clicked.
        m_openMenu = &menu;
        showMoreMenu(button, rowJson, items,
                     [this](kit::EventArgs& args) { onMenuItem(args.element); });
        return;
    }
    if (m_spec.otherRowButton) {
        m_spec.otherRowButton(*this, button, caption);
    }
}

void ListView::onMenuItem(kit::Handle element) {
    std::string caption;
    // Taking the pointer out lets the menu serve a single click.
    const MoreMenu* menu = std::exchange(m_openMenu, nullptr);
    if (menu == nullptr || !moreMenuItemText(element, caption)) {
        return;
    }
    // The row JSON and the anchor are taken before the menu is closed.
    const std::string rowJson = moreMenuRowJson();
    const kit::Handle anchor = moreMenuAnchor();
    closeMoreMenu();
    for (const MenuItem& item : menu->items) {
        if (item.caption == caption) {
            if (item.handler) {
                // m_menuAnchor holds the anchor only while the handler runs; afterwards it is 0
                // again.
                m_menuAnchor = anchor;
                refusingUnreadableRows([&] { item.handler(*this, rowJson); });
                m_menuAnchor = 0;
            }
            return;
        }
    }
}

std::string ListView::cell(kit::Handle elementInRow, std::string_view column) const {
    const kit::Handle listElement = list();
    const int index = columnIndex(listElement, column);
    // An unknown column gives empty text, which the number readers below refuse or treat as zero.
    return index < 0 ? std::string() : rowCellText(listElement, elementInRow, index);
}

std::int64_t ListView::cellInt(kit::Handle elementInRow, std::string_view column) const {
    std::int64_t id = 0;
    if (!readIdText(cell(elementInRow, column), id)) {
        throw UnreadableRowId();
    }
    return id;
}

std::int64_t ListView::cellIntOrZero(kit::Handle elementInRow, std::string_view column) const {
    const std::string text = cell(elementInRow, column);
    std::int64_t id = 0;
    // A readable id is returned as it is. Text from which readLeadingInt64 reads no number gives
    // 0. Any other text throws.
    if (readIdText(text, id)) {
        return id;
    }
    if (!readLeadingInt64(text, id)) {
        return 0;
    }
    throw UnreadableRowId();
}

std::int32_t ListView::cellInt32(kit::Handle elementInRow, std::string_view column) const {
    const std::int64_t id = cellInt(elementInRow, column);
    // Example: 3000000000 passes cellInt but exceeds 2147483647, so it throws as unreadable.
    if (id < std::numeric_limits<std::int32_t>::min() ||
        id > std::numeric_limits<std::int32_t>::max()) {
        throw UnreadableRowId();
    }
    return static_cast<std::int32_t>(id);
}

std::int64_t ListView::cellCode(kit::Handle elementInRow, std::string_view column,
                                const CaptionCode& code) const {
    // Only an exact caption match gives code; any other text, empty included, gives otherwise.
    return cell(elementInRow, column) == code.caption ? code.code : code.otherwise;
}

std::string ListView::storedFilter() const {
    // Without a filter button, or with a closed view, there is no stored filter and load uses
    // fields.
    if (m_spec.filterButton.empty() || !m_view.isLive()) {
        return {};
    }
    return kit::property(m_view.element(m_spec.filterButton), "data");
}

void ListView::setStoredFilter(std::string_view filterJson) {
    if (m_spec.filterButton.empty() || !m_view.isLive()) {
        return;
    }
    kit::setProperty(m_view.element(m_spec.filterButton), "data", filterJson);
    // Storing a filter reloads the first page, at once or once the loading layer is free.
    reloadWhenIdle();
}

bool ListView::sendAction(std::string_view api, const JsonDocument& request,
                          std::function<void(ViewReply&)> onSuccess) {
    return m_view.send(api, request, [this, onSuccess = std::move(onSuccess)](ViewReply& reply) {
        // A failed reply does nothing here; neither onSuccess nor the reload runs.
        if (reply.ok) {
            if (onSuccess) {
                onSuccess(reply);
            }
            load(0);
            showTips(reply.message());
        }
    });
}

void ListView::runRowAction(const RowAction& action, kit::Handle rowElement) {
    JsonDocument request = sessionRequest();
    if (action.fields) {
        action.fields(*this, request);
    }
    const kit::Handle listElement = list();
    // A rowElement of 0 means the action takes the checked rows instead of one row.
    const int rows = rowElement != 0
                         ? addRowToData(listElement, rowElement, action.fieldSpec, request)
                         : addCheckedRowsToData(listElement, action.fieldSpec, request);
    // Unreadable row data is reported before the empty case.
    if (rows == kRowDataUnreadable) {
        showTips(kUnreadableRowText);
        return;
    }
    if (rows == 0) {
        showTips("请选择数据.");
        return;
    }
    // The questions come after the rows are gathered, so a refusal sends nothing.
    if (!askQuestions(action.questions, m_view)) {
        return;
    }
    // The callback keeps its own copy of onSuccess, not a reference into the action.
    auto onSuccess = action.onSuccess;
    sendAction(action.api, request, [this, onSuccess](ViewReply& reply) {
        if (onSuccess) {
            onSuccess(*this, reply);
        }
    });
}

}  // namespace kd
