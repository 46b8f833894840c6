// Every form and row action driven as a user does, its request held against the API table: a
// form opened from the first sample row and saved untouched (what a user does most, and where a
// state or type the form did not read goes back wrong), and the same form, or an add form, saved
// with typed values. A member of the wrong type, a missing or an extra one fails the case.

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/pages/conformance/conformance_fixture.h"
#include "ui/layers.h"

namespace kd::testing {
namespace {

using ojson = nlohmann::ordered_json;

// One user journey: which list to show, how to reach the form or action, what to enter and which
// API must carry the result.
struct DriveCase {
    const char* name;
    const char* list;  // the route of a page, or the layout of a list window
    // "row:<caption>", "toolbar:<element>", "ticked:<element>" (the first row ticked, then the
    // toolbar element) or "menu:<button>/<item>"
    const char* opener;
    // An empty form makes the case an action: the opener alone sends the request, answering
    // `answers`.
    const char* form;  // the element prefix of the form whose "oper" saves; "" for an action
    const char* api;   // what the save or the action sends
    // the questions answered (of the action, or of the save)
    std::vector<ConfirmAnswer> answers = {};
    // False for add forms and forms whose fields start empty; those are saved only with the typed
    // values.
    bool untouched = true;  // also saved as opened (a form opened from a row)
    // What the typed run enters (ConformanceFixture::enter).
    Entries typed = {};
    // Most forms send with "oper"; the upload case uses "upload" and the agent statistics case
    // uses "new".
    const char* saveButton = "oper";              // the form's element that sends
    // Questions asked before the form opens. SoftwareAdd uses this for its charge question, which
    // the toolbar button asks.
    std::vector<ConfirmAnswer> openAnswers = {};  // the questions the opener asks, answered
    // Parsed JSON installed as the service's reply to `api` before the list is shown; the import
    // cases use kImported.
    const char* reply = nullptr;  // the service's reply to the save, when not its sample
};

// Lets gtest print a case by its name in failure messages instead of its raw bytes.
void PrintTo(const DriveCase& c, std::ostream* out) {
    *out << c.name;
}

class FormRequestsTest : public ConformanceFixture,
                         public ::testing::WithParamInterface<DriveCase> {
protected:
    void runOpener() {
        const DriveCase& c = GetParam();
        // An action takes `answers` at the opener, while a form takes `openAnswers` there and
        // keeps `answers` for its save.
        const bool action = std::string(c.form).empty();
        ConformanceFixture::runOpener(c.opener, action ? c.answers : c.openAnswers);
    }

    ojson save() {
        const DriveCase& c = GetParam();
        return saveForm(c.form, c.saveButton, c.api, c.answers);
    }
};

// An action case checks the single request its opener sends and stops. A form case is opened anew
// for each run: first saved untouched when `untouched` is set, then saved after entering `typed`
// when that is non-empty.
TEST_P(FormRequestsTest, UntouchedAndTypedRequestsFollowTheTable) {
    const DriveCase& c = GetParam();
    // Set before showList so the reply is in place before anything is driven.
    if (c.reply != nullptr) {
        service().reply(c.api, jsonReply(nlohmann::json::parse(c.reply)));
    }
    showList(c.list);
    const bool action = std::string(c.form).empty();
    if (action) {
        expectConforms(c.api, nextRequest(c.api, [&] { runOpener(); }));
        return;
    }
    if (c.untouched) {
        // The trace marks which of the two runs a failure belongs to.
        SCOPED_TRACE("saved untouched");
        runOpener();
        expectConforms(c.api, save());
    }
    if (!c.typed.empty()) {
        SCOPED_TRACE("saved with typed values");
        runOpener();
        enter(c.form, c.typed);
        expectConforms(c.api, save());
    }
}

// An import the service took whole: its message is shown in the confirmation layer.
constexpr const char* kImported = R"({"status":200,"msg":"导入成功","data":""})";

// The fields follow DriveCase in order: name, list, opener, form, api, answers, untouched, typed,
// saveButton, openAnswers, reply. In the import cases, "=opt" writes the file, installs the dialog
// hook and clicks "opt". The blank line between two entries of the file is what yields the null
// element that the table allows.
const DriveCase kCases[] = {
    // The developer's account.
    {"RechargeOrderPay", "personal/charge", "row:前去支付", "", "setChargePay"},
    {"RechargeOrderCancel",
     "personal/charge",
     "row:取消订单",
     "",
     "setChargelog",
     {yes("确定取消? 如果已经支付,取消订单将无法到账!."), yes("请再次确认!!!")}},

    // Software and its windows.
    {"SoftwareEdit",
     "soft/appList",
     "row:编辑",
     "softAppForm",
     "setAppInfo",
     {},
     true,
     {{"name", "新的软件"}, {"notice", "公告"}, {"data", "数据"}, {"*state", "1"}}},
    {"SoftwareAdd",
     "soft/appList",
     "toolbar:add",
     "softAppForm",
     "addAppList",
     {},
     false,
     {{"name", "另一个软件"}, {"notice", "公告"}, {"data", "数据"}, {"*state", "0"}},
     "oper",
     {yes("当前软件数量超过免费创建数量,创建软件后将扣除5元,是否继续?")}},
    {"SoftwareDelete", "soft/appList", "ticked:delSet", "", "delAppList", deleteConfirmed()},
    {"SoftwareFunctions",
     "soft/appList",
     "menu:更多/函数配置",
     "softAppFunc",
     "setAppFunc",
     {},
     true,
     {{"num", "12"}}},
    {"SoftwareLogin",
     "soft/appList",
     "menu:更多/登录配置",
     "softAppLogin",
     "setAppLogin",
     {},
     true,
     {{"tally", "1.5"}, {"open", "3"}}},
    {"SoftwareRegistration",
     "soft/appList",
     "menu:更多/注册配置",
     "softAppReg",
     "setAppReg",
     {},
     true,
     {{"regLimitIp", "4"}, {"regGiveTime", "60"}, {"regGiveTally", "2.25"}}},
    {"SoftwareDeviceCheck",
     "soft/appList",
     "menu:更多/设备校验",
     "softAppUnit",
     "setAppUnit",
     {},
     true,
     {{"bindCount", "5"}, {"bindDeductTally", "0.5"}}},
    {"SoftwareStatistics", "soft/appList", "menu:更多/数据统计", "", "getAppCensus"},
    {"VersionEdit",
     "softAppVersion",
     "row:编辑",
     "softAppVersionForm",
     "setAppVersionList",
     {},
     true,
     {{"md5", "0123456789abcdef0123456789abcdef"}, {"data", "说明"}, {"#state", "1"}}},
    {"VersionUpdateSettings",
     "softAppVersion",
     "row:更新设置",
     "softAppVersionForm",
     "setAppVersionUp",
     {},
     true,
     {{"target", "2.0"}, {"updateUrl", "https://example.com/u"}}},
    {"VersionUploadTicket",
     "softAppVersion",
     "row:更新设置",
     "softAppVersionForm",
     "autherAppVersionUpload",
     {},
     false,
     {{"=", "update 1.zip|PK\x03\x04 archive bytes"}},
     "upload"},
    {"VersionAdd",
     "softAppVersion",
     "toolbar:add",
     "softAppVersionForm",
     "addAppVersionList",
     {},
     false,
     {{"version", "3.1.0"}, {"data", "说明"}}},
    {"VersionDelete", "softAppVersion", "row:删除", "", "delAppVersionList", deleteConfirmed()},
    {"VariableEdit",
     "soft/appVarList",
     "row:编辑",
     "softAppVariableForm",
     "setAppVariableList",
     {},
     true,
     {{"name", "var2"}, {"data", "value"}}},
    {"VariableAdd",
     "soft/appVarList",
     "toolbar:add",
     "softAppVariableForm",
     "addAppVariableList",
     {},
     false,
     {{"#software", "1"}, {"name", "var3"}, {"data", "v"}}},
    {"VariableDelete", "soft/appVarList", "row:删除", "", "delAppVariableList", deleteConfirmed()},
    {"ReferralEdit",
     "soft/appReferral",
     "row:编辑",
     "softAppReferralForm",
     "setAppReferralList",
     {},
     true,
     {{"refTally", "1.25"}, {"recTally", "3"}}},
    {"ReferralAdd",
     "soft/appReferral",
     "toolbar:add",
     "softAppReferralForm",
     "addAppReferralList",
     {},
     false,
     {{"#software", "1"}, {"#cards", "1"}, {"#type", "1"}, {"refTally", "1.5"}, {"recTally", "2"}}},
    {"ReferralDelete", "soft/appReferral", "row:删除", "", "delAppReferralList", deleteConfirmed()},
    {"MessageDelete", "soft/Message", "row:删除", "", "delAppMessageList", deleteConfirmed()},
    {"BlacklistEdit",
     "soft/Black",
     "row:编辑",
     "softAppBlacklistForm",
     "setAppBlackList",
     {},
     true,
     {{"data", "AA-BB-CC"}, {"remarks", "r"}}},
    {"BlacklistAdd",
     "soft/Black",
     "toolbar:add",
     "softAppBlacklistForm",
     "addAppBlackList",
     {},
     false,
     {{"#software", "1"}, {"data", "AA-BB-CC"}, {"remarks", "r"}}},
    {"BlacklistDelete", "soft/Black", "row:删除", "", "delAppBlackList", deleteConfirmed()},
    {"AlgorithmBindingAdd",
     "system/inlet/algoApi",
     "toolbar:add",
     "apiAlgoSlistForm",
     "addAppAlgoList",
     {},
     false,
     {{"#software", "1"}, {"#inlet", "1"}, {"#algo", "1"}}},
    {"AlgorithmDownload", "system/inlet/algoApi", "row:下载算法", "", "getAppAlgoCode"},
    {"AlgorithmBindingDelete",
     "system/inlet/algoApi",
     "row:删除",
     "",
     "delAppAlgoList",
     {yes("确定删除算法?删除后将不可恢复!!"), yes(kDeleteAskAgain)}},

    // Card types and keys.
    {"CardTypeEdit",
     "card/cards",
     "row:编辑",
     "cardsSlistForm",
     "setAppCardsList",
     {},
     true,
     {{"name", "月卡"}, {"time", "43200"}, {"tally", "1.5"}, {"price", "9.9"}, {"open", "2"}}},
    {"CardTypeDelete", "card/cards", "row:删除", "", "delAppCardsList", deleteConfirmed()},
    {"CardKeyLock", "card/card", "row:锁定", "", "setAppCardList"},
    {"CardKeyDelete", "card/card", "row:删除", "", "delAppCardList", deleteConfirmed()},
    {"CardKeyCreate",
     "card/card",
     "toolbar:add",
     "cardSlistAdd",
     "addAppCardList",
     {},
     false,
     {{"#software", "1"}, {"#cards", "1"}, {"count", "5"}, {"remarks", "r"}}},
    {"CardKeyImport",
     "card/card",
     "toolbar:lmport",
     "cardSlistLmport",
     "addAppCardLmport",
     {notice("导入成功")},
     false,
     {{"=opt",
       "import.txt|ABCDEFGHIJKLMNOPQRSTUVWXYZ012345#?#60#?#1.5\r\n\r\n"
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ012346#?#1440#?#0\r\n"},
      {"#software", "1"},
      {"#cards", "1"}},
     "oper",
     {},
     kImported},
    {"CardKeysLockTicked",
     "card/card",
     "ticked:lock",
     "",
     "setAppCardState",
     {yes("确定锁定?锁定后卡密将无法使用!!"), yes("锁定后卡密将无法使用,请再次确认!!!")}},
    {"CardKeysUnlockTicked",
     "card/card",
     "ticked:unlock",
     "",
     "setAppCardState",
     {yes("确定解锁?解锁后卡密可继续继续!!"), yes("解锁后卡密可继续使用,请再次确认!!!")}},
    {"CardKeysDeleteTicked", "card/card", "ticked:delSet", "", "delAppCardList", deleteConfirmed()},
    {"CardTypeAdd",
     "card/cards",
     "toolbar:add",
     "cardsSlistForm",
     "addAppCardsList",
     {},
     false,
     {{"#software", "1"},
      {"name", "周卡"},
      {"time", "10080"},
      {"tally", "0.5"},
      {"price", "3.5"},
      {"open", "1"}}},
    {"CardKeysOfEverySoftware",
     "card/card",
     "toolbar:oper",
     "cardSlistOvertime",
     "setAppCardTime",
     {yes("是否进行全局锁定操作?操作后将不可恢复!!"), yes("操作后不可恢复,请再次确认!!!")},
     false,
     {{"#software", "1"}, {"#agent", "1"}, {"#type", "1"}}},
    {"CardRecordKeys", "card/cardRecord", "row:查看", "", "getAppCardInfo"},
    {"CardRecordDelete", "card/cardRecord", "row:删除", "", "delAppCardAdd", deleteConfirmed()},

    // End users, single codes, sessions and groups.
    {"UserEdit",
     "user/userSlist",
     "row:编辑",
     "userSlistForm",
     "setAppUserInfos",
     {},
     true,
     {{"tally", "12.5"}, {"open", "2"}, {"qq", "123456"}}},
    {"SingleCodeEdit",
     "user/cdkeySlist",
     "row:编辑",
     "cdkeySlistForm",
     "setAppCdkeyInfos",
     {},
     true,
     {{"tally", "3.5"}, {"open", "1"}}},
    {"UserAdd",
     "user/userSlist",
     "toolbar:add",
     "userSlistAdd",
     "addAppUserList",
     {},
     false,
     {{"#software", "1"},
      {"user", "player01"},
      {"pwd", "secret123"},
      {"pwds", "secure456"},
      {"expireTime", "2027-01-01 00:00:00"},
      {"tally", "12.5"},
      {"open", "2"}}},
    {"SingleCodeAdd",
     "user/cdkeySlist",
     "toolbar:add",
     "cdkeySlistAdd",
     "addAppCdkeyList",
     {},
     false,
     {{"#software", "1"},
      {"#cards", "1"},
      {"expireTime", "2027-01-01 00:00:00"},
      {"tally", "12"},
      {"open", "2"}}},
    {"UserImport",
     "user/userSlist",
     "toolbar:lmport",
     "userSlistLmport",
     "addAppUserLmport",
     {notice("导入成功")},
     false,
     {{"=opt",
       "import.txt|player01#?#secret123#?#secure456#?#2027-01-01 00:00:00#?#1.5#?#AA\r\n\r\n"
       "player02#?#secret123#?#secure456#?#2027-01-01 00:00:00#?#0#?#\r\n"},
      {"#software", "1"}},
     "oper",
     {},
     kImported},
    {"SingleCodeImport",
     "user/cdkeySlist",
     "toolbar:lmport",
     "cdkeySlistLmport",
     "addAppCdkeyLmport",
     {notice("导入成功")},
     false,
     {{"=opt",
       "import.txt|ABCDEFGHIJKLMNOPQRSTUVWXYZ012345#?#2027-01-01 00:00:00#?#2#?#AA\r\n\r\n"
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ012346\r\n"},
      {"#software", "1"},
      {"#cards", "1"}},
     "oper",
     {},
     kImported},
    {"UsersLockTicked",
     "user/userSlist",
     "ticked:lock",
     "",
     "setAppUserState",
     {yes("确定锁定?锁定后用户将无法登录!!"), yes("锁定后用户将无法登录,请再次确认!!!")}},
    {"UsersUnlockTicked",
     "user/userSlist",
     "ticked:unlock",
     "",
     "setAppUserState",
     {yes("确定解锁?解锁后用户可继续登录!!"), yes("解锁后用户可继续登录,请再次确认!!!")}},
    {"UsersDeleteTicked", "user/userSlist", "ticked:delSet", "", "delAppUserList",
     deleteConfirmed()},
    {"UserDelete", "user/userSlist", "menu:更多/删除用户", "", "delAppUserList", deleteConfirmed()},
    {"UserData",
     "user/userSlist",
     "menu:更多/用户数据",
     "userSlistData",
     "setAppUserData",
     {},
     true,
     {{"data", "新数据"}}},
    {"UserDevice",
     "user/userSlist",
     "menu:更多/绑定设备",
     "userSlistMac",
     "setAppUserMac",
     {},
     true,
     {{"mac", "AA-BB"}}},
    {"UserPassword",
     "user/userSlist",
     "menu:更多/密码修改",
     "userSlistPwd",
     "setAppUserPwd",
     {},
     false,
     {{"pwd", "secret123"}}},
    {"UserSecurePassword",
     "user/userSlist",
     "menu:更多/安全密码修改",
     "userSlistPwd",
     "setAppUserPwd",
     {},
     false,
     {{"pwd", "secret123"}}},
    {"SingleCodesLockTicked",
     "user/cdkeySlist",
     "ticked:lock",
     "",
     "setAppCdkeyState",
     {yes("确定锁定?锁定后用户将无法登录!!"), yes("锁定后用户将无法登录,请再次确认!!!")}},
    {"SingleCodesDeleteTicked", "user/cdkeySlist", "ticked:delSet", "", "delAppCdkeyList",
     deleteConfirmed()},
    {"SingleCodeDelete", "user/cdkeySlist", "menu:更多/删除单码", "", "delAppCdkeyList",
     deleteConfirmed()},
    {"SingleCodeData",
     "user/cdkeySlist",
     "menu:更多/单码数据",
     "userSlistData",
     "setAppCdkeyData",
     {},
     true,
     {{"data", "新数据"}}},
    {"SingleCodeDevice",
     "user/cdkeySlist",
     "menu:更多/绑定设备",
     "userSlistMac",
     "setAppCdkeyMac",
     {},
     true,
     {{"mac", "AA-BB"}}},
    {"UsersTime",
     "user/userSlist",
     "toolbar:time",
     "userSlistOvertime",
     "setAppUserTime",
     {yes("确定对软件\"示例软件\"的全部用户执行\"时间未过期\": 增加 5 分?"),
      yes("将批量修改软件\"示例软件\"的全部用户(\"时间未过期\" 增加 5 "
          "分),操作后不可恢复,请再次确认!!!")},
     false,
     {{"#software", "1"}, {"time", "5"}, {"tally", "1.5"}}},
    {"SingleCodesTime",
     "user/cdkeySlist",
     "toolbar:time",
     "userSlistOvertime",
     "setAppCdkeyTime",
     {yes("确定对软件\"示例软件\"的全部单码执行\"时间未过期\": 增加 5 分?"),
      yes("将批量修改软件\"示例软件\"的全部单码(\"时间未过期\" 增加 5 "
          "分),操作后不可恢复,请再次确认!!!")},
     false,
     {{"#software", "1"}, {"time", "5"}, {"tally", "1.5"}}},
    {"SingleCodeLog", "user/cdkeySlist", "menu:更多/单码日志", "", "getAppCdkeyLogs"},
    {"SessionOffline",
     "user/onlineSlist",
     "row:下线",
     "",
     "delAppOnlineList",
     {yes("确定将用户踢下线?")}},
    {"UserGroupEdit",
     "user/groupSlist",
     "row:编辑",
     "userGroupSlistForm",
     "setAppUserGroupList",
     {},
     true,
     {{"name", "会员组二"}, {"remarks", "r"}}},
    {"UserGroupAdd",
     "user/groupSlist",
     "toolbar:add",
     "userGroupSlistForm",
     "addAppUserGroupList",
     {},
     false,
     {{"#software", "1"}, {"name", "新组"}, {"remarks", "r"}}},
    {"UserGroupDelete", "user/groupSlist", "row:删除", "", "delAppUserGroupList",
     deleteConfirmed()},
    {"GroupPowerEdit",
     "userGroupPower",
     "row:编辑",
     "userGroupPowerForm",
     "setAppUserGroupPower",
     {},
     true,
     {{"name", "权限二"}, {"mark", "m2"}}},
    {"GroupPowerAdd",
     "userGroupPower",
     "toolbar:add",
     "userGroupPowerForm",
     "addAppUserGroupPower",
     {},
     false,
     {{"name", "权限三"}, {"mark", "m3"}}},
    {"GroupPowerDelete", "userGroupPower", "row:删除", "", "delAppUserGroupPower",
     deleteConfirmed()},

    // Agents.
    {"AgentDelete",
     "agentList",
     "menu:更多/删除代理",
     "",
     "delAppAgentList",
     {yes("确定删除?删除代理将会收回属于该代理的用户到作者且不可还原,您确定要删除该代理吗?"),
      yes(kDeleteAskAgain)}},
    {"AgentSoftwareRevoke",
     "agentSoftApp",
     "row:取消",
     "",
     "setAppAgentEmpower",
     {yes("确定取消授权? 取消后将会收回属于该代理的用户且不可还原."),
      yes("取消后不可恢复,请再次确认!!!")}},
    {"AgentEdit",
     "agentList",
     "row:编辑",
     "agentSlistForm",
     "setAppAgentList",
     {},
     true,
     {{"name", "新昵称"}, {"phone", "13800000000"}, {"qq", "123456"}, {"*state", "1"}}},
    {"AgentAdd",
     "agentList",
     "toolbar:add",
     "agentSlistForm",
     "addAppAgentList",
     {},
     false,
     {{"name", "新代理"}, {"user", "agent_new"}, {"pwd", "secret123"}, {"*state", "0"}}},
    {"AgentBalance",
     "agentList",
     "menu:更多/充值余额",
     "agentSlistPrice",
     "setAppAgentPrice",
     {},
     false,
     {{"price", "12.5"}, {"remarks", "r"}}},
    {"AgentPermissions",
     "agentList",
     "menu:更多/权限配置",
     "agentSlistPower",
     "setAppAgentPower",
     {},
     true,
     {{"+agent", ""}, {"+outCard", ""}}},
    {"AgentPassword",
     "agentList",
     "menu:更多/密码修改",
     "userSlistPwd",
     "setAppAgentPwd",
     {},
     false,
     {{"pwd", "secret123"}}},
    {"AgentStatistics",
     "agentList",
     "menu:更多/数据统计",
     "agentCensus",
     "getAppAgentCensusList",
     {},
     true,
     {{"#software", "1"}, {"+sub", ""}},
     "new"},
    {"AgentPurchaseKeys", "agentSlistRecord", "row:查看", "", "getAppAgentRecordInfo"},
    {"AgentCardPrice",
     "agentSoftPrice",
     "row:编辑",
     "agentSoftPriceForm",
     "setAppAgentCardsPrice",
     {},
     true,
     {{"price", "1.5"}}},
    {"AgentCardLock", "agentCardList", "row:锁定", "", "setAgnetCardList"},
    {"AgentCardAdd",
     "agentCardList",
     "toolbar:add",
     "agentCardSlistAdd",
     "addAgnetCardList",
     {},
     false,
     {{"price", "10"}, {"count", "2"}, {"remarks", "r"}}},
    {"AgentCardDelete", "agentCardList", "row:删除", "", "delAgnetCardList", deleteConfirmed()},

    // Shop and payments.
    {"CategoryEdit",
     "store/class",
     "row:编辑",
     "classSlistForm",
     "setMallClassList",
     {},
     true,
     {{"name", "新分类"}, {"sort", "7"}, {"remarks", "r"}}},
    {"CategoryAdd",
     "store/class",
     "toolbar:add",
     "classSlistForm",
     "addMallClassList",
     {},
     false,
     {{"name", "另一分类"}, {"sort", "2"}}},
    {"CategoryDelete", "store/class", "row:删除", "", "delMallClassList", deleteConfirmed()},
    {"GoodsEdit",
     "classSlistGoods",
     "row:编辑",
     "classSlistGoodsForm",
     "setMallGoodsList",
     {},
     true,
     {{"name", "新商品"}, {"price", "12.5"}, {"count", "3"}, {"sort", "2"}}},
    {"GoodsAdd",
     "classSlistGoods",
     "toolbar:add",
     "classSlistGoodsForm",
     "addMallGoodsList",
     {},
     false,
     {{"#software", "1"},
      {"#cards", "1"},
      {"name", "新商品"},
      {"price", "12.5"},
      {"count", "3"},
      {"sort", "2"}}},
    {"GoodsDelete", "classSlistGoods", "row:删除", "", "delMallGoodsList", deleteConfirmed()},
    {"OrderKeys", "store/order", "row:查看", "", "getMallOrderInfo"},
    {"OrderCompletedByHand",
     "store/order",
     "row:补单",
     "",
     "setMallOrderList",
     {yes("确定补单?请确定订单已经付款且监控未正常通知!!"),
      yes("补单后用户可查询订单,请再次确认!!!")}},
    {"OrderDelete", "store/order", "row:删除", "", "delMallOrderList", deleteConfirmed()},
    {"AccountEdit",
     "pay/config",
     "row:编辑",
     "makeSlistForm",
     "setPayMentList",
     {},
     true,
     {{"name", "新账户"}, {"count", "5"}, {"price", "9.9"}}},
    {"AccountAdd",
     "pay/config",
     "toolbar:add",
     "makeSlistForm",
     "addPayMentList",
     {},
     false,
     {{"name", "新账户"},
      {"#type", "0"},
      {"count", "5"},
      {"price", "9.9"},
      {"code", "https://qr.alipay.com/abc"}}},
    {"AccountDelete", "pay/config", "row:删除", "", "delPayMentList", deleteConfirmed()},
    {"FixedCodeEdit",
     "makeSlistFixed",
     "row:编辑",
     "makeSlistFixedForm",
     "setPayCodeList",
     {},
     true,
     {{"money", "8.8"}, {"remarks", "r"}}},
    {"FixedCodeAdd",
     "makeSlistFixed",
     "toolbar:add",
     "makeSlistFixedForm",
     "addPayCodeList",
     {},
     false,
     {{"money", "8.8"}, {"code", "https://qr.alipay.com/abc"}}},
    {"FixedCodeDelete", "makeSlistFixed", "row:删除", "", "delPayCodeList", deleteConfirmed()},
    {"TransferRecordDelete", "pay/record", "row:删除", "", "delPayRecordList", deleteConfirmed()},
};

// gtest requires these names to be unique and made only of letters, digits and underscores, so a
// new case needs a fresh plain name.
std::string caseName(const ::testing::TestParamInfo<DriveCase>& info) {
    return info.param.name;
}

// Each case runs under its own name, for example
// EveryForm/FormRequestsTest.UntouchedAndTypedRequestsFollowTheTable/SoftwareEdit.
INSTANTIATE_TEST_SUITE_P(EveryForm, FormRequestsTest, ::testing::ValuesIn(kCases), caseName);

// How a reply is lost once the whole request has gone out.
enum class Lost {
    cut,          // the service closes the connection without a byte of reply
    late,         // no reply within the deadline
    garbled,      // the JSON of a success with markup after it
    tooLong,      // a success past the reply bound
    gatewayPage,  // an HTML error page of a gateway (502)
    gatewayJson,  // a gateway's own JSON under an error status (504): no word of the change
};

const char* lostName(Lost lost) {
    switch (lost) {
        case Lost::cut:
            return "cut";
        case Lost::late:
            return "late";
        case Lost::garbled:
            return "garbled";
        case Lost::tooLong:
            return "tooLong";
        case Lost::gatewayPage:
            return "gatewayPage";
        case Lost::gatewayJson:
            return "gatewayJson";
    }
    // Reached only by a value outside the six enumerators, all of which the switch returns for.
    return "?";
}

// Every request whose repeat would create records or move money twice, with the notice that
// says where to look when its reply is lost. Each is lost cut and garbled, and in one of the
// other ways: late (a few, each on another road: the wait for the deadline is long), past the
// bound or an error of a gateway.
struct UnsureCase {
    // Must equal the name of a kCases entry; driveCaseOf throws std::logic_error otherwise.
    const char* drive;  // the case of kCases that drives it
    // The notice the console must show after the save; it is queued as the last confirm answer.
    const char* notice;
    Lost also;
    // Set for UsersTime and SingleCodesTime, whose DriveCase answers are the save's two questions
    // and must come before the notice.
    bool asksBeforeSending = false;  // the case's answers are the save's questions
};

// None of the `also` values is cut or garbled, so the three runs lostRuns makes for each case are
// all distinct.
const UnsureCase kUnsureCases[] = {
    {"SoftwareAdd", "软件可能已经创建,请到\"软件列表\"中查看,勿重复创建.", Lost::late},
    {"VersionAdd", "版本可能已经添加,请到\"版本列表\"中查看,勿重复添加.", Lost::tooLong},
    {"VariableAdd", "变量可能已经添加,请到\"变量列表\"中查看,勿重复添加.", Lost::gatewayPage},
    {"ReferralAdd", "推荐奖励可能已经添加,请到\"推荐列表\"中查看,勿重复添加.", Lost::gatewayJson},
    {"BlacklistAdd", "黑名单数据可能已经添加,请到\"黑名单列表\"中查看,勿重复添加.", Lost::tooLong},
    {"AlgorithmBindingAdd", "算法绑定可能已经添加,请到\"接口算法\"中查看,勿重复添加.",
     Lost::gatewayPage},
    {"CardTypeAdd", "卡类可能已经创建,请到\"卡类列表\"中查看,勿重复创建.", Lost::gatewayJson},
    {"CardKeyCreate", "卡密可能已经生成,请到\"卡密添加记录\"中查看,勿重复生成.", Lost::late},
    {"CardKeyImport", "卡密可能已经导入,请到\"卡密列表\"中查看,勿重复导入.", Lost::late},
    {"UserAdd", "用户可能已经添加,请到\"用户列表\"中查看,勿重复添加.", Lost::tooLong},
    {"SingleCodeAdd", "单码可能已经添加,请到\"单码列表\"中查看,勿重复添加.", Lost::gatewayPage},
    {"UserImport", "用户可能已经导入,请到\"用户列表\"中查看,勿重复导入.", Lost::gatewayJson},
    {"SingleCodeImport", "单码可能已经导入,请到\"单码列表\"中查看,勿重复导入.", Lost::tooLong},
    {"UsersTime", "批量操作可能已经完成,请到\"用户列表\"中查看,勿重复操作.", Lost::late, true},
    {"SingleCodesTime", "批量操作可能已经完成,请到\"单码列表\"中查看,勿重复操作.",
     Lost::gatewayJson, true},
    {"UserGroupAdd", "用户组可能已经创建,请到\"用户组列表\"中查看,勿重复创建.", Lost::gatewayPage},
    {"GroupPowerAdd", "权限可能已经添加,请到\"权限列表\"中查看,勿重复添加.", Lost::tooLong},
    {"AgentAdd", "代理商可能已经添加,请到\"代理商列表\"中查看,勿重复添加.", Lost::gatewayJson},
    {"AgentBalance",
     "代理余额可能已经变动,请到\"代理商列表\"或该代理的\"交易记录\"中查看,勿重复充值.", Lost::late},
    {"AgentCardAdd", "充值卡可能已经生成,请到\"代理商充值卡\"中查看,勿重复生成.", Lost::late},
    {"CategoryAdd", "分类可能已经添加,请到\"分类列表\"中查看,勿重复添加.", Lost::gatewayPage},
    {"GoodsAdd", "商品可能已经添加,请到\"商品配置\"中查看,勿重复添加.", Lost::tooLong},
    {"AccountAdd", "收款账户可能已经添加,请到\"收款配置\"中查看,勿重复添加.", Lost::gatewayJson},
    {"FixedCodeAdd", "固码可能已经添加,请到\"固码配置\"中查看,勿重复添加.", Lost::gatewayPage},
};

const DriveCase& driveCaseOf(const UnsureCase& u) {
    for (const DriveCase& c : kCases) {
        if (std::string_view(c.name) == u.drive) {
            return c;
        }
    }
    throw std::logic_error(std::string("no drive case ") + u.drive);
}

// One request, and how its reply goes astray (none: it never reaches the service).
struct UnsureRun {
    const UnsureCase* unsure;
    // Empty for the not-sent runs; LostReplyTest dereferences it and so relies on lostRuns filling
    // it.
    std::optional<Lost> lost;
};

void PrintTo(const UnsureRun& run, std::ostream* out) {
    *out << run.unsure->drive << " " << (run.lost ? lostName(*run.lost) : "notSent");
}

// Joins the case and the loss with an underscore, for example "SoftwareAdd_cut" or
// "SoftwareAdd_notSent".
std::string runName(const ::testing::TestParamInfo<UnsureRun>& info) {
    return std::string(info.param.unsure->drive) + "_" +
           (info.param.lost ? lostName(*info.param.lost) : "notSent");
}

// Makes three runs per case (cut, garbled and `also`): 24 cases give 72 runs.
std::vector<UnsureRun> lostRuns() {
    std::vector<UnsureRun> runs;
    for (const UnsureCase& u : kUnsureCases) {
        for (const Lost lost : {Lost::cut, Lost::garbled, u.also}) {
            runs.push_back({&u, lost});
        }
    }
    return runs;
}

// One run per case, 24 in all, each with no loss.
std::vector<UnsureRun> notSentRuns() {
    std::vector<UnsureRun> runs;
    for (const UnsureCase& u : kUnsureCases) {
        runs.push_back({&u, std::nullopt});
    }
    return runs;
}

class UnsureChangeTest : public ConformanceFixture,
                         public ::testing::WithParamInterface<UnsureRun> {
protected:
    const UnsureCase& unsure() const { return *GetParam().unsure; }
    const DriveCase& drive() const { return driveCaseOf(unsure()); }

    // The list shown, the form opened and filled in; its button's name.
    std::string openFilledForm() {
        // Unlike FormRequestsTest, the form is opened once and always filled with `typed`.
        const DriveCase& c = drive();
        showList(c.list);
        runOpener(c.opener, c.openAnswers);
        enter(c.form, c.typed);
        std::string oper = std::string("@") + c.form + ":" + c.saveButton;
        // Non-fatal: a missing button is reported and the test still goes on.
        EXPECT_NE(kit::findByName(oper), kit::Handle{0});
        return oper;
    }
    // The questions the save asks, then `after`.
    std::vector<ConfirmAnswer> saveAnswers(std::vector<ConfirmAnswer> after) const {
        // For UsersTime called with {notice}, this gives its two yes answers followed by the
        // notice.
        std::vector<ConfirmAnswer> answers =
            unsure().asksBeforeSending ? drive().answers : std::vector<ConfirmAnswer>{};
        for (ConfirmAnswer& answer : after) {
            answers.push_back(std::move(answer));
        }
        return answers;
    }
    // The API the shown list loads with; its count before and after the save shows whether the
    // list reloaded.
    std::string listApi() const { return registeredList(drive().list)->view->spec().api; }

    void TearDown() override {
        // Lets go of a request held by the late run before the base TearDown waits for outstanding
        // requests.
        release(drive().api);
        // The defaults come back before the base TearDown, so its waits and checks do not run
        // under this test's short deadline or small bound.
        appSettings().replyDeadline = kDefaultReplyDeadline;
        appSettings().maxReplyBytes = kDefaultMaxReplyBytes;
        ConformanceFixture::TearDown();
    }
};

// Once the whole request has gone out, a reply cut, late, garbled, past the bound or an error
// of a gateway may hide the change: the notice says where to look, the window closes and its
// list reloads, so the same click cannot send the request again.
using LostReplyTest = UnsureChangeTest;

TEST_P(LostReplyTest, ALostReplyAfterSendingSaysWhereToLookAndSendsNothingMore) {
    const DriveCase& c = drive();
    const std::string oper = openFilledForm();
    // Each reply is arranged before the click, so the save's own request meets it.
    switch (*GetParam().lost) {
        case Lost::cut:
            service().reply(c.api, standin::Reply::dropped());
            break;
        case Lost::late:
            // A 300 ms deadline, with the request held, means no reply arrives in time.
            appSettings().replyDeadline = std::chrono::milliseconds(300);
            hold(c.api);
            break;
        case Lost::garbled:
            // A status-200 body followed by "<br>", so the text as a whole does not parse as JSON.
            service().reply(c.api, standin::Reply::text(R"({"status":200,"msg":"ok"}<br>)"));
            break;
        case Lost::tooLong:
            appSettings().maxReplyBytes = 4096;
            // An 8000-character msg exceeds the 4096-byte bound.
            service().reply(c.api, jsonReply({{"status", 200}, {"msg", std::string(8000, 'x')}}));
            break;
        case Lost::gatewayPage:
            service().reply(
                c.api,
                standin::Reply::text("<html>502 Bad Gateway</html>").status(502).type("text/html"));
            break;
        case Lost::gatewayJson:
            // Both the HTTP status and the body's status are 504.
            service().reply(c.api,
                            jsonReply({{"status", 504}, {"msg", "Gateway Time-out"}}).status(504));
            break;
    }
    // Counted before the click, so the reload shows up as an increase.
    const std::size_t listLoads = countOf(listApi());
    setNextConfirmAnswers(saveAnswers({notice(unsure().notice)}));
    click(oper);
    // The service's record proves the whole request reached it, which is the premise of every
    // lost-reply run.
    waitForRecord(c.api);
    // The short deadline and the small bound were for this request only: the list's reload
    // must not depend on how fast a busy machine answers, nor on the size of its rows.
    appSettings().replyDeadline = kDefaultReplyDeadline;
    appSettings().maxReplyBytes = kDefaultMaxReplyBytes;
    // A generous 20 seconds covers the held request and the deadline before the list's reload.
    ASSERT_TRUE(waitFor([] { return !isLoading(); }, std::chrono::seconds(20)));
    settleAll();

    EXPECT_EQ(kit::findByName(oper), kit::Handle{0}) << "the window stays open for another try";
    EXPECT_GT(countOf(listApi()), listLoads) << "the list is not reloaded";
    // If the window did stay open, the same button is clicked again, so the count below catches a
    // second request.
    if (const kit::Handle again = kit::findByName(oper); again != 0) {
        kit::click(again);
        settleAll();
    }
    // Exactly one request to the API for the whole test.
    EXPECT_EQ(countOf(c.api), 1u);
}

INSTANTIATE_TEST_SUITE_P(UnsureChanges, LostReplyTest, ::testing::ValuesIn(lostRuns()), runName);

// A request that never reached the service cannot have been carried out: the usual network
// message, no notice, and the window keeps what was entered for another try.
using NotSentTest = UnsureChangeTest;

TEST_P(NotSentTest, AFailureBeforeTheRequestWentOutKeepsTheNetworkMessageAndTheWindow) {
    const DriveCase& c = drive();
    const std::string oper = openFilledForm();
    // Changed only after the form is filled, so the list load and the opener still used the
    // working address.
    appSettings().apiBaseUrl = "http://127.0.0.1:1/";  // nothing listens there
    setNextConfirmAnswers(saveAnswers({}));
    click(oper);
    // The network message must appear within 20 seconds; on timeout the toast actually shown is
    // printed.
    ASSERT_TRUE(waitFor([] { return currentToast() == "当前网络异常,请稍后再试."; },
                        std::chrono::seconds(20)))
        << currentToast();
    settleAll();

    EXPECT_NE(kit::findByName(oper), kit::Handle{0}) << "the window has closed";
    // Zero recorded requests confirms the failure happened before anything reached the service.
    EXPECT_EQ(countOf(c.api), 0u);
}

// The prefix repeats that of LostReplyTest, which is allowed because the two suites differ.
INSTANTIATE_TEST_SUITE_P(UnsureChanges, NotSentTest, ::testing::ValuesIn(notSentRuns()), runName);

}  // namespace
}  // namespace kd::testing
