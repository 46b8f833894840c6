// The "more" menu: geometry, items, and which clicks count as item clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_fixture.h"
#include "ui/more_menu.h"

namespace kd {
namespace {

using testing::ConsoleFixture;

TEST(MoreMenuGeometry, PanelHeightAndPlacement) {
    EXPECT_EQ(moreMenuPanelHeight(0), 0);
    EXPECT_EQ(moreMenuPanelHeight(2), 68);
    EXPECT_EQ(moreMenuPanelHeight(8), 248);

    // An anchor 30 high whose top is 64 in the body, a three-item menu (98 high).
    const kit::Rect anchor{500, 64, 580, 94};
    const MenuPlacement below = placeMoreMenu(anchor, 148, 98, 600);
    EXPECT_EQ(below.x, 580 - 148 + 5);
    EXPECT_EQ(below.y, 98);
    EXPECT_EQ(placeMoreMenu(anchor, 148, 98, 196).y, 98) << "an exact fit stays below";
    EXPECT_EQ(placeMoreMenu(anchor, 148, 98, 150).y, -38) << "without room it goes above";
}

class MoreMenuTest : public ConsoleFixture {
protected:
    void TearDown() override {
        closeMoreMenu();
        ConsoleFixture::TearDown();
    }
};

TEST_F(MoreMenuTest, ItemsShowTheirCaptionsAndClicksReachTheHandler) {
    const kit::Handle anchor = kit::byName("@main:mainSet");
    std::vector<std::string> clicked;
    showMoreMenu(anchor, R"({"appId":7})", "编辑|删除|复制卡密", [&](kit::EventArgs& args) {
        std::string caption;
        ASSERT_TRUE(moreMenuItemText(args.element, caption));
        clicked.push_back(caption);
    });
    const kit::Handle panel = kit::byName("@layerMore:div");
    ASSERT_NE(panel, 0);
    EXPECT_EQ(kit::rect(panel).height(), 98);
    std::vector<std::string> shown;
    for (int i = 0; i < kit::childCount(panel); ++i) {
        if (kit::isShown(kit::childAt(panel, i))) {
            shown.push_back(kit::text(kit::childAt(panel, i)));
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"编辑", "删除", "复制卡密"}));
    EXPECT_EQ(moreMenuRowJson(), R"({"appId":7})");
    EXPECT_EQ(moreMenuAnchor(), anchor);

    kit::click(kit::childAt(panel, 1));
    EXPECT_EQ(clicked, (std::vector<std::string>{"删除"}));
}

TEST_F(MoreMenuTest, OnlyTheMenusOwnItemsCountNotButtonsWithAPartOfACaption) {
    showMoreMenu(kit::byName("@main:mainSet"), "", "检测版本|关于我们", [](kit::EventArgs&) {});
    // A page button captioned "关于" is part of "关于我们" but no item of the menu.
    kit::Handle page = 0;
    ASSERT_TRUE(loadView(body(), page, "layerSure.xml"));
    kit::setText(kit::byName("@layerSure:oper"), "关于");
    std::string caption = "untouched";
    EXPECT_FALSE(moreMenuItemText(kit::byName("@layerSure:oper"), caption));
    EXPECT_FALSE(moreMenuItemText(0, caption));
    EXPECT_EQ(caption, "untouched");
    EXPECT_TRUE(moreMenuItemText(kit::childAt(kit::byName("@layerMore:div"), 1), caption));
    EXPECT_EQ(caption, "关于我们");
    kit::destroy(page);
}

TEST_F(MoreMenuTest, ANewMenuReplacesTheOpenOneAndClosingForgetsEverything) {
    const kit::Handle first = kit::byName("@main:mainSet");
    showMoreMenu(first, "row 1", "a|b", [](kit::EventArgs&) {});
    const kit::Handle firstLayer = moreMenuLayer();
    const kit::Handle second = kit::byName("@main:title");
    showMoreMenu(second, "row 2", "c", [](kit::EventArgs&) {});
    EXPECT_FALSE(kit::isLive(firstLayer));
    EXPECT_EQ(moreMenuAnchor(), second);
    EXPECT_EQ(moreMenuRowJson(), "row 2");

    closeMoreMenu();
    EXPECT_EQ(moreMenuLayer(), 0);
    EXPECT_EQ(moreMenuAnchor(), 0);
    EXPECT_EQ(moreMenuRowJson(), "");
}

TEST_F(MoreMenuTest, AReleaseOnTheLayerClosesTheMenu) {
    showMoreMenu(kit::byName("@main:mainSet"), "", "a|b", [](kit::EventArgs&) {});
    kit::sendInput(moreMenuLayer(), kit::Event::LeftButtonUp, 0, 0);
    EXPECT_EQ(moreMenuLayer(), 0);
}

TEST_F(MoreMenuTest, ThePanelOpensUnderItsAnchorInsideTheBody) {
    const kit::Handle anchor = kit::byName("@main:mainSet");
    showMoreMenu(anchor, "", "检测版本|关于我们|退出登录", [](kit::EventArgs&) {});
    const kit::Rect a = kit::windowClientRect(anchor);
    const kit::Rect b = kit::windowClientRect(body());
    const kit::Rect p = kit::rect(kit::byName("@layerMore:div"));
    EXPECT_EQ(p.top, a.bottom - b.top + 4);
    EXPECT_EQ(p.right, a.right - b.left + 5);
}

}  // namespace
}  // namespace kd
