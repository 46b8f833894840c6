/*
 * Judges service replies. judgeReplyStatus classifies the status, a session-invalid status ends
 * the session before false is returned, readReply stores the document and the verdict, and
 * checkReply adds the failure toast on top.
 */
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
    // Reached only for a value outside the listed enumerators, and that counts as failure.
    return false;
}

std::string JudgedReply::message() const {
    return doc.getText(appSettings().messageKey);
}

bool readReply(ApiReply reply, JudgedReply& judged, bool quiet) {
    if (!reply.json) {
        judged.doc.newDocument();
        if (!quiet) {
            showTips(kNetworkFailedText);
        }
        return false;
    }
    judged.doc = std::move(reply.doc);
    // status and ok are set only for a JSON reply. On the early return they keep whatever `judged`
    // held before.
    judged.status = judged.doc.getInt(appSettings().statusKey);
    judged.ok = checkReplyStatus(judged.status);
    return true;
}

bool checkReply(ApiReply reply, JsonDocument& doc) {
    JudgedReply judged;
    const bool read = readReply(std::move(reply), judged);
    // The document is copied even on failure, so the caller sees the reply, or the empty object
    // that readReply made.
    doc = judged.doc;
    if (read && !judged.ok) {
        showTips(judged.message());
    }
    return read && judged.ok;
}

}  // namespace kd
