// Every edit form opened from a row whose every cell it reads holds a value of its own (no 0, no
// empty text, no first item, no two alike; several lines where the field takes them), then saved
// untouched: each member sent must be the
// value it comes from (the row's cell, the record the form loads, a caption's code, the id the
// window was opened with). A value dropped, defaulted or taken from the wrong place fails.
// Then every choice of the forms' combos and radio groups: a row or record of each code opens
// the form on that code's choice and sends the code back, and picking each choice sends its code;
// the add and filter windows' choices likewise send their codes when picked.

#include <algorithm>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/pages/conformance/conformance_fixture.h"

namespace kd::testing {
namespace {

using ojson = nlohmann::ordered_json;

struct ValueCase {
    const char* name;
    const char* list;    // the route of a page, or the layout of a list window
    const char* opener;  // as ConformanceFixture::runOpener takes it
    const char* form;    // the element prefix of the form
    const char* api;     // what its save sends
    // The service's "data" per API for this case: the list's one row, the record the form
    // loads (a list is answered as one page of that many rows).
    std::vector<std::pair<const char*, const char*>> data;
    // Every member the untouched save sends after "user" and the token, with its value.
    const char* sent;
    const char* saveButton = "oper";
};

void PrintTo(const ValueCase& c, std::ostream* out) {
    *out << c.name;
}

// The reference lists every case shares: the rows' software, card types and groups are never
// the first item.
constexpr const char* kSoftware =
    R"([{"id":1,"name":"示例软件"},{"id":2,"name":"演示工具"},{"id":9,"name":"第九软件"}])";
constexpr const char* kCardTypes =
    R"([{"id":11,"name":"天卡"},{"id":12,"name":"周卡"},{"id":13,"name":"季卡"}])";
constexpr const char* kUserGroups = R"([{"id":3,"name":"会员组"},{"id":5,"name":"VIP"}])";

// One software row and one end-user and one single-code row serve several windows each.
constexpr const char* kAppRow =
    R"([{"id":"41","name":"行软件","key":"0f1e2d3c4b5a69788796a5b4c3d2e1f0","state":"停用",
    "version":"9.1","createdTime":"2026-01-02 03:04:05","edit":"编辑","dele":"删除"}])";
constexpr const char* kUserRow =
    R"([{"id":"2101","appId":"9","appName":"第九软件","bossName":"直属","user":"row_user",
    "groupName":"VIP","state":"锁定","createdTime":"2026-01-02 03:04:05",
    "expireTime":"2030-01-01 00:00:00","tally":"1.00","remarks":"行备注","edit":"编辑",
    "dele":"更多"}])";
constexpr const char* kUserRecord =
    R"({"groupId":5,"state":1,"email":"rec@example.com","phone":"13900000001","qq":"2000456",
    "tally":"7.25","open":"3","expireTime":"2028-02-03 04:05:06","data":"用户数据\r\n第二行",
    "mac":"AA-BB-CC","remarks":"记录备注\n第二行","invite":"INV1","createdTime":"2026-01-01 00:00:00",
    "createdSite":"浙江","createdIp":"203.0.113.9","loginTime":"2026-02-01 00:00:00",
    "loginSite":"上海","loginIp":"198.51.100.7"})";
constexpr const char* kCodeRow =
    R"([{"id":"3101","appId":"9","appName":"第九软件","bossName":"直属",
    "cdkey":"ROWCODE0123456789ABCDEF012345678","cardsName":"季卡","groupName":"VIP",
    "state":"锁定","lifeTime":"2026-01-02 03:04:05","expireTime":"2030-01-01 00:00:00",
    "tally":"1","remarks":"行备注","edit":"编辑","dele":"更多"}])";
constexpr const char* kCodeRecord =
    R"({"groupId":5,"state":2,"tally":"8.5","open":"4","expireTime":"2029-03-04 05:06:07",
    "mac":"DD-EE-FF","data":"单码数据\r\n第二行","remarks":"单码备注\r\n第二行","lifeTime":"2026-01-01 00:00:00",
    "lifeSite":"广东","lifeIp":"203.0.113.10","loginTime":"2026-02-01 00:00:00",
    "loginSite":"北京","loginIp":"198.51.100.8"})";
constexpr const char* kVersionRow =
    R"([{"id":"3311","appId":"8","version":"行版本","state":"版本停用","upState":"网页更新",
    "md5":"ffffffffffffffffffffffffffffffff","createdTime":"2026-01-02 03:04:05","edit":"编辑",
    "dele":"删除"}])";
constexpr const char* kVersionRecord =
    R"({"id":3312,"version":"3.2.1","upstate":2,"target":"3.0.0",
    "upurl":"https://example.com/u/3","upFile":"up-3.zip","uplog":"更新日志\r\n第二行",
    "md5":"0123456789abcdef0123456789abcdef","state":3,"data":"版本数据\n第二行"})";
constexpr const char* kAgentRow =
    R"([{"id":"1044","userName":"agent_row","bossName":"直属","name":"代理昵称","state":"禁用",
    "phone":"13700000002","qq":"3000789","balance":"99.50","remarks":"代理备注\r\n第二行",
    "power":"{\"agent\":1,\"msg\":0,\"userData\":0,\"mac\":1,\"pwd\":1,\"pwds\":0,\"online\":1,\"renew\":0,\"userDel\":0,\"outCard\":1}",
    "createdTime":"2026-01-02 03:04:05","edit":"编辑","dele":"更多"}])";

const ValueCase kCases[] = {
    // Software and its windows: the record comes from the service, the id from the row.
    {"SoftwareEdit",
     "soft/appList",
     "row:编辑",
     "softAppForm",
     "setAppInfo",
     {{"getAppList", kAppRow},
      {"getAppInfo",
       R"({"name":"记录软件","state":1,"notice":"记录公告\r\n第二行","data":"记录数据"})"}},
     R"({"data":{"id":41,"name":"记录软件","state":1,"notice":"记录公告\r\n第二行","data":"记录数据"}})"},
    {"SoftwareFunctions",
     "soft/appList",
     "menu:更多/函数配置",
     "softAppFunc",
     "setAppFunc",
     {{"getAppList", kAppRow},
      {"getAppInfo", R"({"code":"function f(a) {\n  return a * 3;\n}","codeCount":7})"}},
     R"({"data":{"id":41,"code":"function f(a) {\n  return a * 3;\n}","codeCount":7}})"},
    // Two-choice groups cannot all hold a code of their own: the rest hold codes the layout
    // lacks, which the form keeps.
    {"SoftwareLogin",
     "soft/appList",
     "menu:更多/登录配置",
     "softAppLogin",
     "setAppLogin",
     {{"getAppList", kAppRow},
      {"getAppInfo",
       R"({"charge":2,"tally":3.25,"expiredLogin":1,"crowdLogin":3,"openType":4,"open":6})"}},
     R"({"data":{"id":41,"charge":2,"tally":3.25,"expiredLogin":1,"crowdLogin":3,"openType":4,
     "open":6}})"},
    {"SoftwareRegistration",
     "soft/appList",
     "menu:更多/注册配置",
     "softAppReg",
     "setAppReg",
     {{"getAppList", kAppRow},
      {"getAppInfo",
       R"({"regType":2,"regLimitTime":1,"regLimitIp":11,"regLimitMac":12,"regGiveTime":1300,
       "regGiveTally":4.75})"}},
     R"({"data":{"id":41,"regType":2,"regLimitTime":1,"regLimitIp":11,"regLimitMac":12,
     "regGiveTime":1300,"regGiveTally":4.75}})"},
    {"SoftwareDeviceCheck",
     "soft/appList",
     "menu:更多/设备校验",
     "softAppUnit",
     "setAppUnit",
     {{"getAppList", kAppRow},
      {"getAppInfo",
       R"({"unitType":1,"unitMode":2,"bindTime":3,"bindCount":14,"bindFreeCount":15,
       "bindDeductTime":16,"bindDeductTally":5.5})"}},
     R"({"data":{"id":41,"unitType":1,"unitMode":2,"bindTime":3,"bindCount":14,
     "bindFreeCount":15,"bindDeductTime":16,"bindDeductTally":5.5}})"},
    // The version forms: the software is the window's, the version the fetched record's.
    {"VersionEdit",
     "softAppVersion",
     "row:编辑",
     "softAppVersionForm",
     "setAppVersionList",
     {{"getAppVersionList", kVersionRow}, {"getAppVersionInfo", kVersionRecord}},
     R"({"data":{"appid":7,"verid":3312,"version":"3.2.1",
     "md5":"0123456789abcdef0123456789abcdef","state":3,"data":"版本数据\n第二行",
     "upUrl":"https://example.com/u/3","upLog":"更新日志\r\n第二行"}})"},
    {"VersionUpdateSettings",
     "softAppVersion",
     "row:更新设置",
     "softAppVersionForm",
     "setAppVersionUp",
     {{"getAppVersionList", kVersionRow}, {"getAppVersionInfo", kVersionRecord}},
     R"({"data":{"appid":7,"verid":3312,"version":"3.2.1","upstate":2,"target":"3.0.0",
     "upUrl":"https://example.com/u/3","upLog":"更新日志\r\n第二行"}})"},
    {"VariableEdit",
     "soft/appVarList",
     "row:编辑",
     "softAppVariableForm",
     "setAppVariableList",
     {{"getAppVariableList",
       R"([{"id":"61","appId":"9","appName":"第九软件","name":"变量名","data":"变量值\r\n第二行",
       "remarks":"变量备注","createdTime":"2026-01-02 03:04:05","edit":"编辑","dele":"删除"}])"}},
     R"({"data":{"varid":61,"appid":9,"name":"变量名","data":"变量值\r\n第二行","remarks":"变量备注"}})"},
    {"ReferralEdit",
     "soft/appReferral",
     "row:编辑",
     "softAppReferralForm",
     "setAppReferralList",
     {{"getAppReferralList",
       R"([{"id":"71","appId":"9","appName":"第九软件","cardsId":"13","cardsName":"季卡",
       "refTime":"1500","refTally":"2.50","recTime":"800","recTally":"3.75","type":"每次奖励",
       "createdTime":"2026-01-02 03:04:05","edit":"编辑","dele":"删除"}])"}},
     R"({"data":{"referid":71,"appid":9,"cardsid":13,"type":1,"refTime":1500,"refTally":2.5,
     "recTime":800,"recTally":3.75}})"},
    {"BlacklistEdit",
     "soft/Black",
     "row:编辑",
     "softAppBlacklistForm",
     "setAppBlackList",
     {{"getAppBlackList",
       R"([{"id":"81","appId":"9","appName":"第九软件","type":"ip地址","data":"10.0.0.8",
       "remarks":"黑名单备注\r\n第二行","createdTime":"2026-01-02 03:04:05","edit":"编辑",
       "dele":"删除"}])"}},
     R"({"data":{"blackid":81,"appid":9,"type":2,"data":"10.0.0.8","remarks":"黑名单备注\r\n第二行"}})"},

    // Card types.
    {"CardTypeEdit",
     "card/cards",
     "row:编辑",
     "cardsSlistForm",
     "setAppCardsList",
     {{"getAppCardsList",
       R"([{"id":"91","appId":"9","appName":"第九软件","name":"季卡","groupId":"5",
       "groupName":"VIP","time":"129600","tally":"6.25","open":"4","price":"29.90",
       "remarks":"卡类备注\r\n第二行","createdTime":"2026-01-02 03:04:05","edit":"编辑","dele":"删除"}])"}},
     R"({"data":{"cardsid":91,"appid":9,"groupid":5,"time":129600,"open":4,"tally":6.25,
     "price":29.9,"name":"季卡","remarks":"卡类备注\r\n第二行"}})"},

    // End users and single codes: the id, software and name from the row, the rest from the
    // record.
    {"UserEdit",
     "user/userSlist",
     "row:编辑",
     "userSlistForm",
     "setAppUserInfos",
     {{"getAppUserList", kUserRow}, {"getAppUserInfo", kUserRecord}},
     R"({"data":{"appid":9,"userid":2101,"groupid":5,"userName":"row_user","state":1,
     "tally":7.25,"open":3,"email":"rec@example.com","phone":"13900000001","qq":"2000456",
     "expireTime":"2028-02-03 04:05:06","pwd":"","pwds":"","mac":"AA-BB-CC","data":"用户数据\r\n第二行",
     "remarks":"记录备注\n第二行"}})"},
    {"UserData",
     "user/userSlist",
     "menu:更多/用户数据",
     "userSlistData",
     "setAppUserData",
     {{"getAppUserList", kUserRow}, {"getAppUserInfo", kUserRecord}},
     R"({"data":{"appid":9,"userid":2101,"data":"用户数据\r\n第二行"}})"},
    {"UserDevice",
     "user/userSlist",
     "menu:更多/绑定设备",
     "userSlistMac",
     "setAppUserMac",
     {{"getAppUserList", kUserRow}, {"getAppUserInfo", kUserRecord}},
     R"({"data":{"appid":9,"userid":2101,"mac":"AA-BB-CC"}})"},
    {"SingleCodeEdit",
     "user/cdkeySlist",
     "row:编辑",
     "cdkeySlistForm",
     "setAppCdkeyInfos",
     {{"getAppCdkeyList", kCodeRow}, {"getAppCdkeyInfo", kCodeRecord}},
     R"({"data":{"appid":9,"cdkeyid":3101,"groupid":5,
     "cdkey":"ROWCODE0123456789ABCDEF012345678","state":2,"tally":8.5,"open":4,
     "expireTime":"2029-03-04 05:06:07","mac":"DD-EE-FF","data":"单码数据\r\n第二行",
     "remarks":"单码备注\r\n第二行"}})"},
    {"SingleCodeData",
     "user/cdkeySlist",
     "menu:更多/单码数据",
     "userSlistData",
     "setAppCdkeyData",
     {{"getAppCdkeyList", kCodeRow}, {"getAppCdkeyInfo", kCodeRecord}},
     R"({"data":{"appid":9,"cdkeyid":3101,"data":"单码数据\r\n第二行"}})"},
    {"SingleCodeDevice",
     "user/cdkeySlist",
     "menu:更多/绑定设备",
     "userSlistMac",
     "setAppCdkeyMac",
     {{"getAppCdkeyList", kCodeRow}, {"getAppCdkeyInfo", kCodeRecord}},
     R"({"data":{"appid":9,"cdkeyid":3101,"mac":"DD-EE-FF"}})"},
    {"UserGroupEdit",
     "user/groupSlist",
     "row:编辑",
     "userGroupSlistForm",
     "setAppUserGroupList",
     {{"getAppUserGroupList",
       R"([{"id":"6","appId":"9","appName":"第九软件","name":"组名","remarks":"组备注\r\n第二行",
       "createdTime":"2026-01-02 03:04:05","power":"配置权限","edit":"编辑","dele":"删除"}])"}},
     R"({"data":{"appid":9,"groupid":6,"name":"组名","remarks":"组备注\r\n第二行"}})"},
    // The window was opened for group 3 of software 1.
    {"GroupPowerEdit",
     "userGroupPower",
     "row:编辑",
     "userGroupPowerForm",
     "setAppUserGroupPower",
     {{"getAppUserGroupPower",
       R"([{"id":"27","name":"权限名","mark":"mark27","remarks":"权限备注\r\n第二行",
       "createdTime":"2026-01-02 03:04:05","edit":"编辑","dele":"删除"}])"}},
     R"({"data":{"appid":1,"groupid":3,"powerid":27,"name":"权限名","mark":"mark27",
     "remarks":"权限备注\r\n第二行"}})"},

    // Agents.
    {"AgentEdit",
     "agentList",
     "row:编辑",
     "agentSlistForm",
     "setAppAgentList",
     {{"getAppAgentList", kAgentRow}},
     R"({"data":{"agentid":1044,"username":"agent_row","name":"代理昵称","state":1,
     "qq":"3000789","phone":"13700000002","remarks":"代理备注\r\n第二行"}})"},
    {"AgentPermissions",
     "agentList",
     "menu:更多/权限配置",
     "agentSlistPower",
     "setAppAgentPower",
     {{"getAppAgentList", kAgentRow}},
     R"({"agentid":1044,"username":"agent_row","power":{"agent":1,"msg":0,"userData":0,"mac":1,
     "pwd":1,"pwds":0,"online":1,"renew":0,"userDel":0,"outCard":1}})"},
    // The window was opened for agent 1031 and software 1; the row is a card type of its own
    // software. A price is set only on a card type shown.
    {"AgentCardPrice",
     "agentSoftPrice",
     "row:编辑",
     "agentSoftPriceForm",
     "setAppAgentCardsPrice",
     {{"getAppAgentCardsPrice",
       R"([{"id":"17","appId":"9","name":"季卡","group":"VIP","time":"90天","tally":"0",
       "open":"开放","price":"30.00","agentPrice":"21.50","state":"显示","edit":"编辑"}])"}},
     R"({"api":"autherAgentPriceSet","call":1,"data":{"agentid":1031,"appid":9,"cardsid":17,
     "price":21.5,"state":1}})"},

    // Shop and payments: states and pay types come as captions.
    {"CategoryEdit",
     "store/class",
     "row:编辑",
     "classSlistForm",
     "setMallClassList",
     {{"getMallClassList",
       R"([{"id":"4","name":"分类名","state":"已下架","url":"https://shop.example.com/c/4",
       "sort":"8","remarks":"分类备注\r\n第二行","createdTime":"2026-01-02 03:04:05","goods":"商品配置",
       "edit":"编辑","dele":"删除"}])"}},
     R"({"data":{"classid":4,"name":"分类名","state":1,"sort":8,"remarks":"分类备注\r\n第二行"}})"},
    // The window was opened for category 5.
    {"GoodsEdit",
     "classSlistGoods",
     "row:编辑",
     "classSlistGoodsForm",
     "setMallGoodsList",
     {{"getMallGoodsList",
       R"([{"id":"24","appId":"9","cardsId":"13","name":"商品名","state":"已下架","price":"12.34",
       "count":"57","sort":"6","url":"https://shop.example.com/g/24","remarks":"商品备注\n第二行",
       "createdTime":"2026-01-02 03:04:05","link":"复制链接","edit":"编辑","dele":"删除"}])"}},
     R"({"data":{"classid":5,"goodsid":24,"appid":9,"cardsid":13,"state":1,"name":"商品名",
     "price":12.34,"count":57,"sort":6,"remarks":"商品备注\n第二行"}})"},
    {"AccountEdit",
     "pay/config",
     "row:编辑",
     "makeSlistForm",
     "setPayMentList",
     {{"getPayMentList",
       R"([{"id":"35","name":"账户名","type":"微信","state":"停用","count":"321",
       "price":"654.50","code":"https://qr.alipay.com/wxp0abcdef","remarks":"账户备注\r\n第二行",
       "createdTime":"2026-01-02 03:04:05","fix":"固码配置","edit":"编辑","dele":"删除"}])"}},
     R"({"data":{"id":35,"name":"账户名","type":2,"state":1,"count":321,"price":654.5,
     "code":"https://qr.alipay.com/wxp0abcdef","remarks":"账户备注\r\n第二行"}})"},
    // The window was opened for account 31.
    {"FixedCodeEdit",
     "makeSlistFixed",
     "row:编辑",
     "makeSlistFixedForm",
     "setPayCodeList",
     {{"getPayCodeList",
       R"([{"id":"45","money":"8.88","state":"停用","code":"https://qr.alipay.com/fixed45",
       "remarks":"固码备注\r\n第二行","createdTime":"2026-01-02 03:04:05","edit":"编辑",
       "dele":"删除"}])"}},
     R"({"data":{"mentid":31,"codeid":45,"state":1,"money":8.88,
     "code":"https://qr.alipay.com/fixed45","remarks":"固码备注\r\n第二行"}})"},
};

// A successful reply of that "data": a list as one page of all its rows.
standin::Reply successOf(const std::string& dataText) {
    const nlohmann::json data = nlohmann::json::parse(dataText);
    nlohmann::json reply = {{"status", 200}, {"msg", "ok"}, {"data", data}};
    if (data.is_array()) {
        reply["count"] = data.size();
        reply["limit"] = 10;
        reply["curr"] = 1;
    }
    return jsonReply(reply);
}

// Every leaf of a JSON value with its path ("data.count"); an empty object or array is a leaf.
void leaves(const ojson& value, const std::string& path,
            std::vector<std::pair<std::string, ojson>>& out) {
    if (value.is_object() && !value.empty()) {
        for (const auto& [key, member] : value.items()) {
            leaves(member, path.empty() ? key : path + "." + key, out);
        }
    } else if (value.is_array() && !value.empty()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            leaves(value[i], path + "[" + std::to_string(i) + "]", out);
        }
    } else {
        out.emplace_back(path, value);
    }
}

// What the request does not carry of the expected values, one line each.
std::vector<std::string> valueProblems(const ojson& expected, const ojson& sent) {
    std::vector<std::pair<std::string, ojson>> want;
    std::vector<std::pair<std::string, ojson>> got;
    leaves(expected, "", want);
    leaves(sent, "", got);
    const auto find = [](const auto& all, const std::string& path) {
        return std::find_if(all.begin(), all.end(), [&](const auto& e) { return e.first == path; });
    };
    std::vector<std::string> problems;
    for (const auto& [path, value] : want) {
        const auto it = find(got, path);
        if (it == got.end()) {
            problems.push_back(path + ": not sent, expected " + value.dump());
        } else if (it->second != value) {
            problems.push_back(path + ": sent " + it->second.dump() + ", expected " + value.dump());
        }
    }
    for (const auto& [path, value] : got) {
        if (find(want, path) == want.end()) {
            problems.push_back(path + ": sent " + value.dump() + ", not expected");
        }
    }
    return problems;
}

// The form of a value case opened on its row, with the service answering `data`; gives the
// request its save sends, untouched unless `change` does something first.
class FormDrive : public ConformanceFixture {
protected:
    ojson openAndSave(const ValueCase& c,
                      const std::vector<std::pair<std::string, std::string>>& data,
                      const std::function<void()>& change = {}) {
        service().reply("getAppGroup", successOf(kSoftware));
        service().reply("getAppCardsGroup", successOf(kCardTypes));
        service().reply("getAppUserGroupInfo", successOf(kUserGroups));
        for (const auto& [api, text] : data) {
            service().reply(api, successOf(text));
        }
        showList(c.list);
        runOpener(c.opener);
        if (change) {
            change();
            settleAll();
        }
        return saveForm(c.form, c.saveButton, c.api);
    }
};

class FormValuesTest : public FormDrive, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(FormValuesTest, AnUntouchedSaveSendsBackWhatTheRowHolds) {
    const ValueCase& c = GetParam();
    ojson sent = openAndSave(c, {c.data.begin(), c.data.end()});
    EXPECT_EQ(sent.value("user", ""), "demo");
    EXPECT_EQ(sent.value("token", ""), "tok-1");
    sent.erase("user");
    sent.erase("token");
    for (const std::string& problem : valueProblems(ojson::parse(c.sent), sent)) {
        ADD_FAILURE() << c.api << " " << problem;
    }
}

template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(EveryEditForm, FormValuesTest, ::testing::ValuesIn(kCases),
                         caseName<ValueCase>);

struct Choice {
    const char* held;   // a row's caption, or a record's code
    const char* shown;  // the choice the form shows for it
    int code;           // what the save sends for that choice
};

struct ChoiceCase {
    const char* name;     // a value case: its list, form, save and data
    const char* element;  // the combo or the radio group
    // Where the form reads the code: "<api>.<key>", a cell of the list's row (a caption) or a
    // member of the record (a code).
    const char* source;
    const char* member;  // where the save carries it
    std::vector<Choice> choices;
    // Other cells or members of the source that every choice needs (a rule that ties them).
    std::vector<std::pair<const char*, const char*>> with = {};
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << c.name << " " << c.element;
}

const ChoiceCase kChoices[] = {
    {"VersionEdit",
     "state",
     "getAppVersionInfo.state",
     "data.state",
     {{"0", "测试版本", 0},
      {"1", "正式版本", 1},
      {"2", "版本停用", 2},
      {"3", "强制更新", 3},
      {"4", "强制更新到最新", 4}}},
    {"ReferralEdit",
     "type",
     "getAppReferralList.type",
     "data.type",
     {{"首充奖励", "首充奖励", 0}, {"每次奖励", "每次奖励", 1}}},
    {"BlacklistEdit",
     "type",
     "getAppBlackList.type",
     "data.type",
     {{"机器码", "机器码", 1}, {"ip地址", "ip地址", 2}}},
    {"UserEdit",
     "state",
     "getAppUserInfo.state",
     "data.state",
     {{"0", "正常", 0}, {"1", "锁定", 1}}},
    {"SingleCodeEdit",
     "state",
     "getAppCdkeyInfo.state",
     "data.state",
     {{"1", "正常", 1}, {"2", "锁定", 2}}},
    {"AgentEdit",
     "state",
     "getAppAgentList.state",
     "data.state",
     {{"正常", "正常", 0}, {"禁用", "禁用", 1}}},
    {"AgentCardPrice",
     "state",
     "getAppAgentCardsPrice.state",
     "data.state",
     {{"显示", "显示", 1}, {"隐藏", "隐藏", 0}},
     {{"agentPrice", "0.00"}}},  // a hidden card type has no agent price
    {"CategoryEdit",
     "state",
     "getMallClassList.state",
     "data.state",
     {{"上架中", "上架中", 0}, {"已下架", "已下架", 1}}},
    {"GoodsEdit",
     "state",
     "getMallGoodsList.state",
     "data.state",
     {{"上架中", "上架中", 0}, {"已下架", "已下架", 1}}},
    {"AccountEdit",
     "type",
     "getPayMentList.type",
     "data.type",
     {{"支付宝", "支付宝收款码", 1}, {"微信", "微信收款码", 2}}},
    {"AccountEdit",
     "state",
     "getPayMentList.state",
     "data.state",
     {{"正常", "正常", 0}, {"停用", "停用", 1}}},
    {"FixedCodeEdit",
     "state",
     "getPayCodeList.state",
     "data.state",
     {{"正常", "正常", 0}, {"停用", "停用", 1}}},
};

const ValueCase& valueCase(std::string_view name) {
    for (const ValueCase& c : kCases) {
        if (name == c.name) {
            return c;
        }
    }
    throw std::invalid_argument("no value case " + std::string(name));
}

// The value case's data with the source holding `held` (a row's cell as text, a record's member
// as an integer) and the case's other cells.
std::vector<std::pair<std::string, std::string>> holding(const ChoiceCase& c,
                                                         const std::string& held) {
    const std::string_view source = c.source;
    const std::size_t dot = source.find('.');
    const std::string api(source.substr(0, dot));
    const std::string key(source.substr(dot + 1));
    std::vector<std::pair<std::string, std::string>> data;
    for (const auto& [name, text] : valueCase(c.name).data) {
        nlohmann::json value = nlohmann::json::parse(text);
        if (name == api) {
            nlohmann::json& target = value.is_array() ? value[0] : value;
            target[key] = value.is_array() ? nlohmann::json(held) : nlohmann::json(std::stoi(held));
            for (const auto& [cell, cellText] : c.with) {
                target[cell] = cellText;
            }
        }
        data.emplace_back(name, value.dump());
    }
    return data;
}

// The caption of the combo's selected item, or of the group's first checked radio.
std::string shownChoice(kit::Handle element) {
    if (kit::comboCount(element) > 0) {
        return kit::comboItemText(element, kit::comboSelected(element));
    }
    for (int i = 0; i < kit::childCount(element); ++i) {
        if (kit::isChecked(kit::childAt(element, i))) {
            return kit::text(kit::childAt(element, i));
        }
    }
    return "";
}

// Picks the combo's item or clicks the group's radio of that caption.
void pickChoice(kit::Handle element, const std::string& caption) {
    for (int i = 0; i < kit::comboCount(element); ++i) {
        if (kit::comboItemText(element, i) == caption) {
            kit::sendInput(element, kit::Event::ComboSelected, i);
            return;
        }
    }
    for (int i = 0; i < kit::childCount(element); ++i) {
        if (kit::text(kit::childAt(element, i)) == caption) {
            kit::click(kit::childAt(element, i));
            return;
        }
    }
    ADD_FAILURE() << "no choice " << caption;
}

ojson memberAt(ojson value, const std::string& path) {
    std::size_t at = 0;
    while (at <= path.size() && value.is_object()) {
        const std::size_t dot = std::min(path.find('.', at), path.size());
        const std::string key = path.substr(at, dot - at);
        if (!value.contains(key)) {
            return nullptr;
        }
        value = ojson(value[key]);
        at = dot + 1;
    }
    return value;
}

class FormChoicesTest : public FormDrive, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(FormChoicesTest, EachCodeShowsItsChoiceAndEachChoiceSendsItsCode) {
    const ChoiceCase& c = GetParam();
    const ValueCase& form = valueCase(c.name);
    const std::string element = std::string("@") + form.form + ":" + c.element;
    for (const Choice& choice : c.choices) {
        SCOPED_TRACE(std::string("opened on ") + choice.held);
        std::string shown;
        const ojson sent =
            openAndSave(form, holding(c, choice.held), [&] { shown = shownChoice(el(element)); });
        EXPECT_EQ(shown, choice.shown);
        EXPECT_EQ(memberAt(sent, c.member), choice.code);
    }
    // Each choice picked on a form opened on another one.
    for (std::size_t i = 0; i < c.choices.size(); ++i) {
        const Choice& choice = c.choices[i];
        const Choice& other = c.choices[(i + 1) % c.choices.size()];
        SCOPED_TRACE(std::string("picked ") + choice.shown);
        const ojson sent = openAndSave(form, holding(c, other.held),
                                       [&] { pickChoice(el(element), choice.shown); });
        EXPECT_EQ(memberAt(sent, c.member), choice.code);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryChoice, FormChoicesTest, ::testing::ValuesIn(kChoices),
                         [](const ::testing::TestParamInfo<ChoiceCase>& param) {
                             return paramName(std::string(param.param.name) + "_" +
                                              param.param.element);
                         });

// A window that opens without a row: each of its choices picked, after `typed` has filled what
// its checks want, sends its code.
struct PickCase {
    const char* name;
    const char* list;
    const char* opener;
    const char* form;
    const char* api;  // what the window sends (for a filter window: the list's reload)
    Entries typed;
    const char* element;
    const char* member;
    std::vector<std::pair<const char*, int>> choices;  // caption, code
};

void PrintTo(const PickCase& c, std::ostream* out) {
    *out << c.name << " " << c.element;
}

// An account whose code passes the checks of either pay type.
const Entries kAccountTyped = {
    {"name", "新账户"}, {"count", "5"}, {"price", "9.9"}, {"code", "https://qr.alipay.com/wxp0"}};

const PickCase kPicks[] = {
    {"VersionAdd",
     "softAppVersion",
     "toolbar:add",
     "softAppVersionForm",
     "addAppVersionList",
     {{"version", "3.1.0"}},
     "state",
     "data.state",
     {{"测试版本", 0}, {"正式版本", 1}, {"版本停用", 2}, {"强制更新", 3}, {"强制更新到最新", 4}}},
    {"ReferralAdd",
     "soft/appReferral",
     "toolbar:add",
     "softAppReferralForm",
     "addAppReferralList",
     {{"#software", "1"}, {"#cards", "1"}, {"refTally", "1.5"}},
     "type",
     "data.type",
     {{"首充奖励", 0}, {"每次奖励", 1}}},
    {"BlacklistAdd",
     "soft/Black",
     "toolbar:add",
     "softAppBlacklistForm",
     "addAppBlackList",
     {{"#software", "1"}, {"data", "AA-BB-CC"}},
     "type",
     "data.type",
     {{"机器码", 1}, {"ip地址", 2}}},
    {"UserAdd",
     "user/userSlist",
     "toolbar:add",
     "userSlistAdd",
     "addAppUserList",
     {{"#software", "1"},
      {"user", "player01"},
      {"pwd", "secret123"},
      {"pwds", "secure456"},
      {"expireTime", "2027-01-01 00:00:00"}},
     "state",
     "data.state",
     {{"正常", 0}, {"锁定", 1}}},
    {"AgentAdd",
     "agentList",
     "toolbar:add",
     "agentSlistForm",
     "addAppAgentList",
     {{"name", "新代理"}, {"user", "agent_new"}, {"pwd", "secret123"}},
     "state",
     "data.state",
     {{"正常", 0}, {"禁用", 1}}},
    {"CategoryAdd",
     "store/class",
     "toolbar:add",
     "classSlistForm",
     "addMallClassList",
     {{"name", "另一分类"}, {"sort", "2"}},
     "state",
     "data.state",
     {{"上架中", 0}, {"已下架", 1}}},
    {"GoodsAdd",
     "classSlistGoods",
     "toolbar:add",
     "classSlistGoodsForm",
     "addMallGoodsList",
     {{"#software", "1"}, {"#cards", "1"}, {"name", "新商品"}, {"price", "12.5"}, {"count", "3"}},
     "state",
     "data.state",
     {{"上架中", 0}, {"已下架", 1}}},
    {"AccountAdd",
     "pay/config",
     "toolbar:add",
     "makeSlistForm",
     "addPayMentList",
     kAccountTyped,
     "type",
     "data.type",
     {{"支付宝收款码", 1}, {"微信收款码", 2}}},
    {"AccountAdd",
     "pay/config",
     "toolbar:add",
     "makeSlistForm",
     "addPayMentList",
     kAccountTyped,
     "state",
     "data.state",
     {{"正常", 0}, {"停用", 1}}},
    {"FixedCodeAdd",
     "makeSlistFixed",
     "toolbar:add",
     "makeSlistFixedForm",
     "addPayCodeList",
     {{"money", "8.8"}, {"code", "https://qr.alipay.com/abc"}},
     "state",
     "data.state",
     {{"正常", 0}, {"停用", 1}}},
    // The filter windows: the state goes with the list's reload.
    {"CardKeyFilter",
     "card/card",
     "toolbar:screen",
     "cardSlistScreen",
     "getAppCardList",
     {},
     "state",
     "state",
     {{"不限", -1}, {"正常", 0}, {"锁定", 2}}},
    {"UserFilter",
     "user/userSlist",
     "toolbar:screen",
     "userSlistScreen",
     "getAppUserList",
     {},
     "state",
     "state",
     {{"不限", -1}, {"正常", 0}, {"锁定", 1}}},
    {"SingleCodeFilter",
     "user/cdkeySlist",
     "toolbar:screen",
     "cdkeySlistScreen",
     "getAppCdkeyList",
     {},
     "state",
     "state",
     {{"不限", -1}, {"正常", 1}, {"锁定", 2}}},
};

class WindowChoicesTest : public ConformanceFixture,
                          public ::testing::WithParamInterface<PickCase> {};

TEST_P(WindowChoicesTest, EachChoicePickedSendsItsCode) {
    const PickCase& c = GetParam();
    for (const auto& [caption, code] : c.choices) {
        SCOPED_TRACE(std::string("picked ") + caption);
        showList(c.list);
        runOpener(c.opener);
        enter(c.form, c.typed);
        pickChoice(el(std::string("@") + c.form + ":" + c.element), caption);
        settleAll();
        EXPECT_EQ(memberAt(saveForm(c.form, "oper", c.api), c.member), code);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindowChoice, WindowChoicesTest, ::testing::ValuesIn(kPicks),
                         [](const ::testing::TestParamInfo<PickCase>& param) {
                             return paramName(std::string(param.param.name) + "_" +
                                              param.param.element);
                         });

}  // namespace
}  // namespace kd::testing
