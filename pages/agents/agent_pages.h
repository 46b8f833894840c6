#pragma once
// The agent pages: the agent list ("agentList") with its edit and add windows and the eight
// windows of its "更多" menu, and the agents' recharge cards ("agentCardList"). Every window of
// an agent opens with the agent's context (a JSON text: "agentId", "userName", "name",
// "balance", "power"); one whose id reads as 0 opens nothing. UI thread only.

#include <string_view>

#include "pages/family/list_view.h"

namespace kd {

ListPage& agentListPage();
ListPage& agentCardListPage();

// The agent list's eight menu items, in menu order.
inline constexpr std::string_view kAgentMenuItems =
    "充值余额|软件配置|权限配置|密码修改|数据统计|购卡记录|交易记录|删除代理";

// Edit context: "agentId", "userName", "name", "state" (0 normal, 1 not), "phone", "qq",
// "remarks".
void openAgentEditWindow(std::string_view editContext);
void openAgentAddWindow();
void openAgentBalanceWindow(std::string_view context);
void openAgentPowerWindow(std::string_view context);
void openAgentPasswordWindow(std::string_view context);
void openAgentSoftwareWindow(std::string_view context);
// Price-list context: "agentId", "appId", "name" (the software's).
void openAgentPriceListWindow(std::string_view priceListContext);
void openAgentCensusWindow(std::string_view context);
void openAgentPurchaseRecordsWindow(std::string_view context);
void openAgentTransactionsWindow(std::string_view context);
void deleteAgent(std::string_view context);

// True when the context names an agent; else "错误的代理id." is shown (an id that reads as 0).
bool knownAgent(std::string_view context);

void openAgentCardAddWindow();

// The agent's list windows (their opening context as above).
ListWindow& agentSoftwareWindow();
ListWindow& agentPriceListWindow();
ListWindow& agentPurchaseRecordsWindow();
ListWindow& agentTransactionsWindow();

}  // namespace kd
