#pragma once
// The second HTTP transport: time-outs, proxy credentials and the reply status. Nothing is kept
// between exchanges, cookies included: a caller that needs them carries replyCookies of one
// exchange into the cookies of the next.

#include "service/http_request.h"

#include <optional>
#include <string>

namespace kd {

struct WinHttpRequestOptions {
    std::string url;
    int method = 0;  // as HttpRequestOptions
    std::string bodyText;
    std::optional<std::string> cookies;  // present (even empty): a Cookie line is sent
    std::string extraHeaders;
    bool noRedirect = false;
    std::string bodyBytes;
    std::string proxy;
    int timeoutSeconds = 15;  // 0 or less: 15; -1: the library's own defaults
    std::string proxyUser;
    std::string proxyPassword;
    int credentialTarget = 1;  // 1: the credentials are for the proxy, 0: for the server
    bool mergeCookies = true;
    bool defaultHeaders = true;
    bool normalizeHeaderNames = true;
    std::size_t maxReplyBytes = kDefaultMaxReplyBytes;
};

// rawHeaders holds the header lines without the status line.
HttpReply winHttpRequest(const WinHttpRequestOptions& options);

}  // namespace kd
