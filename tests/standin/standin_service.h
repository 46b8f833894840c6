#pragma once
// A stand-in for the licensing service on 127.0.0.1, for tests and for trying the console
// without a service account. It checks each envelope's sign with its secret (refusing a bad
// one), decodes the request, records it and answers what the test scripted for the API name;
// with nothing scripted it serves <fixtures>/<api>.json, then <fixtures>/_default.json, then
// {"status":200,"msg":"ok","data":[]}. GET /code/<digits> answers a PNG captcha that sets a
// session cookie. Any request to /echo/<name> is recorded as "echo/<name>" without envelope
// checks and answers its script (default: 200, empty body), for tests of the bare transports.
// A POST to /upload/<name> receives one chunk request of an update-file upload: it is recorded
// as "upload/<name>" with its multipart parts and answers its script (default: the body "1").
// A fixture's text "{standin}" is replaced by the stand-in's base address.

#include "tests/support/json.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kd::standin {

struct RecordedRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;  // in the order they were sent
    std::string body;
    std::string apiName;  // "user/<api>" -> <api>; admin.html -> its "api" member
    bool signValid = false;
    nlohmann::ordered_json envelope;  // the body as JSON (null when it is not JSON)
    std::string dataText;             // the decoded "data" as UTF-8
    nlohmann::ordered_json data;      // dataText parsed (null when it is not JSON)
    // A multipart/form-data body split by the boundary its Content-Type names, parts in order;
    // formValid is false when the body does not follow that boundary.
    std::vector<std::pair<std::string, std::string>> formParts;
    bool formValid = false;

    // The first header of that name (case-insensitive); "" when none.
    std::string header(std::string_view name) const;
    // The value of the first form part of that name; "" when none.
    std::string formValue(std::string_view name) const;
};

struct Reply {
    std::string body;
    int httpStatus = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds delay{0};
    bool closeWithoutReply = false;  // read the whole request, then close without a byte of reply
    bool chunked = false;            // the body goes in chunks, its length announced nowhere
    // The headers at once, then the body a byte at a time with a pause between, until it is
    // all out or the stand-in stops: a reply that never stalls and never ends.
    bool trickled = false;

    static Reply text(std::string body) {
        Reply reply;
        reply.body = std::move(body);
        return reply;
    }
    static Reply dropped() {
        Reply reply;
        reply.closeWithoutReply = true;
        return reply;
    }
    Reply& status(int code) {
        httpStatus = code;
        return *this;
    }
    Reply& after(std::chrono::milliseconds wait) {
        delay = wait;
        return *this;
    }
    Reply& header(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
        return *this;
    }
    Reply& type(std::string value) {
        contentType = std::move(value);
        return *this;
    }
    Reply& inChunks() {
        chunked = true;
        return *this;
    }
    Reply& trickling() {
        trickled = true;
        return *this;
    }
};

// A JSON reply, after an optional delay.
inline Reply jsonReply(const nlohmann::json& body,
                       std::chrono::milliseconds delay = std::chrono::milliseconds(0)) {
    Reply reply;
    reply.body = body.dump();
    reply.delay = delay;
    return reply;
}

class StandinService final {
public:
    using Script = std::function<Reply(const RecordedRequest&)>;

    explicit StandinService(std::string secret, std::string fixturesDir = {});
    ~StandinService();
    StandinService(const StandinService&) = delete;
    StandinService& operator=(const StandinService&) = delete;

    // Listens on 127.0.0.1 (port 0: a free one) and serves on its own threads. Returns the
    // port, 0 on failure.
    int start(int port = 0);
    void stop();
    int port() const;
    std::string baseUrl() const;  // "http://127.0.0.1:<port>/"

    void reply(const std::string& apiName, Reply reply);
    void replyWith(const std::string& apiName, Script script);

    // Replies of the API wait, from now on, until release(apiName) (or stop): a test makes a
    // reply late exactly when it wants instead of guessing a delay.
    void hold(const std::string& apiName);
    // Lets every waiting reply (and held reading) of the API go, and the later ones at once.
    void release(const std::string& apiName);
    // The API's requests are read only up to `afterBytes` of their body until release(apiName):
    // a service that takes an upload slowly (the client's send queue fills and stays full).
    void holdReading(const std::string& apiName, std::size_t afterBytes);
    // The same, but there the connection is closed: the request never reaches the service.
    void cutReading(const std::string& apiName, std::size_t afterBytes);
    // Requests of the API whose reading waits now.
    std::size_t heldReadings(const std::string& apiName) const;
    // The API's requests are read `bytesPerStep` at a time with a pause before each, until
    // release(apiName): a service on a slow line.
    void readSlowly(const std::string& apiName, std::size_t bytesPerStep,
                    std::chrono::milliseconds pause);
    // The API's requests whose connection ended before their whole body came: the body bytes
    // each had read, in order.
    std::vector<std::size_t> cutBodies(const std::string& apiName) const;
    // Before start(): each connection receives into a buffer of about this size, so that a
    // client's request waits in its own send queue while the stand-in reads slowly.
    void setReceiveBuffer(std::size_t bytes);
    // Replies of the API waiting now.
    std::size_t heldReplies(const std::string& apiName) const;

    std::vector<RecordedRequest> requests() const;
    std::optional<RecordedRequest> lastRequest(std::string_view apiName) const;
    void clearRequests();
    // Waits until at least `count` requests are recorded.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds limit) const;

    // The session cookie ("name=value") that the last captcha picture set; "" before any.
    std::string captchaCookie() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// A certificate authority made on the spot, for a test's https servers: a client told to trust
// its certificate trusts the certificates it issued, and no other client does.
class TestCertificateAuthority final {
public:
    TestCertificateAuthority();
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority&) = delete;
    TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

    std::string certificatePem() const;

private:
    friend class HttpsServer;
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// An https server on 127.0.0.1. Its certificate is self-signed, which every client must refuse,
// or issued by a test authority for the given subject names ("IP:127.0.0.1", "DNS:other.test").
// GET and POST of any path answer {"status":200,"msg":"ok","data":[]} unless redirected.
class HttpsServer final {
public:
    HttpsServer();
    explicit HttpsServer(const TestCertificateAuthority& issuer,
                         std::string subjectNames = "IP:127.0.0.1");
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    int start();                  // the port on 127.0.0.1, 0 on failure
    std::string baseUrl() const;  // "https://127.0.0.1:<port>/"
    int requestCount() const;     // requests that got past the handshake
    // The paths requested past the handshake, in order ("/user/login").
    std::vector<std::string> requestedPaths() const;
    // Requests of the path ("/moved") answer 302 with this Location.
    void redirect(const std::string& path, const std::string& location);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// Helpers the tests share with the stand-in's own checks.
std::string md5HexOf(std::string_view bytes);
std::string gbkToUtf8Text(std::string_view gbk);

}  // namespace kd::standin
