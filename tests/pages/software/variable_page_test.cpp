// The variables page: its filters, the add and edit windows with their checks at the byte
// boundaries, the delete, and the windows' software lists that never touch another request's
// loading layer.

#include "tests/pages/software/project_pages_fixture.h"

namespace kd::testing {
namespace {

class VariablePageTest : public ProjectPagesTest {
protected:
    // Drives the variable list page in the same way apps drives the software list.
    ListDriver vars{*this, variableListPage()};
};

TEST_F(VariablePageTest, FiltersReloadPageOneAndTheDeleteSendsTheRows) {
    json rows = fixture("getAppVariableList");
    // The reply claims 30 rows but carries 3, so the list has further pages and nextPage below has
    // one to load.
    rows["count"] = 30;
    service().reply("getAppVariableList", jsonReply(rows));
    vars.show("soft/appVarList");
    ASSERT_EQ(vars.rowCount(), 3);
    // The software list has its own request, which may answer after the list's.
    waitFor([] { return captions(el("@softAppVariable:software")).size() == 3; });
    EXPECT_EQ(captions(el("@softAppVariable:software")),
              (std::vector<std::string>{"全部软件", "示例软件", "演示工具"}));

    // Choosing a software sends nothing by itself; the next load carries it and the name.
    chooseWhenListed(el("@softAppVariable:software"), 2);
    type("@softAppVariable:name", "max");
    // sent returns the list request caused by the click, so the body checked below is the search
    // itself and not the first load.
    const ojson searched = vars.sent([] { click("@softAppVariable:search"); });
    EXPECT_EQ(searched, ojson::parse(R"({"user":"demo","token":"tok-1","appid":2,"name":"max",
                                        "curr":1,"limit":10})"));
    // Paging keeps the chosen software as appid.
    EXPECT_EQ(vars.nextPage()["appid"], 2);

    // Deleting with nothing selected only raises a toast; no confirmation is asked.
    vars.clickToolbar("delSet");
    EXPECT_EQ(currentToast(), "请选择数据.");
    EXPECT_TRUE(asked().empty());

    // The first confirmation is accepted and the second refused, so no delete may be sent. The 50
    // ms settle gives a stray request time to show up before countOf is checked.
    vars.clickRow(1, "删除", {yes(kDeleteAsk), no(kDeleteAskAgain)});
    settle(std::chrono::milliseconds(50));
    EXPECT_EQ(countOf("delAppVariableList"), 0u);
    EXPECT_EQ(asked(), (std::vector<std::string>{"确定删除?删除后将不可恢复!!",
                                                 "删除后不可恢复,请再次确认!!!"}));
    // With both confirmations accepted, the delete goes out and the list reloads from page 1 with
    // the same software filter.
    const ojson reload = vars.sent([&] { vars.clickRow(1, "删除", deleteConfirmed()); });
    EXPECT_EQ(reload["curr"], 1);
    EXPECT_EQ(reload["appid"], 2);
    EXPECT_EQ(waitForRequest("delAppVariableList"),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":[{"id":22,"appId":1,
                  "name":"download_url"}]})"));
    EXPECT_EQ(currentToast(), "删除成功");
}

TEST_F(VariablePageTest, TheAddWindowChecksAtTheByteBoundariesInOrder) {
    vars.show("soft/appVarList");
    vars.clickToolbar("add");
    FormWindow& form = variableAddWindow();
    ASSERT_TRUE(waitReady(form));
    // A new variable starts with no software chosen (id 0), and the combo can still be changed.
    EXPECT_EQ(comboSelectedId(in(form, "software")), 0);
    EXPECT_TRUE(kit::isEnabled(in(form, "software")));

    // The form's checks count this as 20 bytes: it is the longest name that passes, and one more
    // ASCII byte makes it fail.
    const std::string tenChinese = "一二三四五六七八九十";  // 20 bytes
    struct Case {
        std::int64_t software;
        std::string name;
        std::string data;
        std::string remarks;
        const char* toast;  // nullptr: passes every check
    };
    // Each case fixes the field that failed before it and breaks the next one. The toasts
    // therefore show that the checks run in the order software, name, data, remarks. Names of 0 or
    // 21 bytes fail, data of 0 or 257 bytes fails, remarks of 201 bytes fail, and empty remarks
    // pass.
    const Case cases[] = {
        {0, "n", "d", "", "请选择软件."},
        {1, "", "d", "", "请输入长度小于20的变量名称."},
        {1, tenChinese + "x", "d", "", "请输入长度小于20的变量名称."},
        {1, tenChinese, "", "", "请输入长度小于256的变量数据."},
        {1, tenChinese, std::string(257, 'd'), "", "请输入长度小于256的变量数据."},
        {1, tenChinese, std::string(256, 'd'), std::string(201, 'r'), "请输入长度小于200的备注."},
    };
    for (const Case& c : cases) {
        comboSelectById(in(form, "software"), c.software);
        setEditText(in(form, "name"), c.name);
        setEditText(in(form, "data"), c.data);
        setEditText(in(form, "remarks"), c.remarks);
        // Every failing case must leave the add request unsent and show only its toast.
        expectNothingSent("addAppVariableList", [&] { click("@softAppVariableForm:oper"); });
        // On failure, the streamed name and data size show which case broke.
        EXPECT_EQ(currentToast(), c.toast) << c.name << "/" << c.data.size();
    }

    // 20, 256 and 200 bytes pass; the texts go as typed.
    setEditText(in(form, "remarks"), std::string(200, 'r'));
    // The success reply is set before the click, so the add succeeds and triggers a reload.
    service().reply("addAppVariableList", jsonReply({{"status", 200}, {"msg", "添加成功"}}));
    // nextRequest waits for the reload that follows the successful add. The add's own body is then
    // read from the recorded requests.
    const ojson reload =
        nextRequest("getAppVariableList", [] { click("@softAppVariableForm:oper"); });
    EXPECT_EQ(reload["curr"], 1);
    EXPECT_EQ(waitForRequest("addAppVariableList"),
              (ojson{{"user", "demo"},
                     {"token", "tok-1"},
                     {"data",
                      {{"appid", 1},
                       {"name", tenChinese},
                       {"data", std::string(256, 'd')},
                       {"remarks", std::string(200, 'r')}}}}));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(currentToast(), "添加成功");
    // A successful add closes the window.
    EXPECT_FALSE(form.isOpen());
}

TEST_F(VariablePageTest, TheEditWindowKeepsTheVariablesSoftware) {
    vars.show("soft/appVarList");
    vars.clickRow(0, "编辑");
    FormWindow& form = variableEditWindow();
    ASSERT_TRUE(waitReady(form));
    EXPECT_EQ(textOf("@softAppVariableForm:title"), "编辑变量");
    EXPECT_EQ(textOf("@softAppVariableForm:oper"), "编辑");
    // In the edit window the software combo is locked to the variable's own software, id 1.
    EXPECT_FALSE(kit::isEnabled(in(form, "software")));
    EXPECT_EQ(comboSelectedId(in(form, "software")), 1);
    EXPECT_EQ(getEditText(in(form, "data")), "欢迎使用示例软件,新版本已上线。");

    // Cleared remarks are sent as an empty string, as the saved body below shows.
    setEditText(in(form, "remarks"), "");
    // A 500 reply shows its msg as the toast, and the window stays open with the fields as they
    // were.
    service().reply("setAppVariableList", jsonReply({{"status", 500}, {"msg", "变量名已存在"}}));
    const ojson saved = sentBy("setAppVariableList", [] { click("@softAppVariableForm:oper"); });
    EXPECT_EQ(saved, ojson::parse(R"({"user":"demo","token":"tok-1","data":{"varid":21,"appid":1,
        "name":"notice","data":"欢迎使用示例软件,新版本已上线。","remarks":""}})"));
    EXPECT_EQ(currentToast(), "变量名已存在");
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(getEditText(in(form, "name")), "notice");

    // A variable whose software the developer no longer has: the save asks for one.
    cacheExpire("appGroup");
    // The expired cache forces a fresh software list, and that list holds only id 2. The
    // variable's software 1 is then not in the list, so the save is refused before any request.
    service().reply("getAppGroup",
                    jsonReply({{"status", 200}, {"data", {{{"id", 2}, {"name", "演示工具"}}}}}));
    vars.clickRow(0, "编辑");
    ASSERT_TRUE(waitReady(form));
    expectNothingSent("setAppVariableList", [] { click("@softAppVariableForm:oper"); });
    EXPECT_EQ(currentToast(), "请选择软件.");
}

// The windows' software lists come without the loading layer: their replies never close the
// layer another request opened, so that request's guard against a second click stands.
TEST_F(VariablePageTest, AWindowsSoftwareListLeavesAnotherRequestsLayerShown) {
    vars.show("soft/appVarList");
    cacheExpire("appGroup");
    // The add window's software list is held, so the window stays unready while its request is
    // open.
    hold("getAppGroup");
    vars.clickToolbar("add");
    ASSERT_TRUE(waitHeld("getAppGroup"));
    // The list reload is held too, so its loading layer stays shown.
    hold("getAppVariableList");
    click("@softAppVariable:new");
    ASSERT_TRUE(waitHeld("getAppVariableList"));
    ASSERT_TRUE(isLoading());

    // Releasing the software list readies the window. The layer opened by the held reload must
    // stay, because the software list reply does not close it.
    release("getAppGroup");
    ASSERT_TRUE(waitReady(variableAddWindow()));
    EXPECT_TRUE(isLoading());
    // While that layer is shown, a second click on new sends no further reload.
    expectNothingSent("getAppVariableList", [] { click("@softAppVariable:new"); });

    release("getAppVariableList");
    EXPECT_TRUE(waitIdle());
}

}  // namespace
}  // namespace kd::testing
