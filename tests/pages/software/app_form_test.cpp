// Creating and editing a software: the exact requests, the checks at their byte boundaries
// (forbidden words included), the edit's save held off until its data has come, and what a
// successful change does to the list and the cached software list.

#include "pages/software/app_form.h"
#include "pages/family/form_window.h"
#include "service/app_settings.h"
#include "service/reference_cache.h"
#include "tests/pages/software/software_fixture.h"
#include "ui/combo_helpers.h"

namespace kd::testing {
namespace {

class AppFormTest : public SoftwareTest {
protected:
    // Puts in a known list of forbidden words, which TearDown restores, and shows a software list
    // of two rows.
    void SetUp() override {
        SoftwareTest::SetUp();
        m_words = forbiddenAppWords();
        forbiddenAppWords() = "赌博|外挂";
        service().reply("getAppList", jsonReply(listReply(softwareRows(2))));
        apps.show("soft/appList");
    }
    void TearDown() override {
        forbiddenAppWords() = m_words;
        // Clicks out until no form is found, so a test that leaves a form open, or more than one,
        // does not leak it into the next test.
        kit::Handle out = kit::findByName("@softAppForm:out");
        while (out != 0) {
            kit::click(out);
            out = kit::findByName("@softAppForm:out");
        }
        SoftwareTest::TearDown();
    }
    static void fill(const std::string& name, const std::string& notice, const std::string& data) {
        type("@softAppForm:name", name);
        type("@softAppForm:notice", notice);
        type("@softAppForm:data", data);
    }

    std::string m_words;
};

// cachePut fills the cached software list first, so the check at the end shows that a create
// empties it.
TEST_F(AppFormTest, CreateSendsItsFieldsWithoutAnIdAndRefreshesEverything) {
    openAppAddWindow();
    EXPECT_EQ(textOf("@softAppForm:title"), "创建软件");
    EXPECT_EQ(textOf("@softAppForm:oper"), "创建");
    fill("新软件", "公告", "数据");
    // Radio id 1 is checked so the test can show that this id goes out as state.
    radioCheckById(el("@softAppForm:state"), 1);
    cachePut("appGroup", R"({"data":[]})", 3600);
    service().reply("addAppList", jsonReply({{"status", 200}, {"msg", "创建成功."}}));
    const ojson reload = apps.sent([] { click("@softAppForm:oper"); });
    EXPECT_EQ(waitForRequest("addAppList"),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":{"name":"新软件","state":1,
                  "notice":"公告","data":"数据"}})"));
    EXPECT_EQ(reload["curr"], 1);
    EXPECT_EQ(currentToast(), "创建成功.");
    // The form closes on success, so its title can no longer be found.
    EXPECT_EQ(kit::findByName("@softAppForm:title"), 0);
    EXPECT_EQ(cacheGet("appGroup"), "");
}

TEST_F(AppFormTest, ChecksAtTheirByteBoundaries) {
    openAppAddWindow();
    // Ten two-byte characters hit the 20-byte bound exactly, so ten + "a" is 21 bytes, one too
    // many.
    const std::string ten = "一二三四五六七八九十";  // 20 bytes
    struct Case {
        std::string name, notice, data;
        const char* toast;  // "" : sent
    };
    // Each case keeps the earlier fields valid, so its toast comes from the one field it breaks.
    // The checks run in this order: name length, forbidden words, notice, then data.
    const Case cases[] = {
        {"", "", "", "请输入长度小于20的软件名称."},
        {ten + "a", "", "", "请输入长度小于20的软件名称."},
        {"网络外挂助手", "", "", "请您务必遵守国家法律法规,切勿发布违法软件."},
        {ten, std::string(501, 'n'), "", "请输入长度小于500的软件公告."},
        {ten, std::string(500, 'n'), std::string(501, 'd'), "请输入长度小于500的软件数据."},
        {ten, std::string(500, 'n'), std::string(500, 'd'), ""},
    };
    // The last case is valid but gets a failure reply, to show that the form stays open with the
    // typed name.
    service().reply("addAppList", jsonReply({{"status", 500}, {"msg", "名称已存在"}}));
    for (const Case& c : cases) {
        fill(c.name, c.notice, c.data);
        const std::size_t before = countOf("addAppList");
        click("@softAppForm:oper");
        if (*c.toast == '\0') {
            waitForRequest("addAppList", before + 1);
            ASSERT_TRUE(settled());
            EXPECT_EQ(currentToast(), "名称已存在");
            EXPECT_EQ(getEditText(el("@softAppForm:name")), ten);  // kept as typed
        } else {
            EXPECT_EQ(currentToast(), c.toast) << c.name;
            EXPECT_EQ(countOf("addAppList"), before) << c.toast;
        }
    }
    // A forbidden word matches anywhere in the name, and case counts: "Cheat" does not match
    // "cheat tool".
    EXPECT_TRUE(isForbiddenAppName("无赌博"));
    forbiddenAppWords() = "Cheat";
    EXPECT_FALSE(isForbiddenAppName("cheat tool"));  // another letter case passes
    EXPECT_TRUE(isForbiddenAppName("AutoCheater"));  // inside a longer word is refused
}

TEST_F(AppFormTest, EditSavesOnlyAfterItsDataHasCome) {
    // Holding getAppInfo keeps the form waiting for its data, so save can be checked while it is
    // disabled.
    hold("getAppInfo");
    service().reply(
        "getAppInfo",
        jsonReply(
            {{"status", 200},
             {"data", {{"name", "示例软件"}, {"state", 1}, {"notice", "n"}, {"data", "d"}}}}));
    apps.clickRow(1, "编辑");
    ASSERT_TRUE(waitHeld("getAppInfo"));
    // Row 1's software is id 2, and the edit asks for it with type 0.
    EXPECT_EQ(waitForRequest("getAppInfo"),
              ojson::parse(R"({"user":"demo","token":"tok-1","appId":2,"type":0})"));
    EXPECT_EQ(textOf("@softAppForm:title"), "编辑软件");
    EXPECT_FALSE(kit::isEnabled(el("@softAppForm:oper")));
    // A click while save is disabled must not queue a save that fires once the data arrives.
    click("@softAppForm:oper");
    release("getAppInfo");
    ASSERT_TRUE(settled());
    EXPECT_EQ(countOf("setAppInfo"), 0u);
    EXPECT_EQ(getEditText(el("@softAppForm:name")), "示例软件");
    EXPECT_EQ(radioCheckedId(el("@softAppForm:state")), 1);

    service().reply("setAppInfo", jsonReply({{"status", 200}, {"msg", "修改成功."}}));
    type("@softAppForm:name", "改名");
    // A successful save reloads the list and closes the form.
    apps.sent([] { click("@softAppForm:oper"); });
    EXPECT_EQ(waitForRequest("setAppInfo"),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":{"id":2,"name":"改名",
                  "state":1,"notice":"n","data":"d"}})"));
    EXPECT_EQ(kit::findByName("@softAppForm:title"), 0);
}

// A state the service has and the window has no radio for is shown as one of its own and saved
// back unchanged, not as the layout's preset "正常" (0).
TEST_F(AppFormTest, EditKeepsAStateItHasNoRadioFor) {
    service().reply(
        "getAppInfo",
        jsonReply({{"status", 200},
                   {"data", {{"name", "示例软件"}, {"state", 2}, {"notice", ""}, {"data", ""}}}}));
    service().reply("setAppInfo", jsonReply({{"status", 200}, {"msg", "修改成功."}}));
    // -1 leaves the radios untouched, so state 2 goes back. 0 picks 正常, and that code replaces 2.
    for (const int picked : {-1, 0}) {
        SCOPED_TRACE(picked);
        apps.clickRow(1, "编辑");
        ASSERT_TRUE(settled());
        const kit::Handle state = el("@softAppForm:state");
        EXPECT_EQ(radioCheckedId(state), 2);
        EXPECT_EQ(kit::text(kit::childById(state, 2)), "其他(2)");
        if (picked >= 0) {
            kit::click(kit::childById(state, picked));
        }
        apps.sent([] { click("@softAppForm:oper"); });
        // The count is cumulative across the two rounds: the first save is request 1 and the
        // second is request 2.
        EXPECT_EQ(waitForRequest("setAppInfo", picked < 0 ? 1 : 2)["data"]["state"],
                  picked < 0 ? 2 : picked);
    }
}

// A failed load keeps save disabled, so typing a name and clicking save still send no setAppInfo.
TEST_F(AppFormTest, AFailedLoadLeavesTheEditUnsaveable) {
    service().reply("getAppInfo", jsonReply({{"status", 500}, {"msg", "软件不存在"}}));
    apps.clickRow(0, "编辑");
    ASSERT_TRUE(settled());
    EXPECT_EQ(currentToast(), "软件不存在");
    type("@softAppForm:name", "不会发出");
    click("@softAppForm:oper");
    ASSERT_TRUE(settled());
    EXPECT_EQ(countOf("setAppInfo"), 0u);
}

}  // namespace
}  // namespace kd::testing
