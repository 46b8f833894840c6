// The time converter on the real "layerTime.xml": typing an amount, the caps per unit, the
// unit change, confirm, cancel and a click outside.
#include <gtest/gtest.h>

#include <string>

#include "ui/combo_helpers.h"
#include "ui/date_layer.h"
#include "ui/oper_amounts.h"
#include "ui/time_converter.h"
#include "widgets_fixture.h"

namespace kd {
namespace {

// Each test starts on the form fixture with its minutes edit bound to a converter that the convert
// button opens; the converter's own elements live under the "@layerTime:" names.
class TimeConverterTest : public testing::WidgetsFixture {
protected:
    void SetUp() override {
        WidgetsFixture::SetUp();
        ASSERT_NE(loadFixture("widgetForm.xml"), 0);
        m_edit = kit::byName("@widgetForm:minutes");
        m_button = kit::byName("@widgetForm:convert");
        bindTimeConverterLayer(m_button, m_edit);
    }

    // Clicking the button builds the layer, and events are processed before the root is checked so
    // that it is in place.
    void open() {
        kit::click(m_button);
        kit::processEvents();
        ASSERT_NE(timeConverterRoot(), 0);
    }
    static kit::Handle element(const char* name) {
        return kit::byName(std::string("@layerTime:") + name);
    }
    // Feeds the text as one CharInput per character, so the converter's typing filter and caps
    // apply; kit::setText, used elsewhere, puts text in without them.
    static void type(const std::string& text) {
        for (const char ch : text) {
            kit::sendInput(element("data"), kit::Event::CharInput, ch);
        }
    }
    static std::string amount() { return kit::text(element("data")); }
    static std::string tip() { return kit::text(element("tip")); }

    kit::Handle m_edit = 0;
    kit::Handle m_button = 0;
};

// The button keeps the edit's handle as a decimal string in a property. The unit combo opens on id
// 0 with five units, and the panel lines up with the edit's left edge, below it.
TEST_F(TimeConverterTest, OpensUnderTheEditWithYearsSelected) {
    EXPECT_EQ(kit::property(m_button, "编辑框"), std::to_string(m_edit));
    open();
    EXPECT_EQ(comboSelectedId(element("type")), 0);
    EXPECT_EQ(comboItemCount(element("type")), 5);
    EXPECT_EQ(kit::comboItemText(element("type"), 4), "时");
    const kit::Rect edit = rectInWindow(m_edit);
    const kit::Rect panel = rectInWindow(element("div"));
    EXPECT_EQ(panel.left, edit.left);
    EXPECT_GE(panel.top, edit.bottom);
}

// 2 years is 2 × 525600 = 1051200 minutes. Typing "11" stops at "10" because ten is the years cap,
// and confirming writes 10 × 525600 = 5256000 into the edit and closes the layer.
TEST_F(TimeConverterTest, TypedAmountsBecomeMinutesAndAreCapped) {
    open();
    type("2");
    EXPECT_EQ(tip(), "2 年 = 1051200 分");
    type("x.-");  // anything but digits is swallowed
    EXPECT_EQ(amount(), "2");
    kit::setText(element("data"), "");
    type("11");
    EXPECT_EQ(amount(), "10");
    EXPECT_EQ(tip(), "10 年 = 5256000 分");
    kit::click(element("oper"));
    EXPECT_EQ(timeConverterRoot(), 0);
    EXPECT_EQ(kit::text(m_edit), "5256000");
}

// Only digits can be typed; a pasted text that is no number is refused, never read as 1.
TEST_F(TimeConverterTest, APastedAmountThatIsNoNumberWritesNothing) {
    kit::setText(m_edit, "60");
    open();
    kit::setText(element("data"), "1,000");
    kit::click(element("oper"));
    EXPECT_EQ(testing::shownToast().text, kOperTimeNotNumberText);
    EXPECT_NE(timeConverterRoot(), 0);
    EXPECT_EQ(kit::text(m_edit), "60");
    kit::setText(element("data"), "１０");
    kit::click(element("oper"));
    EXPECT_EQ(timeConverterRoot(), 0);
    EXPECT_EQ(kit::text(m_edit), "5256000");
}

// 3650 days is 3650 × 1440 = 5256000 minutes. Switching to years caps the amount to 10, and 12
// hours is 12 × 60 = 720.
TEST_F(TimeConverterTest, SwitchingTheUnitCapsTheAmountAgain) {
    open();
    kit::sendInput(element("type"), kit::Event::ComboSelected, 3);
    type("3650");
    EXPECT_EQ(tip(), "3650 天 = 5256000 分");
    kit::sendInput(element("type"), kit::Event::ComboSelected, 0);
    EXPECT_EQ(amount(), "10");
    EXPECT_EQ(tip(), "10 年 = 5256000 分");
    kit::sendInput(element("type"), kit::Event::ComboSelected, 4);
    kit::setText(element("data"), "");
    type("12");
    EXPECT_EQ(tip(), "12 小时 = 720 分");
}

TEST_F(TimeConverterTest, EmptyAmountConfirmsZeroAndCancelWritesNothing) {
    kit::setText(m_edit, "60");
    open();
    kit::click(element("oper"));
    EXPECT_EQ(kit::text(m_edit), "0");

    kit::setText(m_edit, "60");
    open();
    type("5");
    kit::click(element("cancel"));
    EXPECT_EQ(timeConverterRoot(), 0);
    EXPECT_EQ(kit::text(m_edit), "60");

    open();
    type("5");
    // The point (3, 3) is packed as x in the low 32 bits and y in the high ones. A release inside
    // the panel keeps it open; one on the root outside it closes without writing.
    kit::sendInput(element("div"), kit::Event::LeftButtonUp, 3 | (3LL << 32));
    ASSERT_NE(timeConverterRoot(), 0);  // inside the panel
    kit::sendInput(timeConverterRoot(), kit::Event::LeftButtonUp, 1 | (1LL << 32));
    EXPECT_EQ(timeConverterRoot(), 0);
    EXPECT_EQ(kit::text(m_edit), "60");
}

}  // namespace
}  // namespace kd
