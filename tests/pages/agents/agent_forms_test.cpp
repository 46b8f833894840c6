// The agent list's forms against the stand-in: exact requests (keys, order, types), the checks'
// first failure, the state sent back as it came, the permission keys in order and the refusal
// of a set that could not be read, and which saves reload the list.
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
        R"("name":"成都分销二部","state":"禁用","qq":"567890123","phone":"","remarks":"欠款暂停"}})");
    EXPECT_EQ(waitForRequest("getAppAgentList", loads + 1)["curr"], 1);
    EXPECT_TRUE(waitIdle());
    EXPECT_EQ(currentToast(), "修改成功");
    EXPECT_FALSE(isOpen("@agentSlistForm:name"));
}

// No state code is ever made from a caption: a caption the window does not know is sent back
// as it came (the agent keeps his state) unless the developer picks one.
TEST_F(AgentPagesTest, EditSendsTheStateAsItCameUnlessPicked) {
    const struct {
        json cell;
        int shown;         // the radio checked at opening (-1: none)
        const char* sent;  // "data.state" as sent when nothing is picked
    } cases[] = {
        {"正常", 0, R"("正常")"},
        {"冻结", -1, R"("冻结")"},
        {"", -1, R"("")"},
        {"0", 0, "0"},
        {"1", 1, "1"},
        {"2", -1, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell.dump());
        service().reply("getAppAgentList", jsonReply(agentsWithFirstRow({{"state", c.cell}})));
        agents().show("agentList");
        agents().clickRow(0, "编辑");
        EXPECT_EQ(checkedState(), c.shown);
        const ojson kept = sentBy("setAppAgentList", [] { click("@agentSlistForm:oper"); });
        EXPECT_EQ(kept["data"]["state"].dump(), c.sent);

        // A state the developer picks is sent as its code.
        agents().clickRow(0, "编辑");
        kit::click(kit::childById(el("@agentSlistForm:state"), 0));
        const ojson picked = sentBy("setAppAgentList", [] { click("@agentSlistForm:oper"); });
        EXPECT_EQ(picked["data"]["state"].dump(), "0");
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

TEST_F(AgentPagesTest, BalanceRefusesNoChangeAndSendsTheAmount) {
    agents().chooseMenuItem(1, "更多", "充值余额");
    for (const char* amount : {"", "0", "0.004", "abc"}) {
        SCOPED_TRACE(amount);
        type("@agentSlistPrice:price", amount);
        expectNothingSent("setAppAgentPrice", [] { click("@agentSlistPrice:oper"); });
        EXPECT_EQ(currentToast(), "请输入不为0的代理金额(至少0.01).");
    }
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

// A set that could not be read never opens the window, so it can never be saved as all off.
TEST_F(AgentPagesTest, PowerThatCannotBeReadOpensNothing) {
    for (const char* power : {"", "not json", "[1,1]"}) {
        SCOPED_TRACE(power);
        service().reply("getAppAgentList", jsonReply(agentsWithFirstRow({{"power", power}})));
        agents().show("agentList");
        agents().chooseMenuItem(0, "更多", "权限配置");
        EXPECT_EQ(currentToast(), "未能读取该代理的权限,请刷新列表后再试.");
        EXPECT_FALSE(isOpen("@agentSlistPower:agent"));
    }
    EXPECT_EQ(countOf("setAppAgentPower"), 0u);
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
