// The login, registration and device-check windows: what each loads and sends, in order and
// with its types; the checks at their bounds; a failed load that keeps the save off; a save
// that reloads the software list.

#include "pages/software/app_settings_windows.h"
#include "pages/family/form_window.h"
#include "tests/pages/software/software_fixture.h"
#include "ui/combo_helpers.h"

namespace kd::testing {
namespace {

// Every test starts with the software list shown from a two-row reply, so the row menus used later
// (row index 1, software id 2) exist; teardown closes all three settings windows whichever of them
// the test opened.
class AppSettingsTest : public SoftwareTest {
protected:
    void SetUp() override {
        SoftwareTest::SetUp();
        service().reply("getAppList", jsonReply(listReply(softwareRows(2))));
        apps.show("soft/appList");
    }
    void TearDown() override {
        for (FormWindow* window : {&appLoginWindow(), &appRegWindow(), &appUnitWindow()}) {
            window->close();
        }
        SoftwareTest::TearDown();
    }
    // Loads the window for software 1 from `data` and waits until it can save.
    void open(FormWindow& window, void (*opener)(std::string_view), const json& data) {
        service().reply("getAppInfo", jsonReply({{"status", 200}, {"data", data}}));
        opener(R"({"appId":1})");
        // An ASSERT inside this helper returns only from the helper, so the calling test goes on
        // after a failed load and its later checks fail too.
        ASSERT_TRUE(settled());
        ASSERT_TRUE(window.isReady());
    }
    static void set(const FormWindow& window, const char* name, const std::string& text) {
        setEditText(window.view().element(name), text);
    }
    static std::string get(const FormWindow& window, const char* name) {
        return getEditText(window.view().element(name));
    }
};

TEST_F(AppSettingsTest, EachWindowLoadsItsTypeAndSendsItsFieldsInOrder) {
    open(appLoginWindow(), openAppLoginWindow,
         {{"charge", 2},
          {"tally", 2},
          {"expiredLogin", 1},
          {"crowdLogin", 1},
          {"openType", 1},
          {"open", 5}});
    // The login window loads with type 1; the unit window below loads with type 3, so each window
    // asks for its own type.
    EXPECT_EQ(waitForRequest("getAppInfo"),
              ojson::parse(R"({"user":"demo","token":"tok-1","appId":1,"type":1})"));
    const FormWindow& login = appLoginWindow();
    EXPECT_EQ(kit::text(login.view().element("title")), "登录配置");
    // The loaded tally 2 is shown with two decimals, as "2.00"; the registration window's 1.5
    // likewise shows as "1.50".
    EXPECT_EQ(get(login, "tally"), "2.00");
    EXPECT_EQ(get(login, "open"), "5");
    EXPECT_EQ(radioCheckedId(login.view().element("expireLogin")), 1);
    set(login, "tally", "-0.00000005");  // within the tolerance of 0
    set(login, "open", "3台");           // never read as 3: the field's own message
    // The refusal names the open field, and the later save sends tally as -5e-08, so that tiny
    // negative passes the not-below-0 check.
    kit::click(login.view().element("oper"));
    EXPECT_EQ(currentToast(), "默认软件多开上限值不能小于1.");
    EXPECT_EQ(countOf("setAppLogin"), 0u);
    set(login, "open", "３");
    service().reply("setAppLogin", jsonReply({{"status", 200}, {"msg", "修改成功."}}));
    // A successful save reloads the list from page 1 (curr 1) and closes the window; apps.sent
    // captures that reload request.
    const ojson reload = apps.sent([&] { kit::click(login.view().element("oper")); });
    EXPECT_EQ(waitForRequest("setAppLogin"),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":{"id":1,"charge":2,
                  "tally":-5e-08,"expiredLogin":1,"crowdLogin":1,"openType":1,"open":3}})"));
    EXPECT_EQ(reload["curr"], 1);
    EXPECT_EQ(currentToast(), "修改成功.");
    EXPECT_FALSE(appLoginWindow().isOpen());

    // A value the reply lacks reads as 0; a radio group it lacks keeps the layout's choice.
    open(appRegWindow(), openAppRegWindow, {{"regType", 2}, {"regGiveTally", 1.5}});
    const FormWindow& reg = appRegWindow();
    EXPECT_EQ(get(reg, "regLimitIp"), "0");
    EXPECT_EQ(get(reg, "regGiveTally"), "1.50");
    kit::click(reg.view().element("oper"));
    EXPECT_EQ(waitForRequest("setAppReg"),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":{"id":1,"regType":2,
                  "regLimitTime":0,"regLimitIp":0,"regLimitMac":0,"regGiveTime":0,
                  "regGiveTally":1.5}})"));
    ASSERT_TRUE(settled());

    // A negative bindCount from the service is shown and sent back as -5, not refused by the save.
    open(appUnitWindow(), openAppUnitWindow,
         {{"unitType", 1},
          {"unitMode", 2},
          {"bindTime", 3},
          {"bindCount", -5},
          {"bindFreeCount", 1},
          {"bindDeductTime", 60},
          {"bindDeductTally", 0.5}});
    // This is the test's third getAppInfo request, and it carries type 3.
    EXPECT_EQ(waitForRequest("getAppInfo", 3)["type"], 3);
    // A failed save shows the service's msg and leaves the window open, unlike the login window's
    // successful save, which closed it.
    service().reply("setAppUnit", jsonReply({{"status", 500}, {"msg", "保存失败"}}));
    kit::click(appUnitWindow().view().element("oper"));
    EXPECT_EQ(waitForRequest("setAppUnit"),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":{"id":1,"unitType":1,
                  "unitMode":2,"bindTime":3,"bindCount":-5,"bindFreeCount":1,
                  "bindDeductTime":60,"bindDeductTally":0.5}})"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(currentToast(), "保存失败");
    EXPECT_TRUE(appUnitWindow().isOpen());
}

// A choice the service has and the window has no radio for (a charge mode added later) is shown
// as one of its own and saved back unchanged, not as the layout's choice.
TEST_F(AppSettingsTest, ACodeWithoutItsRadioIsSavedBackUnchanged) {
    // charge 7 and crowdLogin 9 have no radio in the layout; each gets one of its own, such as
    // "其他(9)", and that radio stays checked.
    open(appLoginWindow(), openAppLoginWindow,
         {{"charge", 7},
          {"tally", 0},
          {"expiredLogin", 1},
          {"crowdLogin", 9},
          {"openType", 0},
          {"open", 1}});
    const FormWindow& login = appLoginWindow();
    EXPECT_EQ(radioCheckedId(login.view().element("charge")), 7);
    EXPECT_EQ(kit::text(kit::childById(login.view().element("crowdLogin"), 9)), "其他(9)");
    service().reply("setAppLogin", jsonReply({{"status", 200}, {"msg", "修改成功."}}));
    // apps.sent here only absorbs the list reload that the successful save starts.
    apps.sent([&] { kit::click(login.view().element("oper")); });
    EXPECT_EQ(waitForRequest("setAppLogin"),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":{"id":1,"charge":7,
                  "tally":0,"expiredLogin":1,"crowdLogin":9,"openType":0,"open":1}})"));
}

// Each case opens its window afresh, types one value at a bound and counts every request: a
// refused value adds none, an accepted one adds exactly the save; for example regLimitIp 999999 is
// sent, 1000000 is refused.
TEST_F(AppSettingsTest, ChecksRefuseOnlyBeyondTheirBounds) {
    struct Case {
        FormWindow* window;
        void (*opener)(std::string_view);
        const char* element;
        const char* typed;
        const char* toast;  // "" : sent
    };
    FormWindow* login = &appLoginWindow();
    FormWindow* reg = &appRegWindow();
    FormWindow* unit = &appUnitWindow();
    const Case cases[] = {
        {login, openAppLoginWindow, "tally", "-0.01", "扣点数量不能小于0."},
        {login, openAppLoginWindow, "open", "0", "默认软件多开上限值不能小于1."},
        {login, openAppLoginWindow, "open", "", "默认软件多开上限值不能小于1."},
        {login, openAppLoginWindow, "open", "x3", "默认软件多开上限值不能小于1."},
        {reg, openAppRegWindow, "regLimitIp", "999999", ""},
        {reg, openAppRegWindow, "regLimitIp", "1000000", "请输入长度小于6位的限制ip注册次数."},
        {reg, openAppRegWindow, "regLimitMac", "1000000", "请输入长度小于6位的限制机器注册次数."},
        {reg, openAppRegWindow, "regGiveTime", "100000000", "请输入长度小于8位的赠送分钟."},
        {reg, openAppRegWindow, "regGiveTime", "99999999999", "请输入长度小于8位的赠送分钟."},
        {reg, openAppRegWindow, "regGiveTally", "99999999.99", ""},
        {reg, openAppRegWindow, "regGiveTally", "100000000", "请输入长度小于8位的赠送点数."},
        {unit, openAppUnitWindow, "bindCount", "1000000", "请输入长度小于6位的转绑次数."},
        {unit, openAppUnitWindow, "bindFreeCount", "1000000", "请输入长度小于6位的免费次数."},
        {unit, openAppUnitWindow, "bindDeductTime", "100000000",
         "请输入长度小于8位的转绑扣除时间."},
        {unit, openAppUnitWindow, "bindDeductTally", "100000000",
         "请输入长度小于8位的转绑扣除点数."},
        {unit, openAppUnitWindow, "bindDeductTally", "99999999.5", ""},
    };
    // Only the registration and unit windows get replies, because every login case here is
    // refused; the 500 reply keeps the window open and its "未保存" toast is what an accepted case
    // expects.
    service().reply("setAppReg", jsonReply({{"status", 500}, {"msg", "未保存"}}));
    service().reply("setAppUnit", jsonReply({{"status", 500}, {"msg", "未保存"}}));
    for (const Case& c : cases) {
        // One value of each window: a record that carries none of a window's is no record.
        open(*c.window, c.opener, {{"open", 1}, {"regType", 1}, {"unitType", 1}});
        set(*c.window, c.element, c.typed);
        // Counting all requests, not only the save, also catches a reload or any other request the
        // click might start.
        const std::size_t before = service().requests().size();
        kit::click(c.window->view().element("oper"));
        ASSERT_TRUE(settled());
        EXPECT_EQ(currentToast(), *c.toast == '\0' ? "未保存" : c.toast) << c.element << c.typed;
        EXPECT_EQ(service().requests().size(), before + (*c.toast == '\0' ? 1 : 0))
            << c.element << c.typed;
    }
}

// A refused load, and a success whose "data" is no settings object (zeros would be saved over
// the real settings with one click): the window stays open, its save does nothing.
TEST_F(AppSettingsTest, AFailedLoadNeverSavesTheLayoutsValues) {
    // Each of the four bad replies is tried on each of the three windows, twelve runs in all: a
    // 500 shows its own msg, while data as an array, as a number or missing shows the network
    // message.
    struct Case {
        json reply;
        const char* toast;
    };
    const Case cases[] = {
        {{{"status", 500}, {"msg", "软件不存在"}}, "软件不存在"},
        {{{"status", 200}, {"msg", "ok"}, {"data", json::array({{{"regLimitIp", 5}}})}},
         "当前网络异常,请稍后再试."},
        {{{"status", 200}, {"msg", "ok"}, {"data", 5}}, "当前网络异常,请稍后再试."},
        {{{"status", 200}, {"msg", "ok"}}, "当前网络异常,请稍后再试."},
    };
    struct Window {
        FormWindow& (*window)();
        void (*opener)(std::string_view);
        const char* saveApi;
    };
    const Window windows[] = {{appLoginWindow, openAppLoginWindow, "setAppLogin"},
                              {appRegWindow, openAppRegWindow, "setAppReg"},
                              {appUnitWindow, openAppUnitWindow, "setAppUnit"}};
    for (const Window& w : windows) {
        for (const Case& c : cases) {
            service().reply("getAppInfo", jsonReply(c.reply));
            w.opener(R"({"appId":1})");
            ASSERT_TRUE(settled());
            EXPECT_EQ(currentToast(), c.toast) << w.saveApi << c.reply;
            EXPECT_TRUE(w.window().isOpen()) << w.saveApi << c.reply;
            // The save button is disabled, and a click on it still sends no save request.
            EXPECT_FALSE(kit::isEnabled(w.window().view().element("oper"))) << w.saveApi << c.reply;
            kit::click(w.window().view().element("oper"));
            ASSERT_TRUE(settled());
            EXPECT_EQ(countOf(w.saveApi), 0u) << c.reply;
            // The toast is cleared so that the next case reads only the toast its own load shows.
            dismissToast();
        }
        // Closing the window after its four cases lets the next window type open fresh.
        w.window().close();
    }
}

TEST_F(AppSettingsTest, OpeningAgainReplacesTheWindowForTheNewSoftware) {
    open(appLoginWindow(), openAppLoginWindow, {{"open", 1}});
    const kit::Handle first = appLoginWindow().view().root();
    // The reply is queued before the menu is chosen, so the new load for row index 1 (appId 2)
    // gets it; the first window's root is then no longer live while a login window is open again.
    service().reply("getAppInfo", jsonReply({{"status", 200}, {"data", {{"open", 1}}}}));
    apps.chooseMenuItem(1, "更多", "登录配置");
    EXPECT_EQ(waitForRequest("getAppInfo", 2)["appId"], 2);
    EXPECT_FALSE(kit::isLive(first));
    EXPECT_TRUE(appLoginWindow().isOpen());
}

}  // namespace
}  // namespace kd::testing
