// The software list's own rules: the filter goes with every reload, the free-quota question is
// decided by all the developer's software (not by the rows a filter leaves), the deletions ask
// twice and expire the cached software list, and the "more" menu opens its windows.

#include "pages/family/form_window.h"
#include "pages/software/app_settings_windows.h"
#include "pages/software/version_window.h"
#include "service/reference_cache.h"
#include "tests/pages/software/software_fixture.h"

namespace kd::testing {
namespace {

class AppListTest : public SoftwareTest {
protected:
    void TearDown() override {
        appUnitWindow().close();
        SoftwareTest::TearDown();
    }
    // The create window is open (its title is the create title).
    static bool createFormShown() {
        const kit::Handle title = kit::findByName("@softAppForm:title");
        return title != 0 && kit::text(title) == "创建软件";
    }
};

TEST_F(AppListTest, TheTypedFilterGoesWithEveryKindOfReload) {
    service().reply("getAppList", jsonReply(listReply(softwareRows(2), 25)));
    EXPECT_EQ(apps.show("soft/appList"),
              ojson::parse(R"({"user":"demo","token":"tok-1","name":"","curr":1,"limit":10})"));
    type("@softAppSlist:name", "工具");  // typed, not searched
    EXPECT_EQ(apps.nextPage()["name"], "工具");
    EXPECT_EQ(apps.sent([] { click("@softAppSlist:new"); })["name"], "工具");
    const ojson bySize = apps.pageSize(1);
    EXPECT_EQ(bySize["curr"], 1);
    EXPECT_EQ(bySize["name"], "工具");
}

TEST_F(AppListTest, TheFreeQuotaQuestionCountsAllTheDevelopersSoftware) {
    struct Case {
        const char* what;
        int rows;  // rows the list shows
        const char* filter;
        int allSoftware;  // what the service holds in all
        bool asked;
        bool counted = true;  // the list reply has "count"
    };
    const Case cases[] = {
        {"two, no filter", 2, "", 2, false},
        {"three, no filter", 3, "", 3, true},
        // No total from the service: the three rows on screen are charged for.
        {"three shown, no count", 3, "", 3, true, false},
        {"two shown, no count", 2, "", 2, false, false},
        // The filter leaves one row, yet three are charged for: ask.
        {"one shown of three by a filter", 1, "软件1", 3, true},
        {"one shown of two by a filter", 1, "软件1", 2, false},
    };
    for (const Case& c : cases) {
        cacheClear();
        json reply = listReply(softwareRows(c.rows));
        if (!c.counted) {
            reply.erase("count");
        }
        service().reply("getAppList", jsonReply(reply));
        service().reply("getAppGroup",
                        jsonReply({{"status", 200}, {"data", softwareRows(c.allSoftware)}}));
        apps.show("soft/appList");
        if (*c.filter != '\0') {
            type("@softAppSlist:name", c.filter);
            apps.sent([] { click("@softAppSlist:search"); });
        }
        const std::string ask = "当前软件数量超过免费创建数量,创建软件后将扣除5元,是否继续?";
        apps.clickToolbar("add", c.asked ? std::vector{no(ask)} : std::vector<ConfirmAnswer>{});
        ASSERT_TRUE(settled()) << c.what;
        EXPECT_EQ(createFormShown(), !c.asked) << c.what;
        if (c.asked) {
            // Declined: nothing opens; accepted: the form opens.
            apps.clickToolbar("add", {yes(ask)});
            ASSERT_TRUE(settled()) << c.what;
            EXPECT_TRUE(createFormShown()) << c.what;
        }
        if (const kit::Handle out = kit::findByName("@softAppForm:out"); out != 0) {
            kit::click(out);
        }
    }
    // The whole list came from the service once and is kept for the next page's combos.
    EXPECT_NE(cacheGet("appGroup"), "");
}

TEST_F(AppListTest, DeletionsAskTwiceAndExpireTheCachedSoftwareList) {
    service().reply("getAppList", jsonReply(listReply(softwareRows(3))));
    apps.show("soft/appList");
    apps.clickToolbar("delSet");
    EXPECT_EQ(currentToast(), "请选择数据.");

    apps.tick(0);
    apps.tick(2);
    apps.clickToolbar("delSet", {yes(kDeleteAsk), no(kDeleteAskAgain)});
    ASSERT_TRUE(settled());
    EXPECT_EQ(countOf("delAppList"), 0u);

    cachePut("appGroup", R"({"data":[]})", 3600);
    service().reply("delAppList", jsonReply({{"status", 200}, {"msg", "删除成功."}}));
    const ojson reload = apps.sent([&] { apps.clickToolbar("delSet", deleteConfirmed()); });
    EXPECT_EQ(waitForRequest("delAppList"),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":[{"id":1},{"id":3}]})"));
    EXPECT_EQ(reload["curr"], 1);
    EXPECT_EQ(currentToast(), "删除成功.");
    EXPECT_EQ(cacheGet("appGroup"), "");

    // From the row's menu: its own row only; a refusal keeps the cache.
    cachePut("appGroup", R"({"data":[]})", 3600);
    service().reply("delAppList", jsonReply({{"status", 500}, {"msg", "软件下有用户,无法删除"}}));
    apps.chooseMenuItem(1, "更多", "删除软件", deleteConfirmed());
    EXPECT_EQ(waitForRequest("delAppList", 2),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":[{"id":2}]})"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(currentToast(), "软件下有用户,无法删除");
    EXPECT_NE(cacheGet("appGroup"), "");
}

TEST_F(AppListTest, RowButtonsFollowTheServicesTextsAndTheMenuOpensForItsRow) {
    json rows = softwareRows(2);
    rows[1]["edit"] = "";
    service().reply("getAppList", jsonReply(listReply(rows)));
    apps.show("soft/appList");
    EXPECT_NE(apps.rowButton(0, "编辑"), 0);
    EXPECT_EQ(apps.rowButton(1, "编辑"), 0);
    EXPECT_NE(apps.rowButton(1, "版本列表"), 0);

    const ojson load =
        nextRequest("getAppInfo", [&] { apps.chooseMenuItem(1, "更多", "设备校验"); });
    EXPECT_EQ(load, ojson::parse(R"({"user":"demo","token":"tok-1","appId":2,"type":3})"));
    EXPECT_EQ(moreMenuLayer(), 0);
    EXPECT_TRUE(appUnitWindow().isOpen());
    ASSERT_TRUE(settled());  // its load holds the loading layer until it has come
    appUnitWindow().close();

    // The version window lists that row's software and names it in its title.
    const ojson versions = nextRequest("getAppVersionList", [&] { apps.clickRow(1, "版本列表"); });
    EXPECT_EQ(versions["appid"], 2);
    ASSERT_TRUE(settled());
    EXPECT_EQ(textOf("@softAppVersion:title"), "版本列表 - 软件2");
    versionWindow().close();
}

// The software's windows go on with its id as 32 bits: one beyond them would be cut to another
// software's (4294967308 to 12). Each window and menu of such a row is refused, nothing is sent.
TEST_F(AppListTest, ARowIdBeyondThirtyTwoBitsOpensNoWindowForAnotherSoftware) {
    for (const json& id : {json(4294967308LL), json("4294967308"), json(-4294967294LL)}) {
        json rows = softwareRows(2);
        rows[1]["id"] = id;
        service().reply("getAppList", jsonReply(listReply(rows)));
        apps.show("soft/appList");
        ASSERT_TRUE(settled());
        const std::size_t before = service().requests().size();
        for (const char* caption : {"编辑", "版本列表", "更多"}) {
            apps.clickRow(1, caption);
            EXPECT_EQ(currentToast(), kUnreadableRowText) << id << caption;
            dismissToast();
        }
        EXPECT_EQ(moreMenuLayer(), 0) << id;
        ASSERT_TRUE(settled());
        EXPECT_EQ(service().requests().size(), before) << id;
        EXPECT_FALSE(kit::findByName("@softAppForm:title") != 0 &&
                     kit::isShown(kit::findByName("@softAppForm:title")))
            << id;
        EXPECT_FALSE(versionWindow().isShown()) << id;
    }
}

}  // namespace
}  // namespace kd::testing
