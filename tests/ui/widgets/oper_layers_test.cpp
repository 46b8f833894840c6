// The time and points layers on the real "layerOperTime.xml" and "layerOperTally.xml": what
// they write into their edit, the caps and filters as the user types, and closing.
#include <gtest/gtest.h>

#include <string>

#include "ui/date_layer.h"
#include "ui/oper_amounts.h"
#include "ui/oper_layers.h"
#include "widgets_fixture.h"

namespace kd {
namespace {

// Each test starts with the form loaded, "now" fixed at 2026-12-14 09:30:00 and both layers bound
// to the form's expiry and points edits, so the layer tests see the same "now" as the arithmetic
// tests.
class OperLayersTest : public testing::WidgetsFixture {
protected:
    void SetUp() override {
        WidgetsFixture::SetUp();
        // With this clock an empty or passed expiry counts from now: an empty expiry plus 3 of
        // unit 2 gives 2026-12-17 09:30:00.
        setDateLayerClock([] { return DateTime{2026, 12, 14, 9, 30, 0}; });
        // A zero handle means the form did not load; the fatal assertion ends SetUp, and gtest
        // then skips the test body.
        ASSERT_NE(loadFixture("widgetOperForm.xml"), 0);
        m_expiry = kit::byName("@widgetOperForm:expireTime");
        m_tally = kit::byName("@widgetOperForm:tally");
        bindOperTimeLayer(kit::byName("@widgetOperForm:operTime"), m_expiry);
        bindOperTallyLayer(kit::byName("@widgetOperForm:operTally"), m_tally);
    }
    void TearDown() override {
        // Clearing the clock keeps the fixed time out of tests outside this fixture.
        setDateLayerClock(nullptr);
        WidgetsFixture::TearDown();
    }

    // The edit's text is set before the click that opens the layer; a failed ASSERT here returns
    // only from this helper, and the calling test goes on.
    void openTime(const std::string& expiry) {
        kit::setText(m_expiry, expiry);
        kit::click(kit::byName("@widgetOperForm:operTime"));
        ASSERT_NE(operTimeLayerRoot(), 0);
    }
    void openTally(const std::string& points) {
        kit::setText(m_tally, points);
        kit::click(kit::byName("@widgetOperForm:operTally"));
        ASSERT_NE(operTallyLayerRoot(), 0);
    }
    static kit::Handle timeElement(const char* name) {
        return kit::byName(std::string("@layerOperTime:") + name);
    }
    static kit::Handle tallyElement(const char* name) {
        return kit::byName(std::string("@layerOperTally:") + name);
    }
    // Unit codes match those of computeOperTime; code 0 is minutes, which the layer checks
    // whenever it opens.
    static kit::Handle unit(int code) { return kit::childById(timeElement("time"), code); }
    // Types as the user does: each character through the key filter, then the edit changes.
    static void type(kit::Handle edit, const std::string& text) {
        // One CharInput event per character, so the key filter judges each character against the
        // text so far; kit::setText skips that filter.
        for (const char ch : text) {
            kit::sendInput(edit, kit::Event::CharInput, ch);
        }
    }

    kit::Handle m_expiry = 0;
    kit::Handle m_tally = 0;
};

TEST_F(OperLayersTest, TimeLayerMovesTheExpiryByTheCheckedUnit) {
    struct Case {
        std::string expiry;
        int unit;
        std::string amount;
        std::string written;
    };
    // The "8:0:0" expiry comes back zero-padded, and an empty amount with minutes checked leaves
    // the expiry as it was.
    const Case cases[] = {
        {"", 2, "3", "2026-12-17 09:30:00"},
        {"2026-12-13 09:30:00", 4, "1", "2027-01-13 09:30:00"},
        {"2026-12-13 09:30:00", 4, "-1", "2026-11-13 09:30:00"},
        {"2027-01-10 08:00:00", 1, "2", "2027-01-10 10:00:00"},
        {"2027-01-10 08:00:00", 0, "", "2027-01-10 08:00:00"},
        {"2027-01-10 8:0:0", 0, "0", "2027-01-10 08:00:00"},
    };
    for (const Case& c : cases) {
        openTime(c.expiry);
        // The oper click closes the layer, so every case reopens it and the check is back on
        // minutes.
        EXPECT_TRUE(kit::isChecked(unit(0))) << "minutes are checked on opening";
        if (c.unit != 0) {
            kit::click(unit(c.unit));
        }
        type(timeElement("data"), c.amount);
        kit::click(timeElement("oper"));
        EXPECT_EQ(operTimeLayerRoot(), 0);
        EXPECT_EQ(kit::text(m_expiry), c.written) << c.expiry << " " << c.amount;
    }
}

// Typing in weeks holds 521 at 520. But 521 typed in minutes stays 521 on a switch to weeks,
// because the unit-change cap of weeks is 521. The 87600 held in hours becomes 10 on a switch to
// years.
TEST_F(OperLayersTest, MoreTimeIsCappedAsTypedAndOnAUnitChangeLessTimeNever) {
    openTime("2027-01-10 08:00:00");
    const kit::Handle amount = timeElement("data");
    kit::click(unit(3));
    type(amount, "521");
    // The clamp runs as the edit changes, so the 521 typed in weeks shows as 520.
    EXPECT_EQ(kit::text(amount), "520");
    kit::setText(amount, "");
    type(amount, "-521");
    EXPECT_EQ(kit::text(amount), "-521");

    kit::click(unit(0));
    kit::setText(amount, "");
    type(amount, "521");
    kit::click(unit(3));
    EXPECT_EQ(kit::text(amount), "521");  // the unit-change cap of weeks
    EXPECT_TRUE(kit::isChecked(unit(3)));
    EXPECT_FALSE(kit::isChecked(unit(0)));

    kit::click(unit(1));
    kit::setText(amount, "");
    type(amount, "87601");
    EXPECT_EQ(kit::text(amount), "87600");
    kit::click(unit(5));
    EXPECT_EQ(kit::text(amount), "10");
    kit::setText(amount, "-87600");
    // Years are already checked, and the negative amount set with setText is kept, since less time
    // has no bound.
    kit::click(unit(5));
    EXPECT_EQ(kit::text(amount), "-87600");

    // Seven characters at most, one minus sign, no letters.
    kit::click(unit(0));
    kit::setText(amount, "");
    // Trace: "-999999" is seven characters, so the eighth character '9' is refused. The 'x' is
    // refused as a letter, and the second '-' is refused because a minus sign is already there.
    type(amount, "-9999999x-");
    EXPECT_EQ(kit::text(amount), "-999999");
}

TEST_F(OperLayersTest, ExpiryOutsideTheDateRangeIsNotWritten) {
    openTime("9999-12-30 00:00:00");
    kit::click(unit(2));
    type(timeElement("data"), "2");
    kit::click(timeElement("oper"));
    // 9999-12-30 plus 2 days is past 9999-12-31, so a toast is shown, the layer stays open and the
    // expiry is not written; cancel then closes the layer.
    EXPECT_EQ(testing::shownToast().text, kOperTimeOutOfRangeText);
    EXPECT_NE(operTimeLayerRoot(), 0);
    EXPECT_EQ(kit::text(m_expiry), "9999-12-30 00:00:00");
    kit::click(timeElement("cancel"));
    EXPECT_EQ(operTimeLayerRoot(), 0);
}

// An amount or points that are no number (the filters let "12-3" through) are refused with a
// message: never read as their leading number, the layer stays and nothing is written.
TEST_F(OperLayersTest, AmountsThatAreNoNumberAreRefusedAndTheLayerStays) {
    openTime("2027-01-10 08:00:00");
    // The time filter lets '-' follow "12", so "12-3" reaches the oper click and is refused there.
    type(timeElement("data"), "12-3");
    kit::click(timeElement("oper"));
    EXPECT_EQ(testing::shownToast().text, kOperTimeNotNumberText);
    EXPECT_NE(operTimeLayerRoot(), 0);
    EXPECT_EQ(kit::text(m_expiry), "2027-01-10 08:00:00");
    kit::click(timeElement("cancel"));

    struct Case {
        std::string points;
        std::string delta;
    };
    for (const Case& c : {Case{"10.00", "5-1"}, Case{"1,000", "1"}, Case{"10.00", "1.2.3"}}) {
        openTally(c.points);
        // setText skips the points filter, which would refuse the second '.' of "1.2.3"; "1,000"
        // is refused as the current points, not as the delta.
        kit::setText(tallyElement("data"), c.delta);
        kit::click(tallyElement("oper"));
        EXPECT_EQ(testing::shownToast().text, kOperTallyNotNumberText) << c.points << c.delta;
        EXPECT_NE(operTallyLayerRoot(), 0);
        EXPECT_EQ(kit::text(m_tally), c.points);
        kit::click(tallyElement("cancel"));
    }
}

TEST_F(OperLayersTest, PointsLayerAddsTheDeltaWithTwoDecimals) {
    openTally("12.50");
    // 12.50 plus -0.5 is 12.00, written with two decimals.
    type(tallyElement("data"), "-0.5");
    kit::click(tallyElement("oper"));
    EXPECT_EQ(operTallyLayerRoot(), 0);
    EXPECT_EQ(kit::text(m_tally), "12.00");

    openTally("99999999.99");
    type(tallyElement("data"), "1");
    kit::click(tallyElement("oper"));
    // Only the typed delta is clamped; the sum is not, so it can pass 99999999.99.
    EXPECT_EQ(kit::text(m_tally), "100000000.99");  // the window's save refuses it
}

TEST_F(OperLayersTest, PointsDeltaIsFilteredClampedAndFormattedOnLeaving) {
    openTally("1");
    const kit::Handle delta = tallyElement("data");
    // The second '.' and the 'x' are refused, while '-' after "12.5" passes, which leaves "12.5-".
    type(delta, "12.5.-x");
    EXPECT_EQ(kit::text(delta), "12.5-");
    kit::setText(delta, "");
    // Trace: at "123456789" the value passes 99999999.99 and the clamp turns it into
    // "99999999.99", which is 11 characters, so the filter refuses the '0' and '1' that follow.
    type(delta, "12345678901");
    EXPECT_EQ(kit::text(delta), "99999999.99");
    kit::setText(delta, "5");
    // Losing focus formats the delta to two decimals, and an empty delta becomes "0.00".
    kit::sendInput(delta, kit::Event::FocusLost);
    EXPECT_EQ(kit::text(delta), "5.00");
    kit::setText(delta, "");
    kit::sendInput(delta, kit::Event::FocusLost);
    EXPECT_EQ(kit::text(delta), "0.00");
}

TEST_F(OperLayersTest, CancelOutsideClickAndAGoneEditWriteNothing) {
    openTally("3.00");
    type(tallyElement("data"), "7");
    kit::click(tallyElement("cancel"));
    EXPECT_EQ(operTallyLayerRoot(), 0);
    EXPECT_EQ(kit::text(m_tally), "3.00");

    openTime("2027-01-10 08:00:00");
    type(timeElement("data"), "5");
    // Two values of 3 are packed into the low and high 32 bits; the button-up on the panel element
    // keeps the layer open.
    kit::sendInput(timeElement("div"), kit::Event::LeftButtonUp, 3 | (3LL << 32));
    ASSERT_NE(operTimeLayerRoot(), 0);  // inside the panel
    // The same event on the layer root closes the layer and writes nothing.
    kit::sendInput(operTimeLayerRoot(), kit::Event::LeftButtonUp, 1 | (1LL << 32));
    EXPECT_EQ(operTimeLayerRoot(), 0);
    EXPECT_EQ(kit::text(m_expiry), "2027-01-10 08:00:00");

    openTime("2027-01-10 08:00:00");
    // With its edit destroyed, the oper click still closes the layer.
    kit::destroy(m_expiry);
    type(timeElement("data"), "5");
    kit::click(timeElement("oper"));
    EXPECT_EQ(operTimeLayerRoot(), 0);
}

}  // namespace
}  // namespace kd
