#pragma once
// The paged list of a page ("@back:body") or of a list window over "@main:body", made from a
// ListSpec: the list kit's columns, the pager, the list request and reply, the toolbar, row
// buttons by caption, "更多" menus, row actions with their questions, and a stored filter.
// A page module holds its description, its handlers and its own windows; the page table
// takes the ListView itself. Everything runs on the UI thread. See docs/page-families.md.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/page_table.h"
#include "kit/kit.h"
#include "pages/family/view_slot.h"
#include "service/json/json_document.h"
#include "ui/pager_bar.h"

namespace kd {

class ListView;

// The questions a row action asks before it sends; an empty second asks once, an empty first
// asks nothing.
struct Questions {
    std::string_view first;
    std::string_view second;
};
inline constexpr Questions kDeleteQuestions{"确定删除?删除后将不可恢复!!",
                                            "删除后不可恢复,请再次确认!!!"};
inline constexpr Questions kNoQuestions{};

// Asks the questions in turn; true when every one was confirmed and `view` is still live
// (an ended session during the wait has taken it down).
bool askQuestions(const Questions& questions, const ViewSlot& view);

// A row's id read by ListView::cellInt that is no id; caught where the list runs a page's
// handler.
class UnreadableRowId : public std::runtime_error {
public:
    UnreadableRowId() : std::runtime_error("unreadable row id") {}
};

// A change sent for the clicked row (or for every ticked row): "user", the token, the action's
// own top-level members, then "data" with one object per row built from the field spec
// ("id appId version-"). No row: "请选择数据." and nothing asked; a row without a readable
// id: kUnreadableRowText and nothing asked. The questions come next; a
// success reloads page 1 (after onSuccess), and the reply's message is shown either way.
struct RowAction {
    std::string api;
    std::string fieldSpec;
    Questions questions = kDeleteQuestions;
    std::function<void(ListView& list, JsonDocument& request)> fields;
    std::function<void(ListView& list, ViewReply& reply)> onSuccess;
};

// A code that a list shows by its caption: a cell that is exactly `caption` is `code`, any
// other text (an unknown caption, an empty cell) is `otherwise`.
struct CaptionCode {
    std::string_view caption;
    std::int64_t code = 0;
    std::int64_t otherwise = 0;
};

using RowHandler = std::function<void(ListView& list, kit::Handle button)>;
using ElementHandler = std::function<void(ListView& list, kit::Handle element)>;
using MenuHandler = std::function<void(ListView& list, const std::string& rowJson)>;

struct RowButton {
    std::string caption;  // the clicked button's caption (or tooltip when it has none)
    RowHandler handler;
};

struct ToolbarButton {
    std::string element;  // the element's name in the view
    ElementHandler handler;
};

struct MenuItem {
    std::string caption;
    MenuHandler handler;
    // Whether the menu offers the item now (a window another module provides may be missing);
    // empty: always.
    std::function<bool()> offered;
};

// A row button that opens a "more" menu: the row's JSON (built by rowJson) goes to the
// chosen item's handler once the menu has closed. Leaving the view closes the menu.
struct MoreMenu {
    std::string caption = "更多";
    std::function<std::string(ListView& list, kit::Handle button)> rowJson;
    std::vector<MenuItem> items;
};

enum class ListPlacement {
    page,    // a routed page in "@back:body"
    window,  // a window over "@main:body": "out" closes it, "title" gets spec.title
};

struct ListSpec {
    ListPlacement placement = ListPlacement::page;
    std::string layout;        // file, name table, "映射表", and "<layout>Temp.xml"
    std::string api;           // the list request
    std::string infoColumns;   // "信息列"
    std::string copyColumns;   // "复制列"
    std::string eventColumns;  // "事件列"; empty when the rows have no buttons
    int rowHeight = 0;         // 0: the kit's 40
    int defaultPageSize = 0;   // 0: the pager's first size (10)
    // The request: fieldsBefore, "user", the token, fields, then "curr" and "limit".
    std::function<void(ListView& list, JsonDocument& request)> fieldsBefore;
    std::function<void(ListView& list, JsonDocument& request)> fields;
    // A filter button whose text property "data" holds a stored filter (its fields only): while
    // it is set, the request is "user", the token, the filter's members, "curr", "limit".
    std::string filterButton;
    // Toolbar elements that reload page 1.
    std::vector<std::string> reloadButtons;
    std::vector<ToolbarButton> toolbar;
    std::vector<RowButton> rowButtons;  // by caption
    std::vector<MoreMenu> moreMenus;
    // A caption that no row button and no menu takes (empty: such a caption does nothing).
    std::function<void(ListView& list, kit::Handle button, const std::string& caption)>
        otherRowButton;
    // Runs once the view is built, before the first load (combos, a pending search text).
    std::function<void(ListView& list)> onBuilt;
    // Runs after a successful list reply has filled the list.
    std::function<void(ListView& list, ViewReply& reply)> onListSuccess;
    // Windows: the title from the opening context ("版本列表 - " + its "name").
    std::function<std::string(const JsonDocument& context)> title;
};

class ListView final : public PageView {
public:
    explicit ListView(ListSpec spec);

    // A page: builds the view in "@back:body" (leaving an earlier one first) and loads page 1.
    void show() override;
    // Closes the view (page or window) and its more menu; harmless when not shown.
    void leave() override;
    // A window: opens over "@main:body" with the context (a JSON text), replacing an open one.
    void open(std::string_view contextJson = "{}");
    void close() { leave(); }

    // The list request for a page (0 means 1); false when nothing was sent.
    bool load(int page);
    // Page 1, now or, while another request holds the loading layer, once it has ended.
    void reloadWhenIdle();

    bool isShown() const { return m_view.isLive(); }
    const ViewSlot& view() const { return m_view; }
    kit::Handle list() const;
    PagerBar& pager() { return m_pager; }
    const ListSpec& spec() const { return m_spec; }
    const JsonDocument& context() const { return m_context; }

    // The cell of the named column in the row holding `elementInRow` ("" when none).
    std::string cell(kit::Handle elementInRow, std::string_view column) const;
    // The id in that cell (readIdText). Anything else throws UnreadableRowId: an empty or null
    // cell, one without digits ("abc"), or a number that is no plain integer ("12abc",
    // "1e308", "1.5"). The row button, menu or toolbar handler that asked ends there,
    // kUnreadableRowText is shown and nothing is sent or opened: read as 0 or as its leading
    // number it would name another record (appid 0 is "all software").
    std::int64_t cellInt(kit::Handle elementInRow, std::string_view column) const;
    // cellInt for an id the page goes on with as 32 bits: one beyond them would name another
    // record once cut (4294967308 is 12), so it throws UnreadableRowId too.
    std::int32_t cellInt32(kit::Handle elementInRow, std::string_view column) const;
    // cellInt where a cell without digits (empty, null, "abc") is 0: for a page that refuses
    // id 0 with a message of its own, and for a reference whose empty cell is the plain 0 (a
    // card type's group "普通"). A number with more after it still throws.
    std::int64_t cellIntOrZero(kit::Handle elementInRow, std::string_view column) const;
    std::int64_t cellCode(kit::Handle elementInRow, std::string_view column,
                          const CaptionCode& code) const;

    // The stored filter ("" when none); setting it reloads page 1 (when idle).
    std::string storedFilter() const;
    void setStoredFilter(std::string_view filterJson);

    // A request of the list whose success reloads page 1 and shows the message; a failure
    // shows the message. False when nothing was sent.
    bool sendAction(std::string_view api, const JsonDocument& request,
                    std::function<void(ViewReply&)> onSuccess = {});
    // The row action for the row of `rowElement`, or for the ticked rows when it is 0.
    void runRowAction(const RowAction& action, kit::Handle rowElement);
    // While a menu item's handler runs: the row button that opened the menu (its row is the
    // one the menu acts on, whatever rows are ticked); 0 otherwise.
    kit::Handle menuAnchor() const { return m_menuAnchor; }

private:
    bool build(std::string_view parentPath);
    void onListReply(ViewReply& reply);
    void onToolbarClick(kit::Handle element);
    void onRowButton(kit::Handle button, const std::string& caption);
    void runRowButton(kit::Handle button, const std::string& caption);
    void onMenuItem(kit::Handle element);

    ListSpec m_spec;
    ViewSlot m_view;
    PagerBar m_pager;
    JsonDocument m_context;
    const MoreMenu* m_openMenu = nullptr;
    kit::Handle m_menuAnchor = 0;
    bool m_reloadWaiting = false;
};

using ListPage = ListView;
using ListWindow = ListView;

}  // namespace kd
