#include "pages/cards/card_log_pages.h"
#include "pages/software/software_combos.h"

#include <string>

#include "app/page_table.h"
#include "ui/combo_helpers.h"

namespace kd {

namespace {

// A key that activated a single code shows this instead of a user.
constexpr std::string_view kSingleCodeUser = "单码激活";

// Opens the end user (or the single code) of the record on its list page, searched for.
void openUserOfRecord(ListView& list, kit::Handle button) {
    const std::string user = list.cell(button, "user");
    const bool singleCode = user == kSingleCodeUser;
    setPendingSearchText(singleCode ? list.cell(button, "cdkey") : user);
    navigateTo("back", singleCode ? "user/cdkeySlist" : "user/userSlist", true);
}

ListSpec cardLogSpec() {
    ListSpec spec;
    spec.layout = "cardSlistEmploy";
    spec.api = "getAppCardLog";
    // "search" is kept after the sixteen shown columns: the row button's caption, and where it
    // is empty the row has no button (a record without a user leads nowhere).
    spec.infoColumns =
        "id appId appName bossName cdkey cardsName user time tally open lifeTime lastExpireTime "
        "expireTime lastTally backTally remarks search";
    spec.copyColumns = "2 3 4 5 6 7 8 9 10 11 12 13 14 15";
    spec.eventColumns = "101-search";
    spec.rowHeight = 50;
    spec.filterButton = "screen";
    spec.reloadButtons = {"search", "new"};
    spec.fields = [](ListView& list, JsonDocument& request) {
        request.setInt64("appid", comboSelectedId(list.view().element("software")));
        request.setText("cdkey", list.view().text("cdkey"));
        request.setText("userName", list.view().text("userName"));
        request.setInt("cardsid", -1);
        request.setInt("agentid", -1);
    };
    spec.toolbar = {{"screen", [](ListView&, kit::Handle) { cardLogScreen().open(); }},
                    {"delSet", [](ListView&, kit::Handle) {}}};  // no request deletes records
    // Whatever the row calls its button.
    spec.otherRowButton = [](ListView& list, kit::Handle button, const std::string&) {
        openUserOfRecord(list, button);
    };
    spec.onBuilt = [](ListView& list) { allSoftware().fill(list.view()); };
    return spec;
}

ScreenSpec cardLogScreenSpec() {
    ScreenSpec spec;
    spec.layout = "cardSlistEmployScreen";
    spec.fields = {
        screenSoftware(),
        screenAgents(),
        screenCardTypes(),
        {.element = "cdkey"},
        {.element = "userName"},
        screenComparison("lifeType", {"指定", "范围"}, "lifeTimes"),
        {.element = "lifeTime", .kind = ScreenKind::date},
        {.element = "lifeTimes", .kind = ScreenKind::date},
        screenRemarks(),
    };
    spec.checks = {
        screenLongerThan("cdkey", 36, "请输入小于36位的卡密信息."),
        screenLongerThan("userName", 16, "请输入小于16位的用户使用者."),
        screenEmptyWhenCompared("lifeTime", "lifeType", "请输入卡密使用时间."),
        screenEmptyForRange("lifeTimes", "lifeType", 4, "请输入卡密使用时间范围."),
        screenRemarksCheck(),
    };
    spec.list = cardLogPage;
    return spec;
}

}  // namespace

ListPage& cardLogPage() {
    static ListPage page(cardLogSpec());
    return page;
}

ScreenWindow& cardLogScreen() {
    static ScreenWindow window(cardLogScreenSpec());
    return window;
}

}  // namespace kd
