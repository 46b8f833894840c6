// What every list of the console does, run over every registered list description: its first
// request exactly, paging, a failed list, the ended session, a late reply after leaving, and a
// double click. A page's own tests then cover only what is its own.

#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <QLayout>
#include <QWidget>

#include "kit/registry.h"
#include "pages/family/list_view.h"
#include "pages/page_registry.h"
#include "tests/pages/console_fixture.h"
#include "ui/list_kit.h"

namespace kd {

// Test names and failure messages name the list.
void PrintTo(const RegisteredList& list, std::ostream* out) {
    *out << list.name;
}

}  // namespace kd

namespace kd::testing {
namespace {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

// The first request of every list, as the service must receive it (session "demo"/"tok-1").
const std::map<std::string_view, std::string_view> kFirstRequests = {
    {"personal/charge", R"({"user":"demo","token":"tok-1","order":"","curr":1,"limit":10})"},
    {"personal/consume", R"({"user":"demo","token":"tok-1","curr":1,"limit":10})"},
    {"personal/matters", R"({"user":"demo","token":"tok-1","curr":1,"limit":10})"},
    {"agentList", R"({"user":"demo","token":"tok-1","name":"","curr":1,"limit":20})"},
    {"agentCardList",
     R"({"user":"demo","token":"tok-1","appid":0,"cdkey":"","curr":1,"limit":10})"},
    {"agentSoftApp", R"({"user":"demo","token":"tok-1","agentid":1031,"curr":1,"limit":10})"},
    {"agentSoftPrice",
     R"({"user":"demo","token":"tok-1","agentid":1031,"appid":1,"curr":1,"limit":10})"},
    {"agentSlistRecord",
     R"({"user":"demo","token":"tok-1","appid":0,"agentid":1031,"curr":1,"limit":10})"},
    {"agentSlistRenew", R"({"user":"demo","token":"tok-1","agentid":1031,"curr":1,"limit":10})"},
    {"user/userSlist", R"({"user":"demo","token":"tok-1","appid":0,"agentid":-1,"groupid":-1,
                           "state":-1,"userName":"","curr":1,"limit":10})"},
    {"user/cdkeySlist", R"({"user":"demo","token":"tok-1","appid":0,"cdkey":"","agentid":-1,
                            "groupid":-1,"cardsid":-1,"state":-1,"curr":1,"limit":10})"},
    {"user/onlineSlist", R"({"user":"demo","token":"tok-1","appid":0,"type":0,"userName":"",
                             "curr":1,"limit":10})"},
    {"user/groupSlist",
     R"({"user":"demo","token":"tok-1","appid":0,"name":"","curr":1,"limit":10})"},
    {"userSlistLog", R"({"user":"demo","token":"tok-1","userid":12,"appid":7,"type":0,
                          "curr":1,"limit":10})"},
    {"soft/appVarList",
     R"({"user":"demo","token":"tok-1","appid":0,"name":"","curr":1,"limit":10})"},
    {"soft/appReferral", R"({"user":"demo","token":"tok-1","appid":0,"curr":1,"limit":10})"},
    {"soft/Message", R"({"user":"demo","token":"tok-1","appid":0,"curr":1,"limit":10})"},
    {"soft/Black", R"({"user":"demo","token":"tok-1","appid":0,"curr":1,"limit":10})"},
    {"system/inlet/algoApi", R"({"user":"demo","token":"tok-1","appid":0,"curr":1,"limit":10})"},
    {"userGroupPower",
     R"({"user":"demo","token":"tok-1","appid":1,"groupid":3,"curr":1,"limit":10})"},
    {"card/cards", R"({"user":"demo","token":"tok-1","appid":0,"curr":1,"limit":10})"},
    {"card/card", R"({"user":"demo","token":"tok-1","appid":0,"cdkey":"","agentid":-1,
        "groupid":-1,"cardsid":-1,"state":-1,"curr":1,"limit":10})"},
    {"card/cardLog", R"({"user":"demo","token":"tok-1","appid":0,"cdkey":"","userName":"",
        "cardsid":-1,"agentid":-1,"curr":1,"limit":10})"},
    {"card/cardRecord", R"({"api":"autherAppCardRecordGet","call":4140,"user":"demo",
        "token":"tok-1","appid":0,"curr":1,"limit":10})"},
    {"soft/appList", R"({"user":"demo","token":"tok-1","name":"","curr":1,"limit":10})"},
    {"softAppVersion", R"({"user":"demo","token":"tok-1","appid":7,"curr":1,"limit":10})"},
    {"store/class", R"({"user":"demo","token":"tok-1","name":"","curr":1,"limit":10})"},
    {"classSlistGoods", R"({"user":"demo","token":"tok-1","classid":5,"curr":1,"limit":10})"},
    {"store/order",
     R"({"user":"demo","token":"tok-1","mentid":0,"type":0,"state":-1,"name":"","curr":1,"limit":10})"},
    {"pay/config", R"({"user":"demo","token":"tok-1","name":"","curr":1,"limit":10})"},
    {"makeSlistFixed", R"({"user":"demo","token":"tok-1","mentid":31,"curr":1,"limit":10})"},
    {"pay/record", R"({"user":"demo","token":"tok-1","type":0,"name":"","curr":1,"limit":10})"},
};

// Splits on single spaces and drops the empty pieces that leading or repeated spaces leave. For
// example, " a  b" gives {"a", "b"}, and an empty text gives an empty vector.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find(' ', at);
        if (end != at) {
            out.push_back(text.substr(at, end - at));
        }
        // With no further space, end is npos and the substr above took the rest, so the loop stops
        // at the text's end.
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

// 25 rows, every column filled, paged by the request's own "curr" and "limit".
json pageOfRows(const ListSpec& spec, int curr, int limit) {
    json rows = json::array();
    for (int i = (curr - 1) * limit; i < std::min(curr * limit, 25); ++i) {
        json row = json::object();
        for (const std::string& column : words(spec.infoColumns)) {
            // Every column of infoColumns is filled. Later tests check cells by rebuilding this
            // same column-N text.
            row[column] = column + "-" + std::to_string(i + 1);
        }
        rows.push_back(row);
    }
    return rows;
}

// Parameterised over every registered list. Each test talks to the list through the shared
// ListView that GetParam names, and drives it with the ListDriver declared below.
class ListConformanceTest : public ConsoleTest,
                            public ::testing::WithParamInterface<RegisteredList> {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        const ListSpec& spec = list().spec();
        // The handler echoes the request's own curr and limit, so paging follows whatever page
        // size the list sends. A missing key reads as 0.
        service().replyWith(spec.api, [&spec](const standin::RecordedRequest& r) {
            const int curr = r.data.value("curr", 0);
            const int limit = r.data.value("limit", 0);
            // The count is always 25, which the pager-total checks below depend on.
            return jsonReply({{"status", 200},
                              {"msg", "ok"},
                              {"count", 25},
                              {"limit", limit},
                              {"curr", curr},
                              {"data", pageOfRows(spec, curr, limit)}});
        });
    }
    // A list shown in a window is opened directly by start(), so only page lists get a route.
    void addTestPages() override {
        if (!GetParam().window) {
            addPage("back", "", GetParam().name, list());
        }
    }
    // Leaves the list at the end of every test, including tests that already left it, before the
    // base fixture tears down.
    void TearDown() override {
        list().leave();
        ConsoleTest::TearDown();
    }

    ListView& list() const { return *GetParam().view; }
    const std::string& api() const { return list().spec().api; }

    // Returns the single request the driver recorded while the list was first shown.
    ojson showList() {
        return driver.sent([&] { start(); });
    }
    void start() {
        if (GetParam().window) {
            list().open(GetParam().context);
        } else {
            navigateTo("back", GetParam().name, true);
        }
    }

    ListDriver driver{*this, *GetParam().view};
};

// ordered_json keeps key order, so equality also checks the order in which the keys were sent, not
// only their values.
TEST_P(ListConformanceTest, TheFirstLoadSendsItsExactRequest) {
    const ojson first = showList();
    const auto expected = kFirstRequests.find(GetParam().name);
    // A list without an entry fails with its actual request printed, ready to copy into
    // kFirstRequests.
    ASSERT_NE(expected, kFirstRequests.end())
        << "add the first request of " << GetParam().name << " to kFirstRequests: " << first;
    EXPECT_EQ(first, ojson::parse(expected->second));
    // The list shows min(25, limit) rows: 10 for a limit of 10, and 20 for a limit of 20.
    EXPECT_EQ(driver.rowCount(), std::min(25, first.value("limit", 0)));
}

// With limit 10, the second page's first cell must read "<first column>-11", the 11th of the 25
// rows.
TEST_P(ListConformanceTest, PagesThroughTheRepliesRows) {
    const int limit = showList().value("limit", 0);
    const ojson second = driver.nextPage();
    EXPECT_EQ(second["curr"], 2);
    EXPECT_EQ(second["limit"], limit);
    const std::string first = words(list().spec().infoColumns).front();
    EXPECT_EQ(driver.cell(0, first), first + "-" + std::to_string(limit + 1));
    EXPECT_EQ(list().pager().totalRows(), 25);
    // Changing the page size must send a request for page 1 again.
    EXPECT_EQ(driver.pageSize(1)["curr"], 1);
}

TEST_P(ListConformanceTest, AFailedListIsEmptiedAndThePagerTotalCleared) {
    showList();
    // The failing reply is set only after the first page has loaded, so it answers the next-page
    // request.
    service().reply(api(), jsonReply({{"status", 500}, {"msg", "查询失败"}}));
    driver.nextPage();
    EXPECT_EQ(currentToast(), "查询失败");
    // Rows, total and page count all drop to zero, so no stale page of the earlier reply stays
    // visible.
    EXPECT_EQ(driver.rowCount(), 0);
    EXPECT_EQ(list().pager().totalRows(), 0);
    EXPECT_EQ(list().pager().pageCount(), 0);
}

TEST_P(ListConformanceTest, TheEndedSessionShowsItsMessageAndLeavesNoListBehind) {
    // The reply is set before the first load, so the very first request meets this status and the
    // session token must be emptied.
    service().reply(api(), jsonReply({{"status", 1001}, {"msg", "请重新登录"}}));
    showList();
    EXPECT_EQ(currentToast(), "请重新登录");
    EXPECT_EQ(session().token, "");
    // Pages and windows alike: nothing of the session stays over the login page.
    EXPECT_FALSE(list().isShown());
    // findByName returns 0 only when no element of that name exists, so the list element must be
    // gone, not merely hidden.
    EXPECT_EQ(kit::findByName("@" + list().spec().layout + ":list"), 0);
}

TEST_P(ListConformanceTest, AReplyAfterLeavingIsDropped) {
    // The request is held so that leave() happens while its reply is still pending. isLoading()
    // staying true shows the loading state belongs to the request, not to the list.
    hold(api());
    start();
    ASSERT_TRUE(waitHeld(api()));
    const kit::Handle oldList = list().list();
    list().leave();
    EXPECT_TRUE(isLoading());
    service().reply(api(), jsonReply({{"status", 500}, {"msg", "迟到的回复"}}));
    release(api());
    ASSERT_TRUE(waitIdle());
    // Waits until the service workers have finished, so the late reply has been fully handled
    // before the checks.
    ASSERT_TRUE(waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); }));
    // The list element that existed when the request went out must be destroyed, and the late
    // failure must raise no toast.
    EXPECT_FALSE(kit::isLive(oldList));
    EXPECT_EQ(currentToast(), "");
}

// Tests that a late reply is ignored by a reopened list.
TEST_P(ListConformanceTest, AReplyForAnEarlierOpeningIsDropped) {
    hold(api());
    start();
    ASSERT_TRUE(waitHeld(api()));
    // Left and opened again while the first reply is on its way (the loading layer is still
    // the first request's, so the new opening sends nothing): the reply is not the new one's.
    list().leave();
    start();
    ASSERT_TRUE(list().isShown());
    service().reply(api(), jsonReply({{"status", 500}, {"msg", "迟到的回复"}}));
    release(api());
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); }));
    EXPECT_EQ(currentToast(), "");
    // A count of 1 shows the second opening reused the pending request instead of sending another.
    EXPECT_EQ(countOf(api()), 1u);
}

// Two size selections are made while the first is held. Only one more request may follow, counted
// from after the first load.
TEST_P(ListConformanceTest, ADoubleClickSendsOneRequest) {
    showList();
    const std::size_t before = countOf(api());
    hold(api());
    const kit::Handle sizes = list().pager().sizeCombo();
    kit::sendInput(sizes, kit::Event::ComboSelected, 1);
    kit::sendInput(sizes, kit::Event::ComboSelected, 2);
    ASSERT_TRUE(waitHeld(api()));
    release(api());
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); }));
    EXPECT_EQ(countOf(api()), before + 1);
}

// At the smallest main window (1024x768) the page fits and no two controls a layout places side
// by side overlap: a toolbar wider than its room squeezes what can shrink.
TEST_P(ListConformanceTest, NoControlsOverlapAtTheSmallestWindow) {
    kit::setSize(mainWindow(), 1024, 768);
    kit::adjustLayout(mainWindow());
    showList();
    kit::processEvents();
    // A window list is measured from its own root; a page is measured from the main window.
    QWidget* top =
        kit::detail::reg().widget(GetParam().window ? list().view().root() : mainWindow());
    ASSERT_NE(top, nullptr);
    // The page asks for no more room than the smallest window has, or Qt widens the window
    // past the screen.
    EXPECT_LE(top->width(), 1024);
    EXPECT_LE(top->height(), 768);
    // Only visible, non-empty widgets that their parent's layout manages are compared. Hidden
    // widgets and widgets outside a layout may overlap freely.
    const auto placed = [](const QWidget* w) {
        const QWidget* parent = w->parentWidget();
        return w->isVisible() && !w->size().isEmpty() && parent != nullptr &&
               parent->layout() != nullptr && parent->layout()->indexOf(w) >= 0;
    };
    // Each descendant is treated in turn as a parent, and its placed children are compared
    // pairwise.
    for (const QWidget* parent : top->findChildren<QWidget*>()) {
        std::vector<const QWidget*> children;
        for (const QObject* o : parent->children()) {
            const auto* w = qobject_cast<const QWidget*>(o);
            if (w != nullptr && placed(w)) {
                children.push_back(w);
            }
        }
        for (std::size_t i = 0; i < children.size(); ++i) {
            for (std::size_t j = i + 1; j < children.size(); ++j) {
                EXPECT_FALSE(children[i]->geometry().intersects(children[j]->geometry()))
                    << children[i]->objectName().toStdString() << " and "
                    << children[j]->objectName().toStdString() << " in "
                    << parent->objectName().toStdString();
            }
        }
    }
}

// Row-button captions come from the service: a long one is cut to the row button's room, so the
// data columns keep theirs at the smallest window; the whole caption is the button's text and
// tooltip.
TEST_P(ListConformanceTest, ALongRowButtonCaptionLeavesTheDataColumnsTheirRoom) {
    kit::setSize(mainWindow(), 1024, 768);
    kit::adjustLayout(mainWindow());
    const ListSpec& spec = list().spec();
    std::vector<std::pair<int, std::string>> buttons;  // template id, caption column
    const std::vector<std::string> columns = words(spec.infoColumns);
    // An event column word has the form "id-column". For example, "101-pay" gives template id 101
    // and caption column "pay". Only columns that infoColumns names are kept.
    for (const std::string& word : words(spec.eventColumns)) {
        const std::size_t dash = word.find('-');
        const std::string column = word.substr(dash + 1);
        if (std::find(columns.begin(), columns.end(), column) != columns.end()) {
            buttons.emplace_back(std::stoi(word.substr(0, dash)), column);
        }
    }
    // A missing or hidden cell records -1, so the widths stay aligned by index with copyColumns.
    const auto cellWidths = [&] {
        std::vector<int> widths;
        for (const std::string& id : words(spec.copyColumns)) {
            const kit::Handle cell = kit::listTemplateObject(driver.list(), 0, std::stoi(id));
            widths.push_back(cell != 0 && kit::isShown(cell) ? kit::rect(cell).width() : -1);
        }
        return widths;
    };
    showList();
    kit::processEvents();
    // These are the widths under normal captions, the baseline for the long-caption check.
    const std::vector<int> usual = cellWidths();
    // Only the buttons that show the row's caption (some keep their template's).
    std::erase_if(buttons, [&](const auto& button) {
        const kit::Handle shown = kit::listTemplateObject(driver.list(), 0, button.first);
        return shown == 0 || kit::text(shown) != driver.cell(0, button.second);
    });
    if (buttons.empty()) {
        GTEST_SKIP() << "no row button takes its caption from the rows";
    }

    // The caption is made far wider than any row button: 7 characters followed by 300 'W's.
    const std::string caption = "超长的按钮标题" + std::string(300, 'W');
    service().replyWith(spec.api, [&](const standin::RecordedRequest& r) {
        // Every request gets page 1's rows with the long caption in each kept button column.
        json rows = pageOfRows(spec, 1, r.data.value("limit", 0));
        for (json& row : rows) {
            for (const auto& [id, column] : buttons) {
                row[column] = caption;
            }
        }
        return jsonReply({{"status", 200}, {"count", 25}, {"data", rows}});
    });
    driver.sent([&] { list().load(0); });
    kit::processEvents();
    const std::vector<int> cut = cellWidths();
    for (std::size_t i = 0; i < usual.size(); ++i) {
        // Each copy cell must keep its usual width, or 40 px if that is smaller. For example, a
        // usual width of 120 must stay at least 40 and a usual width of 30 at least 30. A hidden
        // cell (-1) always passes.
        EXPECT_GE(cut[i], std::min(usual[i], 40)) << "copy cell " << words(spec.copyColumns)[i];
    }
    for (const auto& [id, column] : buttons) {
        const kit::Handle button = kit::listTemplateObject(driver.list(), 0, id);
        ASSERT_NE(button, 0) << column;
        // The row button is capped at kRowButtonWidest, however long the caption is, while its
        // text and tooltip still hold the whole caption.
        EXPECT_LE(kit::rect(button).width(), kRowButtonWidest) << column;
        EXPECT_EQ(kit::text(button), caption) << column;
        EXPECT_EQ(kit::toolTip(button), caption) << column;
    }
}

// Test names come from paramName of the list's registered name.
std::string listName(const ::testing::TestParamInfo<RegisteredList>& info) {
    return paramName(info.param.name);
}

// Creates one test instance for each entry of registeredLists(), so a newly registered list is
// covered without any change here.
INSTANTIATE_TEST_SUITE_P(EveryList, ListConformanceTest, ::testing::ValuesIn(registeredLists()),
                         listName);

}  // namespace
}  // namespace kd::testing
