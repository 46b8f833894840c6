/*
 * Builds the interface documentation page. show opens the layout, makes three edits read-only,
 * makes the path copyable and sets up the four parameter tables, then asks for the list of
 * interfaces. Each interface becomes a button cloned from a template; the button stores its id in
 * a property and loads that interface's documentation when clicked. A documentation reply fills
 * the right side, hides sections with empty arrays, sizes each table to its rows and checks the
 * button whose stored id matches. The page is one static shared by every caller.
 */
#include "pages/software/api_doc_page.h"

#include <string>

#include "service/app_settings.h"
#include "ui/element_basics.h"
#include "ui/list_kit.h"
#include "ui/row_data.h"
#include "ui/scroll_bars.h"

namespace kd {
namespace {

// One parameter table: the documentation's array, the section that shows it, its list box and
// the name table of its header row.
struct DocSection {
    const char* array;
    const char* section;
    const char* table;
    const char* header;
};
// The order here is the order in which sections are set up, filled and resized.
constexpr DocSection kSections[] = {
    {"commonRequest", "commonRequest", "comRequestList", "apiSlistComRequest"},
    {"request", "request", "requestList", "apiSlistRequest"},
    {"commonAnswer", "commonAnswer", "comAnswerList", "apiSlistComAnswer"},
    {"answer", "answer", "answerList", "apiSlistAnswer"},
};
// Column c+1 of a doc table holds member c of this list, and column 0 holds the row index; e.g.
// "request[2].must" goes to column 3 of row 2.
constexpr const char* kParameterKeys[] = {"name", "type", "must", "length", "remarks"};

// The property holds the inlet id as decimal text; fillInletDoc reads it back to mark the
// interface being shown.
constexpr std::string_view kInletIdProperty = "inletId";

void setUpReadOnlyEdit(kit::Handle edit) {
    kit::setAutoWrap(edit, true);
    kit::setReadOnly(edit, true);
    styleScrollBars(edit);
}

// The table's columns are "id" (the row's index) and the parameter's members; its cells 2 to 6
// copy as a list's copy cells do.
void setUpDocTable(kit::Handle table, const char* header) {
    kit::setProperty(table, "映射表", header);
    kit::setProperty(table, "信息列", "id name type must length remarks");
    kit::setProperty(table, "复制列", "2 3 4 5 6");
    setupList(table, appSettings().viewsDir + "apiSlistInfoTemp.xml", kDocRowHeight);
}

void fillDocTable(kit::Handle table, const JsonDocument& doc, const std::string& array) {
    // Old rows are removed first, so a refill replaces the table's contents instead of adding to
    // them.
    kit::listDeleteAllRows(table);
    const int count = doc.count(array);
    for (int i = 0; i < count; ++i) {
        const int row = kit::listAddRow(table);
        kit::listSetCell(table, row, 0, std::to_string(i));
        const std::string base = array + "[" + std::to_string(i) + "].";
        for (int column = 0; column < 5; ++column) {
            kit::listSetCell(table, row, column + 1, doc.getText(base + kParameterKeys[column]));
        }
    }
    kit::listRefresh(table);
}

}  // namespace

ApiDocPage& apiDocPage() {
    static ApiDocPage page;
    return page;
}

void ApiDocPage::show() {
    // A view still live from an earlier show is closed on the UI thread first, so each show builds
    // the page afresh.
    if (m_view.isLive()) {
        kit::callOnUiThread([this]() -> std::intptr_t {
            leave();
            return 0;
        });
    }
    // A missing or broken layout shows no toast here.
    if (!m_view.open("@back:body", ViewSlot::Report::quiet)) {
        return;
    }
    redrawMainWindow(true);
    for (const char* name : {"name", "explain", "remarks"}) {
        setUpReadOnlyEdit(m_view.element(name));
    }
    bindCopyCell(m_view.element("path"));
    for (const DocSection& section : kSections) {
        setUpDocTable(m_view.element(section.table), section.header);
    }
    styleScrollBars(m_view.element("list"));
    styleScrollBars(m_view.element("info"));
    loadInletList();
    redrawMainWindow(false);
}

void ApiDocPage::leave() {
    m_view.close(true);
}

void ApiDocPage::loadInletList() {
    // On failure the list stays empty and only the page root is redrawn.
    m_view.send("getAppInletList", sessionRequest(), [this](ViewReply& reply) {
        if (reply.ok) {
            onInletList(reply.doc);
        } else {
            kit::redraw(m_view.root());
        }
    });
}

void ApiDocPage::onInletList(const JsonDocument& reply) {
    const kit::Handle list = m_view.element("list");
    const std::string templatePath = appSettings().viewsDir + "apiSlistTemp.xml";
    const int count = reply.count("data");
    for (int i = 0; i < count; ++i) {
        const std::string base = "data[" + std::to_string(i) + "].";
        // Each interface gets its own copy of the template inside the list, and the copy's first
        // child is the button; a copy that failed to load or has no child is skipped.
        const kit::Handle root = kit::loadLayout(templatePath, list);
        const kit::Handle button = root == 0 ? 0 : kit::childAt(root, 0);
        if (button == 0) {
            continue;
        }
        const std::int64_t inletId = reply.getInt64(base + "id");
        kit::setProperty(button, kInletIdProperty, std::to_string(inletId));
        kit::setText(button, reply.getText(base + "name"));
        kit::onEvent(button, kit::Event::ButtonClick,
                     [this, inletId](kit::EventArgs&) { loadInletInfo(inletId); });
    }
    redrawMainWindow(true);
    // The page opens on the interface with id 1, whichever is listed first.
    loadInletInfo(1);
}

bool ApiDocPage::loadInletInfo(std::int64_t inletId) {
    // An id of 0 sends no request and returns false.
    if (inletId == 0) {
        return false;
    }
    JsonDocument request = sessionRequest();
    request.setInt64("inletid", inletId);
    return m_view.send("getAppInletInfo", request, [this, inletId](ViewReply& reply) {
        if (!reply.ok) {
            return;  // the previous documentation stays
        }
        JsonDocument doc;
        // Only the reply's "data" member is parsed again into its own document, so fillInletDoc
        // reads top-level keys such as "name".
        doc.parse(reply.doc.toJson("data"));
        fillInletDoc(doc, inletId);
    });
}

void ApiDocPage::fillInletDoc(const JsonDocument& doc, std::int64_t inletId) {
    const kit::Handle info = m_view.element("info");
    kit::show(info, true);
    setEditText(m_view.element("name"), doc.getText("name"));
    kit::setText(m_view.element("path"), doc.getText("path"));
    setEditText(m_view.element("explain"), doc.getText("explain"));
    for (const DocSection& section : kSections) {
        const kit::Handle sectionElement = m_view.element(section.section);
        if (doc.count(section.array) > 0) {
            showElement(sectionElement, true);
            fillDocTable(m_view.element(section.table), doc, section.array);
        } else {
            // Its table keeps its earlier rows, out of sight.
            showElement(sectionElement, false);
        }
    }
    setEditText(m_view.element("remarks"), doc.getText("remarks"));
    for (const DocSection& section : kSections) {
        const kit::Handle table = m_view.element(section.table);
        // A table is as high as its rows, e.g. 3 rows make 108. A hidden table keeps its old rows,
        // so its height still follows them.
        kit::setHeight(table, kit::listRowCount(table) * kDocRowHeight);
        kit::redraw(table);
    }
    // The interface shown is the one marked in the left column.
    const kit::Handle list = m_view.element("list");
    for (int i = 0; i < kit::childCount(list); ++i) {
        const kit::Handle root = kit::childAt(list, i);
        const kit::Handle button = root == 0 ? 0 : kit::childAt(root, 0);
        if (button != 0) {
            // Only buttons whose stored id equals inletId stay checked; every other button is
            // unchecked.
            kit::setChecked(button,
                            leadingInt64(kit::property(button, kInletIdProperty)) == inletId);
        }
    }
    // Each new interface is shown from the top of its documentation.
    kit::scrollToTop(info);
    redrawMainWindow(true);
}

}  // namespace kd
