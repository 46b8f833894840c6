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

namespace kd {
namespace {

struct PageRow {
    std::string_view container;
    std::string_view caption;
    std::string_view route;  // empty: a menu group header
    void (*show)();
    void (*leave)();
};

// The whole console in menu order. A page fills in its two routines when it lands; until then
// its row is left out of the table (group headers are always in), so the menu and navigation
// only ever offer pages that exist.
constexpr PageRow kPages[] = {
    {"main", "", "login", showLoginPage, leaveLoginPage},
    {"main", "", "register", showRegisterPage, leaveRegisterPage},
    {"main", "", "retrieve", showRetrievePage, leaveRetrievePage},
    {"main", "", "back", showBackFrame, leaveBackFrame},
    {"back", "主页", "home/dev", showHomePage, leaveHomePage},
    {"back", "我的信息", "personal/info", showPersonalInfoPage, leavePersonalInfoPage},
    {"back", "充值记录", "personal/charge", showChargeLogPage, leaveChargeLogPage},
    {"back", "消费记录", "personal/consume", showConsumeLogPage, leaveConsumeLogPage},
    {"back", "其他消费", "personal/matters", showMattersLogPage, leaveMattersLogPage},
    {"back", "项目管理", "", nullptr, nullptr},
    {"back", "软件列表", "soft/appList", nullptr, nullptr},
    {"back", "变量列表", "soft/appVarList", nullptr, nullptr},
    {"back", "推荐列表", "soft/appReferral", nullptr, nullptr},
    {"back", "留言列表", "soft/Message", nullptr, nullptr},
    {"back", "黑名单列表", "soft/Black", nullptr, nullptr},
    {"back", "代理管理", "", nullptr, nullptr},
    {"back", "代理商列表", "agentList", nullptr, nullptr},
    {"back", "代理商充值卡", "agentCardList", nullptr, nullptr},
    {"back", "用户管理", "", nullptr, nullptr},
    {"back", "用户列表", "user/userSlist", nullptr, nullptr},
    {"back", "单码列表", "user/cdkeySlist", nullptr, nullptr},
    {"back", "在线列表", "user/onlineSlist", nullptr, nullptr},
    {"back", "用户组列表", "user/groupSlist", nullptr, nullptr},
    {"back", "卡密管理", "", nullptr, nullptr},
    {"back", "卡类列表", "card/cards", nullptr, nullptr},
    {"back", "卡密列表", "card/card", nullptr, nullptr},
    {"back", "卡密使用记录", "card/cardLog", nullptr, nullptr},
    {"back", "卡密添加记录", "card/cardRecord", nullptr, nullptr},
    {"back", "卡密批量操作", "card/cardSlistBatch", nullptr, nullptr},
    {"back", "商城管理", "", nullptr, nullptr},
    {"back", "分类列表", "store/class", nullptr, nullptr},
    {"back", "订单列表", "store/order", nullptr, nullptr},
    {"back", "支付管理", "", nullptr, nullptr},
    {"back", "收款配置", "pay/config", nullptr, nullptr},
    {"back", "转账记录", "pay/record", nullptr, nullptr},
    {"back", "接口管理", "", nullptr, nullptr},
    {"back", "调用接口", "system/inlet/api", nullptr, nullptr},
    {"back", "接口算法", "system/inlet/algoApi", nullptr, nullptr},
};
static_assert(std::size(kPages) == 38);

}  // namespace

void registerPages() {
    for (const PageRow& row : kPages) {
        const bool header = row.route.empty();
        if (!header && row.show == nullptr) {
            continue;
        }
        addPage(row.container, row.caption, row.route, header ? ShowRoutine() : row.show,
                header || row.leave == nullptr ? LeaveRoutine() : row.leave);
    }
}

}  // namespace kd
