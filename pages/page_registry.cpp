/*
 * Builds the console's page table and its registry of lists from two constant tables.
 * registerPages walks kPages in menu order and hands each row to addPage: group headers get empty
 * routines, and pages get their page object. registeredLists gathers the pages that turn out to be
 * list views, keyed by route, and then the list windows, keyed by their layout, each window with a
 * JSON opening context of sample values.
 */
#include "pages/page_registry.h"

#include <iterator>
#include <string_view>

#include "app/back_frame.h"
#include "app/page_table.h"
#include "pages/account/home_page.h"
#include "pages/account/login_page.h"
#include "pages/account/personal_info_page.h"
#include "pages/account/record_pages.h"
#include "pages/account/register_page.h"
#include "pages/account/retrieve_page.h"
#include "pages/agents/agent_pages.h"
#include "pages/cards/card_batch_page.h"
#include "pages/cards/card_key_pages.h"
#include "pages/cards/card_log_pages.h"
#include "pages/cards/card_record_page.h"
#include "pages/cards/card_type_pages.h"
#include "pages/family/list_view.h"
#include "pages/software/algorithm_binding_page.h"
#include "pages/software/api_doc_page.h"
#include "pages/software/app_list_page.h"
#include "pages/software/blacklist_page.h"
#include "pages/software/message_list_page.h"
#include "pages/software/referral_list_page.h"
#include "pages/software/variable_list_page.h"
#include "pages/software/version_window.h"
#include "pages/shop/shop_pages.h"
#include "pages/users/account_lists.h"
#include "pages/users/account_log_windows.h"
#include "pages/users/group_power_window.h"
#include "pages/users/online_list_page.h"
#include "pages/users/user_group_page.h"

namespace kd {
namespace {

// This adapts a getter returning a derived page into the one function-pointer type that a table
// row holds.
template <auto Get>
PageView& pageOf() {
    return Get();
}

// The container is the view the page is shown in: "main" for the pages outside the console, and
// "back" for the menu pages.
struct PageRow {
    std::string_view container;
    std::string_view caption;
    std::string_view route;  // empty: a menu group header
    PageView& (*page)();
};

// The whole console in menu order. A page fills in its page object when it lands; until then
// its row is left out of the table (group headers are always in), so the menu and navigation
// only ever offer pages that exist.
constexpr PageRow kPages[] = {
    {"main", "", "login", pageOf<loginPage>},
    {"main", "", "register", pageOf<registerPage>},
    {"main", "", "retrieve", pageOf<retrievePage>},
    {"main", "", "back", pageOf<backFrame>},
    {"back", "主页", "home/dev", pageOf<homePage>},
    {"back", "我的信息", "personal/info", pageOf<personalInfoPage>},
    {"back", "充值记录", "personal/charge", pageOf<chargeLogPage>},
    {"back", "消费记录", "personal/consume", pageOf<consumeLogPage>},
    {"back", "其他消费", "personal/matters", pageOf<mattersLogPage>},
    {"back", "项目管理", "", nullptr},
    {"back", "软件列表", "soft/appList", pageOf<appListPage>},
    {"back", "变量列表", "soft/appVarList", pageOf<variableListPage>},
    {"back", "推荐列表", "soft/appReferral", pageOf<referralListPage>},
    {"back", "留言列表", "soft/Message", pageOf<messageListPage>},
    {"back", "黑名单列表", "soft/Black", pageOf<blacklistPage>},
    {"back", "代理管理", "", nullptr},
    {"back", "代理商列表", "agentList", pageOf<agentListPage>},
    {"back", "代理商充值卡", "agentCardList", pageOf<agentCardListPage>},
    {"back", "用户管理", "", nullptr},
    {"back", "用户列表", "user/userSlist", pageOf<userListPage>},
    {"back", "单码列表", "user/cdkeySlist", pageOf<singleCodeListPage>},
    {"back", "在线列表", "user/onlineSlist", pageOf<onlineListPage>},
    {"back", "用户组列表", "user/groupSlist", pageOf<userGroupPage>},
    {"back", "卡密管理", "", nullptr},
    {"back", "卡类列表", "card/cards", pageOf<cardTypePage>},
    {"back", "卡密列表", "card/card", pageOf<cardKeyPage>},
    {"back", "卡密使用记录", "card/cardLog", pageOf<cardLogPage>},
    {"back", "卡密添加记录", "card/cardRecord", pageOf<cardRecordPage>},
    {"back", "卡密批量操作", "card/cardSlistBatch", pageOf<cardBatchPage>},
    {"back", "商城管理", "", nullptr},
    {"back", "分类列表", "store/class", pageOf<shopCategoryPage>},
    {"back", "订单列表", "store/order", pageOf<shopOrderPage>},
    {"back", "支付管理", "", nullptr},
    {"back", "收款配置", "pay/config", pageOf<collectionAccountPage>},
    {"back", "转账记录", "pay/record", pageOf<transferRecordPage>},
    {"back", "接口管理", "", nullptr},
    {"back", "调用接口", "system/inlet/api", pageOf<apiDocPage>},
    {"back", "接口算法", "system/inlet/algoApi", pageOf<algorithmBindingPage>},
};
// The check fails the build when a row is added or removed without updating this count.
static_assert(std::size(kPages) == 38);

struct WindowRow {
    // The window's getter returns its list view, so the registry can reach its spec and filters
    // without opening it.
    ListView& (*window)();
    std::string_view context;  // what its opener hands it, for the checks of every list
};

// The list windows, each with an opening context.
constexpr std::string_view kAgentContext =
    R"({"agentId":1031,"userName":"shenzhen_wu","name":"深圳小吴","balance":"86.50","power":"{}"})";

// Each context is a JSON object with the ids and names its window expects from its opener, such as
// an app id or an agent id.
constexpr WindowRow kListWindows[] = {
    {agentSoftwareWindow, kAgentContext},
    {agentPriceListWindow, R"({"agentId":1031,"appId":1,"name":"示例软件"})"},
    {agentPurchaseRecordsWindow, kAgentContext},
    {agentTransactionsWindow, kAgentContext},
    {groupPowerWindow, R"({"groupId":3,"appId":1,"name":"会员组"})"},
    {userLogWindow, R"({"userId":12,"appId":7,"name":"user12","userType":1})"},
    {versionWindow, R"({"appId":7,"name":"示例软件"})"},
    {shopGoodsWindow, R"({"classId":5,"name":"工具激活码"})"},
    {fixedCodeWindow, R"({"mentId":31,"name":"支付宝主账户","type":"支付宝"})"},
};

}  // namespace

void registerPages() {
    for (const PageRow& row : kPages) {
        const bool header = row.route.empty();
        // A header row has no page object, so it is registered with empty show and leave routines.
        if (header) {
            addPage(row.container, row.caption, row.route, ShowRoutine(), LeaveRoutine());
        } else if (row.page != nullptr) {
            addPage(row.container, row.caption, row.route, row.page());
        }
    }
}

std::vector<RegisteredList> registeredLists() {
    std::vector<RegisteredList> lists;
    for (const PageRow& row : kPages) {
        if (row.page == nullptr) {
            continue;
        }
        // Only pages whose dynamic type is ListView are collected; they are marked as pages rather
        // than windows and carry no context.
        if (auto* list = dynamic_cast<ListView*>(&row.page())) {
            lists.push_back({row.route, list, false, {}});
        }
    }
    for (const WindowRow& row : kListWindows) {
        if (row.window != nullptr) {
            ListView& window = row.window();
            // A window is keyed by its layout name, not by a route, and is flagged as a window
            // together with its opening context.
            lists.push_back({window.spec().layout, &window, true, row.context});
        }
    }
    return lists;
}

}  // namespace kd
