// The list family as the later pages use it, on a small page and a small window described here:
// the software combo, toolbar and row buttons, row actions with their questions and their own
// members, a "more" menu, a stored filter, and a list window over one software.

#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include "pages/family/list_view.h"
#include "pages/family/reference_combo.h"
#include "service/reference_cache.h"

#include "tests/pages/console_fixture.h"
#include "tests/pages/family_test_views.h"
#include "ui/combo_helpers.h"

namespace kd::testing {
namespace {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

// Records what the handlers below saw, so the tests can check them afterwards. menuRows gets
// "<item> <row JSON>" from the more menu and "update <id>" from the version window's row button.
// adds counts toolbar adds. otherCaptions collects the captions that reach the catch-all.
// hiddenOffered decides whether the fourth menu item is offered.
struct Seen {
    std::vector<std::string> menuRows;  // "<item> <row JSON>"
    int adds = 0;
    std::vector<std::string> otherCaptions;
    bool hiddenOffered = false;
};
// A function-local static, so the capture-less lambdas in the specs can reach it; SetUp assigns
// Seen{} before every test so nothing carries over from one test to the next.
Seen& seen() {
    static Seen s;
    return s;
}

// One combo shared by the page for the whole run. The fixed item 全部软件 with id 0 comes first, so
// the two software rows of the stubbed getAppGroup make three items, with id 9 at index 2. With
// storeFresh set, the test expects the list to land in the "appGroup" cache and a second show to
// send no second getAppGroup.
ReferenceCombo& patternSoftware() {
    static ReferenceCombo combo({.element = "app",
                                 .list = ReferenceList::software,
                                 .fixedItems = {{"全部软件", 0}},
                                 .storeFresh = true,
                                 .failure = FailureToast::shown});
    return combo;
}

// Each acted-on row goes out as its id and name, e.g. [{"id":5,"name":"甲"}]; the id is sent as a
// number although rows() gives it as the string "5".
const RowAction kDeleteRows{.api = "delPattern", .fieldSpec = "id name-"};
// Both questions are asked in order before anything is sent; fields adds state 2 beside the rows'
// ids. The tests expect onSuccess to clear the cached "groupid:7" entry, and only after a status
// 200 reply.
const RowAction kLockRows{
    .api = "setPatternState",
    .fieldSpec = "id",
    .questions = {"确定锁定?锁定后卡密将无法使用!!", "锁定后卡密将无法使用,请再次确认!!!"},
    .fields = [](ListView&, JsonDocument& request) { request.setInt("state", 2); },
    .onSuccess = [](ListView&, ViewReply&) { cacheExpire("group"); }};

// The lock's two questions, both answered yes.
std::vector<ConfirmAnswer> lockConfirmed() {
    // The texts must match the lock's questions exactly, or the answers do not apply.
    return {yes("确定锁定?锁定后卡密将无法使用!!"), yes("锁定后卡密将无法使用,请再次确认!!!")};
}

// The page's first request carries appid 0 (the 全部软件 item), an empty name, curr 1 and limit 20,
// the last from defaultPageSize. eventColumns pairs the template's link buttons 101–103 with the
// row members they show; copyColumns names the template's cells 2 and 3.
ListSpec patternSpec() {
    ListSpec spec;
    spec.layout = "patternSlist";
    spec.api = "getPatternList";
    spec.infoColumns = "id name edit dele";
    spec.copyColumns = "2 3";
    spec.eventColumns = "101-edit 102-dele 103-event";
    spec.defaultPageSize = 20;
    spec.filterButton = "screen";
    spec.reloadButtons = {"search"};
    spec.fields = [](ListView& list, JsonDocument& request) {
        // Read from the widgets on every request, so a new pick followed by a search sends the new
        // id, e.g. appid 9.
        request.setInt("appid", static_cast<int>(comboSelectedId(list.view().element("app"))));
        request.setText("name", kit::text(list.view().element("name")));
    };
    // Handle 0 makes runRowAction work on the ticked rows, in row order; with none ticked it only
    // shows "请选择数据." and asks nothing.
    spec.toolbar = {
        {"add", [](ListView&, kit::Handle) { ++seen().adds; }},
        {"lock", [](ListView& list, kit::Handle) { list.runRowAction(kLockRows, 0); }},
        {"delSet", [](ListView& list, kit::Handle) { list.runRowAction(kDeleteRows, 0); }},
    };
    // Matched by caption: the 删除 text comes from the row's dele member, so a row whose dele is
    // empty has no such button.
    spec.rowButtons = {
        {"删除",
         [](ListView& list, kit::Handle button) { list.runRowAction(kDeleteRows, button); }},
    };
    // Captures the item name by value, so each menu item's handler keeps its own caption after the
    // builder returns.
    auto remember = [](std::string item) {
        return [item](ListView&, const std::string& rowJson) {
            seen().menuRows.push_back(item + " " + rowJson);
        };
    };
    // The menu's caption matches the template's fixed 更多 button. rowJson rebuilds the row from its
    // id and name, e.g. {"id":6,"name":"乙"} for the second row, and a row whose id cannot be read
    // is refused before any menu opens. The fourth item's predicate offers it only while
    // hiddenOffered is true, giving three items or four.
    spec.moreMenus = {
        {.caption = "更多",
         .rowJson =
             [](ListView& list, kit::Handle button) {
                 JsonDocument row;
                 row.newDocument();
                 row.setInt64("id", list.cellInt(button, "id"));
                 row.setText("name", list.cell(button, "name"));
                 return row.toJson();
             },
         .items = {{"充值余额", remember("充值余额")},
                   {"删除代理", remember("删除代理")},
                   {"删除此行",
                    [](ListView& list, const std::string&) {
                        // menuAnchor is the row button the menu opened from, so only that row is
                        // deleted whatever rows are ticked; after the action the test expects
                        // menuAnchor to be 0 again.
                        list.runRowAction(kDeleteRows, list.menuAnchor());
                    }},
                   {"暂无窗口", remember("暂无窗口"), [] { return seen().hiddenOffered; }}}}};
    // Reached by any row button caption that no row button, toolbar or menu entry takes, such as
    // 编辑 from the edit column.
    spec.otherRowButton = [](ListView&, kit::Handle, const std::string& caption) {
        seen().otherCaptions.push_back(caption);
    };
    // The software combo is filled once the list view is built; the combo's own cache makes later
    // shows fill from the cache.
    spec.onBuilt = [](ListView& list) { patternSoftware().fill(list.view()); };
    return spec;
}

// Built once and shared by every test, which is why SetUp resets seen() rather than relying on a
// new page.
ListPage& patternPage() {
    static ListPage page(patternSpec());
    return page;
}

// Placed as a window over the page, it lists one software taken from the opening context. With no
// defaultPageSize set, its first request carries limit 10 while the page keeps its 20.
ListSpec versionSpec() {
    ListSpec spec;
    spec.placement = ListPlacement::window;
    spec.layout = "patternVersion";
    spec.api = "getPatternVersions";
    spec.infoColumns = "id version dele";
    spec.copyColumns = "2 3";
    spec.eventColumns = "101-event 102-dele";
    spec.reloadButtons = {"new"};
    spec.title = [](const JsonDocument& context) {
        // The title repeats the context's name, e.g. "版本列表 - 软件甲".
        return "版本列表 - " + context.getText("name");
    };
    spec.fields = [](ListView& list, JsonDocument& request) {
        // The context key is "appId"; the service member is "appid".
        request.setInt("appid", list.context().getInt("appId"));
    };
    // Static so the capture-less toolbar and row lambdas can name it. The delete also adds appid,
    // giving {"appid":7,"data":[{"id":5,"version":"1.0.0"}]}.
    static const RowAction deleteVersions{.api = "delPatternVersion",
                                          .fieldSpec = "id version-",
                                          .fields = [](ListView& list, JsonDocument& request) {
                                              request.setInt("appid",
                                                             list.context().getInt("appId"));
                                          }};
    spec.toolbar = {
        {"delSet", [](ListView& list, kit::Handle) { list.runRowAction(deleteVersions, 0); }}};
    spec.rowButtons = {
        {"更新设置",
         [](ListView& list, kit::Handle button) {
             // Row 2 records "update 7", since rows() numbers the ids from 5.
             seen().menuRows.push_back("update " + list.cell(button, "id"));
         }},
        {"删除",
         [](ListView& list, kit::Handle button) { list.runRowAction(deleteVersions, button); }},
    };
    return spec;
}

// Static like the page; TearDown closes it so a window left open does not carry into the next
// test.
ListWindow& versionWindow() {
    static ListWindow window(versionSpec());
    return window;
}

// Ids are strings counting up from 5, versions are "1.0.<index>". Example: {"甲","乙","丙"} with
// deletable false gives ids "5","6","7", and only 甲 has a 删除 caption.
json rows(const std::vector<std::string>& names, bool deletable) {
    json out = json::array();
    for (std::size_t i = 0; i < names.size(); ++i) {
        out.push_back({{"id", std::to_string(5 + i)},
                       {"name", names[i]},
                       {"version", "1.0." + std::to_string(i)},
                       {"edit", "编辑"},
                       {"dele", deletable || i == 0 ? "删除" : ""}});
    }
    return out;
}

class FamilyListTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        seen() = Seen{};
        useViews({{"patternSlist.xml", kPatternPage},
                  {"patternSlistTemp.xml", kPatternTemplate},
                  {"patternVersion.xml", kPatternWindow},
                  {"patternVersionTemp.xml", kPatternWindowTemplate}});
        // Two software rows; together with the fixed 全部软件 item they make the combo's three items.
        service().reply("getAppGroup",
                        jsonReply({{"status", 200},
                                   {"data", json::array({{{"id", 7}, {"name", "软件甲"}},
                                                         {{"id", 9}, {"name", "软件乙"}}})}}));
        for (const char* api : {"getPatternList", "getPatternVersions"}) {
            // Echoes the request's limit and curr back, or 0 where the request has none, and
            // always answers with the same three rows and a count of 3.
            service().replyWith(api, [](const standin::RecordedRequest& r) {
                return jsonReply({{"status", 200},
                                  {"count", 3},
                                  {"limit", r.data.value("limit", 0)},
                                  {"curr", r.data.value("curr", 0)},
                                  {"data", rows({"甲", "乙", "丙"}, false)}});
            });
        }
    }
    // Registers the page under the "back" frame at route test/pattern, the route the tests show.
    void addTestPages() override { addPage("back", "测试", "test/pattern", patternPage()); }
    void TearDown() override {
        // Closed before the base teardown, while the page and service it uses are still up.
        versionWindow().close();
        ConsoleTest::TearDown();
    }

    // Drivers bound to the fixture and to the shared page and window.
    ListDriver page{*this, patternPage()};
    ListDriver window{*this, versionWindow()};
};

TEST_F(FamilyListTest, TheSoftwareComboIsFilledOnceAndFiltersTheList) {
    EXPECT_EQ(page.show("test/pattern"),
              ojson::parse(R"({"user":"demo","token":"tok-1","appid":0,"name":"","curr":1,
                               "limit":20})"));
    const kit::Handle combo = el("@patternSlist:app");
    // The combo fills asynchronously from the service, so the test waits for its three items.
    ASSERT_TRUE(waitFor([combo] { return comboItemCount(combo) == 3; }));
    EXPECT_EQ(comboIdAt(combo, 2), 9);
    EXPECT_NE(cacheGet("appGroup"), "");

    comboSelectById(combo, 9);
    EXPECT_EQ(page.sent([&] { page.clickToolbar("search"); })["appid"], 9);

    // Shown again: the list comes from the cache, at once, not from the service.
    page.show("test/pattern");
    EXPECT_EQ(comboItemCount(el("@patternSlist:app")), 3);
    // One getAppGroup for both shows: the second fill came from the cache.
    EXPECT_EQ(countOf("getAppGroup"), 1u);
}

TEST_F(FamilyListTest, RowActionsAskTheirQuestionsAndReloadFromPageOne) {
    page.show();
    service().reply("delPattern", jsonReply({{"status", 200}, {"msg", "删除成功"}}));

    // Nothing ticked: the message, no question.
    page.clickToolbar("delSet");
    EXPECT_EQ(currentToast(), "请选择数据.");

    // The second question declined: nothing sent. A row with an empty caption shows no button.
    page.clickRow(0, "删除", {yes(kDeleteAsk), no(kDeleteAskAgain)});
    // rows() leaves every dele caption but the first one empty, so row 1 has no 删除 button.
    EXPECT_EQ(page.rowButton(1, "删除"), 0);
    EXPECT_TRUE(requestsOf("delPattern").empty());

    // A confirmed delete sends, then reloads from curr 1.
    const ojson reload = page.sent([&] { page.clickRow(0, "删除", deleteConfirmed()); });
    EXPECT_EQ(waitForRequest("delPattern")["data"], json::parse(R"([{"id":5,"name":"甲"}])"));
    EXPECT_EQ(reload["curr"], 1);
    EXPECT_EQ(currentToast(), "删除成功");

    // Ticked rows, in row order.
    page.tick(2);
    // Ticked in the order 2 then 0, yet the request lists the rows in row order.
    page.tick(0);
    page.sent([&] { page.clickToolbar("delSet", deleteConfirmed()); });
    EXPECT_EQ(waitForRequest("delPattern", 2)["data"],
              json::parse(R"([{"id":5,"name":"甲"},{"id":7,"name":"丙"}])"));
}

// A row whose id is empty, a service null or no plain integer is no row to act on: read
// leniently, "abc" or null would act on record 0, "12abc" on record 12 and 1e308 or 1.5 on
// record 1. Row buttons, ticked rows and "more" menus refuse it before any question and send
// nothing.
TEST_F(FamilyListTest, ARowWithoutAReadableIdIsRefusedBeforeAnyQuestion) {
    // Row 0 keeps the readable id 5, so only the second row carries each unreadable id in turn.
    const json ids[] = {json(nullptr), json(""),    json("abc"),
                        json("12abc"), json(1e308), json(1.5),
                        json("1.5"),   json(" 12"), json("99999999999999999999")};
    for (const json& id : ids) {
        service().reply(
            "getPatternList",
            jsonReply({{"status", 200},
                       {"count", 2},
                       {"data", json::array({{{"id", 5}, {"name", "甲"}, {"dele", "删除"}},
                                             {{"id", id}, {"name", "乙"}, {"dele", "删除"}}})}}));
        page.show();
        page.clickRow(1, "删除");
        EXPECT_EQ(currentToast(), kUnreadableRowText) << id;
        // Clears the toast so the next check reads a new one and cannot pass on the old.
        dismissToast();
        page.tick(0);
        // Ticking a readable row together with the unreadable one still refuses the whole action.
        page.tick(1);
        page.clickToolbar("delSet");
        EXPECT_EQ(currentToast(), kUnreadableRowText) << id;
        dismissToast();
        page.clickRow(1, "更多");
        EXPECT_EQ(moreMenuLayer(), 0) << id;
        EXPECT_EQ(currentToast(), kUnreadableRowText) << id;
        EXPECT_TRUE(requestsOf("delPattern").empty()) << id;
        EXPECT_TRUE(seen().menuRows.empty()) << id;
    }
}

TEST_F(FamilyListTest, AnActionCarriesItsOwnMembersAndItsSuccessHookRunsOnlyOnSuccess) {
    page.show();
    cachePut("groupid:7", "{}", 3600);
    // A status 500 reply: its msg is shown and the success hook does not run, so the cached entry
    // stays.
    service().reply("setPatternState", jsonReply({{"status", 500}, {"msg", "锁定失败"}}));
    page.tick(1);
    page.clickToolbar("lock", lockConfirmed());
    EXPECT_EQ(waitForRequest("setPatternState"),
              ojson::parse(R"({"user":"demo","token":"tok-1","state":2,"data":[{"id":6}]})"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(currentToast(), "锁定失败");
    EXPECT_NE(cacheGet("groupid:7"), "");

    service().reply("setPatternState", jsonReply({{"status", 200}, {"msg", "已锁定"}}));
    // No new tick: the test relies on row 1 staying ticked after the failed lock.
    page.sent([&] { page.clickToolbar("lock", lockConfirmed()); });
    EXPECT_EQ(cacheGet("groupid:7"), "");
    EXPECT_EQ(currentToast(), "已锁定");
}

TEST_F(FamilyListTest, AMoreMenuHandsItsRowToTheChosenItemAndClosesWithThePage) {
    page.show();
    page.chooseMenuItem(1, "更多", "删除代理");
    EXPECT_EQ(moreMenuLayer(), 0);
    EXPECT_EQ(seen().menuRows, std::vector<std::string>{R"(删除代理 {"id":6,"name":"乙"})"});

    page.clickRow(2, "更多");
    ASSERT_NE(moreMenuLayer(), 0);
    navigateTo("back", "login", true);  // no such route: nothing happens
    // The test expects the open menu to close when the page is left.
    patternPage().leave();
    EXPECT_EQ(moreMenuLayer(), 0);
}

TEST_F(FamilyListTest, AMenuOffersItsItemsAsTheyAreAndActsOnItsOwnRow) {
    page.show();
    page.clickRow(1, "更多");
    EXPECT_EQ(ListDriver::menuItems(),
              (std::vector<std::string>{"充值余额", "删除代理", "删除此行"}));
    closeMoreMenu();
    seen().hiddenOffered = true;
    page.clickRow(1, "更多");
    EXPECT_EQ(ListDriver::menuItems().size(), 4u);
    closeMoreMenu();

    // The menu's row, whatever rows are ticked.
    page.tick(0);
    page.tick(2);
    service().reply("delPattern", jsonReply({{"status", 200}, {"msg", "删除成功"}}));
    page.sent([&] { page.chooseMenuItem(1, "更多", "删除此行", deleteConfirmed()); });
    EXPECT_EQ(waitForRequest("delPattern")["data"], json::parse(R"([{"id":6,"name":"乙"}])"));
    // Back to 0 once the menu's action has run.
    EXPECT_EQ(patternPage().menuAnchor(), 0);

    // A caption nothing else takes reaches the catch-all.
    page.clickRow(0, "编辑");
    EXPECT_EQ(seen().otherCaptions, std::vector<std::string>{"编辑"});
}

TEST_F(FamilyListTest, AStoredFilterReplacesTheBodyAndTakesTheCurrentToken) {
    page.show();
    const ojson filtered =
        page.sent([&] { patternPage().setStoredFilter(R"({"appid":7,"cdkey":"K","state":-1})"); });
    // The stored filter's members replace the search inputs in the body; curr and limit and the
    // session's user and token are still added.
    EXPECT_EQ(filtered, ojson::parse(R"({"user":"demo","token":"tok-1","appid":7,"cdkey":"K",
                                         "state":-1,"curr":1,"limit":20})"));

    // The search inputs count again only once the filter is emptied.
    type("@patternSlist:name", "乙");
    session().token = "tok-2";
    // The token is read when the request is built, so the new one goes out.
    EXPECT_EQ(page.sent([&] { page.clickToolbar("search"); })["token"], "tok-2");
    // While the filter is stored, the typed name is left out of the body.
    EXPECT_FALSE(requestsOf("getPatternList").back().data.contains("name"));
    // Emptying the filter reloads at once, and the typed name counts again.
    EXPECT_EQ(page.sent([&] { patternPage().setStoredFilter(""); })["name"], "乙");
}

TEST_F(FamilyListTest, AFilterAppliedWhileARequestRunsReloadsOnceItHasEnded) {
    page.show();
    // The change fails, so nothing but the filter asks for the list again.
    service().reply("setPatternState", jsonReply({{"status", 500}, {"msg", "锁定失败"}}));
    // The held, failing lock keeps the loading layer up and, failing, triggers no reload of its
    // own.
    hold("setPatternState");
    page.tick(0);
    page.clickToolbar("lock", lockConfirmed());
    ASSERT_TRUE(waitHeld("setPatternState"));
    const std::size_t lists = countOf("getPatternList");
    patternPage().setStoredFilter(R"({"appid":9})");
    settle(std::chrono::milliseconds(50));
    // Set while the layer is up, the filter sends nothing yet.
    EXPECT_EQ(countOf("getPatternList"), lists);  // the loading layer is up: nothing sent yet

    release("setPatternState");
    EXPECT_EQ(waitForRequest("getPatternList", lists + 1)["appid"], 9);
    ASSERT_TRUE(waitIdle());
    settle(std::chrono::milliseconds(50));
    // Once the request has ended, exactly one reload follows, carrying appid 9.
    EXPECT_EQ(countOf("getPatternList"), lists + 1);
}

TEST_F(FamilyListTest, AMistakenNameOrHandleZeroFailsTheTest) {
    page.show();
    // element() reports a nonfatal test failure naming the layout and element; findElement returns
    // 0 and reports none.
    EXPECT_NONFATAL_FAILURE(patternPage().view().element("nosuch"),
                            "no element @patternSlist:nosuch");
    EXPECT_NONFATAL_FAILURE(kit::setText(0, "x"), "handle 0");
    // Where absence is fine, it is asked without a failure.
    EXPECT_EQ(patternPage().view().findElement("nosuch"), 0);
}

TEST_F(FamilyListTest, ToolbarElementsReachTheirHandlers) {
    page.show();
    page.clickToolbar("add");
    EXPECT_EQ(seen().adds, 1);
}

TEST_F(FamilyListTest, AListWindowListsOneSoftwareAndDeletesWithItsId) {
    page.show();
    EXPECT_EQ(window.open(R"({"appId":7,"name":"软件甲"})"),
              ojson::parse(R"({"user":"demo","token":"tok-1","appid":7,"curr":1,"limit":10})"));
    EXPECT_EQ(textOf("@patternVersion:title"), "版本列表 - 软件甲");
    // The update button ("event") shows on every row and is found by its tooltip.
    EXPECT_NE(window.rowButton(2, "更新设置"), 0);
    window.clickRow(2, "更新设置");
    EXPECT_EQ(seen().menuRows, std::vector<std::string>{"update 7"});

    service().reply("delPatternVersion", jsonReply({{"status", 200}, {"msg", "删除成功"}}));
    const ojson reload = window.sent([&] { window.clickRow(0, "删除", deleteConfirmed()); });
    EXPECT_EQ(reload["appid"], 7);
    EXPECT_EQ(waitForRequest("delPatternVersion"),
              ojson::parse(R"({"user":"demo","token":"tok-1","appid":7,
                               "data":[{"id":5,"version":"1.0.0"}]})"));

    // The page under it keeps its own pager and list.
    EXPECT_EQ(patternPage().pager().rowsPerPage(), 20);
    window.clickToolbar("out");
    EXPECT_FALSE(versionWindow().isShown());
    EXPECT_TRUE(patternPage().isShown());
}

}  // namespace
}  // namespace kd::testing
