// Every window that loads its record before its save, opened as a user opens it, against replies
// that carry no record: "data" missing, null, an array, a number, a text, an object with none of
// the window's members, and one whose members are all null. None of them may leave a save that
// writes zeros or blanks over the record: the save stays off (or the window does not open) and
// the network message is shown. The sample record opens each one ready, and a record of texts
// whose values are null (an empty text) opens its window ready too.

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "pages/account/personal_info_page.h"
#include "tests/pages/conformance/conformance_fixture.h"

namespace kd::testing {
namespace {

using json = nlohmann::json;

struct RecordWindow {
    const char* name;
    const char* list;    // the route of a page or the layout of a list window; "" for a page
    const char* opener;  // see runOpener; "" for a page that loads when shown
    const char* form;    // the window's layout (its elements' prefix); a page's own
    const char* load;    // the record's request
    // The save buttons and what they send; none: a window that only shows.
    std::vector<std::pair<const char*, const char*>> saves;
    bool opensAfterFetch = false;  // no window at all without a record
    bool nullsAreTexts = false;    // a record of texts only: null members are empty texts
};

void PrintTo(const RecordWindow& w, std::ostream* out) {
    *out << w.name;
}

const RecordWindow kWindows[] = {
    {"SoftwareEdit",
     "soft/appList",
     "row:编辑",
     "softAppForm",
     "getAppInfo",
     {{"oper", "setAppInfo"}}},
    {"SoftwareFunctions",
     "soft/appList",
     "menu:更多/函数配置",
     "softAppFunc",
     "getAppInfo",
     {{"oper", "setAppFunc"}}},
    {"SoftwareLogin",
     "soft/appList",
     "menu:更多/登录配置",
     "softAppLogin",
     "getAppInfo",
     {{"oper", "setAppLogin"}}},
    {"SoftwareRegistration",
     "soft/appList",
     "menu:更多/注册配置",
     "softAppReg",
     "getAppInfo",
     {{"oper", "setAppReg"}}},
    {"SoftwareDeviceCheck",
     "soft/appList",
     "menu:更多/设备校验",
     "softAppUnit",
     "getAppInfo",
     {{"oper", "setAppUnit"}}},
    {"VersionEdit",
     "softAppVersion",
     "row:编辑",
     "softAppVersionForm",
     "getAppVersionInfo",
     {{"oper", "setAppVersionList"}},
     true},
    {"VersionUpdateSettings",
     "softAppVersion",
     "row:更新设置",
     "softAppVersionForm",
     "getAppVersionInfo",
     {{"oper", "setAppVersionUp"}},
     true},
    {"UserEdit",
     "user/userSlist",
     "row:编辑",
     "userSlistForm",
     "getAppUserInfo",
     {{"oper", "setAppUserInfos"}}},
    {"UserData",
     "user/userSlist",
     "menu:更多/用户数据",
     "userSlistData",
     "getAppUserInfo",
     {{"oper", "setAppUserData"}},
     false,
     true},
    {"UserDevice",
     "user/userSlist",
     "menu:更多/绑定设备",
     "userSlistMac",
     "getAppUserInfo",
     {{"oper", "setAppUserMac"}},
     false,
     true},
    {"UserDetails",
     "user/userSlist",
     "menu:更多/用户详情",
     "userSlistInfo",
     "getAppUserInfo",
     {},
     false,
     true},
    {"SingleCodeEdit",
     "user/cdkeySlist",
     "row:编辑",
     "cdkeySlistForm",
     "getAppCdkeyInfo",
     {{"oper", "setAppCdkeyInfos"}}},
    {"SingleCodeData",
     "user/cdkeySlist",
     "menu:更多/单码数据",
     "userSlistData",
     "getAppCdkeyInfo",
     {{"oper", "setAppCdkeyData"}},
     false,
     true},
    {"SingleCodeDevice",
     "user/cdkeySlist",
     "menu:更多/绑定设备",
     "userSlistMac",
     "getAppCdkeyInfo",
     {{"oper", "setAppCdkeyMac"}},
     false,
     true},
    {"SingleCodeDetails",
     "user/cdkeySlist",
     "menu:更多/单码详情",
     "userSlistInfo",
     "getAppCdkeyInfo",
     {},
     false,
     true},
    {"PersonalInformation",
     "",
     "",
     "personal",
     "getPersonalInfo",
     {{"baseOper", "setPersonalInfo"},
      {"posOper", "setPersonalPos"},
      {"storeOper", "setPersonalStore"}}},
};

struct BadRecord {
    const char* name;
    json reply;
};

// The sample record of the load with every member of "data" null.
json allMembersNull(const std::string& load) {
    json reply = sampleReply(load);
    for (auto& [key, value] : reply["data"].items()) {
        value = nullptr;
    }
    return reply;
}

class RecordLoadsTest : public ConformanceFixture,
                        public ::testing::WithParamInterface<RecordWindow> {
protected:
    void addTestPages() override {
        ConformanceFixture::addTestPages();
        addPage("back", "我的信息", "personal/info", personalInfoPage());
    }

    std::string element(const char* name) const {
        return std::string("@") + GetParam().form + ":" + name;
    }

    // Shows the list (or the page) and opens the window; its record's reply handled.
    void openWindow() {
        const RecordWindow& w = GetParam();
        if (*w.list == '\0') {
            personalInfoPage().show();
            settleAll();
            return;
        }
        showList(w.list);
        runOpener(w.opener);
    }

    void closeWindow() {
        if (*GetParam().list == '\0') {
            personalInfoPage().leave();
        } else if (const kit::Handle out = kit::findByName(element("out")); out != 0) {
            kit::click(out);
        }
        settleAll();
        dismissToast();
    }

    // The window is there with every save on.
    void expectReady(const std::string& what) {
        const RecordWindow& w = GetParam();
        ASSERT_NE(kit::findByName(element("main")), 0) << what;
        EXPECT_NE(currentToast(), kNetworkFailedText) << what;
        for (const auto& [button, api] : w.saves) {
            EXPECT_TRUE(kit::isEnabled(kit::findByName(element(button)))) << what << " " << button;
        }
    }

    // The load failed aloud, and nothing can be saved.
    void expectNoSave(const std::string& what) {
        const RecordWindow& w = GetParam();
        EXPECT_EQ(currentToast(), kNetworkFailedText) << what;
        if (w.opensAfterFetch) {
            EXPECT_EQ(kit::findByName(element("main")), 0) << what;
            return;
        }
        for (const auto& [button, api] : w.saves) {
            const kit::Handle save = kit::findByName(element(button));
            ASSERT_NE(save, 0) << what << " " << button;
            EXPECT_FALSE(kit::isEnabled(save)) << what << " " << button;
            kit::click(save);
            settleAll();
            EXPECT_EQ(countOf(api), 0u) << what << " " << button;
        }
    }
};

TEST_P(RecordLoadsTest, AReplyWithoutTheRecordLeavesNothingToSave) {
    const RecordWindow& w = GetParam();
    {
        SCOPED_TRACE("the sample record");
        openWindow();
        expectReady("sample");
        closeWindow();
    }
    const BadRecord bad[] = {
        {"data missing", {{"status", 200}, {"msg", "ok"}}},
        {"data null", {{"status", 200}, {"msg", "ok"}, {"data", nullptr}}},
        {"data an array", {{"status", 200}, {"msg", "ok"}, {"data", json::array({{{"id", 7}}})}}},
        {"data a number", {{"status", 200}, {"msg", "ok"}, {"data", 5}}},
        {"data a text", {{"status", 200}, {"msg", "ok"}, {"data", "x"}}},
        {"an object without the window's members",
         {{"status", 200}, {"msg", "ok"}, {"data", {{"id", 7}, {"unknown", "x"}}}}},
    };
    for (const BadRecord& b : bad) {
        SCOPED_TRACE(b.name);
        service().reply(w.load, jsonReply(b.reply));
        openWindow();
        expectNoSave(b.name);
        closeWindow();
    }
    SCOPED_TRACE("every member null");
    service().reply(w.load, jsonReply(allMembersNull(w.load)));
    openWindow();
    if (w.nullsAreTexts) {
        expectReady("null texts");
    } else {
        expectNoSave("every member null");
    }
    closeWindow();
}

INSTANTIATE_TEST_SUITE_P(EveryRecordWindow, RecordLoadsTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<RecordWindow>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace kd::testing
