#include "app/reply_status.h"

#include "app/session_end.h"
#include "service/app_settings.h"
#include "service/reply_status.h"
#include "ui/toasts.h"

namespace kd {

bool checkReplyStatus(std::int32_t status) {
    switch (judgeReplyStatus(status)) {
        case ReplyStatus::success:
            return true;
        case ReplyStatus::sessionInvalid:
            endSession();
            return false;
        case ReplyStatus::failure:
        case ReplyStatus::unreadable:
            return false;
    }
    return false;
}

std::string JudgedReply::message() const {
    return doc.getText(appSettings().messageKey);
}

bool readReply(std::string_view replyText, JudgedReply& reply, bool quiet) {
    if (!reply.doc.parseObject(replyText)) {
        if (!quiet) {
            showTips(kNetworkFailedText);
        }
        return false;
    }
    reply.status = reply.doc.getInt(appSettings().statusKey);
    reply.ok = checkReplyStatus(reply.status);
    return true;
}

bool checkReply(std::string_view replyText, JsonDocument& reply) {
    JudgedReply judged;
    const bool read = readReply(replyText, judged);
    reply = judged.doc;
    if (read && !judged.ok) {
        showTips(judged.message());
    }
    return read && judged.ok;
}

}  // namespace kd
