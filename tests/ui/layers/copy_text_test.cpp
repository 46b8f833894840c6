// Copy actions tell the developer only what the clipboard took: a refused copy leaves the
// clipboard as it was and shows no toast, while a link is still handed to the browser.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console_fixture.h"
#include "platform/clipboard.h"
#include "platform/shell.h"
#include "ui/card_keys_viewer.h"
#include "ui/copy_text.h"
#include "ui/link_hand_over.h"

namespace kd {
namespace {

using testing::ConsoleFixture;
using testing::toastText;

std::string g_opened;

class CopyTextTest : public ConsoleFixture {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        platform::setShellOpenHook([](const std::string& target) {
            g_opened = target;
            return true;
        });
    }
    void TearDown() override {
        platform::setClipboardGate(nullptr);
        platform::setShellOpenHook(nullptr);
        closeCardKeysText();
        ConsoleFixture::TearDown();
    }
};

TEST_F(CopyTextTest, ToastOnlyWhenTheClipboardTookTheText) {
    const struct {
        const char* what;
        std::function<void()> copy;
        const char* copied;
        const char* toast;
        const char* opened;  // what the browser got, taken or not
    } cases[] = {
        {"plain copy", [] { copyWithTips("K-1", "已复制"); }, "K-1", "已复制", ""},
        {"link", [] { handOverLink("https://example.com/a", "链接已复制"); },
         "https://example.com/a", "链接已复制", "https://example.com/a"},
        {"card keys viewer",
         [] {
             showCardKeysText("AAAA-1111");
             kit::click(kit::byName("@cardSlistData:oper"));
         },
         "AAAA-1111", "已复制到剪辑版", ""},
    };
    for (const bool taken : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (taken ? " taken" : " refused"));
            platform::setClipboardGate(nullptr);
            platform::setClipboardText("before");
            platform::setClipboardGate(taken ? nullptr : +[](std::string_view) { return false; });
            testing::dismissToast();
            g_opened.clear();
            c.copy();
            EXPECT_EQ(platform::clipboardText(), taken ? c.copied : "before");
            EXPECT_EQ(toastText(), taken ? c.toast : "");
            EXPECT_EQ(g_opened, c.opened);
        }
    }
}

}  // namespace
}  // namespace kd
