/*
 * Turns HttpRequestOptions into one curl exchange and the exchange's result into an HttpReply.
 * Header lines are built in a fixed order: the extra headers, normalized if asked, then the
 * defaults, then the Cookie line. detail::performExchange runs the exchange on the calling thread,
 * and the raw header text and the reply's cookie list are rebuilt from its output. SharedState
 * hands each exchange one of two process-wide curl share handles, chosen by whether the options
 * carry their own cookies.
 */
#include "service/http_request.h"

#include "service/curl_exchange.h"
#include "service/http_text.h"

#include <array>
#include <mutex>

namespace kd {

namespace {

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

// Shares connections, DNS and TLS sessions between exchanges; one of them also shares the
// cookie store. Made once and kept for the whole run (workers may outlive main's statics).
class SharedState final {
public:
    // Function-local statics: each share is made once, on first use, even when two workers ask at
    // the same moment.
    static CURLSH* withCookies() {
        static CURLSH* share = make(true);
        return share;
    }
    static CURLSH* withoutCookies() {
        static CURLSH* share = make(false);
        return share;
    }

private:
    // One mutex for each kind of data curl locks, indexed by curl_lock_data. The lock access kind
    // is ignored, so every lock is exclusive.
    static std::array<std::mutex, CURL_LOCK_DATA_LAST>& locks() {
        static auto* mutexes = new std::array<std::mutex, CURL_LOCK_DATA_LAST>();
        return *mutexes;
    }
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void*) {
        locks()[static_cast<std::size_t>(data)].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void*) {
        locks()[static_cast<std::size_t>(data)].unlock();
    }
    static CURLSH* make(bool cookies) {
        detail::ensureCurl();
        // Builds the mutex array before the share exists, so no lock callback is the first to
        // construct it.
        locks();
        CURLSH* share = curl_share_init();
        if (share == nullptr) {
            return nullptr;
        }
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, lock);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlock);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        if (cookies) {
            curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        }
        return share;
    }
};

}  // namespace

// Numbers outside 0..7, negative ones included, give kNames[0]; for example, 9 yields "GET".
const char* httpMethodName(int method) {
    static constexpr std::array<const char*, 8> kNames = {"GET",     "POST",   "HEAD",  "PUT",
                                                          "OPTIONS", "DELETE", "TRACE", "CONNECT"};
    return method >= 0 && method < static_cast<int>(kNames.size())
               ? kNames[static_cast<std::size_t>(method)]
               : kNames[0];
}

HttpReply httpRequest(const HttpRequestOptions& options) {
    std::string headers = options.normalizeHeaderNames ? normalizeHeaderNames(options.extraHeaders)
                                                       : options.extraHeaders;
    // The number is clamped here too because the POST test below compares it directly: method 12
    // sends GET and adds no form Content-Type.
    const int method = options.method >= 0 && options.method <= 7 ? options.method : 0;

    detail::CurlExchange exchange;
    exchange.url = options.url;
    exchange.method = httpMethodName(method);
    exchange.userAgent = kUserAgent;
    // Every User-Agent line, in any case, replaces the default, so the last one wins; the line
    // itself also stays among the header lines.
    for (const std::string& line : splitText(headers, "\r\n")) {
        if (lowerAscii(headerName(line)) == "user-agent") {
            exchange.userAgent = headerValue(line);
        }
    }
    // A default is added only for a name the caller did not give. Once the Accept step has run,
    // the text is non-empty, so every later line can start with CR LF.
    if (options.defaultHeaders) {
        if (headers.empty()) {
            headers = "Accept: */*";
        } else if (!hasHeaderLine(headers, "Accept")) {
            headers += "\r\nAccept: */*";
        }
        if (!hasHeaderLine(headers, "Referer")) {
            headers += "\r\nReferer: " + options.url;
        }
        if (!hasHeaderLine(headers, "Accept-Language")) {
            headers += "\r\nAccept-Language: zh-cn";
        }
        if (method == 1 && !hasHeaderLine(headers, "Content-Type")) {
            headers += "\r\nContent-Type: application/x-www-form-urlencoded";
        }
    }
    // Added after the defaults and not normalized. A text already holding "Cookie:" is taken as
    // whole lines, anything else as bare pairs; an empty list sends no Cookie line.
    if (options.cookies && !options.cookies->empty()) {
        if (options.cookies->find("Cookie:") != std::string::npos) {
            headers += "\r\n" + *options.cookies;
        } else {
            headers += "\r\nCookie: " + *options.cookies;
        }
    }
    // Empty items and lines without a colon are dropped. An empty item appears, for example, when
    // the Cookie line was added to an empty text without defaults.
    for (const std::string& line : splitText(headers, "\r\n")) {
        const auto colon = line.find(':');
        if (line.empty() || colon == std::string::npos) {
            continue;
        }
        // curl reads "Name:" as "drop this header"; "Name;" sends it with an empty value.
        if (trimmed(std::string_view(line).substr(colon + 1)).empty()) {
            exchange.headerLines.push_back(line.substr(0, colon) + ";");
        } else {
            exchange.headerLines.push_back(line);
        }
    }
    // The exchange keeps a pointer into options, which stays valid because performExchange
    // finishes before this function returns.
    const std::string& body = options.bodyBytes.empty() ? options.bodyText : options.bodyBytes;
    exchange.body = &body;
    exchange.followRedirects = !options.noRedirect;
    exchange.proxy = options.proxy;
    exchange.maxReplyBytes = options.maxReplyBytes;
    exchange.connectTimeoutSeconds = 30;
    exchange.stallMilliseconds = static_cast<long>(options.stallLimit.count());
    exchange.replyDeadlineMilliseconds = static_cast<long>(options.replyDeadline.count());
    // With their own cookies, the exchange uses the share without a cookie store and no cookie
    // engine, so the store neither sends nor learns cookies. Without them, the shared store sends
    // cookies and keeps them across exchanges.
    if (options.cookies) {
        exchange.share = SharedState::withoutCookies();
    } else {
        exchange.share = SharedState::withCookies();
        exchange.cookieEngine = true;
    }

    std::string statusLine;
    std::vector<std::string> lines;
    HttpReply reply = detail::performExchange(exchange, statusLine, lines);
    // With no status line, rawHeaders stays empty, so replyCookiesOf finds no cookies in it.
    if (!statusLine.empty()) {
        reply.rawHeaders = statusLine;
        for (const std::string& line : lines) {
            reply.rawHeaders += "\r\n" + line;
        }
    }
    reply.replyCookies = replyCookiesOf(reply.rawHeaders);
    // Example: sent "a=1; b=2" and a reply that set "b=3" give a replyCookies of "b=3; a=1".
    if (options.mergeCookies && options.cookies) {
        reply.replyCookies = mergeCookies(*options.cookies, reply.replyCookies);
    }
    return reply;
}

}  // namespace kd
