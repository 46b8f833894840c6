// Combo boxes of captions with 64-bit ids, and radio groups by element id.
#include <gtest/gtest.h>

#include "ui/combo_helpers.h"
#include "widgets_fixture.h"

namespace kd {
namespace {

// If the form fails to load or lacks either element, SetUp stops the test before its body runs.
class ComboRadioTest : public testing::WidgetsFixture {
protected:
    void SetUp() override {
        WidgetsFixture::SetUp();
        ASSERT_NE(loadFixture("widgetForm.xml"), 0);
        m_combo = kit::byName("@widgetForm:combo");
        m_group = kit::byName("@widgetForm:group");
        ASSERT_NE(m_combo, 0);
        ASSERT_NE(m_group, 0);
    }
    // Returns the child of the radio group with the given element id.
    kit::Handle child(int id) { return kit::childById(m_group, id); }

    kit::Handle m_combo = 0;
    kit::Handle m_group = 0;
};

// The first item added stays selected as more are added. An empty combo reports id 0. 0x100000005
// and 5 share their low 32 bits yet select different items, so ids are kept at 64 bits. An unknown
// id keeps the current selection, and an index past the end reads as id 0.
TEST_F(ComboRadioTest, FirstItemIsSelectedAndIdsAreSixtyFourBit) {
    EXPECT_EQ(comboSelectedId(m_combo), 0);  // never filled
    comboAddItem(m_combo, "全部管理", -1);
    EXPECT_EQ(kit::comboSelected(m_combo), 0);
    comboAddItem(m_combo, "甲", 0x100000005LL);
    comboAddItem(m_combo, "乙", 5);
    EXPECT_EQ(kit::comboSelected(m_combo), 0);
    EXPECT_EQ(comboSelectedId(m_combo), -1);

    comboSelectById(m_combo, 5);
    EXPECT_EQ(comboSelectedId(m_combo), 5);
    comboSelectById(m_combo, 0x100000005LL);
    EXPECT_EQ(kit::comboSelected(m_combo), 1);
    comboSelectById(m_combo, 42);  // no match: kept
    EXPECT_EQ(kit::comboSelected(m_combo), 1);
    comboSelectByName(m_combo, "乙");
    EXPECT_EQ(comboSelectedId(m_combo), 5);
    // A trailing space in the name still selects "乙".
    comboSelectByName(m_combo, "乙 ");
    EXPECT_EQ(comboSelectedId(m_combo), 5);
    EXPECT_EQ(comboIdAt(m_combo, 0), -1);
    EXPECT_EQ(comboIdAt(m_combo, 3), 0);

    // After clearing, the selected id falls back to 0 and the next item added becomes selected.
    comboClear(m_combo);
    EXPECT_EQ(comboItemCount(m_combo), 0);
    EXPECT_EQ(comboSelectedId(m_combo), 0);
    comboAddItem(m_combo, "请选择软件", 0);
    comboAddItem(m_combo, "丙", 9);
    EXPECT_EQ(kit::comboSelected(m_combo), 0);
    EXPECT_EQ(comboIdAt(m_combo, 1), 9);
}

// The drop-down is 30 px per item: one item gives 30, ten give 300, and an eleventh stays capped
// at 300.
TEST_F(ComboRadioTest, DropHeightGrowsThirtyPerItemUpToThreeHundred) {
    comboAddItem(m_combo, "1", 1);
    EXPECT_EQ(kit::comboDropHeight(m_combo), 30);
    for (int i = 2; i <= 10; ++i) {
        comboAddItem(m_combo, std::to_string(i), i);
    }
    EXPECT_EQ(kit::comboDropHeight(m_combo), 300);
    comboAddItem(m_combo, "11", 11);
    EXPECT_EQ(kit::comboDropHeight(m_combo), 300);
}

// Every call on handle 0 does nothing. radioCheckedId then returns its fallback: 0 by default, or
// 3 when passed.
TEST_F(ComboRadioTest, InvalidHandlesDoNothing) {
    comboAddItem(0, "x", 1);
    comboSelectById(0, 1);
    EXPECT_EQ(comboSelectedId(0), 0);
    EXPECT_EQ(comboIdAt(0, 0), 0);
    EXPECT_EQ(radioCheckedId(0), 0);
    EXPECT_EQ(radioCheckedId(0, 3), 3);
    radioCheckById(0, 1);
    radioCheckOnly(0);
}

// With nothing checked the fallback is returned. bindRadioGroup checks child 0 and wires the click
// handler.
TEST_F(ComboRadioTest, RadioGroupsByElementId) {
    EXPECT_EQ(radioCheckedId(m_group), 0);
    EXPECT_EQ(radioCheckedId(m_group, 9), 9);

    int clicks = 0;
    bindRadioGroup(
        m_group, [&](kit::Handle) { ++clicks; }, 0);
    EXPECT_TRUE(kit::isChecked(child(0)));
    EXPECT_EQ(radioCheckedId(m_group, 9), 0);

    // radioCheckById checks child 7 but leaves child 0 checked. radioCheckedId returns the first
    // checked child, so it still reports 0.
    radioCheckById(m_group, 7);
    EXPECT_TRUE(kit::isChecked(child(0)));  // the others keep their state
    EXPECT_EQ(radioCheckedId(m_group), 0);  // the first checked in child order

    // radioCheckOnly unchecks every other child, so child 5 becomes the one reported.
    radioCheckOnly(child(5));
    EXPECT_FALSE(kit::isChecked(child(0)));
    EXPECT_FALSE(kit::isChecked(child(7)));
    EXPECT_EQ(radioCheckedId(m_group), 5);

    kit::click(child(7));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace kd
