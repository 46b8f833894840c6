/*
 * Classifies replies against the configured success and session-invalid codes. judgeReplyText
 * parses the text, judgeReply reads the status and message members, and judgeReplyStatus decides,
 * ending the session on the invalid code.
 */
#include "service/reply_status.h"

#include "service/app_settings.h"
#include "service/json/json_document.h"
#include "service/reference_cache.h"

namespace kd {

ReplyStatus judgeReplyStatus(int status) {
    const AppSettings& settings = appSettings();
    // Success is tested first; only a status that is not success is compared with the
    // session-invalid code.
    if (status == settings.successCode) {
        return ReplyStatus::success;
    }
    if (status != settings.sessionInvalidCode) {
        return ReplyStatus::failure;
    }
    session().token.clear();
    // One developer's cached lists must never reach the next one to log in.
    cacheClear();
    return ReplyStatus::sessionInvalid;
}

ReplyVerdict judgeReply(const JsonDocument& reply) {
    const AppSettings& settings = appSettings();
    ReplyVerdict verdict;
    verdict.message = reply.getText(settings.messageKey);
    verdict.status = judgeReplyStatus(reply.getInt(settings.statusKey));
    return verdict;
}

ReplyVerdict judgeReplyText(std::string_view replyText) {
    JsonDocument reply;
    if (!reply.parseObject(replyText)) {
        // A text that is not one object gives the default verdict: unreadable, with an empty
        // message.
        return {};
    }
    return judgeReply(reply);
}

}  // namespace kd
