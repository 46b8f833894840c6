// The keyboard stays where the user is: a page or window that opens takes the cursor into its
// first field, and while a window or menu is open Tab stays inside it and nothing behind it (the
// page, the side menu, the header) takes focus, keys or clicks.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <functional>
#include <string>

#include "kit/registry.h"
#include "tests/pages/agents/agent_fixture.h"

namespace kd::testing {
namespace {

QWidget* widgetOf(kit::Handle h) {
    return kit::detail::reg().widget(h);
}
QWidget* widgetOf(const std::string& path) {
    return widgetOf(kit::byName(path));
}

// The control with the keyboard focus in the main window (also while the window is inactive).
QWidget* focused() {
    QWidget* window = widgetOf(mainWindow());
    return window != nullptr ? window->focusWidget() : nullptr;
}

bool focusInside(const std::string& path) {
    QWidget* box = widgetOf(path);
    QWidget* focus = focused();
    return box != nullptr && focus != nullptr && (box == focus || box->isAncestorOf(focus));
}

class KeyboardTest : public AgentPagesTest {
protected:
    // The agent edit window open over the list; focus where it put it.
    void openEditWindow() {
        agents().clickRow(0, "编辑");
        ASSERT_TRUE(isOpen("@agentSlistForm:box"));
        ASSERT_TRUE(waitIdle());
    }
};

TEST_F(KeyboardTest, APageAndAWindowPutTheCursorInTheirFirstField) {
    agents();
    EXPECT_EQ(focused(), widgetOf("@agentSlist:name")) << "the list's search box";

    openEditWindow();
    EXPECT_EQ(focused(), widgetOf("@agentSlistForm:name")) << "the window's first edit";
}

TEST_F(KeyboardTest, TabAndShiftTabCycleInsideTheOpenWindow) {
    openEditWindow();
    QWidget* first = focused();
    ASSERT_EQ(first, widgetOf("@agentSlistForm:name"));

    // Forward: every stop lies inside the window, and the round comes back to the first edit.
    int steps = 0;
    do {
        QTest::keyClick(focused(), Qt::Key_Tab);
        ++steps;
        ASSERT_TRUE(focusInside("@agentSlistForm:box")) << "after Tab " << steps;
    } while (focused() != first && steps < 30);
    EXPECT_EQ(focused(), first);
    EXPECT_GT(steps, 3) << "the window's edits, radios and buttons take Tab";

    // Backward from the first edit: the window's last control, then back to the first.
    QTest::keyClick(focused(), Qt::Key_Backtab);
    EXPECT_TRUE(focusInside("@agentSlistForm:box"));
    EXPECT_NE(focused(), first);
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), first);
}

TEST_F(KeyboardTest, NothingBehindAnOpenWindowTakesFocusKeysOrClicks) {
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"typing into the page's search box",
         [] { QTest::keyClicks(widgetOf("@agentSlist:name"), "abc"); }},
        {"focus set on the page's search box",
         [] { kit::setFocus(kit::byName("@agentSlist:name")); }},
        {"a click on the header's menu",
         [] { QTest::mouseClick(widgetOf("@main:mainSet"), Qt::LeftButton); }},
        {"Space on the header's menu",
         [] { QTest::keyClick(widgetOf("@main:mainSet"), Qt::Key_Space); }},
        {"a click on the page's add button",
         [] { QTest::mouseClick(widgetOf("@agentSlist:add"), Qt::LeftButton); }},
    };
    openEditWindow();
    for (const auto& c : cases) {
        c.act();
        kit::processEvents();
        EXPECT_TRUE(focusInside("@agentSlistForm:box")) << c.what;
        EXPECT_EQ(textOf("@agentSlist:name"), "") << c.what;
        EXPECT_EQ(moreMenuLayer(), 0) << c.what;
        EXPECT_TRUE(isOpen("@agentSlistForm:box")) << c.what;
    }
    // Once the window has closed the page is the user's again.
    click("@agentSlistForm:out");
    ASSERT_FALSE(isOpen("@agentSlistForm:box"));
    QTest::keyClicks(widgetOf("@agentSlist:name"), "abc");
    EXPECT_EQ(textOf("@agentSlist:name"), "abc");
}

TEST_F(KeyboardTest, EscClosesTheMoreMenuAndKeysDoNotPassIt) {
    agents().clickRow(0, "更多");
    ASSERT_NE(moreMenuLayer(), 0);
    QTest::keyClicks(widgetOf("@agentSlist:name"), "abc");
    EXPECT_EQ(textOf("@agentSlist:name"), "") << "keys stop at the open menu";
    EXPECT_NE(moreMenuLayer(), 0);

    QTest::keyClick(focused() != nullptr ? focused() : widgetOf(mainWindow()), Qt::Key_Escape);
    EXPECT_EQ(moreMenuLayer(), 0);
    QTest::keyClicks(widgetOf("@agentSlist:name"), "abc");
    EXPECT_EQ(textOf("@agentSlist:name"), "abc") << "the page is the user's again";
}

}  // namespace
}  // namespace kd::testing
