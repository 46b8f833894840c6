// The date layer on the real "layerDate.xml": opening, the columns' wrap-arounds and month
// ends under the wheel, the typed text, and now / cancel / confirm.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "kit/registry.h"

#include "ui/date_layer.h"
#include "ui/time_converter.h"
#include "widgets_fixture.h"

namespace kd {
namespace {

struct Column {
    std::string previous, current, next;
    bool operator==(const Column&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Column& c) {
    return os << c.previous << " / " << c.current << " / " << c.next;
}

class DateLayerTest : public testing::WidgetsFixture {
protected:
    void SetUp() override {
        WidgetsFixture::SetUp();
        setDateLayerClock([] { return DateTime{2026, 12, 14, 9, 30, 0}; });
        ASSERT_NE(loadFixture("widgetForm.xml"), 0);
        m_edit = kit::byName("@widgetForm:expire");
        bindDateLayer(m_edit);
    }
    void TearDown() override {
        setDateLayerClock(nullptr);
        WidgetsFixture::TearDown();
    }

    void open(const std::string& text) {
        kit::setText(m_edit, text);
        kit::setFocus(m_edit);  // as the press of a click gives it
        kit::sendInput(m_edit, kit::Event::LeftButtonUp);
        kit::processEvents();
        ASSERT_NE(dateLayerRoot(), 0) << text;
    }
    static kit::Handle element(const char* name) {
        return kit::byName(std::string("@layerDate:") + name);
    }
    static Column column(const char* name) {
        const kit::Handle c = element(name);
        return {kit::text(kit::childById(c, 1)), kit::text(kit::childById(c, 2)),
                kit::text(kit::childById(c, 3))};
    }
    static void wheel(const char* name, int delta) {
        kit::sendInput(element(name), kit::Event::MouseWheel, delta);
    }
    static std::string layerText() { return kit::text(element("time")); }

    kit::Handle m_edit = 0;
};

TEST_F(DateLayerTest, OpensOnTheEditsValue) {
    EXPECT_TRUE(kit::isReadOnly(m_edit));
    open("2022-09-20 14:05:09");
    EXPECT_EQ(column("y"), (Column{"2021", "2022年", "2023"}));
    EXPECT_EQ(column("m"), (Column{"8", "9月", "10"}));
    EXPECT_EQ(column("d"), (Column{"19", "20日", "21"}));
    EXPECT_EQ(column("h"), (Column{"13", "14时", "15"}));
    EXPECT_EQ(column("min"), (Column{"4", "5分", "6"}));
    EXPECT_EQ(column("s"), (Column{"8", "9秒", "10"}));
    EXPECT_EQ(layerText(), "2022-09-20 14:05:09");
}

TEST_F(DateLayerTest, EmptyOrUnreadableTextOpensAtTheCurrentTime) {
    for (const char* text : {"", "永久", "2023-02-30"}) {
        open(text);
        EXPECT_EQ(layerText(), "2026-12-14 09:30:00") << text;
        EXPECT_EQ(column("y").current, "2026年") << text;
        kit::click(element("cancel"));
        EXPECT_EQ(dateLayerRoot(), 0);
    }
}

TEST_F(DateLayerTest, DoesNotOpenWithoutFocus) {
    // A button released over the edit after a press elsewhere: the edit has no focus.
    kit::setText(m_edit, "2022-09-20 14:05:09");
    kit::setFocus(kit::byName("@widgetForm:minutes"));
    kit::sendInput(m_edit, kit::Event::LeftButtonUp);
    ASSERT_FALSE(kit::hasFocus(m_edit));
    EXPECT_EQ(dateLayerRoot(), 0);
}

// By keys: Space or Down on the focused field opens the picker at its value; Esc closes it.
TEST_F(DateLayerTest, SpaceOrDownOnTheFocusedFieldOpensIt) {
    QWidget* window = kit::detail::reg().widget(mainWindow());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    kit::setText(m_edit, "2022-09-20 14:05:09");
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Down}) {
        kit::setFocus(m_edit);
        QTest::keyClick(QApplication::focusWidget(), key);
        ASSERT_NE(dateLayerRoot(), 0) << key;
        EXPECT_EQ(layerText(), "2022-09-20 14:05:09") << key;
        kit::click(element("cancel"));
        EXPECT_EQ(dateLayerRoot(), 0) << key;
    }
    EXPECT_EQ(kit::text(m_edit), "2022-09-20 14:05:09") << "no key typed into the field";
}

TEST_F(DateLayerTest, ColumnsWrapAroundTheirRanges) {
    struct Case {
        const char* text;
        const char* column;
        Column shown;
    };
    const Case cases[] = {
        {"0100-01-01 00:00:00", "y", {"9999", "100年", "101"}},
        {"9999-12-31 23:59:59", "y", {"9998", "9999年", "100"}},
        {"2022-09-20 14:00:09", "min", {"59", "0分", "1"}},
        {"2022-09-20 23:05:09", "h", {"22", "23时", "0"}},
        {"2024-03-01 10:00:00", "d", {"31", "1日", "2"}},
        {"2023-01-31 10:00:00", "d", {"30", "31日", "1"}},
        {"2024-02-29 10:00:00", "d", {"28", "29日", "1"}},
    };
    for (const Case& c : cases) {
        open(c.text);
        EXPECT_EQ(column(c.column), c.shown) << c.text;
        kit::click(element("cancel"));
    }
}

TEST_F(DateLayerTest, WheelStepsOneColumnAndKeepsDaysInTheMonth) {
    open("2022-01-20 14:05:59");
    wheel("m", 120);  // away from the user: back
    EXPECT_EQ(column("m"), (Column{"11", "12月", "1"}));
    EXPECT_EQ(column("y").current, "2022年");  // the columns are independent
    wheel("m", -120);
    EXPECT_EQ(column("m"), (Column{"12", "1月", "2"}));
    wheel("s", -120);
    EXPECT_EQ(column("s"), (Column{"59", "0秒", "1"}));
    EXPECT_EQ(column("min").current, "5分");
    EXPECT_EQ(layerText(), "2022-01-20 14:05:00");
    wheel("h", 0);
    EXPECT_EQ(column("h").current, "14时");

    kit::click(element("cancel"));
    open("2023-01-31 08:00:00");
    wheel("m", -120);
    EXPECT_EQ(column("d"), (Column{"27", "28日", "1"}));
    EXPECT_EQ(layerText(), "2023-02-28 08:00:00");

    kit::click(element("cancel"));
    open("2024-02-29 08:00:00");
    wheel("y", -120);
    EXPECT_EQ(column("d").current, "28日");
    EXPECT_EQ(layerText(), "2025-02-28 08:00:00");
    wheel("d", -120);  // the day wraps within February
    EXPECT_EQ(column("d"), (Column{"28", "1日", "2"}));
}

// By keys: Tab reaches a column's current value (not its neighbours), Down turns it forward
// and Up back as the wheel does, Enter confirms; the focus is then back on the edit.
TEST_F(DateLayerTest, AFocusedColumnTurnsWithUpAndDownAndEnterConfirms) {
    QWidget* window = kit::detail::reg().widget(mainWindow());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    open("2023-01-31 10:00:00");
    QWidget* month = kit::detail::reg().widget(kit::childById(element("m"), 2));
    const QImage unfocused = month->grab().toImage();
    std::vector<QWidget*> stops;
    for (int i = 0; i < 12 && QApplication::focusWidget() != month; ++i) {
        stops.push_back(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), month);
    EXPECT_EQ(stops.size(), 2u) << "the text, then the year's current value";
    EXPECT_NE(month->grab().toImage(), unfocused) << "the focused column shows its focus";

    QTest::keyClick(month, Qt::Key_Down);
    EXPECT_EQ(column("m"), (Column{"1", "2月", "3"}));
    EXPECT_EQ(layerText(), "2023-02-28 10:00:00");
    QTest::keyClick(month, Qt::Key_Up);
    QTest::keyClick(month, Qt::Key_Up);
    EXPECT_EQ(column("m"), (Column{"11", "12月", "1"}));
    QTest::keyClick(month, Qt::Key_Return);
    EXPECT_EQ(dateLayerRoot(), 0);
    EXPECT_EQ(kit::text(m_edit), "2023-12-28 10:00:00");
    EXPECT_EQ(QApplication::focusWidget(), kit::detail::reg().widget(m_edit));
}

TEST_F(DateLayerTest, TypedTextRefillsTheColumns) {
    open("2022-09-20 14:05:09");
    const kit::Handle text = element("time");
    kit::setText(text, "");
    for (const char ch : std::string("2022/9/21 8:5:9")) {
        kit::sendInput(text, kit::Event::CharInput, ch);
    }
    EXPECT_EQ(column("d").current, "21日");
    EXPECT_EQ(column("h").current, "8时");
    EXPECT_EQ(column("s").current, "9秒");

    // Text that is no date-time leaves the columns alone, and is never confirmed as a date.
    kit::sendInput(text, kit::Event::CharInput, 'x');
    EXPECT_EQ(column("y").current, "2022年");
    EXPECT_EQ(column("d").current, "21日");
    const std::string before = kit::text(m_edit);
    kit::click(element("oper"));
    EXPECT_NE(dateLayerRoot(), 0);
    EXPECT_EQ(kit::text(m_edit), before);
    EXPECT_EQ(testing::shownToast().text, kNotADateTimeText);
    EXPECT_EQ(kit::text(text), "2022/9/21 8:5:9x");

    // Emptying the text returns to the value the layer opened with.
    while (!kit::text(text).empty()) {
        kit::sendInput(text, kit::Event::KeyDown, 8);
    }
    EXPECT_EQ(column("y").current, "2022年");
    EXPECT_EQ(column("d").current, "20日");
}

TEST_F(DateLayerTest, ConfirmNowCancelAndClickOutside) {
    open("2022-09-20 14:05:09");
    wheel("h", 120);
    kit::click(kit::childById(element("y"), 2));  // a click inside the panel keeps it open
    kit::sendInput(element("div"), kit::Event::LeftButtonUp, 5 | (5LL << 32));
    ASSERT_NE(dateLayerRoot(), 0);
    kit::click(element("oper"));
    EXPECT_EQ(dateLayerRoot(), 0);
    EXPECT_EQ(kit::text(m_edit), "2022-09-20 13:05:09");

    open("2022-09-20 14:05:09");
    kit::click(element("now"));
    EXPECT_EQ(kit::text(m_edit), "2026-12-14 09:30:00");

    open("2022-09-20 14:05:09");
    wheel("y", 120);
    kit::click(element("cancel"));
    EXPECT_EQ(kit::text(m_edit), "2022-09-20 14:05:09");

    open("2022-09-20 14:05:09");
    wheel("y", 120);
    const kit::Handle root = dateLayerRoot();
    kit::sendInput(root, kit::Event::LeftButtonUp, 2 | (2LL << 32));
    EXPECT_EQ(dateLayerRoot(), 0);
    EXPECT_FALSE(kit::isLive(root));
    EXPECT_EQ(kit::text(m_edit), "2022-09-20 14:05:09");
}

TEST_F(DateLayerTest, ATargetThatHasGoneReceivesNothing) {
    open("2022-09-20 14:05:09");
    kit::destroy(m_edit);
    kit::click(element("oper"));
    EXPECT_EQ(dateLayerRoot(), 0);
}

// The date layer and the time converter share one popup slot: opening one closes the other,
// and each then writes only into its own edit.
TEST_F(DateLayerTest, OnePopupLayerAtATime) {
    const kit::Handle minutes = kit::byName("@widgetForm:minutes");
    bindTimeConverterLayer(kit::byName("@widgetForm:convert"), minutes);
    open("2022-09-20 14:05:09");
    const kit::Handle dateRoot = dateLayerRoot();
    kit::click(kit::byName("@widgetForm:convert"));
    EXPECT_FALSE(kit::isLive(dateRoot));
    EXPECT_EQ(dateLayerRoot(), 0);
    ASSERT_NE(timeConverterRoot(), 0);

    // The converter's layer covers the date edit and keeps the keyboard: nothing reaches the
    // edit until Esc has closed it.
    kit::setFocus(m_edit);
    kit::sendInput(m_edit, kit::Event::LeftButtonUp);
    EXPECT_EQ(dateLayerRoot(), 0);
    ASSERT_NE(timeConverterRoot(), 0);
    kit::sendInput(kit::byName("@widgetForm:minutes"), kit::Event::KeyDown, 27);
    EXPECT_EQ(timeConverterRoot(), 0);
    open("2022-09-20 14:05:09");
    kit::click(element("now"));
    EXPECT_EQ(kit::text(m_edit), "2026-12-14 09:30:00");
    EXPECT_EQ(kit::text(minutes), "");
}

}  // namespace
}  // namespace kd
