/*
 * Signs a request for the separately signed admin entry point and posts it on a worker, handing
 * the reply back to a routine. callUploadChannel takes "api" and "call" out of the handoff JSON.
 * buildAdminRequest wraps the rest with adminEnvelopeText and posts it through winHttpRequest. The
 * code page 936 reply is turned to UTF-8 before handBackReply delivers it.
 */
#include "service/upload_channel.h"

#include "service/app_settings.h"
#include "service/codecs.h"
#include "service/json/json_document.h"
#include "service/request_envelope.h"
#include "service/win_http_request.h"

#include <memory>

namespace kd {

std::string adminEnvelopeText(std::string_view apiName, std::string_view requestJson,
                              std::int64_t timestamp, std::string_view secret) {
    // The request is converted to code page 936 before Base64, so both data and the signature
    // cover those bytes and not the UTF-8 text.
    const std::string data = base64Encode(utf8ToGbk(requestJson));
    std::string signInput(apiName);
    // Order matters for the signature: api "x", secret "s" and timestamp 12 give "xs12" followed
    // by data.
    signInput.append(secret).append(std::to_string(timestamp)).append(data);
    const std::string sign = md5Hex(utf8ToGbk(signInput));

    JsonDocument envelope;
    envelope.newDocument();
    envelope.setText("api", apiName);
    envelope.setInt64("timestamp", timestamp);
    envelope.setText("data", data);
    envelope.setText("sign", sign);
    return envelope.toJson();
}

std::string buildAdminRequest(std::string_view apiName, std::string_view requestJson,
                              std::string_view apiBaseUrl, std::string_view secret,
                              std::size_t maxReplyBytes) {
    WinHttpRequestOptions options;
    options.url = std::string(apiBaseUrl) + "admin.html";
    // Method 1 is also the one for which winHttpRequest adds the form Content-Type header when
    // none is given.
    options.method = 1;
    options.bodyText = adminEnvelopeText(apiName, requestJson, std::stoll(timestampText()), secret);
    options.timeoutSeconds = 10;
    options.maxReplyBytes = maxReplyBytes;
    HttpReply reply = winHttpRequest(options);
    // An empty body stands for a failed exchange as well as an empty reply. The error text is put
    // into code page 936 so the caller decodes both cases the same way.
    if (reply.body.empty()) {
        return utf8ToGbk(kRequestErrorText);
    }
    return std::move(reply.body);
}

void callUploadChannel(std::string handoffJson, ReplyRoutine routine) {
    std::string baseUrl = appSettings().apiBaseUrl;
    std::string secret = signingSecret();
    const std::size_t maxReplyBytes = appSettings().maxReplyBytes;
    // The routine sits behind a shared pointer so the worker's lambda and the failure path below
    // reach the same one.
    auto shared = std::make_shared<ReplyRoutine>(std::move(routine));
    const bool started =
        startServiceWorker([handoffJson = std::move(handoffJson), baseUrl = std::move(baseUrl),
                            secret = std::move(secret), maxReplyBytes, shared]() mutable {
            JsonDocument request;
            request.parse(handoffJson);
            const std::string api = request.getText("api");
            // Both keys are removed before toJson, so neither goes into the signed data.
            request.removeMember({}, "api");
            request.removeMember({}, "call");
            const std::string reply =
                buildAdminRequest(api, request.toJson(), baseUrl, secret, maxReplyBytes);
            handBackReply(*shared, replyOf("admin.html " + api, gbkToUtf8(reply)));
            *shared = nullptr;
        });
    // When no worker starts, the lambda never runs, so the routine gets the UTF-8 error text here.
    if (!started) {
        handBackReply(*shared, ApiReply{std::string(kRequestErrorText)});
    }
}

}  // namespace kd
