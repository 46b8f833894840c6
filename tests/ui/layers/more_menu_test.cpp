// The "more" menu: geometry, items, and which clicks count as item clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_fixture.h"
#include "ui/more_menu.h"

namespace kd {
namespace {

using testing::ConsoleFixture;

// Panel heights grow by 30 per item on top of 8 (2 items: 2 × 30 + 8 = 68; 8 items: 248), and an
// empty menu is 0 high. A three-item panel is therefore 3 × 30 + 8 = 98 high, the height used in
// every placement case below.
TEST(MoreMenuGeometry, PanelHeightAndPlacement) {
    EXPECT_EQ(moreMenuPanelHeight(0), 0);
    EXPECT_EQ(moreMenuPanelHeight(2), 68);
    EXPECT_EQ(moreMenuPanelHeight(8), 248);

    // A three-item menu (148x98) in a body of 800 x height.
    struct Case {
        kit::Rect anchor;
        int bodyHeight;
        int x;
        int y;
        const char* what;
    };
    // With anchor {left, top, right, bottom} = {500, 64, 580, 94}, the panel's right edge sits 5
    // px past the anchor's (580 − 148 + 5 = 437) and its top 4 px below it (94 + 4 = 98). Below
    // needs 98 + 98 = 196, so a body of 196 still fits. With 150 there is no room either way, so y
    // = 150 − 98 = 52. Otherwise it goes above at 164 − 4 − 98 = 62. Negative anchors clamp to y =
    // 0, and x is held within 0 to 800 − 148 = 652.
    for (const Case& c : {
             Case{{500, 64, 580, 94}, 600, 580 - 148 + 5, 98, "below, right edges 5 apart"},
             Case{{500, 64, 580, 94}, 196, 437, 98, "an exact fit stays below"},
             Case{{500, 64, 580, 94}, 150, 437, 52, "no room above or below: as low as fits"},
             Case{{500, 164, 580, 194}, 250, 437, 62, "without room below it goes above"},
             Case{{700, -40, 800, -8}, 600, 800 - 148, 0, "header button: at the body's top"},
             Case{{740, -40, 830, -8}, 600, 800 - 148, 0, "never past the right edge"},
             Case{{0, 10, 40, 40}, 600, 0, 44, "never past the left edge"},
         }) {
        // The arguments are the anchor, the panel's 148 × 98 size and the body's 800 × height;
        // only the returned x and y are checked.
        const MenuPlacement at = placeMoreMenu(c.anchor, 148, 98, 800, c.bodyHeight);
        EXPECT_EQ(at.x, c.x) << c.what;
        EXPECT_EQ(at.y, c.y) << c.what;
    }
}

// The menu is closed before the fixture's own teardown, so the anchor, row text and layer it
// remembers do not outlive a test that left it open.
class MoreMenuTest : public ConsoleFixture {
protected:
    void TearDown() override {
        closeMoreMenu();
        ConsoleFixture::TearDown();
    }
};

// The captions come as one "|"-separated string, one item each. The handler receives the clicked
// element and maps it back to its caption through moreMenuItemText. Only shown children are read,
// so any hidden rows in the panel are left out.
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
    // The row text and the anchor are kept exactly as given to showMoreMenu.
    EXPECT_EQ(moreMenuRowJson(), R"({"appId":7})");
    EXPECT_EQ(moreMenuAnchor(), anchor);

    // Child 1 is the second item, so the handler gets "删除".
    kit::click(kit::childAt(panel, 1));
    EXPECT_EQ(clicked, (std::vector<std::string>{"删除"}));
}

// The rectangles are all in window client coordinates, so the header button and the body can be
// compared directly.
TEST_F(MoreMenuTest, TheHeaderMenuOpensBelowTheHeaderWhollyInsideTheBody) {
    showMoreMenu(kit::byName("@main:mainSet"), "", "检测版本|关于我们|退出登录",
                 [](kit::EventArgs&) {});
    const kit::Rect panel = kit::windowClientRect(kit::byName("@layerMore:div"));
    const kit::Rect inside = kit::windowClientRect(body());
    const kit::Rect header = kit::windowClientRect(kit::byName("@main:mainSet"));
    EXPECT_GE(panel.top, header.bottom);
    EXPECT_GE(panel.top, inside.top) << "the top is not cut";
    EXPECT_GE(panel.left, inside.left);
    EXPECT_LE(panel.right, inside.right);
    EXPECT_LE(panel.bottom, inside.bottom);
}

// A caption that is only part of an item's text must not match. Any element that is not one of the
// panel's children answers false and leaves the out-parameter unchanged.
TEST_F(MoreMenuTest, OnlyTheMenusOwnItemsCountNotButtonsWithAPartOfACaption) {
    showMoreMenu(kit::byName("@main:mainSet"), "", "检测版本|关于我们", [](kit::EventArgs&) {});
    // A page button captioned "关于" is part of "关于我们" but no item of the menu.
    kit::Handle page = 0;
    ASSERT_TRUE(loadView(body(), page, "layerSure.xml"));
    kit::setText(kit::byName("@layerSure:oper"), "关于");
    std::string caption = "untouched";
    EXPECT_FALSE(moreMenuItemText(kit::byName("@layerSure:oper"), caption));
    // A null handle is rejected the same way as a foreign button.
    EXPECT_FALSE(moreMenuItemText(0, caption));
    EXPECT_EQ(caption, "untouched");
    EXPECT_TRUE(moreMenuItemText(kit::childAt(kit::byName("@layerMore:div"), 1), caption));
    EXPECT_EQ(caption, "关于我们");
    kit::destroy(page);
}

// Opening over an open menu destroys the first layer. Closing clears all three pieces of
// remembered state.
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
    // A button release on the layer itself, at 0, 0 and away from the panel, closes the menu.
    kit::sendInput(moreMenuLayer(), kit::Event::LeftButtonUp, 0, 0);
    EXPECT_EQ(moreMenuLayer(), 0);
}

}  // namespace
}  // namespace kd
