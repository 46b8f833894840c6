#include "service/codecs.h"
#include "service/curl_exchange.h"
#include "service/http_request.h"
#include "service/log.h"
#include "service/win_http_request.h"
#include "tests/service/client/fake_ui_thread.h"
#include "tests/standin/standin_service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace kd {
namespace {

using standin::Reply;
using standin::StandinService;

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

std::vector<std::string> headerNames(const standin::RecordedRequest& request) {
    std::vector<std::string> names;
    for (const auto& [name, value] : request.headers) {
        if (name != "Cookie") {  // the shared store may hold cookies of earlier tests
            names.push_back(name);
        }
    }
    return names;
}

class Transport : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(m_service.start(), 0); }
    std::string url(const std::string& path) const { return m_service.baseUrl() + path; }

    StandinService m_service{"transport-secret"};
};

TEST_F(Transport, PostSendsExactlyTheConsoleHeaderLines) {
    HttpRequestOptions options;
    options.url = url("echo/post");
    options.method = 1;
    options.bodyText = std::string(2 * 1024 * 1024, 'x');  // large enough for curl's Expect
    const HttpReply reply = httpRequest(options);
    EXPECT_EQ(reply.status, 200);

    const auto request = m_service.lastRequest("echo/post");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(headerNames(*request),
              (std::vector<std::string>{"Host", "User-Agent", "Accept", "Referer",
                                        "Accept-Language", "Content-Type", "Content-Length"}));
    EXPECT_EQ(request->header("User-Agent"), kUserAgent);
    EXPECT_EQ(request->header("Accept"), "*/*");
    EXPECT_EQ(request->header("Referer"), options.url);
    EXPECT_EQ(request->header("Accept-Language"), "zh-cn");
    EXPECT_EQ(request->header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request->body, options.bodyText);
}

TEST_F(Transport, ExtraHeadersReplaceDefaultsAndMethodsMap) {
    HttpRequestOptions options;
    options.url = url("echo/get");
    options.method = 9;  // out of range: GET
    options.bodyText = "ignored";
    options.extraHeaders = "accept: text/html\r\nuser-agent: Probe/1.0";
    httpRequest(options);
    const auto request = m_service.lastRequest("echo/get");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    EXPECT_EQ(request->body, "");
    int accepts = 0;
    int agents = 0;
    for (const auto& [name, value] : request->headers) {
        accepts += name == "Accept";
        agents += name == "User-Agent";
    }
    EXPECT_EQ(accepts, 1);
    EXPECT_EQ(agents, 1);
    EXPECT_EQ(request->header("Accept"), "text/html");
    EXPECT_EQ(request->header("User-Agent"), "Probe/1.0");
    EXPECT_EQ(request->header("Content-Type"), "");  // no POST, no form type
}

TEST_F(Transport, BinaryGetBodiesSurviveAndTheStoreKeepsTheCaptchaCookie) {
    HttpRequestOptions get;
    get.url = url("code/1234567890123456");
    const HttpReply picture = httpRequest(get);
    ASSERT_GT(picture.body.size(), 8u);
    EXPECT_EQ(picture.body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_NE(picture.body.find('\0'), std::string::npos);
    EXPECT_EQ(picture.rawHeaders.substr(0, 15), "HTTP/1.1 200 OK");
    const std::string cookie = m_service.captchaCookie();
    ASSERT_FALSE(cookie.empty());
    EXPECT_EQ(picture.replyCookies, cookie);

    HttpRequestOptions post;
    post.url = url("echo/after-captcha");
    post.method = 1;
    httpRequest(post);
    const auto request = m_service.lastRequest("echo/after-captcha");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->header("Cookie"), cookie);
}

TEST_F(Transport, OwnCookiesLeaveTheStoreOutAndMerge) {
    HttpRequestOptions get;
    get.url = url("code/1");
    httpRequest(get);  // puts a captcha cookie into the shared store

    m_service.reply(
        "echo/own",
        Reply::text("ok").header("Set-Cookie", "b=3; path=/").header("Set-Cookie", "c=deleted"));
    HttpRequestOptions options;
    options.url = url("echo/own");
    options.method = 1;
    options.cookies = "a=1; b=2";
    const HttpReply reply = httpRequest(options);
    const auto request = m_service.lastRequest("echo/own");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->header("Cookie"), "a=1; b=2");
    EXPECT_EQ(reply.replyCookies, "b=3; a=1");

    options.cookies = "";  // present but empty: no Cookie line at all, store still left out
    httpRequest(options);
    EXPECT_EQ(m_service.lastRequest("echo/own")->header("Cookie"), "");
}

TEST_F(Transport, FailuresGiveAnEmptyReply) {
    HttpRequestOptions refused;
    refused.url = "http://127.0.0.1:" + std::to_string(testing::refusedPort()) + "/user/x";
    refused.method = 1;
    const HttpReply reply = httpRequest(refused);
    EXPECT_EQ(reply.body, "");
    EXPECT_EQ(reply.status, 0);

    m_service.reply("echo/drop", Reply::dropped());
    HttpRequestOptions dropped;
    dropped.url = url("echo/drop");
    dropped.method = 1;
    EXPECT_EQ(httpRequest(dropped).body, "");

    // An error status with a body is a reply like any other.
    m_service.reply("echo/missing", Reply::text("gone").status(404));
    HttpRequestOptions missing;
    missing.url = url("echo/missing");
    const HttpReply notFound = httpRequest(missing);
    EXPECT_EQ(notFound.body, "gone");
    EXPECT_EQ(notFound.status, 404);
}

// The service may take a request and close without a word. On a kept connection curl takes
// that for a connection gone stale and sends the request again on a new one (a renewal paid
// twice); the exchange ends failed instead, with exactly one request on the wire.
TEST_F(Transport, ADroppedRequestIsSentOnce) {
    std::atomic<int> calls = 0;
    m_service.replyWith("echo/once", [&calls](const standin::RecordedRequest&) {
        return ++calls == 1 ? Reply::dropped() : Reply::text("second");
    });
    struct Case {
        const char* name;
        std::function<HttpReply()> send;
    };
    const Case cases[] = {
        {"kept connection",
         [this] {
             HttpRequestOptions options;
             options.url = url("echo/warm");
             EXPECT_EQ(httpRequest(options).status, 200);  // leaves its connection in the pool
             options.url = url("echo/once");
             options.method = 1;
             options.bodyText = "pay";
             return httpRequest(options);
         }},
        {"own connection",
         [this] {
             WinHttpRequestOptions options;
             options.url = url("echo/once");
             options.method = 1;
             options.bodyText = "pay";
             return winHttpRequest(options);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls = 0;
        m_service.clearRequests();
        const HttpReply reply = c.send();
        EXPECT_EQ(reply.body, "");
        EXPECT_EQ(reply.status, 0);
        EXPECT_FALSE(reply.failure.empty());
        int sent = 0;
        for (const auto& request : m_service.requests()) {
            sent += request.apiName == "echo/once";
        }
        EXPECT_EQ(sent, 1);
    }
}

// A reply longer than the limit fails like a lost connection, whether its length is announced
// or not; one of exactly the limit is a reply.
TEST_F(Transport, RepliesAreBounded) {
    constexpr std::size_t kLimit = 100 * 1024;
    const std::string atLimit(kLimit, 'x');
    const std::string overLimit(kLimit + 1, 'x');
    m_service.reply("echo/at", Reply::text(atLimit));
    m_service.reply("echo/over", Reply::text(overLimit));
    m_service.reply("echo/at-chunked", Reply::text(atLimit).inChunks());
    m_service.reply("echo/over-chunked", Reply::text(overLimit).inChunks());
    for (const char* path : {"echo/at", "echo/at-chunked"}) {
        HttpRequestOptions first;
        first.url = url(path);
        first.maxReplyBytes = kLimit;
        EXPECT_EQ(httpRequest(first).body.size(), kLimit) << path;
        WinHttpRequestOptions second;
        second.url = url(path);
        second.maxReplyBytes = kLimit;
        EXPECT_EQ(winHttpRequest(second).body.size(), kLimit) << path;
    }
    for (const char* path : {"echo/over", "echo/over-chunked"}) {
        HttpRequestOptions first;
        first.url = url(path);
        first.maxReplyBytes = kLimit;
        const HttpReply reply = httpRequest(first);
        EXPECT_EQ(reply.body, "") << path;
        EXPECT_EQ(reply.status, 0) << path;
        EXPECT_NE(reply.failure.find("longer than"), std::string::npos) << reply.failure;
        WinHttpRequestOptions second;
        second.url = url(path);
        second.maxReplyBytes = kLimit;
        EXPECT_EQ(winHttpRequest(second).body, "") << path;
    }
}

// A failed exchange tells whether the whole request went out: before that the service cannot
// have acted on it, after it it may have. A reply late or trickling past the reply deadline is
// cut; the deadline runs from the end of the request. Only the late cases get a short deadline:
// the others must not depend on how fast a busy machine reads and answers 8 MB.
TEST_F(Transport, AFailureTellsWhetherTheWholeRequestWentOut) {
    constexpr auto kShortDeadline = std::chrono::milliseconds(300);
    constexpr auto kAmpleDeadline = std::chrono::seconds(60);
    const std::string large(8 * 1024 * 1024, 'u');  // more than the connection can take unread
    m_service.cutReading("echo/cut", 1024);
    m_service.reply("echo/dropped", Reply::dropped());
    m_service.reply("echo/late", Reply::text("late").after(std::chrono::seconds(60)));
    m_service.reply("echo/trickling", Reply::text(std::string(100000, 't')).trickling());
    m_service.reply("echo/long", Reply::text(std::string(5000, 'l')));
    m_service.reply("echo/answered", Reply::text("done"));
    struct Case {
        const char* name;
        std::string url;
        const std::string* body;
        bool sent;
        bool late;
        std::string reply;
    };
    const std::string small = "request";
    const Case cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(testing::refusedPort()) + "/x", &small,
         false, false, ""},
        {"cut while the request is read", url("echo/cut"), &large, false, false, ""},
        {"closed without a reply", url("echo/dropped"), &small, true, false, ""},
        {"late", url("echo/late"), &small, true, true, ""},
        {"trickling", url("echo/trickling"), &small, true, true, ""},
        {"too long", url("echo/long"), &small, true, false, ""},
        {"answered", url("echo/answered"), &large, true, false, "done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequestOptions options;
        options.url = c.url;
        options.method = 1;
        options.bodyText = *c.body;
        options.replyDeadline = c.late ? kShortDeadline : kAmpleDeadline;
        options.maxReplyBytes = 4096;
        const HttpReply reply = httpRequest(options);
        EXPECT_EQ(reply.requestSent, c.sent);
        EXPECT_EQ(reply.late, c.late) << reply.failure;
        EXPECT_EQ(reply.body, c.reply);
    }
}

// A service that takes a large request slowly: the upload stays on its way well past the reply
// deadline, and its reply is read.
TEST_F(Transport, AnUploadStillMovingIsNotCut) {
    // Long enough for the stand-in to read and answer 2 MB once let go, also under the
    // sanitizers on a busy machine; the reading is held well past it.
    constexpr auto kDeadline = std::chrono::seconds(4);
    m_service.holdReading("echo/slow", 64 * 1024);
    m_service.reply("echo/slow", Reply::text("taken"));
    HttpReply reply;
    std::thread upload([&] {
        HttpRequestOptions options;
        options.url = url("echo/slow");
        options.method = 1;
        options.bodyText = std::string(2 * 1024 * 1024, 'u');
        options.replyDeadline = kDeadline;
        reply = httpRequest(options);
    });
    const auto ceiling = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (m_service.heldReadings("echo/slow") == 0 && std::chrono::steady_clock::now() < ceiling) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(m_service.heldReadings("echo/slow"), 1u);
    // Past the deadline and the transport's next look at it (about once a second).
    std::this_thread::sleep_for(kDeadline + std::chrono::seconds(2));
    m_service.release("echo/slow");
    upload.join();
    EXPECT_EQ(reply.body, "taken") << reply.failure;
    EXPECT_TRUE(reply.requestSent);
    EXPECT_FALSE(reply.late);
}

// A service on a slow line reads into a small buffer, so that the request waits in the console's
// send queue while the service takes it, much longer than the stall limit at its end.
class SlowLine : public ::testing::Test {
protected:
    static constexpr auto kStallLimit = std::chrono::milliseconds(1000);

    void SetUp() override {
        m_service.setReceiveBuffer(16 * 1024);
        ASSERT_NE(m_service.start(), 0);
    }
    HttpReply post(const std::string& name, std::size_t bytes) const {
        HttpRequestOptions options;
        options.url = m_service.baseUrl() + name;
        options.method = 1;
        options.bodyText = std::string(bytes, 'k');
        options.stallLimit = kStallLimit;
        options.replyDeadline = std::chrono::seconds(60);
        return httpRequest(options);
    }

    StandinService m_service{"transport-secret"};
};

// Read steadily but slowly: what curl handed over sits in the send queue for seconds, yet it
// drains, and the whole request and its reply get through.
TEST_F(SlowLine, AnUploadThatKeepsDrainingIsNeverCut) {
    constexpr std::size_t kBody = 1024 * 1024;
    m_service.readSlowly("echo/slow", 16 * 1024, std::chrono::milliseconds(20));
    m_service.reply("echo/slow", Reply::text("taken"));
    const HttpReply reply = post("echo/slow", kBody);
    EXPECT_EQ(reply.body, "taken") << reply.failure;
    EXPECT_TRUE(reply.requestSent);
    ASSERT_TRUE(m_service.lastRequest("echo/slow"));
    EXPECT_EQ(m_service.lastRequest("echo/slow")->body.size(), kBody);
}

// The service stops reading for longer than the stall limit: the request did not go out whole,
// and its connection is reset, so that when the service reads again the rest of the request
// never comes (a closed socket would have gone on sending it, and the service would carry out a
// request the console called not sent).
TEST_F(SlowLine, AnUploadThatStopsDrainingEndsNotSentAndNeverArrives) {
    constexpr std::size_t kBody = 1024 * 1024;
    m_service.holdReading("echo/stopped", 64 * 1024);
    m_service.reply("echo/stopped", Reply::text("taken"));
    const HttpReply reply = post("echo/stopped", kBody);
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(reply.body, "");
    EXPECT_FALSE(reply.requestSent) << reply.failure;
    EXPECT_FALSE(reply.late);

    m_service.release("echo/stopped");
    const auto ceiling = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (m_service.cutBodies("echo/stopped").empty() && !m_service.lastRequest("echo/stopped") &&
           std::chrono::steady_clock::now() < ceiling) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(m_service.lastRequest("echo/stopped"));
    const std::vector<std::size_t> cuts = m_service.cutBodies("echo/stopped");
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_LT(cuts[0], kBody);
}

// Once the service has the whole request it may work in silence for longer than the stall
// limit: only the reply deadline ends that wait.
TEST_F(SlowLine, AServiceSilentAfterTheWholeRequestIsWaitedFor) {
    m_service.reply("echo/silent", Reply::text("imported").after(3 * kStallLimit));
    const HttpReply reply = post("echo/silent", 256 * 1024);
    EXPECT_EQ(reply.body, "imported") << reply.failure;
    EXPECT_TRUE(reply.requestSent);
}

// The log names a stall as one, and says whether part of the request never left: the service
// cannot have acted on a request cut short, and may have on one that went out whole. The second
// transport has no reply deadline, so its stall limit also counts once the request is out.
TEST_F(SlowLine, AStallIsLoggedAsOneAndSaysWhetherTheRequestWentOutWhole) {
    m_service.holdReading("echo/unread", 64 * 1024);
    m_service.reply("echo/silent", Reply::text("late").after(std::chrono::seconds(60)));
    struct Case {
        const char* name;
        const char* path;
        std::size_t bytes;
        const char* failure;
    };
    const Case cases[] = {
        {"part of it never left", "echo/unread", 1024 * 1024,
         "nothing moved for 1000 ms; the request did not go out whole"},
        {"all of it left", "echo/silent", 7, "nothing moved for 1000 ms"},
    };
    std::mutex mutex;
    std::string logged;
    setLogSink([&](const std::string& line) {
        std::lock_guard lock(mutex);
        logged += line + "\n";
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WinHttpRequestOptions options;
        options.url = m_service.baseUrl() + c.path;
        options.method = 1;
        options.bodyText = std::string(c.bytes, 'k');
        options.timeoutSeconds = 1;
        const HttpReply reply = winHttpRequest(options);
        EXPECT_EQ(reply.status, 0);
        ASSERT_TRUE(flushLog(std::chrono::seconds(5)));
        std::lock_guard lock(mutex);
        // "<stamp> http: POST <url>: curl <code>: <failure>"
        const std::string where = "http: POST " + options.url + ": curl ";
        const std::size_t at = logged.find(where);
        ASSERT_NE(at, std::string::npos) << logged;
        const std::size_t from = logged.find(": ", at + where.size());
        ASSERT_NE(from, std::string::npos) << logged;
        EXPECT_EQ(logged.substr(from + 2, logged.find('\n', from) - from - 2), c.failure);
    }
    setLogSink(nullptr);
    m_service.release("echo/unread");
}

TEST_F(Transport, RedirectsAreFollowedUnlessSwitchedOff) {
    m_service.reply("echo/moved",
                    Reply::text("").status(302).header("Location", url("echo/target")));
    m_service.reply("echo/target", Reply::text("arrived"));
    HttpRequestOptions options;
    options.url = url("echo/moved");
    const HttpReply followed = httpRequest(options);
    EXPECT_EQ(followed.body, "arrived");
    EXPECT_EQ(followed.rawHeaders.substr(0, 15), "HTTP/1.1 200 OK");  // the last reply's

    options.noRedirect = true;
    m_service.clearRequests();
    const HttpReply kept = httpRequest(options);
    EXPECT_EQ(kept.status, 302);
    EXPECT_FALSE(m_service.lastRequest("echo/target"));
}

// An https peer is trusted only with a certificate of a trusted authority issued for its name,
// and an https exchange never goes on in the clear, whichever transport carries it.
TEST(TransportTls, TrustedPeersOnlyAndNeverOnToPlainHttp) {
    standin::TestCertificateAuthority authority;
    StandinService plain("tls-secret");
    ASSERT_NE(plain.start(), 0);
    plain.reply("echo/target", Reply::text("in the clear"));
    standin::HttpsServer trusted(authority);
    standin::HttpsServer selfSigned;
    standin::HttpsServer otherName(authority, "DNS:other.test");
    ASSERT_NE(trusted.start(), 0);
    ASSERT_NE(selfSigned.start(), 0);
    ASSERT_NE(otherName.start(), 0);
    trusted.redirect("/to-plain", plain.baseUrl() + "echo/target");
    trusted.redirect("/to-secure", trusted.baseUrl() + "landed");

    struct Case {
        const char* what;
        std::string url;
        bool authorityTrusted;
        bool arrives;
    };
    const std::vector<Case> cases = {
        {"issued by the trusted authority", trusted.baseUrl() + "user/login", true, true},
        {"redirect from https to https", trusted.baseUrl() + "to-secure", true, true},
        {"redirect from https to http", trusted.baseUrl() + "to-plain", true, false},
        {"self-signed", selfSigned.baseUrl() + "user/login", true, false},
        {"issued for another name", otherName.baseUrl() + "user/login", true, false},
        {"authority not trusted", trusted.baseUrl() + "user/login", false, false},
    };
    const std::string ok = R"({"status":200,"msg":"ok","data":[]})";
    for (const Case& c : cases) {
        detail::setTrustedAuthoritiesForTests(c.authorityTrusted ? authority.certificatePem()
                                                                 : std::string());
        HttpRequestOptions first;
        first.url = c.url;
        first.method = 1;
        first.bodyText = "{}";
        const HttpReply viaFirst = httpRequest(first);
        WinHttpRequestOptions second;
        second.url = c.url;
        second.method = 1;
        second.bodyText = "{}";
        second.timeoutSeconds = 5;
        const HttpReply viaSecond = winHttpRequest(second);
        for (const HttpReply* reply : {&viaFirst, &viaSecond}) {
            EXPECT_EQ(reply->body, c.arrives ? ok : "") << c.what << ": " << reply->failure;
            EXPECT_EQ(reply->status, c.arrives ? 200 : 0) << c.what;
        }
    }
    detail::setTrustedAuthoritiesForTests({});
    EXPECT_FALSE(plain.lastRequest("echo/target"));
    EXPECT_EQ(selfSigned.requestCount(), 0);
    EXPECT_EQ(otherName.requestCount(), 0);
    // Both transports reached the trusted peer, and each redirect, once for each case.
    EXPECT_EQ(trusted.requestedPaths(),
              (std::vector<std::string>{"/user/login", "/user/login", "/to-secure", "/landed",
                                        "/to-secure", "/landed", "/to-plain", "/to-plain"}));
}

TEST_F(Transport, SecondTransportHeaderLinesAndCookies) {
    WinHttpRequestOptions options;
    options.url = url("echo/win");
    options.method = 1;
    options.bodyText = "payload";
    const HttpReply reply = winHttpRequest(options);
    EXPECT_EQ(reply.status, 200);
    auto request = m_service.lastRequest("echo/win");
    ASSERT_TRUE(request);
    EXPECT_EQ(headerNames(*request),
              (std::vector<std::string>{"Host", "Accept", "Referer", "Accept-Language",
                                        "User-Agent", "Content-Type", "Content-Length"}));
    EXPECT_EQ(request->header("User-Agent"), kUserAgent);
    EXPECT_EQ(request->header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request->body, "payload");
    EXPECT_EQ(reply.rawHeaders.find("HTTP/"), std::string::npos);  // header lines only

    options.extraHeaders = "Connection: keep-alive\r\nx-trace: 7";
    options.cookies = "Cookie: sid=5";
    winHttpRequest(options);
    request = m_service.lastRequest("echo/win");
    EXPECT_EQ(request->header("Cookie"), "sid=5");
    EXPECT_EQ(request->header("X-Trace"), "7");
    EXPECT_NE(request->header("Connection"), "keep-alive");

    options.extraHeaders.clear();
    options.cookies = "";  // an empty cookies option still sends the Cookie header
    winHttpRequest(options);
    request = m_service.lastRequest("echo/win");
    bool sawCookie = false;
    for (const auto& [name, value] : request->headers) {
        sawCookie |= name == "Cookie" && value.empty();
    }
    EXPECT_TRUE(sawCookie);
}

TEST_F(Transport, SecondTransportReportsStatusHeadersAndCookies) {
    m_service.reply("echo/status", Reply::text("teapot")
                                       .status(418)
                                       .header("Set-Cookie", "a=1; path=/")
                                       .header("Set-Cookie", "b=2"));
    WinHttpRequestOptions options;
    options.url = url("echo/status");
    const HttpReply reply = winHttpRequest(options);
    EXPECT_EQ(reply.status, 418);
    EXPECT_EQ(reply.body, "teapot");
    EXPECT_EQ(reply.replyCookies, "a=1; b=2");
    EXPECT_NE(reply.rawHeaders.find("Set-Cookie: b=2"), std::string::npos);

    // Nothing is kept between exchanges.
    options.url = url("echo/next");
    winHttpRequest(options);
    EXPECT_EQ(m_service.lastRequest("echo/next")->header("Cookie"), "");
}

TEST_F(Transport, SecondTransportTimesOut) {
    m_service.reply("echo/slow", Reply::text("late").after(std::chrono::seconds(4)));
    WinHttpRequestOptions options;
    options.url = url("echo/slow");
    options.timeoutSeconds = 1;
    // Given up before the reply came: nothing of it, and no status.
    const HttpReply reply = winHttpRequest(options);
    EXPECT_EQ(reply.body, "");
    EXPECT_EQ(reply.status, 0);
}

// The second transport has no reply deadline: reply bytes that keep coming are movement, and a
// reply that takes twice its stall limit to trickle in arrives whole.
TEST_F(Transport, SecondTransportTakesAReplyThatKeepsComingPastItsStallLimit) {
    const std::string body(40, 'r');  // a byte each 50 ms
    m_service.reply("echo/trickled", Reply::text(body).trickling());
    WinHttpRequestOptions options;
    options.url = url("echo/trickled");
    options.timeoutSeconds = 1;
    const HttpReply reply = winHttpRequest(options);
    EXPECT_EQ(reply.status, 200) << reply.failure;
    EXPECT_EQ(reply.body, body) << reply.failure;
}

TEST_F(Transport, SecondTransportProxyCredentialsGoToTheProxy) {
    // The stand-in plays the proxy; the target host is never resolved.
    WinHttpRequestOptions options;
    options.url = "http://service.invalid/echo/proxied";
    options.proxy = "127.0.0.1:" + std::to_string(m_service.port());
    options.proxyUser = "用户";
    options.proxyPassword = "pw";
    winHttpRequest(options);
    const auto request = m_service.lastRequest("echo/proxied");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->header("Proxy-Authorization"),
              "Basic " + base64Encode(utf8ToGbk("用户:pw")));
    EXPECT_EQ(request->header("Host"), "service.invalid");
    EXPECT_EQ(request->header("Proxy-Connection"), "");  // no line curl would add by itself
}

}  // namespace
}  // namespace kd
