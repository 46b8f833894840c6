// The two online QR-decoding services against the stand-in: the exact requests, the order of
// the attempts, the refusals (a non-2xx status, no stored name, no token, several codes, an
// untrusted certificate) and no request at all when no address is set.
#include "service/qr_online_decode.h"
#include "tests/standin/standin_service.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace kd {
namespace {

using Outcome = OnlineQrDecode::Outcome;
using standin::Reply;
using standin::StandinService;

// The store prefix is used exactly as written here: the decode request carries it unchanged,
// followed by the stored name.
constexpr const char* kStore = "https%3A%2F%2Fimg.example.com%2Ffree%2F";
constexpr const char* kAlipay = "https://qr.alipay.com/fkx17237kcwdbjj3tpyjf6a";
// Not a real picture: the services never look inside, and zero bytes must travel as they are.
const std::string kImage = std::string("\x89PNG\r\n\x1a\n\0\0\x01payment", 17);

std::vector<std::string> headerNames(const standin::RecordedRequest& request) {
    std::vector<std::string> names;
    for (const auto& [name, value] : request.headers) {
        names.push_back(name);
    }
    return names;
}

class QrOnlineDecode : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(m_service.start(), 0); }

    std::string url(const std::string& path) const { return m_service.baseUrl() + path; }
    // The manual page is set alongside the upload service's three addresses because the upload
    // request sends it as its Referer.
    QrIntakeSettings uploadOnly() const {
        QrIntakeSettings s;
        s.manualDecodePageUrl = url("echo/manual?x=1");
        s.uploadServiceUploadUrl = url("echo/upload");
        s.uploadServiceStoreUrl = kStore;
        s.uploadServiceDecodeUrl = url("echo/decode");
        s.browserUserAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) Test/1";
        return s;
    }
    // The upload address ends in "token=" so the scraped token is appended directly, giving
    // recorded paths such as "echo/tokenUpload/token=tk-8Hq2".
    QrIntakeSettings tokenOnly() const {
        QrIntakeSettings s;
        s.tokenServicePageUrl = url("echo/page");
        s.tokenServiceUploadUrl = url("echo/tokenUpload/token=");
        s.browserUserAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) Test/1";
        return s;
    }
    // Both services are configured, so tests can watch the order in which they are attempted.
    QrIntakeSettings both() const {
        QrIntakeSettings s = uploadOnly();
        const QrIntakeSettings t = tokenOnly();
        s.tokenServicePageUrl = t.tokenServicePageUrl;
        s.tokenServiceUploadUrl = t.tokenServiceUploadUrl;
        return s;
    }
    // The reply's url, with escaped slashes, ends in the given name. The code must pull that name
    // out, and by default the decode body ends in "7f3a.png".
    void uploadStores(const std::string& name = "7f3a.png") {
        m_service.reply(
            "echo/upload",
            Reply::text(R"({"state":"SUCCESS","url":"https:\/\/img.example.com\/free\/)" + name +
                        R"("})"));
    }
    // The token sits in a csrf-token meta tag and a cookie is set; the token upload must send back
    // only "sid=s1".
    void tokenPageGives(const std::string& token) {
        m_service.reply("echo/page",
                        Reply::text("<html><head><meta name=\"csrf-token\" content=\"" + token +
                                    "\"></head></html>")
                            .type("text/html")
                            .header("Set-Cookie", "sid=s1; path=/"));
    }
    // Lists the API names of the recorded requests in arrival order, showing which requests went
    // out and in what sequence.
    std::vector<std::string> apis() const {
        std::vector<std::string> names;
        for (const auto& r : m_service.requests()) {
            names.push_back(r.apiName);
        }
        return names;
    }

    StandinService m_service{"qr-secret"};
};

// The manual page alone belongs to neither service, and each of the other two addresses leaves its
// own service incomplete, so the call gives failed without any network traffic.
TEST_F(QrOnlineDecode, NothingIsSentWithoutAddresses) {
    QrIntakeSettings settings;
    settings.manualDecodePageUrl = url("echo/manual");
    // A service with part of its addresses is not asked either.
    settings.uploadServiceUploadUrl = url("echo/upload");
    settings.tokenServicePageUrl = url("echo/page");
    EXPECT_EQ(decodeQrOnline(settings, kImage).outcome, Outcome::failed);
    EXPECT_TRUE(m_service.requests().empty());
}

// Upload service: a multipart POST of the picture, then a form POST of the stored address, both
// with browser-like headers in a fixed order.
TEST_F(QrOnlineDecode, UploadServiceRequestsAreThoseOfABrowser) {
    uploadStores();
    // The expected text holds non-ASCII characters, including one that takes four bytes in UTF-8,
    // and must come back byte for byte.
    m_service.reply("echo/decode",
                    Reply::text(R"({"status":1,"info":{"data":["wxp://f2f0收款😀"]}})"));
    const OnlineQrDecode result = decodeQrOnline(uploadOnly(), kImage);
    EXPECT_EQ(result.outcome, Outcome::decoded);
    EXPECT_EQ(result.text, "wxp://f2f0收款😀");  // whole, even past characters GBK lacks
    EXPECT_EQ(apis(), (std::vector<std::string>{"echo/upload", "echo/decode"}));

    const auto upload = m_service.lastRequest("echo/upload");
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->method, "POST");
    EXPECT_EQ(headerNames(*upload),
              (std::vector<std::string>{"Host", "Content-Length", "Origin", "User-Agent",
                                        "Content-Type", "Accept", "Referer", "Accept-Language"}));
    const std::string host = "127.0.0.1:" + std::to_string(m_service.port());
    EXPECT_EQ(upload->header("Host"), host);
    EXPECT_EQ(upload->header("Content-Length"), std::to_string(upload->body.size()));
    EXPECT_EQ(upload->header("Origin"), "http://" + host);
    EXPECT_EQ(upload->header("User-Agent"), "Mozilla/5.0 (Windows NT 10.0; Win64; x64) Test/1");
    EXPECT_EQ(upload->header("Content-Type"),
              "multipart/form-data; boundary=----WebKitFormBoundary24Ecb9GxXZjtz7M8");
    // The Referer keeps the manual page's query string.
    EXPECT_EQ(upload->header("Referer"), url("echo/manual?x=1"));
    EXPECT_EQ(upload->header("Accept-Language"), "zh-CN,zh;q=0.8");
    // [^]* matches any run of characters, line breaks and zero bytes included, so group 1 captures
    // the raw picture; the filename is a random name of 1 to 9 digits.
    const std::regex body(
        "------WebKitFormBoundary24Ecb9GxXZjtz7M8\r\n"
        "Content-Disposition: form-data; name=\"Filedata\"; filename=\"[0-9]{1,9}\\.png\"\r\n"
        "Content-Type: image/png\r\n\r\n([^]*)\r\n"
        "------WebKitFormBoundary24Ecb9GxXZjtz7M8--");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(upload->body, parts, body)) << upload->body;
    // All 17 bytes must arrive intact, including the zero bytes and the CR LF inside the picture.
    EXPECT_EQ(parts[1].str(), kImage);

    const auto decode = m_service.lastRequest("echo/decode");
    ASSERT_TRUE(decode);
    // The body is "img=", then kStore, then the name taken from the upload reply, with no further
    // encoding.
    EXPECT_EQ(decode->body, std::string("img=") + kStore + "7f3a.png");
    // Unlike the upload, X-Requested-With is added and Content-Length comes last.
    EXPECT_EQ(
        headerNames(*decode),
        (std::vector<std::string>{"Host", "Accept", "Origin", "X-Requested-With", "User-Agent",
                                  "Content-Type", "Referer", "Accept-Language", "Content-Length"}));
    EXPECT_EQ(decode->header("Accept"), "application/json, text/javascript, */*; q=0.01");
    EXPECT_EQ(decode->header("X-Requested-With"), "XMLHttpRequest");
    EXPECT_EQ(decode->header("Content-Type"), "application/x-www-form-urlencoded; charset=UTF-8");
}

// Token service: a GET of the page, whose token and cookie are scraped, then a six-part multipart
// POST to the upload address with the token appended.
TEST_F(QrOnlineDecode, TokenServiceCarriesTokenCookieAndSixParts) {
    tokenPageGives("tk-8Hq2");
    m_service.reply("echo/tokenUpload/token=tk-8Hq2",
                    Reply::text(R"({"id":1,"data":"wxp://f2f0Xa9"})"));
    const OnlineQrDecode result = decodeQrOnline(tokenOnly(), kImage);
    EXPECT_EQ(result.outcome, Outcome::decoded);
    EXPECT_EQ(result.text, "wxp://f2f0Xa9");
    EXPECT_EQ(apis(), (std::vector<std::string>{"echo/page", "echo/tokenUpload/token=tk-8Hq2"}));

    const auto page = m_service.lastRequest("echo/page");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->method, "GET");
    const auto upload = m_service.lastRequest("echo/tokenUpload/token=tk-8Hq2");
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->header("Cookie"), "sid=s1");
    EXPECT_EQ(upload->header("Access-Sign"), "*");
    EXPECT_EQ(upload->header("Origin"), "http://127.0.0.1:" + std::to_string(m_service.port()));
    EXPECT_EQ(upload->header("Referer"), url("echo/page"));
    EXPECT_EQ(upload->header("Content-Length"), std::to_string(upload->body.size()));
    // b is the part separator line and d the shared disposition prefix; the parts must come in the
    // order id, name, type, lastModifiedDate, size, file.
    const std::string b = "------WebKitFormBoundaryAyQCVdTeayLedrvB\r\n";
    const std::string d = "Content-Disposition: form-data; name=";
    // lastModifiedDate must have the shape produced by browserDateText, size is 17 (the length of
    // kImage), and both the name part and the file part's filename are captured.
    const std::regex body(b + d + "\"id\"\r\n\r\nWU_FILE_0\r\n" +  //
                          b + d + "\"name\"\r\n\r\n([0-9]{1,9}\\.png)\r\n" + b + d +
                          "\"type\"\r\n\r\nimage/png\r\n" + b + d + "\"lastModifiedDate\"\r\n\r\n" +
                          "[A-Z][a-z]{2} [0-9]{2} [A-Z][a-z]{2} [0-9]{4} [0-9:]{8} "
                          "GMT\\+0800 \\(中国标准时间\\)\r\n" +
                          b + d + "\"size\"\r\n\r\n17\r\n" +  //
                          b + d + "\"file\"; filename=\"([0-9]{1,9}\\.png)\"\r\n" +
                          "Content-Type: image/png\r\n\r\n([^]*)\r\n" +
                          "------WebKitFormBoundaryAyQCVdTeayLedrvB--");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(upload->body, parts, body)) << upload->body;
    // The same random picture name must appear in both parts.
    EXPECT_EQ(parts[1].str(), parts[2].str());
    EXPECT_EQ(parts[3].str(), kImage);
}

// The upload service is tried first. In the first run its decode answers status 0, so the token
// service is tried and its text is returned. In the second run the upload service decodes, and the
// token page is never requested.
TEST_F(QrOnlineDecode, TokenServiceOnlyAfterTheUploadServiceFailed) {
    uploadStores();
    m_service.reply("echo/decode", Reply::text(R"({"status":0,"info":"识别失败"})"));
    tokenPageGives("t1");
    m_service.reply("echo/tokenUpload/token=t1", Reply::text(R"({"id":1,"data":"wxp://second"})"));
    EXPECT_EQ(decodeQrOnline(both(), kImage).text, "wxp://second");
    EXPECT_EQ(apis(), (std::vector<std::string>{"echo/upload", "echo/decode", "echo/page",
                                                "echo/tokenUpload/token=t1"}));

    // The request log is emptied but the scripted replies stay, so only the decode answer changes.
    m_service.clearRequests();
    m_service.reply("echo/decode", Reply::text(R"({"status":1,"info":{"data":["wxp://first"]}})"));
    EXPECT_EQ(decodeQrOnline(both(), kImage).text, "wxp://first");
    EXPECT_EQ(apis(), (std::vector<std::string>{"echo/upload", "echo/decode"}));
}

// Two codes in one decode reply give severalCodes with empty text and end the call, even though
// the token service is configured and scripted.
TEST_F(QrOnlineDecode, SeveralCodesEndTheAttempts) {
    uploadStores();
    m_service.reply("echo/decode",
                    Reply::text(R"({"status":1,"info":{"data":["wxp://one","wxp://two"]}})"));
    tokenPageGives("t1");
    const OnlineQrDecode result = decodeQrOnline(both(), kImage);
    EXPECT_EQ(result.outcome, Outcome::severalCodes);
    EXPECT_EQ(result.text, "");
    EXPECT_EQ(apis(), (std::vector<std::string>{"echo/upload", "echo/decode"}));
}

TEST_F(QrOnlineDecode, RefusedRepliesFailTheAttempt) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, Reply>> replies;
        std::vector<std::string> sent;
    };
    // stored has only a url, yet the upload counts as stored, since "decode refused" still sends
    // the decode. In "no stored name" the url points at the paid folder instead of the free one.
    const std::string stored = R"({"url":"https:\/\/img.example.com\/free\/a.png"})";
    const std::string decoded = R"({"status":1,"info":{"data":["wxp://x"]}})";
    // A bare meta tag carrying token t9, with no cookie.
    const std::string page = R"(<meta name="csrf-token" content="t9">)";
    const Case cases[] = {
        {"upload refused",
         {{"echo/upload", Reply::text(stored).status(500)}, {"echo/decode", Reply::text(decoded)}},
         {"echo/upload"}},
        {"no stored name",
         {{"echo/upload", Reply::text(R"({"url":"https:\/\/img.example.com\/paid\/a.png"})")},
          {"echo/decode", Reply::text(decoded)}},
         {"echo/upload"}},
        {"decode refused",
         {{"echo/upload", Reply::text(stored)}, {"echo/decode", Reply::text(decoded).status(403)}},
         {"echo/upload", "echo/decode"}},
        {"decode without text",
         {{"echo/upload", Reply::text(stored)},
          {"echo/decode", Reply::text(R"({"status":1,"info":{"data":[]}})")}},
         {"echo/upload", "echo/decode"}},
        {"decode not JSON",
         {{"echo/upload", Reply::text(stored)}, {"echo/decode", Reply::text("<html>busy</html>")}},
         {"echo/upload", "echo/decode"}},
        {"connection dropped", {{"echo/upload", Reply::dropped()}}, {"echo/upload"}},
        {"page without token",
         {{"echo/page", Reply::text("<html>识别失败</html>")},
          {"echo/tokenUpload/token=", Reply::text(R"({"id":1,"data":"wxp://x"})")}},
         {"echo/page"}},
        {"page refused",
         {{"echo/page", Reply::text(page).status(404)},
          {"echo/tokenUpload/token=t9", Reply::text(R"({"id":1,"data":"wxp://x"})")}},
         {"echo/page"}},
        {"token upload refused",
         {{"echo/page", Reply::text(page)},
          {"echo/tokenUpload/token=t9", Reply::text(R"({"id":1,"data":"wxp://x"})").status(502)}},
         {"echo/page", "echo/tokenUpload/token=t9"}},
        {"token upload says no",
         {{"echo/page", Reply::text(page)},
          {"echo/tokenUpload/token=t9", Reply::text(R"({"id":0,"data":"识别失败"})")}},
         {"echo/page", "echo/tokenUpload/token=t9"}},
    };
    for (const Case& c : cases) {
        StandinService service{"qr-secret"};
        ASSERT_NE(service.start(), 0);
        for (const auto& [api, reply] : c.replies) {
            service.reply(api, reply);
        }
        QrIntakeSettings settings;
        // The first expected request shows which service the case configures, and only that
        // service's addresses are set.
        const bool upload = c.sent.front() == "echo/upload";
        const std::string base = service.baseUrl();
        if (upload) {
            settings.uploadServiceUploadUrl = base + "echo/upload";
            settings.uploadServiceStoreUrl = kStore;
            settings.uploadServiceDecodeUrl = base + "echo/decode";
        } else {
            settings.tokenServicePageUrl = base + "echo/page";
            settings.tokenServiceUploadUrl = base + "echo/tokenUpload/token=";
        }
        EXPECT_EQ(decodeQrOnline(settings, kImage).outcome, Outcome::failed) << c.what;
        std::vector<std::string> sent;
        for (const auto& r : service.requests()) {
            sent.push_back(r.apiName);
        }
        EXPECT_EQ(sent, c.sent) << c.what;
    }
}

// Both services are fully configured, but the server's certificate is not trusted, so no request
// may get past the handshake and the server counts none.
TEST(QrOnlineDecodeTls, UntrustedCertificateIsNeverPassed) {
    standin::HttpsServer server;
    ASSERT_NE(server.start(), 0);
    QrIntakeSettings settings;
    settings.uploadServiceUploadUrl = server.baseUrl() + "upload";
    settings.uploadServiceStoreUrl = kStore;
    settings.uploadServiceDecodeUrl = server.baseUrl() + "decode";
    settings.tokenServicePageUrl = server.baseUrl() + "page";
    settings.tokenServiceUploadUrl = server.baseUrl() + "up?token=";
    EXPECT_EQ(decodeQrOnline(settings, kImage).outcome, OnlineQrDecode::Outcome::failed);
    EXPECT_EQ(server.requestCount(), 0);
}

// browserDateText works out the weekday itself; the second date is a leap day.
TEST(QrOnlineDecodeTexts, BrowserDateAndPictureName) {
    std::tm t{};
    t.tm_year = 2023 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 15;
    t.tm_min = 4;
    t.tm_sec = 5;
    t.tm_wday = 4;  // wrong on purpose: the day is worked out from the date
    // The offset and zone label are fixed text appended after the time.
    EXPECT_EQ(browserDateText(t), "Mon 02 Jan 2023 15:04:05 GMT+0800 (中国标准时间)");
    t.tm_mon = 1;
    t.tm_mday = 29;
    t.tm_year = 2024 - 1900;
    t.tm_hour = 23;
    EXPECT_EQ(browserDateText(t), "Thu 29 Feb 2024 23:04:05 GMT+0800 (中国标准时间)");

    // Over 200 draws every length from 1 to 9 digits must appear, so the length is random too, not
    // only the digits.
    const std::regex name("[0-9]{1,9}\\.png");
    std::set<std::size_t> lengths;
    for (int i = 0; i < 200; ++i) {
        const std::string n = randomPictureName();
        EXPECT_TRUE(std::regex_match(n, name)) << n;
        // Subtracting 4 removes ".png".
        lengths.insert(n.size() - 4);
    }
    EXPECT_EQ(lengths.size(), 9u);  // every length from 1 to 9 turns up
}

}  // namespace
}  // namespace kd
