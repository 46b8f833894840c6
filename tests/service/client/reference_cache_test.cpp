#include "service/reference_cache.h"
#include "service/app_settings.h"
#include "service/reply_status.h"
#include "tests/service/client/fake_ui_thread.h"
#include "tests/standin/standin_service.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

class ReferenceCacheTest : public ::testing::Test {
protected:
    // The cache is shared by all tests, so it is cleared first; tests move time forward by adding
    // seconds to m_now.
    void SetUp() override {
        cacheClear();
        referenceCache().setClock([this] { return m_now; });
    }
    void TearDown() override {
        referenceCache().setClock(nullptr);
        cacheClear();
    }
    std::int64_t m_now = 1'700'000'000;
};

TEST_F(ReferenceCacheTest, EntriesLiveForTheirSeconds) {
    cachePut("appGroup", "v1", 3600);
    EXPECT_EQ(cacheGet("appGroup"), "v1");
    // Stored at 1700000000 for 3600 seconds, the entry expires at 1700003600, so 3599 seconds
    // later it is still live.
    m_now += 3599;
    EXPECT_EQ(cacheGet("appGroup"), "v1");
    m_now += 1;  // the very second of expiry is already dead
    EXPECT_EQ(cacheGet("appGroup"), "");
    EXPECT_EQ(cacheGet("appgroup"), "");

    cachePut("appGroup", "v2", 3600);  // the same key: one entry, new value and expiry
    m_now += 10;
    EXPECT_EQ(cacheGet("appGroup"), "v2");
}

TEST_F(ReferenceCacheTest, ExpireMatchesPartsOfKeys) {
    cachePut("appGroup", "apps", 3600);
    cachePut(userGroupCacheKey(7), "g7", 3600);
    cachePut(userGroupCacheKey(12), "g12", 3600);
    // Matching is case-sensitive: "group" removes "groupid:7" and "groupid:12" but not "appGroup".
    cacheExpire("group");
    EXPECT_EQ(cacheGet("groupid:7"), "");
    EXPECT_EQ(cacheGet("groupid:12"), "");
    EXPECT_EQ(cacheGet("appGroup"), "apps");
    cachePut("groupid:7", "g7b", 3600);
    cacheExpire("appGroup");
    EXPECT_EQ(cacheGet("appGroup"), "");
    EXPECT_EQ(cacheGet("groupid:7"), "g7b");
    cacheClear();
    EXPECT_EQ(cacheGet("groupid:7"), "");
}

TEST_F(ReferenceCacheTest, LoadServesALiveEntryAtOnceAndOtherwiseAsks) {
    standin::StandinService service("cache-secret");
    ASSERT_NE(service.start(), 0);
    appSettings().apiBaseUrl = service.baseUrl();
    signingSecret() = "cache-secret";
    session() = {"dev01", "tok-1"};
    testing::FakeUiThread ui;
    testing::ReplyLog log;

    // A hit is returned with "cache":1 appended and is parsed as JSON.
    cachePut("appGroup", R"({"status":200,"data":[{"id":3,"name":"App"}]})", 3600);
    bool ranInside = false;
    ui.post([&] {
        loadAppGroup([&](ApiReply reply) {
            ranInside = true;
            EXPECT_EQ(reply.text, R"({"status":200,"data":[{"id":3,"name":"App"}],"cache":1})");
            EXPECT_TRUE(reply.json);
            EXPECT_EQ(reply.doc.getInt("cache"), 1);
            EXPECT_EQ(reply.doc.getText("data[0].name"), "App");
        });
    });
    EXPECT_TRUE(ranInside);
    EXPECT_TRUE(service.requests().empty());

    cacheExpire("appGroup");
    ui.post([&] { loadAppGroup(log.routine("apps")); });
    ui.post([&] { loadAppUserGroups(7, log.routine("groups")); });
    log.waitFor(2);
    const auto apps = service.lastRequest("getAppGroup");
    ASSERT_TRUE(apps);
    EXPECT_EQ(apps->dataText, R"({"user":"dev01","token":"tok-1"})");
    const auto groups = service.lastRequest("getAppUserGroupInfo");
    ASSERT_TRUE(groups);
    EXPECT_EQ(groups->dataText, R"({"user":"dev01","token":"tok-1","appid":7})");

    // Settings, secret and session are global, so they are reset for later tests.
    appSettings().apiBaseUrl.clear();
    signingSecret().clear();
    session() = {};
}

TEST_F(ReferenceCacheTest, SessionEndEmptiesTheCache) {
    cachePut("appGroup", "apps", 3600);
    // Judging the session-invalid code also empties the cache.
    EXPECT_EQ(judgeReplyStatus(appSettings().sessionInvalidCode), ReplyStatus::sessionInvalid);
    EXPECT_EQ(cacheGet("appGroup"), "");
}

}  // namespace
}  // namespace kd
