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
    long stallSeconds = 0;           // no data for this long ends the exchange; 0: never
    CURLSH* share = nullptr;
    bool cookieEngine = false;
    std::string proxyUser;
    std::string proxyPassword;
    std::string serverUser;
    std::string serverPassword;
};

// Performs the exchange. The status line goes into `statusLine`, the header lines of the final
// reply into `headerLines`; the reply holds body and status (0 and empty body on failure).
HttpReply performExchange(const CurlExchange& exchange, std::string& statusLine,
                          std::vector<std::string>& headerLines);

}  // namespace kd::detail
