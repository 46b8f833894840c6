// The agent list's forms against the stand-in: exact requests (keys, order, types), the checks'
// first failure, the state caption's code, the permission keys in order and the refusal of a
// set that could not be read, and which saves reload the list.
#include <string>

#include "tests/pages/agents/agent_fixture.h"

namespace kd::testing {
namespace {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

int checkedState() {
    const kit::Handle group = el("@agentSlistForm:state");
    for (int i = 0; i < kit::childCount(group); ++i) {
        if (kit::isChecked(kit::childAt(group, i))) {
            return kit::id(kit::childAt(group, i));
        }
    }
    return -1;
}

TEST_F(AgentPagesTest, EditSendsTheKeptAccountAndReloadsPageOne) {
    agents().clickRow(2, "编辑");  // chengdu88, shown as "禁用"
    ASSERT_TRUE(isOpen("@agentSlistForm:name"));
    EXPECT_EQ(textOf("@agentSlistForm:name"), "成都分销");
    EXPECT_EQ(textOf("@agentSlistForm:qq"), "567890123");
    EXPECT_EQ(checkedState(), 1);

    type("@agentSlistForm:name", "成都分销二部");
    const std::size_t loads = countOf("getAppAgentList");
    const ojson request = sentBy("setAppAgentList", [] { click("@agentSlistForm:oper"); });
    EXPECT_EQ(
        request.dump(),
        R"({"user":"demo","token":"tok-1","data":{"agentid":1042,"username":"chengdu88",)"
        R"("name":"成都分销二部","state":1,"qq":"567890123","phone":"","remarks":"欠款暂停"}})");
    EXPECT_EQ(waitForRequest("getAppAgentList", loads + 1)["curr"], 1);
    EXPECT_TRUE(waitIdle());
    EXPECT_EQ(currentToast(), "修改成功");
    EXPECT_FALSE(isOpen("@agentSlistForm:name"));
}

// The list shows the state by its caption: exactly "正常" is normal (0), any other text is not
// (1); the form opens with that state checked and, untouched, sends it as the integer.
TEST_F(AgentPagesTest, EditOpensWithTheStateOfTheCaptionAndSendsItsCode) {
    const struct {
        json cell;
        int state;
    } cases[] = {
        {"正常", 0}, {"禁用", 1}, {"冻结", 1}, {"", 1}, {"正常 ", 1}, {"0", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell.dump());
        service().reply("getAppAgentList", jsonReply(agentsWithFirstRow({{"state", c.cell}})));
        agents().show("agentList");
        agents().clickRow(0, "编辑");
        EXPECT_EQ(checkedState(), c.state);
        const ojson untouched = sentBy("setAppAgentList", [] { click("@agentSlistForm:oper"); });
        EXPECT_EQ(untouched["data"]["state"], c.state);

        // A state the developer picks is sent as its code.
        agents().clickRow(0, "编辑");
        kit::click(kit::childById(el("@agentSlistForm:state"), 1 - c.state));
        const ojson picked = sentBy("setAppAgentList", [] { click("@agentSlistForm:oper"); });
        EXPECT_EQ(picked["data"]["state"], 1 - c.state);
    }
}

TEST_F(AgentPagesTest, AddChecksInOrderAndSendsItsOwnAccountKey) {
    agents();
    click("@agentSlist:add");
    ASSERT_TRUE(isOpen("@agentSlistForm:user"));
    EXPECT_EQ(checkedState(), -1);

    const struct {
        const char* name;
        const char* user;
        const char* pwd;
        const char* phone;
        const char* message;
    } refused[] = {
        {"", "agent001", "secret1", "", "请输入小于20位的昵称."},
        {"小王", "agent", "secret1", "", "请输入6-16位的代理商账号."},
        {"小王", "agent001", "12345", "", "请输入6-16位的代理商密码."},
        {"小王", "agent001", "secret1", "12345", "请输入6-11位的手机号码."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        type("@agentSlistForm:name", c.name);
        type("@agentSlistForm:user", c.user);
        type("@agentSlistForm:pwd", c.pwd);
        type("@agentSlistForm:phone", c.phone);
        expectNothingSent("addAppAgentList", [] { click("@agentSlistForm:oper"); });
        EXPECT_EQ(currentToast(), c.message);
    }

    type("@agentSlistForm:phone", "13800001111");
    type("@agentSlistForm:qq", "");
    const ojson request = sentBy("addAppAgentList", [] { click("@agentSlistForm:oper"); });
    EXPECT_EQ(request.dump(),
              R"({"user":"demo","token":"tok-1","data":{"name":"小王","userName":"agent001",)"
              R"("pwd":"secret1","state":0,"qq":"","phone":"13800001111","remarks":""}})");
    EXPECT_FALSE(isOpen("@agentSlistForm:user"));
}

TEST_F(AgentPagesTest, BalanceSendsTheAmountAsTyped) {
    // No change and changes below a cent go as they are.
    const struct {
        const char* typed;
        double sent;
    } amounts[] = {{"", 0}, {"0", 0}, {"0.004", 0.004}, {"-0.001", -0.001}};
    for (const auto& c : amounts) {
        SCOPED_TRACE(c.typed);
        agents().chooseMenuItem(1, "更多", "充值余额");
        type("@agentSlistPrice:price", c.typed);
        const ojson request = sentBy("setAppAgentPrice", [] { click("@agentSlistPrice:oper"); });
        EXPECT_TRUE(request["data"]["price"].is_number());
        EXPECT_DOUBLE_EQ(request["data"]["price"].get<double>(), c.sent);
        EXPECT_TRUE(waitIdle());
    }

    agents().chooseMenuItem(1, "更多", "充值余额");
    type("@agentSlistPrice:price", "-999999.5");
    expectNothingSent("setAppAgentPrice", [] { click("@agentSlistPrice:oper"); });
    EXPECT_EQ(currentToast(), "请输入范围在-999999-999999之间的代理金额.");

    type("@agentSlistPrice:price", "-50.5");
    type("@agentSlistPrice:remarks", "退款");
    const std::size_t loads = countOf("getAppAgentList");
    const ojson request = sentBy("setAppAgentPrice", [] { click("@agentSlistPrice:oper"); });
    EXPECT_EQ(
        request.dump(),
        R"({"user":"demo","token":"tok-1","data":{"agentid":1031,"price":-50.5,"remarks":"退款"}})");
    EXPECT_EQ(waitForRequest("getAppAgentList", loads + 1)["curr"], 1);
    EXPECT_FALSE(isOpen("@agentSlistPrice:price"));
}

// A change whose reply is lost after it went out may have been made: the notice names what
// the user did, a top-up (0 or more) or a deduction (less than 0), and the form has closed.
TEST_F(AgentPagesTest, ALostBalanceReplyNamesTheOperationInItsNotice) {
    const std::string topUp =
        "代理余额可能已经变动,请到\"代理商列表\"或该代理的\"交易记录\"中查看,勿重复充值.";
    const std::string deduct =
        "代理余额可能已经变动,请到\"代理商列表\"或该代理的\"交易记录\"中查看,勿重复扣除.";
    const struct {
        const char* typed;
        const std::string& notice;
    } cases[] = {{"12.5", topUp}, {"0", topUp}, {"-12.5", deduct}, {"-0.001", deduct}};
    service().reply("setAppAgentPrice", standin::Reply::dropped());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        agents().chooseMenuItem(1, "更多", "充值余额");
        type("@agentSlistPrice:price", c.typed);
        const std::size_t sent = countOf("setAppAgentPrice");
        const std::size_t loads = countOf("getAppAgentList");
        setNextConfirmAnswers({notice(c.notice)});
        click("@agentSlistPrice:oper");
        waitForRecord("setAppAgentPrice", sent + 1);
        EXPECT_EQ(waitForRequest("getAppAgentList", loads + 1)["curr"], 1);
        ASSERT_TRUE(waitIdle());
        EXPECT_FALSE(isOpen("@agentSlistPrice:price"));
    }
}

// The whole text is the amount: "1,000" never tops up by 1.
TEST_F(AgentPagesTest, BalanceRefusesATypedAmountThatIsNoNumber) {
    agents().chooseMenuItem(1, "更多", "充值余额");
    for (const char* amount : {"1,000", "abc", "two", "12abc", "5e1", "1.2.3", "99999999999e9"}) {
        SCOPED_TRACE(amount);
        type("@agentSlistPrice:price", amount);
        expectNothingSent("setAppAgentPrice", [] { click("@agentSlistPrice:oper"); });
        EXPECT_EQ(currentToast(), "请输入范围在-999999-999999之间的代理金额.");
    }
    type("@agentSlistPrice:price", " １０００.５ ");  // full-width digits, blanks around
    const ojson request = sentBy("setAppAgentPrice", [] { click("@agentSlistPrice:oper"); });
    EXPECT_EQ(request["data"]["price"], 1000.5);
}

TEST_F(AgentPagesTest, PowerSendsTheTenKeysInOrder) {
    agents().chooseMenuItem(1, "更多", "权限配置");
    kit::click(el("@agentSlistPower:agent"));    // on
    kit::click(el("@agentSlistPower:renew"));    // off
    kit::click(el("@agentSlistPower:outCard"));  // on
    const std::size_t loads = countOf("getAppAgentList");
    const ojson request = sentBy("setAppAgentPower", [] { click("@agentSlistPower:oper"); });
    EXPECT_EQ(request.dump(),
              R"({"user":"demo","token":"tok-1","agentid":1031,"username":"shenzhen_wu","power":)"
              R"({"agent":1,"msg":1,"userData":0,"mac":1,"pwd":1,"pwds":0,"online":0,"renew":0,)"
              R"("userDel":0,"outCard":1}})");
    EXPECT_EQ(waitForRequest("getAppAgentList", loads + 1)["curr"], 1);
}

// An agent without permissions (an empty column), and one whose column does not read as a set
// (refreshing the list would bring the same text back), open with every box unchecked and save
// all ten as 0.
TEST_F(AgentPagesTest, PowerThatIsEmptyOrUnreadableOpensAllOff) {
    for (const char* power : {"", " ", "not json", "[1,1]"}) {
        SCOPED_TRACE('"' + std::string(power) + '"');
        service().reply("getAppAgentList", jsonReply(agentsWithFirstRow({{"power", power}})));
        agents().show("agentList");
        agents().chooseMenuItem(0, "更多", "权限配置");
        ASSERT_TRUE(isOpen("@agentSlistPower:agent"));
        for (const char* key : {"agent", "msg", "userData", "mac", "pwd", "pwds", "online", "renew",
                                "userDel", "outCard"}) {
            EXPECT_FALSE(kit::isChecked(el(std::string("@agentSlistPower:") + key))) << key;
        }
        const ojson request = sentBy("setAppAgentPower", [] { click("@agentSlistPower:oper"); });
        EXPECT_EQ(request["power"].dump(),
                  R"({"agent":0,"msg":0,"userData":0,"mac":0,"pwd":0,"pwds":0,"online":0,)"
                  R"("renew":0,"userDel":0,"outCard":0})");
        EXPECT_TRUE(waitIdle());
    }
}

TEST_F(AgentPagesTest, PasswordIsCheckedAndLeavesTheListAsItIs) {
    agents().chooseMenuItem(1, "更多", "密码修改");
    for (const char* pwd : {"", "12345", "12345678901234567"}) {
        type("@userSlistPwd:pwd", pwd);
        expectNothingSent("setAppAgentPwd", [] { click("@userSlistPwd:oper"); });
        EXPECT_EQ(currentToast(), "请输入6-16位的代理商密码.");
    }
    type("@userSlistPwd:pwd", "1234567890123456");
    const std::size_t loads = countOf("getAppAgentList");
    const ojson request = sentBy("setAppAgentPwd", [] { click("@userSlistPwd:oper"); });
    EXPECT_EQ(request.dump(),
              R"({"user":"demo","token":"tok-1","data":{"agentid":1031,"username":"shenzhen_wu",)"
              R"("pwd":"1234567890123456"}})");
    EXPECT_EQ(currentToast(), "密码修改成功");
    EXPECT_FALSE(isOpen("@userSlistPwd:pwd"));
    settle(std::chrono::milliseconds(100));
    EXPECT_EQ(countOf("getAppAgentList"), loads);
}

}  // namespace
}  // namespace kd::testing
