#pragma once
// How a reply routine judges the service's reply. The UI side (login page on 1001, toasts)
// lives in the app; this is the part without UI.

#include <string>
#include <string_view>

namespace kd {

class JsonDocument;

enum class ReplyStatus {
    success,         // status equals AppSettings::successCode (200)
    sessionInvalid,  // AppSettings::sessionInvalidCode (1001): the session has ended
    failure,         // any other status: show the reply's message
    unreadable,      // the reply is not JSON (network failure, "请求错误", empty, garbage)
};

struct ReplyVerdict {
    ReplyStatus status = ReplyStatus::unreadable;
    std::string message;  // the reply's AppSettings::messageKey text
};

// Classifies a status. On the session-invalid code it ends the session as the console does:
// the token and the reference cache are emptied. UI thread only.
ReplyStatus judgeReplyStatus(int status);

// Reads the status and message of a parsed reply and judges the status as above.
ReplyVerdict judgeReply(const JsonDocument& reply);

// Parses the reply text first; a text that is not one JSON object (a byte-order mark and
// blanks around it aside) is unreadable.
ReplyVerdict judgeReplyText(std::string_view replyText);

}  // namespace kd
