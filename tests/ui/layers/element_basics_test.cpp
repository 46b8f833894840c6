// loadView and the small element helpers, with the real layouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "console_fixture.h"
#include "ui/element_basics.h"

namespace kd {
namespace {

namespace fs = std::filesystem;
using testing::ConsoleFixture;
using testing::toastText;

// Uses the fixture's main window only; the views folder change below is undone because the
// fixture's TearDown resets appSettings.
class ElementBasicsTest : public ConsoleFixture {};

TEST_F(ElementBasicsTest, LoadViewReportsEachFailureAsAnErrorToast) {
    // A views folder with the toast layout, a broken layout and no "absent.xml".
    const fs::path views = fs::temp_directory_path() / "kd-element-basics-views";
    // A temporary folder replaces the real views. It holds the copied toast layout so that the
    // error toasts can still be shown.
    fs::create_directories(views);
    fs::copy_file(testing::sourceDir() + "/views/layerTips.xml", views / "layerTips.xml",
                  fs::copy_options::overwrite_existing);
    // The vbox is never closed, so the file cannot be parsed as a layout.
    std::ofstream(views / "broken.xml") << "<layout name=\"broken\"><vbox></layout>";
    // File names are appended directly to viewsDir, so it needs the trailing slash.
    appSettings().viewsDir = views.string() + "/";

    struct Case {
        kit::Handle parent;
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {0, "layerTips.xml", "未匹配到父对象"},  // the file is not even looked at
        {body(), "absent.xml", "未找到到欲载入的视图."},
        {body(), "broken.xml", "视图载入失败."},
    };
    for (const Case& c : cases) {
        // A value loadView never produces, so the test can tell whether loadView wrote to out.
        kit::Handle out = 12345;
        EXPECT_FALSE(loadView(c.parent, out, c.file)) << c.file;
        EXPECT_EQ(toastText(), c.message) << c.file;
        EXPECT_TRUE(testing::toastHasIcon()) << c.file;
        // A missing parent or a missing file leaves out untouched, while a file that fails to load
        // sets it to 0.
        if (c.parent == 0 || std::string(c.file) == "absent.xml") {
            EXPECT_EQ(out, 12345) << "the out handle is left alone";
        } else {
            EXPECT_EQ(out, 0);
        }
    }
    fs::remove_all(views);
}

TEST_F(ElementBasicsTest, LoadViewLoadsIntoTheParentAndNamesResolve) {
    kit::Handle root = 0;
    ASSERT_TRUE(loadView(body(), root, "layerSure.xml"));
    // The view's main element becomes the out handle and can be found by its "@layerSure:main"
    // name.
    EXPECT_EQ(kit::byName("@layerSure:main"), root);
    EXPECT_EQ(kit::parent(root), body());
    kit::destroy(root);
    // findByName is used instead of byName because the name is expected to be gone once the root
    // is destroyed.
    EXPECT_EQ(kit::findByName("@layerSure:main"), 0);
}

TEST_F(ElementBasicsTest, HelpersOnGoneOrMissingElementsDoNothing) {
    // AllowMisses is held for the whole test, because the calls below look up handles and names
    // that do not exist.
    const testing::AllowMisses misses;  // calls on handle 0 are the point here
    kit::Handle root = 0;
    ASSERT_TRUE(loadView(body(), root, "layerSure.xml"));
    const kit::Handle button = elementByName("@layerSure:oper");
    EXPECT_EQ(buttonText(button), "确定");
    kit::destroy(root);

    // The button handle is stale once its root is destroyed, and the helpers then return empty or
    // false.
    EXPECT_EQ(buttonText(button), "");
    EXPECT_EQ(getEditText(0), "");
    EXPECT_FALSE(setEditText(button, "x"));
    EXPECT_FALSE(setEditText(0, "x"));
    EXPECT_EQ(elementByName("@layerSure:nothing"), 0);
    showElement(0, true);  // must not crash
}

TEST_F(ElementBasicsTest, EditTextRoundTripsUnicode) {
    kit::Handle root = 0;
    ASSERT_TRUE(loadView(body(), root, "cardSlistData.xml"));
    const kit::Handle edit = elementByName("@cardSlistData:cdkey");
    // The text mixes Chinese, a newline and a Greek letter, to show that it comes back unchanged.
    ASSERT_TRUE(setEditText(edit, "卡密 ABC-123\nβ"));
    EXPECT_EQ(getEditText(edit), "卡密 ABC-123\nβ");
    kit::destroy(root);
}

}  // namespace
}  // namespace kd
