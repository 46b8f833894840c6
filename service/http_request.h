#pragma once
// The service's main HTTP transport: one blocking exchange on the calling (worker) thread.
// Exchanges that carry no cookies of their own share one cookie store, so a cookie set by one
// reply (the captcha's session) goes with later requests to the same host.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace kd {

// Replies longer than this fail like a lost connection; a document of that size is no reply of
// the service, and the parser's memory grows with it.
inline constexpr std::size_t kDefaultMaxReplyBytes = std::size_t{64} << 20;

// A reply not finished this long after the service has the whole request fails like a lost
// connection: a service that trickles its reply a byte at a time stays under every stall limit.
// The clock starts only once the request is in, so a large upload that keeps moving is never cut.
inline constexpr std::chrono::milliseconds kDefaultReplyDeadline = std::chrono::seconds(120);

// A request that moves nothing for this long while it goes out fails like a lost connection.
// It moves while the service takes its bytes, however slowly: curl hands the request to the
// system's send buffer at once, and what counts is what leaves that buffer.
inline constexpr std::chrono::milliseconds kDefaultStallLimit = std::chrono::seconds(60);

// What one exchange may take.
struct ExchangeLimits {
    std::size_t maxReplyBytes = kDefaultMaxReplyBytes;
    std::chrono::milliseconds replyDeadline = kDefaultReplyDeadline;
    std::chrono::milliseconds stallLimit = kDefaultStallLimit;
};

struct HttpRequestOptions {
    std::string url;
    int method = 0;  // 0 GET, 1 POST, 2 HEAD, 3 PUT, 4 OPTIONS, 5 DELETE, 6 TRACE, 7 CONNECT
    std::string bodyText;
    // Present (even empty): sent as the Cookie line, the shared store is left out and the
    // reply's cookies are merged with these.
    std::optional<std::string> cookies;
    std::string extraHeaders;  // "Name: value" lines joined by CR LF
    bool noRedirect = false;
    std::string bodyBytes;  // sent instead of bodyText when not empty
    std::string proxy;      // "host:port"; empty: direct
    bool mergeCookies = true;
    bool defaultHeaders = true;
    bool normalizeHeaderNames = true;
    std::size_t maxReplyBytes = kDefaultMaxReplyBytes;
    std::chrono::milliseconds replyDeadline = kDefaultReplyDeadline;
    std::chrono::milliseconds stallLimit = kDefaultStallLimit;
};

struct HttpReply {
    std::string body;          // bytes; empty on any failure
    std::string rawHeaders;    // status line and header lines of the final reply, CR LF joined
    std::string replyCookies;  // cookie pairs the reply set (merged when cookies were sent)
    int status = 0;            // 0 when no reply came
    std::string failure;       // why no reply came, as the transport says it; "" with a reply
    bool tooLong = false;      // the reply came but passed maxReplyBytes (and was dropped)
    bool late = false;         // the reply was not finished within the reply deadline
    // The whole request went out: its headers and every byte of its body were handed to the
    // connection, and none of it was still unsent when the exchange was given up. A failure
    // after that may hide a request the service has carried out; one before it cannot (the
    // service acts on a whole request only).
    bool requestSent = false;
};

// Time-outs: 30 s to connect; while the request goes out, the options' stall limit (nothing
// handed over, taken by the service or received); once the service has the whole request, only
// the options' reply deadline, however silent the service is meanwhile. An upload that keeps
// moving has no limit of its own.
HttpReply httpRequest(const HttpRequestOptions& options);

// The method's name; numbers out of range count as GET.
const char* httpMethodName(int method);

}  // namespace kd
