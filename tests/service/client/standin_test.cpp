// The stand-in's own pieces that service tests lean on: it stops at once after starting, it
// splits an upload's multipart body by the boundary as sent, and its fixtures can name it.
#include "service/http_request.h"
#include "service/upload_channel.h"
#include "tests/standin/standin_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace kd {
namespace {

using standin::StandinService;

// Each of twenty services is started and then destroyed at the end of its loop pass. The promise
// is set only after all twenty, so one destructor that blocks keeps the future unready and the
// 20-second wait fails.
TEST(Standin, StopsRightAfterItStarts) {
    std::promise<void> stopped;
    std::future<void> done = stopped.get_future();
    // Detached: a stop that hangs fails the test instead of holding the program.
    std::thread([&stopped] {
        for (int i = 0; i < 20; ++i) {
            StandinService service("s");
            service.start();
        }
        stopped.set_value();
    }).detach();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(20)), std::future_status::ready);
}

TEST(Standin, SplitsUploadsByTheBoundaryAsSent) {
    StandinService service("s");
    ASSERT_NE(service.start(), 0);
    struct Case {
        const char* what;
        std::string contentType;
        std::string body;
        bool valid;
        std::vector<std::pair<std::string, std::string>> parts;
    };
    const std::string b = "XyZ";
    // The first case's file value keeps "\r\n--b" because only a full "--XyZ" line splits parts.
    // The second announces a boundary the body never uses, and the third lacks the closing
    // "--XyZ--" line, so both must come out invalid.
    const Case cases[] = {
        {"two parts",
         "multipart/form-data; boundary=XyZ",
         "--XyZ\r\nContent-Disposition: form-data; name=\"pack\"\r\n\r\nbegin\r\n"
         "--XyZ\r\nContent-Disposition: form-data; name=\"file\"\r\n\r\na\r\n--b\r\n--XyZ--",
         true,
         {{"pack", "begin"}, {"file", "a\r\n--b"}}},
        {"another boundary than announced",
         "multipart/form-data; boundary=Other",
         "--XyZ\r\nContent-Disposition: form-data; name=\"pack\"\r\n\r\nbegin\r\n--XyZ--",
         false,
         {}},
        {"no closing line",
         "multipart/form-data; boundary=XyZ",
         "--XyZ\r\nContent-Disposition: form-data; name=\"pack\"\r\n\r\nbegin",
         false,
         {}},
    };
    for (const Case& c : cases) {
        HttpRequestOptions post;
        post.url = service.baseUrl() + "upload/t";
        post.method = 1;
        post.extraHeaders = "Content-Type: " + c.contentType;
        post.bodyBytes = c.body;
        // The reply is "1" in every case, whether the form is valid or not, so only formValid
        // tells them apart.
        EXPECT_EQ(httpRequest(post).body, "1") << c.what;
        const auto recorded = service.lastRequest("upload/t");
        ASSERT_TRUE(recorded) << c.what;
        EXPECT_EQ(recorded->formValid, c.valid) << c.what;
        if (c.valid) {
            EXPECT_EQ(recorded->formParts, c.parts) << c.what;
        }
    }
}

TEST(Standin, FixturesCanNameTheStandinItself) {
    StandinService service("s", KD_STANDIN_FIXTURES);
    ASSERT_NE(service.start(), 0);
    const std::string reply =
        buildAdminRequest("autherAppVersionUpload", "{}", service.baseUrl(), "s");
    EXPECT_NE(reply.find("\"url\":\"" + service.baseUrl() + "upload/demo\""), std::string::npos)
        << reply;
}

}  // namespace
}  // namespace kd
