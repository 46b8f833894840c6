#pragma once
// What both HTTP transports share: libcurl set-up and one performed exchange.

#include "service/http_request.h"

#include <curl/curl.h>

#include <string>
#include <vector>

namespace kd::detail {

// curl_global_init once, before any handle.
void ensureCurl();

struct CurlExchange {
    std::string url;
    std::string method;                    // "GET", "POST", ...
    const std::string* body = nullptr;     // sent for every method but GET and HEAD
    std::vector<std::string> headerLines;  // in order, as curl takes them
    std::string userAgent;                 // empty: none from curl
    std::string proxy;
    bool followRedirects = true;
    long connectTimeoutSeconds = 0;  // 0: curl's default
    // Nothing moving for this long ends the exchange (0: never). Movement is what curl hands
    // over, what leaves the connection's send queue and what comes back. It counts while the
    // request goes out, and after that only when there is no reply deadline.
    long stallMilliseconds = 0;
    // Once the service has the whole request, its reply must be finished within this; 0: never.
    long replyDeadlineMilliseconds = 0;
    CURLSH* share = nullptr;
    bool cookieEngine = false;
    std::string proxyUser;
    std::string proxyPassword;
    std::string serverUser;
    std::string serverPassword;
    std::size_t maxReplyBytes = kDefaultMaxReplyBytes;  // a longer body fails the exchange
};

// Performs the exchange. The status line goes into `statusLine`, the header lines of the final
// reply into `headerLines`; the reply holds body and status (0 and empty body on failure).
// A request goes out at most once: when a connection dies before any answer, curl would send
// it again on a new one (a kept connection gone stale looks just like a service that took the
// request and closed); the exchange then fails instead. Redirects and authentication rounds,
// which follow an answer, go on as usual. Failures and statuses other than 2xx are logged.
// The reply tells whether the whole request went out (on any connection), failed or not. A
// connection given up with part of its request still queued is reset, so that the rest never
// leaves: a closed socket would go on sending it, and the service would act on a request the
// exchange called not sent.
HttpReply performExchange(const CurlExchange& exchange, std::string& statusLine,
                          std::vector<std::string>& headerLines);

// Test seam: the certificate authorities (PEM) that https peers are checked against instead of
// the system's, so that a test can stand up an https service of its own. The peer's certificate
// and name are checked all the same; nothing in the console calls this. Empty: the system's.
void setTrustedAuthoritiesForTests(std::string pem);

}  // namespace kd::detail
