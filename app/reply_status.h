#pragma once
// The console's one rule for a reply: success, an ended session (back to the login page), or a
// failure whose message the user sees. Every reply is judged here: the page road's and the
// main menu's alike.

#include <cstdint>
#include <string>
#include <string_view>

#include "service/api_call.h"
#include "service/json/json_document.h"

namespace kd {

// No reply, or a reply that is not JSON.
inline constexpr std::string_view kNetworkFailedText = "当前网络异常,请稍后再试.";

// 200: true. The session-ended code (1001): the session ends (endSession: token and cache
// emptied, the session's windows closed, "main" back to "login"), then false. Anything else:
// false. Callers show the reply's "msg" as a toast whenever this gives false.
bool checkReplyStatus(std::int32_t status);

// A reply read and judged.
struct JudgedReply {
    JsonDocument doc;
    int status = 0;
    bool ok = false;              // success; 1001 has already ended the session when it is false
    std::string message() const;  // the reply's "msg"
};

// Judges a reply: false when it is not one JSON object (the network toast is shown unless
// `quiet`; `judged` holds an empty object); else the document moves into `judged`, the status
// goes through checkReplyStatus and `judged` holds the verdict. The failure's message is the
// caller's to show.
bool readReply(ApiReply reply, JudgedReply& judged, bool quiet = false);

// A reply routine's whole judgement: readReply, and a failure status's "msg" as a toast. True
// only on success.
bool checkReply(ApiReply reply, JsonDocument& doc);

}  // namespace kd
