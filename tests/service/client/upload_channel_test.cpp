/*
 * Tests the upload channel call against a local service started for each test. SetUp points the
 * app's API base URL at that service and sets the signing secret to the secret the service was
 * built with; TearDown clears both so no later test inherits them. Each call is posted onto a fake
 * UI thread, and a ReplyLog collects the routine's reply. The test waits on the log, then checks
 * the reply and the request the service recorded.
 */
#include "service/upload_channel.h"
#include "service/app_settings.h"
#include "service/codecs.h"
#include "tests/service/client/fake_ui_thread.h"
#include "tests/standin/standin_service.h"

#include <gtest/gtest.h>

#include <regex>

namespace kd {
namespace {

using standin::Reply;
using testing::FakeUiThread;
using testing::ReplyLog;

constexpr const char* kSecret = "upload-secret";

class UploadChannel : public ::testing::Test {
protected:
    void SetUp() override {
        // A zero from start() stops setup before the base URL is read from a service that is not
        // running.
        ASSERT_NE(m_service.start(), 0);
        appSettings().apiBaseUrl = m_service.baseUrl();
        signingSecret() = kSecret;
    }
    void TearDown() override {
        appSettings().apiBaseUrl.clear();
        signingSecret().clear();
    }

    // Built with the same secret as signingSecret(), so signValid shows whether the client signed
    // with that secret.
    standin::StandinService m_service{kSecret};
    FakeUiThread m_ui;
    ReplyLog m_log;
};

TEST_F(UploadChannel, EnvelopeCarriesCodePage936AndNoChannelMembers) {
    // The reply is GBK bytes labelled charset=gbk, and the routine is expected to receive the
    // UTF-8 text.
    m_service.reply("autherAppVersionUpload",
                    Reply::text(utf8ToGbk(R"({"status":200,"msg":"上传凭证已生成"})"))
                        .type("application/json; charset=gbk"));
    const std::string handoff =
        R"({"api":"autherAppVersionUpload","user":"张三","token":"t","call":12345,"appId":7})";
    m_ui.post([&] { callUploadChannel(handoff, m_log.routine("upload")); });
    const auto replies = m_log.waitFor(1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].text, R"({"status":200,"msg":"上传凭证已生成"})");
    EXPECT_EQ(replies[0].thread, m_ui.id());

    const auto request = m_service.lastRequest("autherAppVersionUpload");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->path, "/admin.html");
    EXPECT_TRUE(request->signValid);
    // The handoff without its "api" and "call" members, with the rest in their original order;
    // only this part is sent as data.
    const std::string remaining = R"({"user":"张三","token":"t","appId":7})";
    EXPECT_EQ(request->dataText, remaining);
    // The body is a JSON envelope with the api name, a ten-digit timestamp, Base64 data and a
    // 32-digit hex sign, although it is sent with a form content type.
    static const std::regex kForm(R"re(\{"api":"autherAppVersionUpload","timestamp":[0-9]{10},)re"
                                  R"re("data":"([^"]+)","sign":"[0-9a-f]{32}"\})re");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(request->body, match, kForm)) << request->body;
    // Compared as JSON: the writer may escape "/" inside the Base64 text.
    EXPECT_EQ(request->envelope["data"], base64Encode(utf8ToGbk(remaining)));
    EXPECT_EQ(request->header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(UploadChannel, SignStartsFromTheApiName) {
    // The sign is the MD5 hex of the api name, secret, timestamp and Base64 data joined in that
    // order: "api1" + "S" + "1600000000" + "e30=", where "e30=" is "{}" in Base64.
    const std::string text = adminEnvelopeText("api1", "{}", 1600000000, "S");
    EXPECT_EQ(text, "{\"api\":\"api1\",\"timestamp\":1600000000,\"data\":\"e30=\",\"sign\":\"" +
                        standin::md5HexOf("api1S1600000000e30=") + "\"}");
}

TEST_F(UploadChannel, RoutineRunsAlsoWhenTheExchangeFails) {
    // A port that refuses connections; the routine must still be called, with the error text.
    appSettings().apiBaseUrl = "http://127.0.0.1:" + std::to_string(testing::refusedPort()) + "/";
    m_ui.post([&] {
        callUploadChannel(R"({"api":"autherAppVersionUpload"})", m_log.routine("refused"));
    });
    const auto replies = m_log.waitFor(1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].text, "请求错误");
}

}  // namespace
}  // namespace kd
