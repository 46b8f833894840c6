#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "service/json/json_document.h"

namespace kd {
namespace {

std::string reply(int rows) {
    std::string text = "{\"status\":1,\"data\":[";
    for (int i = 0; i < rows; ++i) {
        text += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i) +
                ",\"name\":\"a name that is longer than a short text\",\"n\":12.50}";
    }
    return text + "]}";
}

// Trees are built on one thread and let go on another (a worker's document outliving the
// worker, views kept after their tree): every node must still be freed exactly once.
TEST(JsonThreads, TreesMadeOnOneThreadAreFreedOnAnother) {
    const std::string text = reply(500);
    std::vector<JsonDocument> made(8);
    std::vector<std::thread> workers;
    for (JsonDocument& doc : made) {
        workers.emplace_back([&doc, &text] {
            for (int round = 0; round < 20; ++round) {
                JsonDocument local;
                ASSERT_TRUE(local.parse(text));
                doc = local.getMember("", "data");  // a view outlives its document
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    for (const JsonDocument& doc : made) {
        EXPECT_EQ(doc.count(), 500);
        EXPECT_EQ(doc.getText("[499].name"), "a name that is longer than a short text");
    }
    std::thread releaser([&made] { made.clear(); });
    releaser.join();

    JsonDocument here;
    ASSERT_TRUE(here.parse(text));
    std::thread other([here]() mutable {
        EXPECT_EQ(here.getInt("data[3].id"), 3);
        here.clear();
    });
    other.join();
    EXPECT_EQ(here.count("data"), 500);
}

}  // namespace
}  // namespace kd
