#pragma once
// The signed envelope that carries every API request, and the pieces it is made of.
// The signing secret only ever enters the MD5 input: it is never sent, shown or logged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "service/http_request.h"

namespace kd {

// The text a failed or empty exchange turns into; not JSON, so reply routines show their
// network message.
inline constexpr std::string_view kRequestErrorText = "请求错误";

// Unix time in whole seconds, as decimal text.
std::string timestampText();

// A new random GUID as 36 characters: groups 8-4-4-4-12, the third in lower case.
std::string newGuidText();

// The envelope's text: {"nonce":...,"timestamp":...,"data":...,"sign":...}, compact. "data" is
// the UTF-8 request as upper-case hex; sign = md5(nonce + secret + timestamp + data).
std::string requestEnvelopeText(std::string_view requestJson, std::string_view nonce,
                                std::int64_t timestamp, std::string_view secret);

// apiBaseUrl + "user/" + API name (the name is not encoded).
std::string apiUrl(std::string_view apiName);

// Signs the request, posts it to the API's address and returns the reply body; "请求错误" when
// the exchange fails or the body is empty. Blocks: call it on a worker thread. The request's
// text is let go once it is in the envelope: a large one is not held twice while it goes out.
std::string buildSignedRequest(std::string_view apiName, std::string requestJson);

// The same with the base URL, secret and the exchange's limits given.
std::string buildSignedRequest(std::string_view apiName, std::string requestJson,
                               std::string_view apiBaseUrl, std::string_view secret,
                               const ExchangeLimits& limits = {});

// Signs and posts the request as buildSignedRequest does, and gives the whole exchange: the
// body as it came (empty on failure), its HTTP status, and whether the whole request went out
// (the API call copies the settings on the UI thread).
HttpReply sendSignedRequest(std::string_view apiName, std::string requestJson,
                            std::string_view apiBaseUrl, std::string_view secret,
                            const ExchangeLimits& limits = {});

// The limits the settings give every API request.
ExchangeLimits settingsLimits();

}  // namespace kd
