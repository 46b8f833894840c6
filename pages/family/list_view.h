#pragma once
// The one shape of the console's pages and windows, so that a list page is a description and
// not a copy:
//   ViewSlot  one loaded layout (a page in "@back:body" or a window over "@main:body"), its
//             elements by name, and requests whose replies belong to it: a reply that comes
//             back after the view was closed (or replaced by a fresh copy) is dropped.
//   ListPage  a paged list page: show and leave, the list request and reply, the pager, the
//             toolbar, row buttons, row actions, the forms over the page and the software
//             combo, all from a ListPageSpec.
// A page module then holds only its description, its row routine and its own windows:
//   ListPage& page() { static ListPage p(spec()); return p; }  // one per page, whole run
//   show, leave, load:  page().show(), page().leave(), page().load(n)
//   a form:    static ViewSlot form("xxxForm"); form.open("@main:body");
//              then on its submit: page().submitForm(form, api, request)
//   a delete:  page().rowAction(api, "id appId-", row, first question, second question)
// Everything runs on the UI thread.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/kit.h"
#include "service/amount_text.h"
#include "service/json/json_document.h"
#include "ui/link_hand_over.h"
#include "ui/pager_bar.h"

namespace kd {

// A new request holding "user" and the session token.
JsonDocument sessionRequest();

// A reply that reached a live view.
struct ViewReply {
    JsonDocument doc;
    int status = 0;
    bool ok = false;  // checkReplyStatus: success (1001 has already ended the session)
    std::string message() const;
};
using ViewReplyRoutine = std::function<void(ViewReply& reply)>;

class ViewSlot final {
public:
    explicit ViewSlot(std::string layout) : m_layout(std::move(layout)) {}

    // Loads layout + ".xml" from the views folder into the element at parentPath, after
    // closing a view still open. loadView shows its error toasts; quietly: no toast.
    bool open(std::string_view parentPath, bool quietly = false);
    // Destroys the view when it is live and redraws the main window.
    void close(bool relayout = true);
    bool isLive() const;
    kit::Handle root() const { return m_root; }
    const std::string& layout() const { return m_layout; }
    // "@" + layout + ":" + name; 0 when absent.
    kit::Handle element(std::string_view name) const;
    std::string text(std::string_view name) const;
    void setText(std::string_view name, std::string_view text) const;
    void onClick(std::initializer_list<std::string_view> names,
                 const std::function<void(kit::Handle)>& handler) const;

    enum class Loading { shown, none };
    // Loading::shown: nothing is sent (false) when a loading layer is already shown; the reply
    // closes the loading layer before anything else. Then a reply for a view that is no longer
    // this live view is dropped, a reply that is not JSON gives the network toast, and `then`
    // runs with the parsed reply; it shows the reply's message itself.
    bool send(std::string_view api, const JsonDocument& request, ViewReplyRoutine then,
              Loading loading = Loading::shown) const;

private:
    std::string m_layout;
    kit::Handle m_root = 0;
};

// Row buttons: (clicked button, row from 0, caption).
using ListRowRoutine = std::function<void(kit::Handle button, int row, const std::string& caption)>;

struct ListPageSpec {
    std::string layout;        // "chargeSlist": file, name table, "映射表", "<layout>Temp.xml"
    std::string api;           // the list request
    std::string infoColumns;   // "信息列"
    std::string copyColumns;   // "复制列"
    std::string eventColumns;  // "事件列"; empty when the rows have no buttons
    // Toolbar elements that restart the list at page 1 ("search", "new").
    std::vector<std::string> reloadButtons;
    // Other toolbar elements; their clicks go to onToolbar.
    std::vector<std::string> toolbar;
    int defaultPageSize = 0;  // 0: the pager's first size
    // The page's own request fields (top level), written after "user" and the token.
    std::function<void(JsonDocument& request)> filterFields;
    ListRowRoutine onRowButton;
    std::function<void(kit::Handle element)> onToolbar;
    // Runs once the page is built, before the first load (combos, pending search text).
    std::function<void()> onBuilt;
};

class ListPage final {
public:
    explicit ListPage(ListPageSpec spec);

    void show();          // the show routine of the page table
    void leave();         // the leave routine
    void load(int page);  // list request for a page; 0 means 1
    bool isShown() const { return m_view.isLive(); }
    const ViewSlot& view() const { return m_view; }
    kit::Handle list() const;
    PagerBar& pager() { return m_pager; }
    const ListPageSpec& spec() const { return m_spec; }
    // The text of a column of the row holding `elementInRow`.
    std::string cell(kit::Handle elementInRow, int column) const;

    // A request of the page whose success reloads page 1 and shows the reply's message;
    // a failure shows the message. False when nothing was sent (loading layer shown).
    bool sendAction(std::string_view api, const JsonDocument& request);
    // Delete or batch change: the row of `rowElement` (0: every ticked row) into "data" by
    // the field spec, "请选择数据." when there is none, both questions asked, then sendAction.
    void rowAction(std::string_view api, std::string_view fieldSpec, kit::Handle rowElement,
                   std::string_view firstQuestion, std::string_view secondQuestion);
    // The submit of a form window over the page. Success: the list restarts at page 1, the
    // reply's message is shown and the window closes; failure: the message, the window stays
    // with what was typed. A reply for a window that has closed meanwhile is dropped.
    bool submitForm(ViewSlot& window, std::string_view api, const JsonDocument& request);
    // The page's software combo: the fixed first item (id 0), then the developer's software
    // from the reference cache or the service; a list fresh from the service is kept for an
    // hour when storeFresh is set. A reply for a page that has gone is dropped.
    void fillSoftwareCombo(std::string_view comboName, std::string_view firstCaption,
                           bool storeFresh = true);

private:
    void onListReply(ViewReply& reply);
    void onToolbarClick(kit::Handle element);

    ListPageSpec m_spec;
    ViewSlot m_view;
    PagerBar m_pager;
};

}  // namespace kd
