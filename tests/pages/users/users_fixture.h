#pragma once
// The end-user pages in the console fixture: their four routes, a driver per list, rows the
// tests choose, and the questions the confirmation layer asked.

#include <string>
#include <vector>

#include "pages/users/account_lists.h"
#include "pages/users/group_power_window.h"
#include "pages/users/online_list_page.h"
#include "pages/users/user_group_page.h"
#include "tests/pages/console_fixture.h"
#include "ui/layers.h"

namespace kd::testing {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

// A list reply of these rows (count = their number).
inline standin::Reply listReply(const json& rows) {
    return jsonReply({{"status", 200},
                      {"msg", "ok"},
                      {"count", rows.size()},
                      {"limit", 10},
                      {"curr", 1},
                      {"data", rows}});
}

// Accounts 11, 12, 13 of software 7 (the second in group 5 "VIP").
inline json accountRows() {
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

// Codes 21, 22, 23 of software 7.
inline json codeRows() {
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

class UserPagesTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        service().reply("getAppUserList", listReply(accountRows()));
        service().reply("getAppCdkeyList", listReply(codeRows()));
        setConfirmWaitHook([this] { m_asked.push_back(textOf("@layerSure:msg")); });
    }
    void TearDown() override {
        setConfirmWaitHook({});
        userListWindows() = consoleUserListWindows();
        singleCodeListWindows() = consoleSingleCodeListWindows();
        ConsoleTest::TearDown();
    }
    void addTestPages() override {
        addPage("back", "用户列表", "user/userSlist", userListPage());
        addPage("back", "单码列表", "user/cdkeySlist", singleCodeListPage());
        addPage("back", "在线列表", "user/onlineSlist", onlineListPage());
        addPage("back", "用户组列表", "user/groupSlist", userGroupPage());
    }
    // The questions asked since the last call.
    std::vector<std::string> asked() { return std::exchange(m_asked, {}); }

    ListDriver users{*this, userListPage()};
    ListDriver codes{*this, singleCodeListPage()};
    ListDriver online{*this, onlineListPage()};
    ListDriver groups{*this, userGroupPage()};
    ListDriver powers{*this, groupPowerWindow()};

private:
    std::vector<std::string> m_asked;
};

}  // namespace kd::testing
