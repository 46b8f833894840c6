#include "app/reply_status.h"

#include "app/page_table.h"
#include "service/app_settings.h"
#include "service/json/json_document.h"
#include "service/reply_status.h"
#include "ui/toasts.h"

namespace kd {

bool checkReplyStatus(std::int32_t status) {
    // The service side empties the token and the cache; the UI side returns to the login page.
    switch (judgeReplyStatus(status)) {
        case ReplyStatus::success:
            return true;
        case ReplyStatus::sessionInvalid:
            navigateTo("main", "login", true);
            return false;
        case ReplyStatus::failure:
        case ReplyStatus::unreadable:
            return false;
    }
    return false;
}

bool checkReply(std::string_view replyText, JsonDocument& reply) {
    if (!reply.parseObject(replyText)) {
        showTips(kNetworkFailedText);
        return false;
    }
    if (checkReplyStatus(reply.getInt(appSettings().statusKey))) {
        return true;
    }
    showTips(reply.getText(appSettings().messageKey));
    return false;
}

}  // namespace kd
