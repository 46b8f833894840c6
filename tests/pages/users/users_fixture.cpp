#include "tests/pages/users/users_fixture.h"

namespace kd::testing {

// count is rows.size(), so a reply of the three account rows reports count 3. limit 10 and curr 1
// make it the first page of ten.
standin::Reply listReply(const json& rows) {
    return jsonReply({{"status", 200},
                      {"msg", "ok"},
                      {"count", rows.size()},
                      {"limit", 10},
                      {"curr", 1},
                      {"data", rows}});
}

// Ids and user names come from 11 + i, giving 11, 12 and 13. Only i == 1 (account 12) gets group
// "VIP"; the other two get "普通".
json accountRows() {
    json rows = json::array();
    for (int i = 0; i < 3; ++i) {
        rows.push_back({{"id", std::to_string(11 + i)},
                        {"appId", "7"},
                        {"appName", "软件甲"},
                        {"bossName", "直属"},
                        {"user", "user" + std::to_string(11 + i)},
                        {"groupName", i == 1 ? "VIP" : "普通"},
                        {"state", "正常"},
                        {"createdTime", "2026-12-01 10:00:00"},
                        {"expireTime", "2027-01-01 00:00:00"},
                        {"tally", "1.00"},
                        {"remarks", ""},
                        {"edit", "编辑"},
                        {"dele", "更多"}});
    }
    return rows;
}

// Ids run 21 to 23. Each cdkey is 31 'A's followed by the digit i, for 32 characters, the shortest
// length the single-code add check accepts.
json codeRows() {
    json rows = json::array();
    for (int i = 0; i < 3; ++i) {
        rows.push_back({{"id", std::to_string(21 + i)},
                        {"appId", "7"},
                        {"appName", "软件甲"},
                        {"bossName", "直属"},
                        {"cdkey", std::string(31, 'A') + std::to_string(i)},
                        {"cardsName", "天卡"},
                        {"groupName", "普通"},
                        {"state", "正常"},
                        {"lifeTime", ""},
                        {"expireTime", "2027-01-01 00:00:00"},
                        {"tally", "0"},
                        {"remarks", ""},
                        {"edit", "编辑"},
                        {"dele", "更多"}});
    }
    return rows;
}

// Replies are keyed by request name, so whichever list opens during a test gets these rows.
// Questions are recorded in the order the layer asked them.
void UserPagesTest::SetUp() {
    ConsoleTest::SetUp();
    service().reply("getAppUserList", listReply(accountRows()));
    service().reply("getAppCdkeyList", listReply(codeRows()));
    setConfirmWaitHook([this] { m_asked.push_back(textOf("@layerSure:msg")); });
}

// The hook is cleared first, so no confirmation after this point writes into this fixture's
// m_asked.
void UserPagesTest::TearDown() {
    setConfirmWaitHook({});
    userListWindows() = consoleUserListWindows();
    singleCodeListWindows() = consoleSingleCodeListWindows();
    ConsoleTest::TearDown();
}

// Each list is registered under "back" with its title and route, so tests can open it as the
// console would.
void UserPagesTest::addTestPages() {
    addPage("back", "用户列表", "user/userSlist", userListPage());
    addPage("back", "单码列表", "user/cdkeySlist", singleCodeListPage());
    addPage("back", "在线列表", "user/onlineSlist", onlineListPage());
    addPage("back", "用户组列表", "user/groupSlist", userGroupPage());
}

}  // namespace kd::testing
