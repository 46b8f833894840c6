#include "app/session_end.h"

#include <utility>
#include <vector>

#include "app/page_table.h"
#include "service/app_settings.h"
#include "service/reference_cache.h"
#include "ui/layers.h"
#include "ui/more_menu.h"
#include "ui/popup_layer.h"

namespace kd {
namespace {

std::vector<std::function<void()>>& hooks() {
    static std::vector<std::function<void()>> list;
    return list;
}

}  // namespace

void endSession() {
    session().token.clear();
    // The next developer must not see this one's cached lists.
    cacheClear();
    // A copy: a hook may add another while it runs.
    const std::vector<std::function<void()>> run = hooks();
    for (const auto& hook : run) {
        hook();
    }
    closePopupLayer();
    closeMoreMenu();
    navigateTo("main", "login", true);
    // A request of the session still on its way holds the loading layer, which would keep the
    // login page from sending; its late reply closes nothing (its ticket is gone) and finds
    // its page gone. Closed after the pages have left, so nothing waiting for the layer runs
    // for them.
    closeLoading();
}

void addSessionEndHook(std::function<void()> hook) {
    hooks().push_back(std::move(hook));
}

}  // namespace kd
