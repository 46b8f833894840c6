#pragma once
// The service's main HTTP transport: one blocking exchange on the calling (worker) thread.
// Exchanges that carry no cookies of their own share one cookie store, so a cookie set by one
// reply (the captcha's session) goes with later requests to the same host.

#include <cstddef>
#include <optional>
#include <string>

namespace kd {

// Replies longer than this fail like a lost connection; a document of that size is no reply of
// the service, and the parser's memory grows with it.
inline constexpr std::size_t kDefaultMaxReplyBytes = std::size_t{64} << 20;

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
};

struct HttpReply {
    std::string body;          // bytes; empty on any failure
    std::string rawHeaders;    // status line and header lines of the final reply, CR LF joined
    std::string replyCookies;  // cookie pairs the reply set (merged when cookies were sent)
    int status = 0;            // 0 when no reply came
    std::string failure;       // why no reply came, as the transport says it; "" with a reply
};

// Time-outs: 30 s to connect, and the exchange ends when no data moves for 60 s.
HttpReply httpRequest(const HttpRequestOptions& options);

// The method's name; numbers out of range count as GET.
const char* httpMethodName(int method);

}  // namespace kd
