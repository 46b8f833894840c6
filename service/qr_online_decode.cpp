/*
 * Decodes a QR picture by sending it to one of two web decoding services, each named only by the
 * installation's settings, and driving each one with the headers and form layout a browser page
 * would send. decodeQrOnline tries the upload service first and asks the token service only when
 * that gives the failed outcome. The upload service takes two requests: the multipart upload
 * returns a stored name, and that name is joined to the store folder and sent as a form field to
 * the decode address. The token service first fetches a page to read a form token and cookies,
 * then uploads the picture together with both. Every step that fails returns a default-constructed
 * result; a parsed reply is reduced by decodedText.
 */
#include "service/qr_online_decode.h"

#include <optional>

#include "service/http_text.h"
#include "service/json/json_document.h"
#include "service/random_text.h"
#include "service/win_http_request.h"

namespace kd {
namespace {

// The same boundary string appears in the Content-Type header, in every part head and in the
// closing line, so all of these must use one constant; the picture bytes must not contain it.
constexpr std::string_view kUploadBoundary = "----WebKitFormBoundary24Ecb9GxXZjtz7M8";
constexpr std::string_view kTokenBoundary = "----WebKitFormBoundaryAyQCVdTeayLedrvB";
constexpr std::string_view kLanguage = "Accept-Language: zh-CN,zh;q=0.8";

bool isSuccessStatus(int status) {
    return status >= 200 && status < 300;
}

// Scheme and host (with its port) of an address: what a browser sends as Origin.
std::string originOf(std::string_view url) {
    // Without "://" there is no scheme to split off, so the result is empty; the upload service
    // then leaves out its Origin header. The scheme is lowercased and the host comes from urlHost.
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) {
        return {};
    }
    return lowerAscii(url.substr(0, scheme)) + "://" + urlHost(url, true);
}

void addLine(std::string& headers, std::string_view name, std::string_view value) {
    // The separator goes only between lines, so the block never ends in CRLF; each caller appends
    // "\r\n" and the language line itself.
    if (!headers.empty()) {
        headers += "\r\n";
    }
    headers.append(name).append(": ").append(value);
}

// The reply body of a POST or GET; nothing when the exchange failed or the status is not 2xx.
std::optional<HttpReply> exchange(WinHttpRequestOptions options) {
    HttpReply reply = winHttpRequest(options);
    // Any status outside 200..299, a 302 redirect included, throws the reply away.
    if (!isSuccessStatus(reply.status)) {
        return std::nullopt;
    }
    return reply;
}

std::string partHead(std::string_view boundary, std::string_view name) {
    return "--" + std::string(boundary) + "\r\nContent-Disposition: form-data; name=\"" +
           std::string(name) + "\"\r\n\r\n";
}

std::string filePart(std::string_view boundary, std::string_view name, std::string_view fileName,
                     std::string_view image) {
    std::string part = "--" + std::string(boundary) +
                       "\r\nContent-Disposition: form-data; name=\"" + std::string(name) +
                       "\"; filename=\"" + std::string(fileName) +
                       "\"\r\nContent-Type: image/png\r\n\r\n";
    // The CRLF after the bytes ends this part, so the next boundary line starts a line of its own.
    part.append(image).append("\r\n");
    return part;
}

std::string closing(std::string_view boundary) {
    // The two trailing hyphens mark the last boundary; no line break follows it.
    return "--" + std::string(boundary) + "--";
}

OnlineQrDecode decodedText(const JsonDocument& reply, std::string_view arrayPath,
                           std::string_view textPath) {
    OnlineQrDecode result;
    // More than one element under arrayPath means the picture holds several codes, so severalCodes
    // comes back with no text instead of one code being picked. An empty arrayPath skips this
    // check.
    if (!arrayPath.empty() && reply.count(arrayPath) > 1) {
        result.outcome = OnlineQrDecode::Outcome::severalCodes;
        return result;
    }
    // A reply that says it decoded but carries no text has decoded nothing.
    result.text = reply.getText(textPath);
    if (!result.text.empty()) {
        result.outcome = OnlineQrDecode::Outcome::decoded;
    }
    return result;
}

}  // namespace

QrIntakeSettings& qrIntakeSettings() {
    // One instance for the whole program, built on first call and shared by every caller.
    static QrIntakeSettings settings;
    return settings;
}

std::string randomPictureName() {
    // A run of random digits whose length comes from randomBetween(1, 9), plus ".png"; each upload
    // names its file once and reuses that name in every part.
    return randomDigits(randomBetween(1, 9)) + ".png";
}

std::string browserDateText(const std::tm& local) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The week day is worked out from the date, so a caller's tm_wday does not matter.
    std::tm day = local;
    // With -1, mktime decides daylight saving itself. Only the copy is normalised, and only for
    // tm_wday; day, month and time are printed from the caller's own fields.
    day.tm_isdst = -1;
    std::tm normal = day;
    std::mktime(&normal);
    char text[64];
    // The double modulo keeps both indexes in range even for negative fields: a tm_wday of -1
    // gives (-1 + 7) % 7 = 6, "Sat".
    std::snprintf(text, sizeof text, "%s %02d %s %04d %02d:%02d:%02d GMT",
                  kDays[(normal.tm_wday % 7 + 7) % 7], local.tm_mday,
                  kMonths[(local.tm_mon % 12 + 12) % 12], local.tm_year + 1900, local.tm_hour,
                  local.tm_min, local.tm_sec);
    return std::string(text) + "+0800 (中国标准时间)";
}

OnlineQrDecode decodeWithUploadService(const QrIntakeSettings& settings, std::string_view image) {
    if (!settings.uploadServiceConfigured()) {
        return {};
    }
    const std::string fileName = randomPictureName();
    std::string body = filePart(kUploadBoundary, "Filedata", fileName, image);
    body += closing(kUploadBoundary);

    const std::string origin = originOf(settings.manualDecodePageUrl);
    std::string headers;
    addLine(headers, "Host", urlHost(settings.uploadServiceUploadUrl, true));
    addLine(headers, "Connection", "keep-alive");
    // The length is taken from the finished body, so the body has to be complete before the
    // headers are built.
    addLine(headers, "Content-Length", std::to_string(body.size()));
    if (!origin.empty()) {
        addLine(headers, "Origin", origin);
    }
    addLine(headers, "User-Agent", settings.browserUserAgent);
    addLine(headers, "Content-Type",
            "multipart/form-data; boundary=" + std::string(kUploadBoundary));
    addLine(headers, "Accept", "*/*");
    if (!settings.manualDecodePageUrl.empty()) {
        addLine(headers, "Referer", settings.manualDecodePageUrl);
    }
    headers.append("\r\n").append(kLanguage);

    WinHttpRequestOptions upload;
    upload.url = settings.uploadServiceUploadUrl;
    upload.method = 1;
    upload.bodyBytes = std::move(body);
    upload.extraHeaders = headers;
    const std::optional<HttpReply> stored = exchange(std::move(upload));
    if (!stored) {
        return {};
    }
    // Without the stored picture's name there is nothing to ask the decoder about.
    const std::string name = textBetween(stored->body, "free\\/", "\"");
    if (name.empty()) {
        return {};
    }

    headers.clear();
    addLine(headers, "Host", urlHost(settings.uploadServiceDecodeUrl, true));
    addLine(headers, "Connection", "keep-alive");
    addLine(headers, "Accept", "application/json, text/javascript, */*; q=0.01");
    if (!origin.empty()) {
        addLine(headers, "Origin", origin);
    }
    addLine(headers, "X-Requested-With", "XMLHttpRequest");
    addLine(headers, "User-Agent", settings.browserUserAgent);
    addLine(headers, "Content-Type", "application/x-www-form-urlencoded; charset=UTF-8");
    if (!settings.manualDecodePageUrl.empty()) {
        addLine(headers, "Referer", settings.manualDecodePageUrl);
    }
    headers.append("\r\n").append(kLanguage);

    WinHttpRequestOptions decode;
    decode.url = settings.uploadServiceDecodeUrl;
    decode.method = 1;
    // The store folder ends in an encoded slash, so appending the stored name gives that picture's
    // location inside the store folder.
    decode.bodyText = "img=" + settings.uploadServiceStoreUrl + name;
    decode.extraHeaders = headers;
    const std::optional<HttpReply> decoded = exchange(std::move(decode));
    JsonDocument reply;
    // A transport failure, a body that does not parse, or a "status" other than exactly 1 all give
    // the default result.
    if (!decoded || !reply.parse(decoded->body) || reply.getInt("status") != 1) {
        return {};
    }
    return decodedText(reply, "info.data", "info.data[0]");
}

OnlineQrDecode decodeWithTokenService(const QrIntakeSettings& settings, std::string_view image) {
    if (!settings.tokenServiceConfigured()) {
        return {};
    }
    WinHttpRequestOptions page;
    page.url = settings.tokenServicePageUrl;
    const std::optional<HttpReply> pageReply = exchange(std::move(page));
    if (!pageReply) {
        return {};
    }
    // The token is the content of the page's csrf-token tag. It is appended to the upload address,
    // which ends in "token=".
    const std::string token = textBetween(pageReply->body, "csrf-token\" content=\"", "\"");
    if (token.empty()) {
        return {};
    }

    const std::string fileName = randomPictureName();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string body = partHead(kTokenBoundary, "id") + "WU_FILE_0\r\n";
    body += partHead(kTokenBoundary, "name") + fileName + "\r\n";
    body += partHead(kTokenBoundary, "type") + "image/png\r\n";
    // The local time of this call is sent as the picture's last-modified date.
    body += partHead(kTokenBoundary, "lastModifiedDate") + browserDateText(local) + "\r\n";
    body += partHead(kTokenBoundary, "size") + std::to_string(image.size()) + "\r\n";
    body += filePart(kTokenBoundary, "file", fileName, image);
    body += closing(kTokenBoundary);

    std::string headers;
    addLine(headers, "Host", urlHost(settings.tokenServiceUploadUrl, true));
    addLine(headers, "Connection", "keep-alive");
    addLine(headers, "Content-Length", std::to_string(body.size()));
    // The Origin and Referer both come from the token page, so they match the page the token was
    // read from.
    addLine(headers, "Access-Sign", "*");
    addLine(headers, "Origin", originOf(settings.tokenServicePageUrl));
    addLine(headers, "User-Agent", settings.browserUserAgent);
    addLine(headers, "Content-Type",
            "multipart/form-data; boundary=" + std::string(kTokenBoundary));
    addLine(headers, "Accept", "*/*");
    addLine(headers, "Referer", settings.tokenServicePageUrl);
    headers.append("\r\n").append(kLanguage);

    WinHttpRequestOptions upload;
    upload.url = settings.tokenServiceUploadUrl + token;
    upload.method = 1;
    upload.bodyBytes = std::move(body);
    upload.extraHeaders = headers;
    if (!pageReply->replyCookies.empty()) {
        // The page's cookies go with the upload so that it belongs to the same session the token
        // was issued in.
        upload.cookies = pageReply->replyCookies;
    }
    const std::optional<HttpReply> decoded = exchange(std::move(upload));
    JsonDocument reply;
    // The reply's "id" must be exactly 1; any other value, or a body that does not parse, gives
    // the default result.
    if (!decoded || !reply.parse(decoded->body) || reply.getInt("id") != 1) {
        return {};
    }
    // The text is read from "data" with no array check, so this service never reports
    // severalCodes.
    return decodedText(reply, {}, "data");
}

OnlineQrDecode decodeQrOnline(const QrIntakeSettings& settings, std::string_view image) {
    OnlineQrDecode result = decodeWithUploadService(settings, image);
    // Only the failed outcome falls through; a decoded or severalCodes result from the upload
    // service is returned without asking the token service.
    if (result.outcome == OnlineQrDecode::Outcome::failed) {
        result = decodeWithTokenService(settings, image);
    }
    return result;
}

}  // namespace kd
