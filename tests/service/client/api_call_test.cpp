#include "service/api_call.h"
#include "service/app_settings.h"
#include "service/codecs.h"
#include "service/http_request.h"
#include "service/json/json_document.h"
#include "service/random_text.h"
#include "service/reference_cache.h"
#include "service/reply_status.h"
#include "service/request_envelope.h"
#include "tests/service/client/fake_ui_thread.h"
#include "tests/standin/standin_service.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <regex>
#include <thread>
#include <vector>

namespace kd {
namespace {

using standin::Reply;
using standin::StandinService;
using testing::FakeUiThread;
using testing::ReplyLog;

constexpr const char* kSecret = "api-test-secret";

class ApiCall : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(m_service.start(), 0);
        appSettings().apiBaseUrl = m_service.baseUrl();
        signingSecret() = kSecret;
    }
    void TearDown() override {
        appSettings().replyDeadline = kDefaultReplyDeadline;
        appSettings().apiBaseUrl.clear();
        signingSecret().clear();
    }

    StandinService m_service{kSecret};
    FakeUiThread m_ui;
    ReplyLog m_log;
};

TEST_F(ApiCall, EnvelopeIsSignedAndCarriesTheRequestUnchanged) {
    const std::string request = "{\"user\":\"张三\",\"note\":\"a \\\"quote\\\"\\nline, 标点。\"}";
    m_ui.post([&] { callApi("getAppList", request, m_log.routine("list")); });
    m_log.waitFor(1);

    const auto recorded = m_service.lastRequest("getAppList");
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->path, "/user/getAppList");
    EXPECT_TRUE(recorded->signValid);
    EXPECT_EQ(recorded->dataText, request);
    static const std::regex kForm(
        R"re(\{"nonce":"[0-9A-F]{8}-[0-9A-F]{4}-[0-9a-f]{4}-[0-9A-F]{4}-[0-9A-F]{12}",)re"
        R"re("timestamp":[0-9]{10},"data":"([0-9A-F]+)","sign":"[0-9a-f]{32}"\})re");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(recorded->body, match, kForm)) << recorded->body;
    EXPECT_NE(match[1].str().find("E5BCA0"), std::string::npos);  // 张 as UTF-8
    EXPECT_EQ(recorded->header("Content-Type"), "application/x-www-form-urlencoded");
}

// A request too large to write on the UI thread (an import of a million lines) is written by its
// worker: the click that sent it has gone on before its text is made, and that text is what the
// service gets. A writer that runs out of memory fails the request like a failed exchange.
TEST_F(ApiCall, ARequestWrittenByItsWorkerLeavesTheUiThreadAtOnce) {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> order;
    std::thread::id writer;
    const std::string request = R"({"user":"demo","data":{"info":[{"cdkey":"k"}]}})";
    m_ui.post([&] {
        callApi(
            "addAppCardLmport",
            [&] {
                std::unique_lock lock(mutex);
                // The ceiling only guards against a hang when the text is made in the click.
                changed.wait_for(lock, std::chrono::seconds(30), [&] { return !order.empty(); });
                order.push_back("written");
                writer = std::this_thread::get_id();
                return request;
            },
            m_log.routine("import"));
        const std::lock_guard lock(mutex);
        order.push_back("the click went on");
        changed.notify_all();
    });
    m_ui.post([&] {
        callApi(
            "addAppUserLmport", []() -> std::string { throw std::bad_alloc(); },
            m_log.routine("too large"));
    });
    const auto replies = m_log.waitFor(2);
    EXPECT_EQ(order, (std::vector<std::string>{"the click went on", "written"}));
    EXPECT_NE(writer, m_ui.id());
    const auto recorded = m_service.lastRequest("addAppCardLmport");
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->dataText, request);
    ASSERT_EQ(replies.size(), 2u);
    for (const auto& reply : replies) {
        if (reply.tag == "too large") {
            EXPECT_EQ(reply.text, kRequestErrorText);
        }
    }
    EXPECT_FALSE(m_service.lastRequest("addAppUserLmport"));
}

TEST(Envelope, SignCoversEveryPartInOrder) {
    const std::string text = requestEnvelopeText("{}", "N", 1600000000, "S");
    EXPECT_EQ(text, "{\"nonce\":\"N\",\"timestamp\":1600000000,\"data\":\"7B7D\",\"sign\":\"" +
                        standin::md5HexOf("NS16000000007B7D") + "\"}");
    EXPECT_NE(requestEnvelopeText("{}", "N", 1600000000, "T"), text);
    EXPECT_NE(requestEnvelopeText("{}", "N", 1600000001, "S"), text);
    EXPECT_NE(requestEnvelopeText("{\"k\":\"中\"}", "N", 1, "S")
                  .find("\"data\":\"7B226B223A22E4B8AD227D\""),
              std::string::npos);
}

// The envelope is written straight into the text that is sent; it must be exactly the text of
// the plain construction: a document of the four members, the sign over the code page 936 bytes
// of nonce + secret + timestamp + data.
TEST(Envelope, IsTheTextOfThePlainDocument) {
    const auto plain = [](std::string_view request, const std::string& nonce, std::int64_t time,
                          const std::string& secret) {
        const std::string data = bytesToHex(request);
        JsonDocument envelope;
        envelope.newDocument();
        envelope.setText("nonce", nonce);
        envelope.setInt64("timestamp", time);
        envelope.setText("data", data);
        envelope.setText("sign", md5Hex(utf8ToGbk(nonce + secret + std::to_string(time) + data)));
        return envelope.toJson();
    };
    std::string large = R"({"user":"demo","data":{"info":[)";
    for (int i = 0; i < 20000; ++i) {
        large += R"({"cdkey":"卡密)" + std::to_string(i) + R"(","time":60,"tally":1.5},)";
    }
    large.back() = ']';
    large += "}}";
    struct Case {
        std::string request;
        std::string nonce;
        std::int64_t timestamp;
        std::string secret;
    };
    const std::vector<Case> cases = {
        {"{}", "A1B2C3D4-0E1F-4a5b-8C9D-0E1F2A3B4C5D", 1600000000, "secret"},
        {"", "N", 0, ""},
        {R"({"user":"张三","note":"a \"quote\"\nline, 标点。€😀"})",
         "A1B2C3D4-0E1F-4a5b-8C9D-0E1F2A3B4C5D", 1700000000, "签名密钥"},
        {"{\"bytes\":\"\x01\x7F\xFF\"}", "quote\" slash/ back\\ tab\t", -5, "é€😀"},
        {large, "A1B2C3D4-0E1F-4a5b-8C9D-0E1F2A3B4C5D", 1700000001, "secret"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(requestEnvelopeText(c.request, c.nonce, c.timestamp, c.secret),
                  plain(c.request, c.nonce, c.timestamp, c.secret))
            << c.request.substr(0, 60);
    }
}

TEST(Envelope, NoncesAreFreshGuids) {
    const std::string a = newGuidText();
    const std::string b = newGuidText();
    EXPECT_NE(a, b);
    static const std::regex kGuid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9a-f]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    EXPECT_TRUE(std::regex_match(a, kGuid)) << a;
    EXPECT_EQ(timestampText().size(), 10u);
}

TEST_F(ApiCall, BadSignIsRefusedByTheService) {
    signingSecret() = "not-the-secret";
    m_ui.post([&] { callApi("getAppList", "{}", m_log.routine("list")); });
    const auto replies = m_log.waitFor(1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_FALSE(m_service.lastRequest("getAppList")->signValid);
    EXPECT_EQ(judgeReplyText(replies[0].text).status, ReplyStatus::failure);
}

// The slow reply waits until the fast one has been handled: the order does not depend on how
// fast a busy machine answers.
TEST_F(ApiCall, RepliesRunOnTheUiThreadInCompletionOrder) {
    m_service.reply("slow", Reply::text(R"({"status":200,"msg":"slow"})"));
    m_service.hold("slow");
    m_service.reply("fast", Reply::text(R"({"status":200,"msg":"fast"})"));
    m_ui.post([&] {
        callApi("slow", "{}", m_log.routine("slow"));
        callApi("fast", "{}", m_log.routine("fast"));
    });
    ASSERT_EQ(m_log.waitFor(1).size(), 1u);
    m_service.release("slow");
    const auto replies = m_log.waitFor(2);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].tag, "fast");
    EXPECT_EQ(replies[1].tag, "slow");
    EXPECT_EQ(replies[1].text, R"({"status":200,"msg":"slow"})");
    for (const auto& reply : replies) {
        EXPECT_EQ(reply.thread, m_ui.id());
    }
}

// A reply is one JSON object, with at most a UTF-8 byte-order mark and blanks around it; any
// other body, like a failed exchange, reaches the routine as "请求错误" (the network road).
TEST_F(ApiCall, OnlyOneJsonObjectIsAReply) {
    struct Case {
        const char* api;
        Reply reply;
        std::string text;  // what the routine gets
    };
    const std::string ok = R"({"status":200,"msg":"ok"})";
    const Case cases[] = {
        {"empty", Reply::text(""), "请求错误"},
        {"newline", Reply::text("\n"), "请求错误"},
        {"blanks", Reply::text(" \r\n"), "请求错误"},
        {"errorPage", Reply::text("<html>502</html>").status(502), "请求错误"},
        {"twoObjects", Reply::text(ok + ok), "请求错误"},
        {"array", Reply::text("[" + ok + "]"), "请求错误"},
        {"dropped", Reply::dropped(), "请求错误"},
        {"byteOrderMark", Reply::text("\xEF\xBB\xBF" + ok), ok},
        {"spaced", Reply::text(" " + ok + "\r\n"), " " + ok + "\r\n"},
        {"errorStatus", Reply::text(ok).status(500), ok},  // the body counts, not the status
    };
    for (const Case& c : cases) {
        m_service.reply(c.api, c.reply);
    }
    m_ui.post([&] {
        for (const Case& c : cases) {
            callApi(c.api, "{}", m_log.routine(c.api));
        }
    });
    const auto replies = m_log.waitFor(std::size(cases));
    ASSERT_EQ(replies.size(), std::size(cases));
    std::map<std::string, testing::ReplyLog::Entry> byTag;
    for (const auto& reply : replies) {
        byTag[reply.tag] = reply;
    }
    for (const Case& c : cases) {
        const testing::ReplyLog::Entry& got = byTag[c.api];
        EXPECT_EQ(got.text, c.text) << c.api;
        EXPECT_EQ(judgeReplyText(got.text).status,
                  c.text == "请求错误" ? ReplyStatus::unreadable : ReplyStatus::success)
            << c.api;
        // The routine gets the document the worker read, and no document with a text that is
        // no reply.
        EXPECT_EQ(got.json, c.text != "请求错误") << c.api;
        EXPECT_EQ(got.doc.getText("msg"), got.json ? "ok" : "") << c.api;
    }
}

TEST_F(ApiCall, ARefusedConnectionReachesTheRoutineAsRequestError) {
    appSettings().apiBaseUrl = "http://127.0.0.1:" + std::to_string(testing::refusedPort()) + "/";
    m_ui.post([&] { callApi("getAppList", "{}", m_log.routine("refused")); });
    const auto replies = m_log.waitFor(1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].text, "请求错误");
}

// The routine learns whether the whole request went out and the reply's HTTP status, also
// when the reply cannot be read: a change the service may have made is told apart from one
// that never reached it.
TEST_F(ApiCall, TheRoutineLearnsWhetherTheRequestWentOut) {
    m_service.reply("dropped", Reply::dropped());
    m_service.reply("gateway", Reply::text("<html>502</html>").status(502));
    m_service.reply("late", Reply::text("{}").after(std::chrono::seconds(60)));
    m_service.reply("answered", Reply::text(R"({"status":200,"msg":"ok"})"));
    struct Case {
        const char* api;
        bool sent;
        int httpStatus;
        bool json;
    };
    const Case cases[] = {{"dropped", true, 0, false},
                          {"gateway", true, 502, false},
                          {"late", true, 0, false},
                          {"answered", true, 200, true}};
    // Only the late one gets a short deadline: the others must not depend on how fast a busy
    // machine answers.
    m_ui.post([&] {
        for (const Case& c : cases) {
            appSettings().replyDeadline = std::string_view(c.api) == "late"
                                              ? std::chrono::milliseconds(300)
                                              : kDefaultReplyDeadline;
            callApi(c.api, "{}", m_log.routine(c.api));
        }
    });
    std::map<std::string, testing::ReplyLog::Entry> byTag;
    for (auto& reply : m_log.waitFor(std::size(cases))) {
        byTag[reply.tag] = reply;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.api);
        EXPECT_EQ(byTag[c.api].requestSent, c.sent);
        EXPECT_EQ(byTag[c.api].httpStatus, c.httpStatus);
        EXPECT_EQ(byTag[c.api].json, c.json);
    }

    appSettings().apiBaseUrl = "http://127.0.0.1:" + std::to_string(testing::refusedPort()) + "/";
    m_ui.post([&] { callApi("getAppList", "{}", m_log.routine("refused")); });
    const auto replies = m_log.waitFor(std::size(cases) + 1);
    ASSERT_EQ(replies.size(), std::size(cases) + 1);
    EXPECT_EQ(replies.back().text, "请求错误");
    EXPECT_FALSE(replies.back().requestSent);
}

// An import the service reads slowly stays on its way long past the reply deadline of the
// settings; its reply still arrives.
TEST_F(ApiCall, AnUploadTheServiceReadsSlowlyGetsItsReply) {
    // Long enough for the stand-in to read, check and answer the request once let go, also
    // under the sanitizers on a busy machine; the reading is held well past it.
    appSettings().replyDeadline = std::chrono::seconds(4);
    m_service.holdReading("addAppCardLmport", 64 * 1024);
    m_service.reply("addAppCardLmport", Reply::text(R"({"status":200,"msg":"导入成功"})"));
    const std::string request = R"({"info":")" + std::string(512 * 1024, 'k') + R"("})";
    m_ui.post([&] { callApi("addAppCardLmport", request, m_log.routine("import")); });
    const auto ceiling = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (m_service.heldReadings("addAppCardLmport") == 0 &&
           std::chrono::steady_clock::now() < ceiling) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(m_service.heldReadings("addAppCardLmport"), 1u);
    // Well past the deadline and the transport's next look at it (about once a second).
    std::this_thread::sleep_for(std::chrono::seconds(6));
    m_service.release("addAppCardLmport");
    const auto replies = m_log.waitFor(1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].doc.getText("msg"), "导入成功");
}

TEST_F(ApiCall, CaptchaCookieGoesWithTheLogin) {
    HttpRequestOptions captcha;
    captcha.url = appSettings().apiBaseUrl + "code/" + randomDigits(16);
    ASSERT_FALSE(httpRequest(captcha).body.empty());
    m_ui.post([&] {
        callApi("login", R"({"user":"dev01","pwd":"x","code":"1234"})", m_log.routine("login"));
    });
    m_log.waitFor(1);
    const auto login = m_service.lastRequest("login");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->header("Cookie"), m_service.captchaCookie());
}

TEST_F(ApiCall, ReplyAfterTheUiHasEndedIsDropped) {
    m_service.reply("late", Reply::text("{}"));
    m_service.hold("late");
    m_ui.post([&] { callApi("late", "{}", m_log.routine("late")); });
    m_ui.stop();
    m_service.release("late");
    EXPECT_TRUE(waitForServiceWorkers(std::chrono::seconds(10)));
    EXPECT_TRUE(m_log.waitFor(1, std::chrono::milliseconds(50)).empty());
}

TEST(ReplyStatusJudgement, ClassifiesAndEndsTheSession) {
    session().token = "tok";
    cachePut("appGroup", "{}", 3600);
    struct Case {
        std::string text;
        ReplyStatus status;
        std::string message;
    };
    const Case cases[] = {
        {R"({"status":200,"msg":"ok"})", ReplyStatus::success, "ok"},
        {R"({"status":500,"msg":"服务器错误"})", ReplyStatus::failure, "服务器错误"},
        {R"({"status":-301,"msg":"x"})", ReplyStatus::failure, "x"},
        {R"({"msg":"no status"})", ReplyStatus::failure, "no status"},
        {"请求错误", ReplyStatus::unreadable, ""},
        {"", ReplyStatus::unreadable, ""},
    };
    for (const Case& c : cases) {
        const ReplyVerdict verdict = judgeReplyText(c.text);
        EXPECT_EQ(verdict.status, c.status) << c.text;
        EXPECT_EQ(verdict.message, c.message) << c.text;
    }
    EXPECT_EQ(session().token, "tok");  // nothing but 1001 ends the session
    EXPECT_EQ(cacheGet("appGroup"), "{}");

    const ReplyVerdict invalid = judgeReplyText(R"({"status":1001,"msg":"登录已失效"})");
    EXPECT_EQ(invalid.status, ReplyStatus::sessionInvalid);
    EXPECT_EQ(invalid.message, "登录已失效");
    EXPECT_EQ(session().token, "");
    EXPECT_EQ(cacheGet("appGroup"), "");
}

}  // namespace
}  // namespace kd

namespace kd {
namespace {

TEST(StandinFixtures, ServesSampleRepliesByApiName) {
    standin::StandinService service("fixture-secret", KD_STANDIN_FIXTURES);
    ASSERT_NE(service.start(), 0);
    const std::string login = buildSignedRequest("login", R"({"user":"demo","pwd":"x","code":"1"})",
                                                 service.baseUrl(), "fixture-secret");
    const ReplyVerdict verdict = judgeReplyText(login);
    EXPECT_EQ(verdict.status, ReplyStatus::success);
    JsonDocument reply;
    ASSERT_TRUE(reply.parse(login));
    EXPECT_FALSE(reply.getText("data.token").empty()) << login;

    const std::string other =
        buildSignedRequest("noSuchApi", "{}", service.baseUrl(), "fixture-secret");
    EXPECT_EQ(judgeReplyText(other).status, ReplyStatus::success);
}

// The sample tour a newcomer takes: a login the console's own checks let through, lists paged
// as asked, and plan prices that follow the chosen plan and months.
TEST(StandinFixtures, TheSampleTourFollowsTheRequest) {
    standin::StandinService service("fixture-secret", KD_STANDIN_FIXTURES);
    ASSERT_NE(service.start(), 0);
    const auto ask = [&service](std::string_view api, std::string_view request) {
        JsonDocument reply;
        EXPECT_TRUE(reply.parse(
            buildSignedRequest(api, std::string(request), service.baseUrl(), "fixture-secret")));
        return reply;
    };

    const std::string user =
        ask("login", R"({"user":"kestrel","pwd":"kestrel123","code":"1"})").getText("data.user");
    EXPECT_GE(user.size(), 5u) << "the login page refuses names under 5 characters";
    EXPECT_LE(user.size(), 16u);
    // The windows that show the developer's own account name the one who logged in.
    EXPECT_EQ(ask("getHomePack", "{}").getText("user.user"), user);

    struct Page {
        const char* request;
        std::int64_t curr, limit, rows;
    };
    const std::int64_t total = ask("getChargeLog", "{}").getInt64("count");
    ASSERT_GT(total, 20) << "enough rows to page through";
    for (const Page& p : {Page{R"({"curr":1,"limit":10})", 1, 10, 10},
                          Page{R"({"curr":"3","limit":"10"})", 3, 10, total - 20},
                          Page{R"({"curr":2,"limit":20})", 2, 20, total - 20},
                          Page{R"({"curr":9,"limit":10})", 9, 10, 0}}) {
        SCOPED_TRACE(p.request);
        const JsonDocument reply = ask("getChargeLog", p.request);
        EXPECT_EQ(reply.getInt64("curr"), p.curr);
        EXPECT_EQ(reply.getInt64("limit"), p.limit);
        EXPECT_EQ(reply.getInt64("count"), total);
        EXPECT_EQ(reply.count("data"), p.rows);
    }

    struct Price {
        const char* request;
        double price;
        const char* pack;
        const char* time;
    };
    for (const Price& p :
         {Price{R"({"data":{"id":1,"time":1}})", 29, "基础版", "2027-07-30 23:59:59"},
          Price{R"({"data":{"id":2,"time":3}})", 207, "专业版", "2027-09-30 23:59:59"},
          Price{R"({"data":{"id":3,"time":12}})", 2388, "企业版", "2028-06-30 23:59:59"}}) {
        SCOPED_TRACE(p.request);
        const JsonDocument reply = ask("getHomePrice", p.request);
        EXPECT_DOUBLE_EQ(reply.getNumber("price"), p.price);
        EXPECT_EQ(reply.getText("pack"), p.pack);
        EXPECT_EQ(reply.getText("time"), p.time);
    }
    EXPECT_NE(ask("getHomePrice", R"({"data":{"id":7,"time":1}})").getInt("status"), 200);
}

}  // namespace
}  // namespace kd
