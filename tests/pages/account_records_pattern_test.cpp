// The list-page pattern as the later list pages use it, on a small page described here: the
// software combo, row actions with their two questions, and a form over the page.

#include <string>

#include "pages/list_page.h"
#include "service/reference_cache.h"
#include "tests/pages/account_home_fixture.h"
#include "ui/combo_helpers.h"
#include "ui/layers.h"

namespace kd::testing {
namespace {

using nlohmann::json;

// The page's layout. Tests reach the combo, buttons and list through "@patternSlist:<name>", so
// these names must match every byName path in the spec and tests.
constexpr const char* kPageLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout name="patternSlist">
  <vbox name="body" height="fill" spacing="8">
    <hbox name="toolbar" spacing="8">
      <combo name="app" width="200"/>
      <button name="search" text="搜索"/>
      <button name="add" text="添加"/>
      <button name="delSet" text="批量删除"/>
    </hbox>
    <hbox name="listTop" height="40"/>
    <list name="list" height="fill"/>
  </vbox>
</layout>
)";

// The row template. The tests click id 1 as the row's tick and id 101 as the link bound to "dele".
// A row whose dele text is empty leaves that link hidden, as the delete test checks on row 2.
constexpr const char* kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout name="patternSlistTemp">
  <hbox height="40">
    <button id="1" name="复选" layout.width="40" class="tick"/>
    <button id="2" name="编号" layout.width="80" class="cell" bind="id"/>
    <button id="3" name="名称" layout.width="fill" class="cell" bind="name"/>
    <hbox name="操作" layout.width="100">
      <button id="101" class="link" bind="dele"/>
    </hbox>
  </hbox>
</layout>
)";

// The form's layout, opened over the page body. The form's click handler looks up "out", "oper"
// and "name" by these names.
constexpr const char* kForm = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout name="patternForm">
  <vbox name="main" class="mask" overlay="fill" align="center">
    <vbox class="dialog" width="300">
      <edit name="name"/>
      <button name="out" text="关闭"/>
      <button name="oper" text="保存"/>
    </vbox>
  </vbox>
</layout>
)";

// A function-local static, so the spec's captureless lambdas and the tests share one slot, built
// on the first call.
ViewSlot& form() {
    static ViewSlot slot("patternForm");
    return slot;
}

// Declared ahead because the spec's lambdas call patternPage(), while patternPage() builds its
// page from patternSpec().
ListPage& patternPage();

// copyColumns and eventColumns refer to ids in kTemplate: 2 and 3 are the id and name cells, and
// "101-dele" ties link 101 to the row's dele field.
ListPageSpec patternSpec() {
    ListPageSpec spec;
    spec.layout = "patternSlist";
    spec.api = "getPatternList";
    spec.infoColumns = "id name dele";
    spec.copyColumns = "2 3";
    spec.eventColumns = "101-dele";
    spec.reloadButtons = {"search"};
    spec.toolbar = {"add", "delSet"};
    // Each list request carries the combo's selected id as "appid". After selecting software 9,
    // the search request has appid 9.
    spec.filterFields = [](JsonDocument& request) {
        request.setInt("appid",
                       static_cast<int>(comboSelectedId(kit::byName("@patternSlist:app"))));
    };
    // Dispatches on the button's caption, so only a caption equal to the delete text starts the
    // two-question delete. Any other caption does nothing.
    spec.onRowButton = [](kit::Handle button, int, const std::string& caption) {
        if (caption == "删除") {
            // With "id name-", the request's data lists id and name for each row. The test's row
            // "6" arrives as {"id":6,"name":"乙"}, with the id sent as an integer.
            patternPage().rowAction("delPattern", "id name-", button, "确定删除?删除后将不可恢复!!",
                                    "删除后不可恢复,请再次确认!!!");
        }
    };
    // Batch delete passes 0 in place of a row button and works on the ticked rows. With nothing
    // ticked it shows a message and asks no question.
    spec.onToolbar = [](kit::Handle element) {
        if (element == kit::byName("@patternSlist:delSet")) {
            patternPage().rowAction("delPattern", "id name-", 0, "确定删除?删除后将不可恢复!!",
                                    "删除后不可恢复,请再次确认!!!");
        } else if (element == kit::byName("@patternSlist:add")) {
            // The form is opened, and its handler registered, on each click of add. The handler
            // closes the form on "out" and otherwise submits.
            form().open("@main:body");
            form().onClick({"out", "oper"}, [](kit::Handle clicked) {
                if (clicked == form().element("out")) {
                    form().close();
                    return;
                }
                // The request starts from the session fields and adds data.name. On failure
                // submitForm keeps the form and its text. On success it reloads page 1 and closes
                // the form. A reply that arrives after the form has closed is dropped.
                JsonDocument request = sessionRequest();
                request.setText("data.name", getEditText(form().element("name")));
                patternPage().submitForm(form(), "addPattern", request);
            });
        }
    };
    // Runs when the page is built. The combo gets an "all software" first item, then one item per
    // software group, so two groups give 3 items.
    spec.onBuilt = [] { patternPage().fillSoftwareCombo("app", "全部软件"); };
    return spec;
}

// Built from the spec on the first call and kept for every later test. TearDown's leave() makes
// each test start from a page that is not shown.
ListPage& patternPage() {
    static ListPage page(patternSpec());
    return page;
}

class AccountRecordsPatternTest : public AccountPagesTest {
protected:
    // The cache is cleared so that the combo test's first show fetches the software groups from
    // the service.
    void SetUp() override {
        AccountPagesTest::SetUp();
        // The real views plus the test page's own layouts.
        useViews({{"patternSlist.xml", kPageLayout},
                  {"patternSlistTemp.xml", kTemplate},
                  {"patternForm.xml", kForm}});
        cacheClear();

        // Two groups, ids 7 and 9, so with the leading "all" item the combo has 3 entries and id 9
        // sits at index 2.
        service().reply("getAppGroup",
                        jsonReply({{"status", 200},
                                   {"data", json::array({{{"id", 7}, {"name", "软件甲"}},
                                                         {{"id", 9}, {"name", "软件乙"}}})}}));
        // Echoes the request's "curr", so a test can read which page a reply answers. The third
        // row's empty dele hides its delete link.
        service().replyWith("getPatternList", [](const standin::RecordedRequest& r) {
            return jsonReply(
                {{"status", 200},
                 {"count", 3},
                 {"limit", 10},
                 {"curr", r.data.value("curr", 0)},
                 {"data", json::array({{{"id", "5"}, {"name", "甲"}, {"dele", "删除"}},
                                       {{"id", "6"}, {"name", "乙"}, {"dele", "删除"}},
                                       {{"id", "8"}, {"name", "丙"}, {"dele", ""}}})}});
        });
    }
    // Closes the form and leaves the page before clearing the cache, so the next test's show fills
    // the combo from the service again.
    void TearDown() override {
        form().close();
        patternPage().leave();
        cacheClear();
        AccountPagesTest::TearDown();
    }

    static kit::Handle list() { return kit::byName("@patternSlist:list"); }

    // Waits for one list request beyond those already recorded, so the helper works for a first
    // show and for a show after leave().
    void show() {
        const std::size_t before = requestsOf("getPatternList").size();
        patternPage().show();
        waitForRequest("getPatternList", before + 1);
        ASSERT_TRUE(waitIdle());
    }
};

TEST_F(AccountRecordsPatternTest, TheSoftwareComboIsFilledOnceAndFiltersTheList) {
    show();
    const kit::Handle combo = kit::byName("@patternSlist:app");
    // Polled because the combo is filled when the page is built and can finish after the list
    // request.
    ASSERT_TRUE(waitFor([combo] { return comboItemCount(combo) == 3; }));
    EXPECT_EQ(comboIdAt(combo, 2), 9);
    // The first fetch stores the groups in the cache under "appGroup".
    EXPECT_NE(cacheGet("appGroup"), "");

    comboSelectById(combo, 9);
    const std::size_t before = requestsOf("getPatternList").size();
    kit::click(kit::byName("@patternSlist:search"));
    EXPECT_EQ(waitForRequest("getPatternList", before + 1)["appid"], 9);
    ASSERT_TRUE(waitIdle());

    // Shown again: the list comes from the cache, not the service.
    patternPage().leave();
    // A second show after leave() refills the combo from the cache. getAppGroup stays at one
    // request.
    show();
    EXPECT_EQ(comboItemCount(kit::byName("@patternSlist:app")), 3);
    EXPECT_EQ(requestsOf("getAppGroup").size(), 1u);
}

TEST_F(AccountRecordsPatternTest, RowActionsAskTwiceAndReloadFromPageOne) {
    show();
    service().reply("delPattern", jsonReply({{"status", 200}, {"msg", "删除成功"}}));

    // Nothing ticked: the message, no question.
    kit::click(kit::byName("@patternSlist:delSet"));
    // Nothing is ticked, so no confirm answers are queued and the message appears straight away.
    EXPECT_EQ(currentToast(), "请选择数据.");

    // The second question declined: nothing sent.
    setNextConfirmAnswers({true, false});
    // Row 1's link, answered yes then no: the second question declined means no delPattern
    // request.
    kit::click(kit::listTemplateObject(list(), 1, 101));
    settle();
    EXPECT_TRUE(requestsOf("delPattern").empty());
    // A row whose caption is empty shows no button.
    EXPECT_FALSE(kit::isShown(kit::listTemplateObject(list(), 2, 101)));

    const std::size_t lists = requestsOf("getPatternList").size();
    // Both questions answered yes. The request carries row 1's id and name, and the list then
    // reloads from curr 1.
    setNextConfirmAnswers({true, true});
    kit::click(kit::listTemplateObject(list(), 1, 101));
    EXPECT_EQ(waitForRequest("delPattern")["data"], json::parse(R"([{"id":6,"name":"乙"}])"));
    EXPECT_EQ(waitForRequest("getPatternList", lists + 1)["curr"], 1);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(currentToast(), "删除成功");

    // Ticked rows, in row order.
    kit::click(kit::listTemplateObject(list(), 2, 1));
    // Rows are ticked 2 then 0, yet the request lists 5 before 8, in row order. Row 2 can be
    // ticked although its delete link is hidden.
    kit::click(kit::listTemplateObject(list(), 0, 1));
    setNextConfirmAnswers({true, true});
    kit::click(kit::byName("@patternSlist:delSet"));
    // The second delPattern request overall, after the single-row delete above.
    EXPECT_EQ(waitForRequest("delPattern", 2)["data"],
              json::parse(R"([{"id":5,"name":"甲"},{"id":8,"name":"丙"}])"));
    ASSERT_TRUE(waitIdle());
}

TEST_F(AccountRecordsPatternTest, AFormClosesOnlyOnSuccess) {
    show();
    kit::click(kit::byName("@patternSlist:add"));
    ASSERT_NE(form().element("oper"), 0);
    setEditText(form().element("name"), "新条目");

    // A 400 reply: its msg is shown, and the form stays open with the typed name intact.
    service().reply("addPattern", jsonReply({{"status", 400}, {"msg", "名称已存在"}}));
    kit::click(form().element("oper"));
    EXPECT_EQ(waitForRequest("addPattern")["data"]["name"], "新条目");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(currentToast(), "名称已存在");
    EXPECT_EQ(getEditText(form().element("name")), "新条目");

    service().reply("addPattern", jsonReply({{"status", 200}, {"msg", "添加成功"}}));
    const std::size_t lists = requestsOf("getPatternList").size();
    kit::click(form().element("oper"));
    // On success the list reloads from page 1, the reply's msg is shown, and the form is gone.
    EXPECT_EQ(waitForRequest("getPatternList", lists + 1)["curr"], 1);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(currentToast(), "添加成功");
    EXPECT_FALSE(form().isLive());
}

TEST_F(AccountRecordsPatternTest, AFormReplyAfterTheFormClosedIsDropped) {
    show();
    kit::click(kit::byName("@patternSlist:add"));
    // The reply is held for 800 ms, so the form is closed while the request is still pending.
    service().reply("addPattern", jsonReply({{"status", 200}, {"msg", "添加成功"}},
                                            std::chrono::milliseconds(800)));
    kit::click(form().element("oper"));
    waitForRequest("addPattern");
    form().close();
    const std::size_t lists = requestsOf("getPatternList").size();
    ASSERT_TRUE(waitIdle());
    settle();
    // The late reply brings no reload and no toast.
    EXPECT_EQ(requestsOf("getPatternList").size(), lists);
    EXPECT_EQ(currentToast(), "");
}

}  // namespace
}  // namespace kd::testing
