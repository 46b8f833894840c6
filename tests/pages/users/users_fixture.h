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
standin::Reply listReply(const json& rows);

// Accounts 11, 12, 13 of software 7 (the second in group 5 "VIP").
json accountRows();

// Codes 21, 22, 23 of software 7.
json codeRows();

class UserPagesTest : public ConsoleTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void addTestPages() override;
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
