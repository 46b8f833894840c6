// The page table and navigation: the order in which pages are shown and left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/page_table.h"

namespace kd {
namespace {

class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearPageTable();
        // The shape of the console's table: "main" holds "back", "back" holds its pages and
        // group headers.
        page("main", "", "login");
        page("main", "", "register");
        page("main", "", "retrieve");
        page("main", "", "back");
        page("back", "主页", "home/dev");
        page("back", "我的信息", "personal/info");
        addPage("back", "项目管理", "", nullptr, nullptr);
        page("back", "软件列表", "soft/appList");
    }
    void TearDown() override { clearPageTable(); }

    void page(const char* container, const char* caption, const std::string& route) {
        addPage(
            container, caption, route, [this, route] { log.push_back("show " + route); },
            [this, route] { log.push_back("leave " + route); });
    }

    std::vector<std::string> log;
};

TEST_F(NavigationTest, ShowsFirstThenLeavesSiblingsAndTheirNestedPagesInTableOrder) {
    ASSERT_TRUE(navigateTo("main", "login", true));
    // A left sibling's own leave routine runs before those of the pages nested in it.
    EXPECT_EQ(log, (std::vector<std::string>{"show login", "leave register", "leave retrieve",
                                             "leave back", "leave home/dev", "leave personal/info",
                                             "leave soft/appList"}));
}

TEST_F(NavigationTest, NavigatingToTheShownPageShowsItAgainAndLeavesOnlyItsSiblings) {
    ASSERT_TRUE(navigateTo("back", "personal/info", true));
    EXPECT_EQ(log, (std::vector<std::string>{"show personal/info", "leave home/dev",
                                             "leave soft/appList"}));
}

TEST_F(NavigationTest, WithoutLeavingOthersOnlyTheNewPageIsShown) {
    ASSERT_TRUE(navigateTo("main", "back", false));
    EXPECT_EQ(log, (std::vector<std::string>{"show back"}));
}

TEST_F(NavigationTest, RoutesWithoutAShowRoutineFailAndTouchNothing) {
    struct Case {
        const char* container;
        const char* route;
    };
    // The empty route finds the group header first; routes compare case-sensitively; a
    // container that is not one holds nothing.
    for (const Case c : {Case{"back", ""}, Case{"back", "Home/dev"}, Case{"main", "home/dev"},
                         Case{"nowhere", "login"}}) {
        std::string error;
        EXPECT_FALSE(navigateTo(c.container, c.route, true, &error)) << c.route;
        EXPECT_EQ(error, "未匹配到欲载入的视图") << c.route;
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(NavigationTest, ADuplicateRegistrationIsNeverReached) {
    addPage(
        "main", "", "login", [this] { log.push_back("second login"); }, nullptr);
    ASSERT_TRUE(navigateTo("main", "login", false));
    EXPECT_EQ(log, (std::vector<std::string>{"show login"}));
}

TEST_F(NavigationTest, NestedPagesAreLeftChildrenFirst) {
    leaveNestedPages("main");
    EXPECT_EQ(log, (std::vector<std::string>{"leave login", "leave register", "leave retrieve",
                                             "leave home/dev", "leave personal/info",
                                             "leave soft/appList", "leave back"}));
}

TEST_F(NavigationTest, AShowRoutineThatNavigatesFurtherKeepsTheOrder) {
    // The frame opens its first page while it is being shown (as the back office does).
    clearPageTable();
    addPage(
        "main", "", "login", [this] { log.push_back("show login"); },
        [this] { log.push_back("leave login"); });
    addPage(
        "main", "", "back",
        [this] {
            log.push_back("show back");
            navigateTo("back", "home/dev", true);
        },
        [this] { log.push_back("leave back"); });
    page("back", "主页", "home/dev");
    page("back", "我的信息", "personal/info");
    ASSERT_TRUE(navigateTo("main", "back", true));
    EXPECT_EQ(log, (std::vector<std::string>{"show back", "show home/dev", "leave personal/info",
                                             "leave login"}));
}

TEST(PendingSearchText, IsTakenOnce) {
    setPendingSearchText("alice");
    setPendingSearchText("bob");
    EXPECT_EQ(takePendingSearchText(), "bob");
    EXPECT_EQ(takePendingSearchText(), "");
}

}  // namespace
}  // namespace kd
