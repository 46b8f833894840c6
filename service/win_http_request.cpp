/*
 * Turns WinHttpRequestOptions into one curl exchange and runs it. The method and time-outs are
 * settled first. Default headers are then appended to extraHeaders as CR LF lines, header names
 * are optionally normalised, and credentials and a Cookie line are added. The header text is split
 * into curl header lines, the body is chosen, and performExchange runs. The reply's header lines
 * are joined, and its cookies are collected and optionally merged with the ones sent.
 */
#include "service/win_http_request.h"

#include "service/codecs.h"
#include "service/curl_exchange.h"
#include "service/http_text.h"

namespace kd {

namespace {

void addHeader(std::vector<std::string>& lines, const std::string& name, const std::string& value) {
    // curl reads "Name:" as "drop this header"; "Name;" sends it with an empty value.
    lines.push_back(value.empty() ? name + ";" : name + ": " + value);
}

}  // namespace

HttpReply winHttpRequest(const WinHttpRequestOptions& options) {
    // A method outside 0..7 falls back to 0.
    const int method = options.method >= 0 && options.method <= 7 ? options.method : 0;
    detail::CurlExchange exchange;
    exchange.url = options.url;
    exchange.method = httpMethodName(method);
    if (options.timeoutSeconds != -1) {
        // timeoutSeconds 0 or -5 gives 15 s to connect and a 15000 ms stall limit; 10 gives 10 s
        // and 10000 ms.
        const long seconds = options.timeoutSeconds <= 0 ? 15L : options.timeoutSeconds;
        exchange.connectTimeoutSeconds = seconds;
        exchange.stallMilliseconds = seconds * 1000;
    } else {
        // The request object's own limits: 60 s to connect, 30 s without data.
        exchange.connectTimeoutSeconds = 60;
        exchange.stallMilliseconds = 30'000;
    }
    exchange.proxy = options.proxy;
    exchange.followRedirects = !options.noRedirect;
    exchange.maxReplyBytes = options.maxReplyBytes;

    std::string headers = options.extraHeaders;
    if (options.defaultHeaders) {
        if (!hasHeaderLine(headers, "Accept")) {
            // Each default header goes in with a leading CR LF, so an empty extraHeaders yields a
            // leading empty line, which the split loop skips.
            headers += "\r\nAccept: */*";
        }
        if (!hasHeaderLine(headers, "Referer")) {
            headers += "\r\nReferer: " + options.url;
        }
        if (!hasHeaderLine(headers, "Accept-Language")) {
            headers += "\r\nAccept-Language: zh-cn";
        }
        if (!hasHeaderLine(headers, "User-Agent")) {
            headers += "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
        }
        if (method == 1 && !hasHeaderLine(headers, "Content-Type")) {
            headers += "\r\nContent-Type: application/x-www-form-urlencoded";
        }
    }
    if (options.normalizeHeaderNames) {
        headers = normalizeHeaderNames(headers);
    }

    // Credentials are set only when both a proxy and a user are given. Any credentialTarget other
    // than 1 sends them to the server.
    if (!options.proxy.empty() && !options.proxyUser.empty()) {
        // Credentials travel in the code page the service's proxies expect.
        if (options.credentialTarget == 1) {
            // curl sends Proxy-Authorization only to the proxy, never on to the server.
            exchange.proxyUser = utf8ToGbk(options.proxyUser);
            exchange.proxyPassword = utf8ToGbk(options.proxyPassword);
        } else {
            exchange.serverUser = utf8ToGbk(options.proxyUser);
            exchange.serverPassword = utf8ToGbk(options.proxyPassword);
        }
    }
    if (options.cookies) {
        std::string cookies = *options.cookies;
        // The search runs on a lowered copy, so "Cookie: a=1" or "COOKIE: a=1" loses its first 7
        // characters and trims to "a=1". Only the first occurrence is removed.
        const auto lowCookies = lowerAscii(cookies);
        if (const auto at = lowCookies.find("cookie:");
            !cookies.empty() && at != std::string::npos) {
            cookies.erase(at, 7);
        }
        addHeader(exchange.headerLines, "Cookie", trimmed(cookies));
    }
    // Header text without any CR LF is taken as a single header line.
    if (headers.find("\r\n") == std::string::npos) {
        if (!headers.empty()) {
            addHeader(exchange.headerLines, headerName(headers), headerValue(headers));
        }
    } else {
        for (const std::string& line : splitText(headers, "\r\n")) {
            if (line.empty()) {
                continue;
            }
            const std::string name = headerName(line);
            const std::string value = headerValue(line);
            // Only this exact spelling of the keep-alive line is dropped.
            if (name == "Connection" && value == "keep-alive") {
                continue;
            }
            addHeader(exchange.headerLines, name, value);
        }
    }
    // bodyBytes wins when it is not empty. The exchange points at the options' string, which
    // outlives performExchange within this call.
    const std::string& body = options.bodyBytes.empty() ? options.bodyText : options.bodyBytes;
    exchange.body = &body;

    std::string statusLine;
    std::vector<std::string> lines;
    HttpReply reply = detail::performExchange(exchange, statusLine, lines);
    for (const std::string& line : lines) {
        // Lines are joined by CR LF with none at the end.
        if (!reply.rawHeaders.empty()) {
            reply.rawHeaders += "\r\n";
        }
        reply.rawHeaders += line;
    }
    reply.replyCookies = replyCookiesOf(reply.rawHeaders);
    // Merging happens only when cookies were sent; otherwise replyCookies holds just the reply's
    // own.
    if (options.mergeCookies && options.cookies) {
        reply.replyCookies = mergeCookies(*options.cookies, reply.replyCookies);
    }
    return reply;
}

}  // namespace kd
