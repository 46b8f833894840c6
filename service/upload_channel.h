#pragma once
// The service's separately signed entry point, apiBaseUrl + "admin.html": the ticket request of
// an update-file upload goes this way. Its envelope names the API in "api", carries Base64 of
// the code page 936 request and has no nonce; its reply is code page 936 text.

#include "service/api_call.h"
#include "service/http_request.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kd {

// {"api":...,"timestamp":...,"data":...,"sign":...}, compact; sign = md5(api + secret +
// timestamp + data) over code page 936 bytes.
std::string adminEnvelopeText(std::string_view apiName, std::string_view requestJson,
                              std::int64_t timestamp, std::string_view secret);

// Posts the envelope with a 10-second time-out and returns the reply body (code page 936
// bytes); the code page 936 bytes of "请求错误" when the exchange fails or the body is empty.
std::string buildAdminRequest(std::string_view apiName, std::string_view requestJson,
                              std::string_view apiBaseUrl, std::string_view secret,
                              std::size_t maxReplyBytes = kDefaultMaxReplyBytes);

// handoffJson is the request object with the API name in "api" ("call", when present, is
// dropped as well); neither is sent. A worker signs and posts the rest; the routine then gets
// the reply as UTF-8 on the UI thread, judged like an API reply: one JSON object, or "请求错误".
// The routine is always called, also when the exchange fails or no worker can be started.
void callUploadChannel(std::string handoffJson, ReplyRoutine routine);

}  // namespace kd
