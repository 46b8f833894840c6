/*
 * Builds the agent list page: agents filtered by the typed name, 20 per page, with a row "编辑"
 * button and a "更多" menu. Each menu item gets one JSON context built from the clicked row and
 * hands it to a window opener or to deleteAgent. The openers and deleteAgent first pass it through
 * knownAgent, which shows a tip and refuses an id that reads as 0. The page is a single static,
 * built on first use.
 */
#include <string>

#include "pages/agents/agent_pages.h"
#include "pages/agents/agent_rules.h"
#include "ui/element_basics.h"
#include "ui/toasts.h"

namespace kd {

namespace {

// The context every window of the "更多" menu opens with: the row's id as an integer, its
// other cells as text.
std::string menuContext(ListView& list, kit::Handle button) {
    // Only these five keys go into the context. Balance and power stay text, so each window reads
    // them in its own way.
    JsonDocument context;
    context.newDocument();
    context.setInt64("agentId", list.cellInt(button, "id"));
    for (const char* key : {"userName", "name", "balance", "power"}) {
        context.setText(key, list.cell(button, key));
    }
    return context.toJson();
}

// The edit window gets its own context, unlike the menu's: state becomes an integer and contact
// fields and remarks are added.
void openEditFromRow(ListView& list, kit::Handle button) {
    JsonDocument context;
    context.newDocument();
    context.setInt64("agentId", list.cellInt(button, "id"));
    context.setText("userName", list.cell(button, "userName"));
    context.setText("name", list.cell(button, "name"));
    // The list shows the state by its caption: "正常" is normal (0), any other not (1).
    context.setInt64("state", list.cellCode(button, "state", {"正常", 0, 1}));
    for (const char* key : {"phone", "qq", "remarks"}) {
        context.setText(key, list.cell(button, key));
    }
    openAgentEditWindow(context.toJson());
}

// Adapts an opener that takes only the context to the menu handler's shape; the list argument is
// dropped.
MenuHandler opens(void (*open)(std::string_view)) {
    return [open](ListView&, const std::string& context) { open(context); };
}

ListSpec agentListSpec() {
    ListSpec spec;
    spec.layout = "agentSlist";
    spec.api = "getAppAgentList";
    spec.infoColumns =
        "id userName bossName name state phone qq balance remarks power createdTime edit dele";
    spec.copyColumns = "2 3 4 5 6 7 8 9 10 11";
    spec.eventColumns = "101-edit 102-dele";
    spec.defaultPageSize = 20;
    spec.fields = [](ListView& list, JsonDocument& request) {
        // Read from the "name" edit at every load, so a typed filter applies only once "search" or
        // "new" reloads.
        request.setText("name", getEditText(list.view().element("name")));
    };
    spec.reloadButtons = {"search", "new"};
    spec.toolbar = {{"add", [](ListView&, kit::Handle) { openAgentAddWindow(); }},
                    // There is no batch delete of agents: the click is taken and ignored.
                    {"delSet", [](ListView&, kit::Handle) {}}};
    spec.rowButtons = {{"编辑", openEditFromRow}};
    spec.moreMenus = {{"更多",
                       menuContext,
                       {{"充值余额", opens(openAgentBalanceWindow)},
                        {"软件配置", opens(openAgentSoftwareWindow)},
                        {"权限配置", opens(openAgentPowerWindow)},
                        {"密码修改", opens(openAgentPasswordWindow)},
                        {"数据统计", opens(openAgentCensusWindow)},
                        {"购卡记录", opens(openAgentPurchaseRecordsWindow)},
                        {"交易记录", opens(openAgentTransactionsWindow)},
                        {"删除代理", opens(deleteAgent)}}}};
    return spec;
}

}  // namespace

ListPage& agentListPage() {
    static ListPage page(agentListSpec());
    return page;
}

// A context that does not parse or carries an id reading as 0 shows kBadAgentIdText and returns
// false.
bool knownAgent(std::string_view context) {
    if (!agentIdOfContext(context)) {
        showTips(kBadAgentIdText);
        return false;
    }
    return true;
}

// The request is built from the context before anything is asked; it carries both the id and the
// account name. askQuestions gets both texts, and when it returns false nothing is sent.
void deleteAgent(std::string_view contextJson) {
    if (!knownAgent(contextJson)) {
        return;
    }
    JsonDocument context;
    context.parse(contextJson);
    const std::int64_t agentId = context.getInt64("agentId");
    JsonDocument request = sessionRequest();
    request.setInt64("data.agentid", agentId);
    request.setText("data.username", context.getText("userName"));
    constexpr Questions kQuestions{
        "确定删除?删除代理将会收回属于该代理的用户到作者且不可还原,您确定要删除该代理吗?",
        "删除后不可恢复,请再次确认!!!"};
    ListPage& page = agentListPage();
    if (!askQuestions(kQuestions, page.view())) {
        return;
    }
    // Sent through the list page, not a window, so the delete is handled like the page's other
    // actions.
    page.sendAction("delAppAgentList", request);
}

}  // namespace kd
