// A confirmation's nested wait: replies run inside it and may take the asking page away.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "app/page_table.h"
#include "app/reply_status.h"
#include "tests/ui/layers/console_fixture.h"
#include "ui/layers.h"

namespace kd {
namespace {

using testing::byHand;
using testing::ConsoleFixture;

class ConfirmNavigationTest : public ConsoleFixture {
protected:
    void TearDown() override {
        if (worker.joinable()) {
            worker.join();
        }
        clearPageTable();
        session() = Session{};
        ConsoleFixture::TearDown();
    }
    std::thread worker;
};

TEST_F(ConfirmNavigationTest, ASessionEndingReplyInsideTheWaitLeavesThePage) {
    clearPageTable();
    kit::Handle pageRoot = 0;
    addPage(
        "main", "", "login", [] {}, nullptr);
    addPage("main", "", "back", nullptr, [&pageRoot] {
        if (kit::isLive(pageRoot)) {
            kit::destroy(pageRoot);
        }
    });
    ASSERT_TRUE(loadView(body(), pageRoot, "cardSlistData.xml"));
    session().token = "t";

    // While the question waits, another request's reply says the session has ended; then the
    // user answers.
    setConfirmWaitHook([this] {
        worker = std::thread([] {
            kit::callOnUiThread([]() -> std::intptr_t {
                checkReplyStatus(1001);
                kit::click(kit::byName("@layerSure:oper"));
                return 0;
            });
        });
    });
    setNextConfirmAnswers({byHand("确定删除?删除后将不可恢复!!")});
    const bool confirmed = confirmLayer("确定删除?删除后将不可恢复!!");

    EXPECT_TRUE(confirmed);
    EXPECT_EQ(session().token, "");
    EXPECT_FALSE(kit::isLive(pageRoot)) << "the caller finds its page gone and must stop";
    EXPECT_EQ(kit::findByName("@layerSure:main"), 0);
}

}  // namespace
}  // namespace kd
