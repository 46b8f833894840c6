// The card-keys viewer: one at a time, and its copy button copies the text last shown.
#include <gtest/gtest.h>

#include "console_fixture.h"
#include "platform/clipboard.h"
#include "ui/card_keys_viewer.h"
#include "ui/scroll_bars.h"

namespace kd {
namespace {

using testing::ConsoleFixture;
using testing::toastText;

// Gives each test a fresh main window and closes any viewer still open.
class CardKeysViewerTest : public ConsoleFixture {
protected:
    // Closes the viewer before the base class destroys the main window it was shown in.
    void TearDown() override {
        closeCardKeysText();
        ConsoleFixture::TearDown();
    }
};

TEST_F(CardKeysViewerTest, ASecondViewerReplacesTheFirstAndCopiesItsText) {
    showCardKeysText("AAAA-1111\nBBBB-2222");
    showCardKeysText("CCCC-3333");
    // One child in the body after two showings means the second viewer replaced the first instead
    // of stacking on it.
    EXPECT_EQ(kit::childCount(body()), 1);
    const kit::Handle edit = kit::byName("@cardSlistData:cdkey");
    EXPECT_EQ(getEditText(edit), "CCCC-3333");
    EXPECT_TRUE(kit::isReadOnly(edit));

    // Empties the clipboard first, so the check after the click proves that the click did the
    // copying.
    platform::setClipboardText("");
    kit::click(kit::byName("@cardSlistData:oper"));
    EXPECT_EQ(platform::clipboardText(), "CCCC-3333");
    EXPECT_EQ(toastText(), "已复制到剪辑版");
    EXPECT_TRUE(testing::toastHasIcon());
    EXPECT_TRUE(cardKeysTextShown()) << "copying leaves the viewer open";
}

// The viewer is shown again on each pass, so both buttons are tested from the open state.
TEST_F(CardKeysViewerTest, CloseAndCancelBothClose) {
    for (const char* button : {"@cardSlistData:out", "@cardSlistData:cancel"}) {
        showCardKeysText("KEY");
        kit::click(kit::byName(button));
        EXPECT_FALSE(cardKeysTextShown()) << button;
        EXPECT_EQ(cardKeysText(), "KEY") << "the text stays for the next showing";
    }
}

TEST(ScrollBarColours, PackEachPartIntoItsByte) {
    // The red part is cut to its low byte: 300 & 0xFF is 44.
    EXPECT_EQ(makeRgb(300, 0, 0), 44u);
    // Green sits in the second byte, so 1 becomes 256.
    EXPECT_EQ(makeRgb(0, 1, 0), 256u);
    EXPECT_EQ(scrollSliderColour(0), makeRgb(221, 222, 224));
    EXPECT_EQ(scrollSliderColour(1), makeRgb(199, 201, 204));
    EXPECT_EQ(scrollSliderColour(2), makeRgb(199, 201, 204));
    // Parts 1 and 2 share a colour, and part 3 gives 0.
    EXPECT_EQ(scrollSliderColour(3), 0u);
}

}  // namespace
}  // namespace kd
