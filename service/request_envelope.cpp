/*
 * Builds and sends the signed envelope every API call uses. sendSignedRequest takes a whole-second
 * timestamp and a fresh GUID as nonce. requestEnvelopeText writes the request JSON as hex into
 * "data" and signs nonce, secret, timestamp and data with MD5. httpRequest then posts the envelope
 * under the exchange limits. buildSignedRequest keeps only the reply body, turning an empty one
 * into kRequestErrorText.
 */
#include "service/request_envelope.h"

#include "service/app_settings.h"
#include "service/codecs.h"
#include "service/http_request.h"
#include "service/json/json_number.h"
#include "service/json/json_writer.h"

#include <openssl/rand.h>

#include <array>
#include <cctype>
#include <chrono>

namespace kd {

std::string timestampText() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

std::string newGuidText() {
    std::array<unsigned char, 16> bytes{};
    // RAND_bytes returns 1 on success; only random bytes get the version and variant bits, and on
    // failure the bytes are zeroed.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) == 1) {
        bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
        bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    } else {
        bytes.fill(0);
    }
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Only the third group (bytes 6 and 7, holding the version nibble) is lowered; the other
    // groups keep bytesToHex's case.
    std::string third = bytesToHex(raw.substr(6, 2));
    for (char& c : third) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return bytesToHex(raw.substr(0, 4)) + "-" + bytesToHex(raw.substr(4, 2)) + "-" + third + "-" +
           bytesToHex(raw.substr(8, 2)) + "-" + bytesToHex(raw.substr(10, 6));
}

std::string requestEnvelopeText(std::string_view requestJson, std::string_view nonce,
                                std::int64_t timestamp, std::string_view secret) {
    // Written straight into the text that is sent, "data" in place: a large import's hex would
    // otherwise be made again for the document, for its text and for the sign's input.
    char digits[jsonNumberTextSize];
    // formatJsonInt64 returns the number of digits it wrote; the view covers just those, for both
    // the envelope and the sign.
    const std::string_view timestampDigits(digits, formatJsonInt64(timestamp, digits));
    std::string envelope;
    // Hex doubles the request, an escaped nonce character takes up to 6 bytes, and 96 covers the
    // member names and the sign. A 1000-byte request and a 36-character nonce reserve 2000 + 216 +
    // 96 = 2312.
    envelope.reserve(requestJson.size() * 2 + nonce.size() * 6 + 96);
    envelope += R"({"nonce":")";
    escapeJsonText(nonce, envelope);
    envelope += R"(","timestamp":)";
    envelope += timestampDigits;
    envelope += R"(,"data":")";
    const std::size_t dataStart = envelope.size();
    appendHex(envelope, requestJson);
    // The view into envelope is used only before the next append, which could move its buffer.
    const std::string_view data = std::string_view(envelope).substr(dataStart);
    // The service hashes code page 936 bytes. Hex is ASCII, the same in either, so only what
    // comes before it is converted (the secret may hold any character).
    std::string head(nonce);
    head.append(secret).append(timestampDigits);
    // The hashed order is nonce, secret, timestamp digits, then hex. The pieces go to
    // md5HexOfPieces separately, so the hex is not copied again.
    const std::string sign = md5HexOfPieces({utf8ToGbk(head), data});
    envelope += R"(","sign":")";
    escapeJsonText(sign, envelope);
    envelope += R"("})";
    return envelope;
}

std::string apiUrl(std::string_view apiName) {
    std::string url = appSettings().apiBaseUrl;
    url += "user/";
    url += apiName;
    return url;
}

std::string buildSignedRequest(std::string_view apiName, std::string requestJson) {
    return buildSignedRequest(apiName, std::move(requestJson), appSettings().apiBaseUrl,
                              signingSecret(), settingsLimits());
}

ExchangeLimits settingsLimits() {
    const AppSettings& settings = appSettings();
    return {settings.maxReplyBytes, settings.replyDeadline, settings.stallLimit};
}

std::string buildSignedRequest(std::string_view apiName, std::string requestJson,
                               std::string_view apiBaseUrl, std::string_view secret,
                               const ExchangeLimits& limits) {
    HttpReply reply =
        sendSignedRequest(apiName, std::move(requestJson), apiBaseUrl, secret, limits);
    // An empty body, from a failed exchange or an empty reply, becomes the fixed text, which is
    // not JSON.
    if (reply.body.empty()) {
        return std::string(kRequestErrorText);
    }
    return std::move(reply.body);
}

HttpReply sendSignedRequest(std::string_view apiName, std::string requestJson,
                            std::string_view apiBaseUrl, std::string_view secret,
                            const ExchangeLimits& limits) {
    const auto timestamp = std::stoll(timestampText());
    HttpRequestOptions options;
    options.url = std::string(apiBaseUrl) + "user/" + std::string(apiName);
    options.method = 1;
    options.bodyText = requestEnvelopeText(requestJson, newGuidText(), timestamp, secret);
    // Swapping with an empty string frees the request's buffer before the blocking exchange, so it
    // is not held beside its envelope.
    std::string().swap(requestJson);
    options.maxReplyBytes = limits.maxReplyBytes;
    options.replyDeadline = limits.replyDeadline;
    options.stallLimit = limits.stallLimit;
    return httpRequest(options);
}

}  // namespace kd
