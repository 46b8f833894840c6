#pragma once
// The console's one rule for a reply: success, an ended session (back to the login page), or a
// failure whose message the user sees.

#include <cstdint>
#include <string_view>

namespace kd {

class JsonDocument;

// No reply, or a reply that is not JSON.
inline constexpr std::string_view kNetworkFailedText = "当前网络异常,请稍后再试.";

// 200: true. The session-ended code (1001): the token and the reference cache are emptied and
// "main" goes back to "login" (leaving the back office), then false. Anything else: false.
// Callers show the reply's "msg" as a toast whenever this gives false.
bool checkReplyStatus(std::int32_t status);

// A reply routine's whole judgement: parses the text into `reply`; a text that is not one JSON
// object shows "当前网络异常,请稍后再试."; a status other than 200 goes through checkReplyStatus
// and shows the reply's "msg". True only on success.
bool checkReply(std::string_view replyText, JsonDocument& reply);

}  // namespace kd
