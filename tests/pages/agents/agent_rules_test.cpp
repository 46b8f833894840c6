// The agent pages' own decisions: form checks at their byte and number boundaries and in their
// order, and how a list row's id, state and permission set are read.
#include <gtest/gtest.h>

#include <string>

#include "pages/agents/agent_rules.h"

namespace kd {
namespace {

// Builds times copies of piece, or "" when times is 0 or less; the byte lengths in the cases come
// from it.
std::string repeat(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// A nullptr want means the check must pass; the streamed *got is only evaluated when EXPECT_FALSE
// fails, which is exactly when got holds a message.
void expectMessage(const CheckMessage& got, const char* want) {
    if (want == nullptr) {
        EXPECT_FALSE(got.has_value()) << *got;
    } else {
        // ASSERT_TRUE stops the helper before an empty optional would be dereferenced.
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, want);
    }
}

struct FormCase {
    const char* what;
    AgentForm form;
    std::string name, user, pwd, phone, qq, remarks;
    const char* message;  // nullptr: passes
};

// Builds the request the way the form fills it: userName and pwd are set only for add, so the edit
// cases never reach the account or password checks.
JsonDocument formRequest(const FormCase& c) {
    JsonDocument request;
    request.newDocument();
    request.setText("data.name", c.name);
    if (c.form == AgentForm::add) {
        request.setText("data.userName", c.user);
        request.setText("data.pwd", c.pwd);
    }
    request.setText("data.qq", c.qq);
    request.setText("data.phone", c.phone);
    request.setText("data.remarks", c.remarks);
    return request;
}

TEST(AgentRules, EditAndAddChecksRunInOrderAtByteBoundaries) {
    const auto e = AgentForm::edit;
    const auto a = AgentForm::add;
    const std::string ten = repeat("代", 10);  // 20 bytes
    // Each Chinese character counts two bytes here: ten of them are 20 bytes and pass, and one
    // added letter makes 21 and fails. Cases such as "account before password" make two fields bad
    // at once, so the message shows which check runs first.
    const FormCase cases[] = {
        {"edit passes with empty phone and qq", e, "张三", "", "", "", "", "", nullptr},
        {"name 20 bytes", e, ten, "", "", "", "", "", nullptr},
        {"name 21 bytes", e, ten + "x", "", "", "", "", "", "请输入小于20位的昵称."},
        {"empty name", e, "", "", "", "", "", "", "请输入小于20位的昵称."},
        {"edit ignores account and password", e, "n", "", "", "", "", "", nullptr},
        {"add account 5", a, "n", "abcde", "secret", "", "", "", "请输入6-16位的代理商账号."},
        {"add account 17", a, "n", repeat("a", 17), "secret", "", "", "",
         "请输入6-16位的代理商账号."},
        {"add account 16", a, "n", repeat("a", 16), "secret", "", "", "", nullptr},
        {"add password 5", a, "n", "agent1", "12345", "", "", "", "请输入6-16位的代理商密码."},
        {"add password 17", a, "n", "agent1", repeat("1", 17), "", "", "",
         "请输入6-16位的代理商密码."},
        {"account before password", a, "n", "a", "1", "", "", "", "请输入6-16位的代理商账号."},
        {"name before account", a, "", "a", "1", "", "", "", "请输入小于20位的昵称."},
        {"phone 5", e, "n", "", "", "12345", "", "", "请输入6-11位的手机号码."},
        {"phone 11", e, "n", "", "", "13812345678", "", "", nullptr},
        {"phone 12", e, "n", "", "", "138123456789", "", "", "请输入6-11位的手机号码."},
        {"qq 12 passes where phone 12 fails", e, "n", "", "", "", "123456789012", "", nullptr},
        {"qq 5", e, "n", "", "", "", "12345", "", "请输入6-12位的QQ号码."},
        {"qq 13", e, "n", "", "", "", "1234567890123", "", "请输入6-12位的QQ号码."},
        {"phone before qq", e, "n", "", "", "1", "1", "", "请输入6-11位的手机号码."},
        {"remarks 400", e, "n", "", "", "", "", repeat("备", 200), nullptr},
        {"remarks 401", e, "n", "", "", "", "", repeat("备", 200) + "x",
         "请输入长度小于400的备注."},
        {"qq before remarks", e, "n", "", "", "", "1", repeat("x", 401), "请输入6-12位的QQ号码."},
    };
    // SCOPED_TRACE puts the case name on any failure reported inside the loop.
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.what);
        expectMessage(checkAgentForm(formRequest(c), c.form), c.message);
    }
}

TEST(AgentRules, BalanceRefusesOutOfRangeThenLongRemarks) {
    // Both bounds are allowed: ±999999 pass and ±999999.5 fail. The last case is out of range and
    // also has long remarks, and it gets the range message, so the range is checked before the
    // remarks.
    const char* range = "请输入范围在-999999-999999之间的代理金额.";
    // What is typed is read by the window (its tests); the rule judges the amount read.
    const struct {
        double amount;
        std::string remarks;
        const char* message;
    } cases[] = {
        {999999, "", nullptr},
        {-999999, "", nullptr},
        {999999.5, "", range},
        {-999999.5, "", range},
        {0.01, "", nullptr},
        {-0.01, "", nullptr},
        // No change and changes below a cent are the developer's to send.
        {0, "", nullptr},
        {0.009, "", nullptr},
        {-0.001, "", nullptr},
        {5, repeat("备", 200), nullptr},
        {5, repeat("备", 200) + "x", "请输入长度小于400的备注."},
        {0, repeat("x", 401), "请输入长度小于400的备注."},
        {1000000, repeat("x", 401), range},
    };
    // Each amount goes straight to checkAgentBalance; the remarks limit is 400 bytes, so 200
    // Chinese characters pass and one more letter fails.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        expectMessage(checkAgentBalance(c.amount, c.remarks), c.message);
    }
}

// Length is counted in bytes, not characters: 8 Chinese characters make 16 bytes and pass, and one
// more digit makes 17 and fails.
TEST(AgentRules, PasswordIsSixToSixteenBytes) {
    const char* message = "请输入6-16位的代理商密码.";
    expectMessage(checkAgentPassword(""), message);
    expectMessage(checkAgentPassword("12345"), message);
    expectMessage(checkAgentPassword("123456"), nullptr);
    expectMessage(checkAgentPassword(repeat("9", 16)), nullptr);
    expectMessage(checkAgentPassword(repeat("9", 17)), message);
    expectMessage(checkAgentPassword(repeat("密", 8)), nullptr);
    expectMessage(checkAgentPassword(repeat("密", 8) + "1"), message);
}

// The order is sale price, then range, then hidden: 1000000 against a sale price of 10 gets
// overSale even though it is out of range, while against a sale price of 2000000 it gets the range
// message.
TEST(AgentRules, PriceChecksRunInOrder) {
    const char* overSale = "代理价格不能超过卡类售价.";
    const char* range = "请输入范围在0-999999之间的代理价格.";
    const char* hidden = "代理设置价格时,卡类状态不允许隐藏.";
    const struct {
        double price;
        double sale;
        // State 0 is hidden and 1 is shown: a hidden card type only takes price 0.
        std::int64_t state;
        const char* message;
    } cases[] = {
        {10, 10, 1, nullptr},          // equal to the sale price
        {10.01, 10, 1, overSale},      // a cent above
        {1000000, 10, 1, overSale},    // above the sale price first, though out of range
        {1000000, 2000000, 1, range},  // below a huge sale price, above the range
        {-1, 10, 1, range},            // negative below the sale price
        {-1, 10, 0, range},            // range before the hidden rule
        {0, 10, 0, nullptr},           // hidden at price 0
        {0.01, 10, 0, hidden},         // hidden with a price
        {0, 0, 1, nullptr},            // empty price text reads 0
        {999999, 999999, 1, nullptr}, {10.00000005, 10, 1, nullptr},  // within the slack
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.price) + " / " + std::to_string(c.sale));
        expectMessage(checkAgentPrice(c.price, c.sale, c.state), c.message);
    }
}

// The amount runs from 0.1 to 9999.99 and the count from 1 to 100, and the amount is checked
// first, as the case {0, 500} shows.
TEST(AgentRules, RechargeCardChecksRunInOrder) {
    const char* amount = "充值卡金额范围在0.1-9999.99之间.";
    const char* count = "生成数量范围在1-100之间.";
    const struct {
        double amount;
        // The count is 64-bit: 4294967297 is 2^32 + 1, so cutting it to 32 bits would leave 1 and
        // pass, which the case refuses.
        std::int64_t count;
        std::string remarks;
        const char* message;
    } cases[] = {
        {0.1, 1, "", nullptr},
        {9999.99, 100, "", nullptr},
        {0.09, 1, "", amount},
        {0, 1, "", amount},
        {10000, 1, "", amount},
        {5, 0, "", count},
        {5, 101, "", count},
        {5, 4294967297, "", count},  // must not wrap round to 1
        {0, 500, "", amount},        // the amount first
        {5, 10, repeat("备", 200), nullptr},
        {5, 10, repeat("备", 200) + "x", "请输入长度小于400的卡密备注."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.amount) + " / " + std::to_string(c.count));
        expectMessage(checkAgentCardAdd(c.amount, c.count, c.remarks), c.message);
    }
}

// An id that is empty, has no digits or reads as 0 gives an empty result. 9007199254740993 is 2^53
// + 1, which a double cannot hold exactly, so the exact match shows the cell is read as an
// integer.
TEST(AgentRules, AgentIdThatReadsAsZeroIsRefused) {
    EXPECT_EQ(agentIdOfCell("17"), 17);
    EXPECT_EQ(agentIdOfCell("9007199254740993"), 9007199254740993);
    EXPECT_FALSE(agentIdOfCell(""));
    EXPECT_FALSE(agentIdOfCell("abc"));
    EXPECT_FALSE(agentIdOfCell("0"));
    // From a context the id is taken from its "agentId" key; a missing key, a 0 or a text that is
    // no JSON all give no id.
    EXPECT_EQ(agentIdOfContext(R"({"agentId":42,"userName":"a"})"), 42);
    EXPECT_FALSE(agentIdOfContext(R"({"agentId":0})"));
    EXPECT_FALSE(agentIdOfContext(R"({"userName":"a"})"));
    EXPECT_FALSE(agentIdOfContext("not json"));
}

TEST(AgentRules, PowerSetIsReadSwitchBySwitch) {
    // The switches are read in the order agent, msg, userData, mac, pwd, pwds, online, renew,
    // userDel, outCard. 1, "1", true and 2 read as on; 0, "0", false, 0.0 and null read as off.
    const AgentPowerSet all =
        readAgentPower(R"({"agent":1,"msg":0,"userData":"1","mac":true,"pwd":false,"pwds":"0",)"
                       R"("online":2,"renew":0.0,"userDel":1,"outCard":null})");
    const AgentPowerSet want = {true, false, true, true, false, false, true, false, true, false};
    EXPECT_EQ(all, want);

    // A missing switch is off.
    const AgentPowerSet some = readAgentPower(R"({"agent":1})");
    // Index 0 is agent and index 9 is outCard, the first and last switch.
    EXPECT_TRUE(some[0]);
    EXPECT_FALSE(some[9]);
    // An empty column, and a text that is no JSON object, have every switch off: the window
    // opens on them all unticked.
    for (const char* none : {"", "   ", "{}", "{", "not json", "null", "[1,0]", "1", "\"{}\""}) {
        EXPECT_EQ(readAgentPower(none), AgentPowerSet{}) << '"' << none << '"';
    }
}

TEST(AgentRules, StatisticsRangeIsTheWholeDay) {
    // Only the date is kept: a mid-afternoon time gives the same whole-day bounds, from 00:00:00
    // to 23:59:59.
    const auto [from, to] = censusDayRange(DateTime{2026, 3, 5, 14, 7, 9});
    EXPECT_EQ(from, "2026-03-05 00:00:00");
    EXPECT_EQ(to, "2026-03-05 23:59:59");
    // A three-digit year is written without padding, while the month and the day are written with
    // two digits.
    EXPECT_EQ(dateText(DateTime{999, 12, 31, 0, 0, 0}), "999-12-31");
}

}  // namespace
}  // namespace kd
