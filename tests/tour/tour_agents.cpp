// The agent pages: the list with its "更多" menu, every window of an agent, the software grants
// and prices, statistics, records, and the recharge cards.
#include <Qt>

#include "pages/agents/agent_pages.h"
#include "service/app_settings.h"
#include "tests/tour/tour.h"
#include "ui/more_menu.h"

namespace kd::tour {
namespace {

// Sample agent "shenzhen_wu" of the stand-in's replies.
constexpr const char* kAgent =
    R"({"agentId":1031,"userName":"shenzhen_wu","name":"深圳小吴","balance":"86.50",)"
    R"("power":"{\"agent\":0,\"msg\":1,\"userData\":0,\"mac\":1,\"pwd\":1,\"pwds\":0,)"
    R"(\"online\":0,\"renew\":1,\"userDel\":0,\"outCard\":0}"})";

const Area kAgentSteps(
    60, {
            {.name = "agents-list", .show = [] { go("agentList"); }},
            {.name = "agents-more-menu",
             .show = [] { clickRowButton("@agentSlist:list", 1, 102); },
             .close = [] { closeMoreMenu(); }},
            {.name = "agents-edit",
             .show = [] { clickRowButton("@agentSlist:list", 2, 101); },
             .close = clickOut("@agentSlistForm:out")},
            {.name = "agents-add",
             .show = [] { click("@agentSlist:add"); },
             .close = clickOut("@agentSlistForm:out")},
            {.name = "agents-balance",
             .show = [] { openAgentBalanceWindow(kAgent); },
             .close = clickOut("@agentSlistPrice:out")},
            {.name = "agents-balance-deduct-reply-lost",
             .show =
                 [] {
                     // A deduction whose reply passes a bound made small for the picture: the
                     // notice names the deduction and says where to look.
                     openAgentBalanceWindow(kAgent);
                     type("@agentSlistPrice:price", "-20");
                     appSettings().maxReplyBytes = 16;  // copied as the request goes
                     click("@agentSlistPrice:oper");
                     appSettings().maxReplyBytes = kDefaultMaxReplyBytes;
                     waitReplies();  // the notice is pictured while it waits
                 }},
            // By keys from row 1's 更多 of the list still shown: the reply of a top-up lost, the
            // notice pictured and closed; the focus is back on the same agent's 更多 once the
            // list is in again.
            {.name = "agents-balance-reply-lost-by-keys",
             .show =
                 [] {
                     tabToRowButton("@agentSlist:list", 1, 102);
                     pressKey(Qt::Key_Return);
                     const kit::Handle menu = element("@layerMore:div");
                     for (int i = 0; i < kit::childCount(menu); ++i) {
                         const kit::Handle item = kit::childAt(menu, i);
                         if (kit::text(item) == "充值余额") {
                             kit::click(item);
                             break;
                         }
                     }
                     type("@agentSlistPrice:price", "12.5");
                     appSettings().maxReplyBytes = 16;
                     click("@agentSlistPrice:oper");
                     appSettings().maxReplyBytes = kDefaultMaxReplyBytes;
                     waitReplies();
                 }},
            {.name = "agents-balance-reply-lost-focus-back", .show = [] { waitReplies(); }},
            {.name = "agents-power",
             .show = [] { openAgentPowerWindow(kAgent); },
             .close = clickOut("@agentSlistPower:out")},
            // A permission set that does not read opens with every box unticked.
            {.name = "agents-power-unreadable",
             .show =
                 [] {
                     openAgentPowerWindow(
                         R"({"agentId":1031,"userName":"shenzhen_wu","name":"深圳小吴",)"
                         R"("balance":"86.50","power":"{agent:1"})");
                 },
             .close = clickOut("@agentSlistPower:out")},
            {.name = "agents-password",
             .show = [] { openAgentPasswordWindow(kAgent); },
             .close = clickOut("@userSlistPwd:out")},
            {.name = "agents-software", .show = [] { openAgentSoftwareWindow(kAgent); }},
            {.name = "agents-prices", .show = [] { clickRowButton("@agentSoftApp:list", 0, 101); }},
            {.name = "agents-price-form",
             .show = [] { clickRowButton("@agentSoftPrice:list", 2, 101); },
             .close =
                 [] {
                     click("@agentSoftPriceForm:out");
                     click("@agentSoftPrice:out");
                     click("@agentSoftApp:out");
                 }},
            {.name = "agents-census",
             .show =
                 [] {
                     openAgentCensusWindow(kAgent);
                     click("@agentCensus:new");
                 },
             .close = clickOut("@agentCensus:out")},
            {.name = "agents-records", .show = [] { openAgentPurchaseRecordsWindow(kAgent); }},
            {.name = "agents-record-keys",
             .show = [] { clickRowButton("@agentSlistRecord:list", 0, 101); },
             .close =
                 [] {
                     click("@cardSlistData:out");
                     click("@agentSlistRecord:out");
                 }},
            {.name = "agents-transactions",
             .show = [] { openAgentTransactionsWindow(kAgent); },
             .close = clickOut("@agentSlistRenew:out")},
            {.name = "agents-delete-question",
             .show = [] { deleteAgent(kAgent); },
             .close = closeLayers},
            {.name = "agents-cards", .show = [] { go("agentCardList"); }},
            {.name = "agents-card-add",
             .show = [] { click("@agentCardSlist:add"); },
             .close = clickOut("@agentCardSlistAdd:out")},
        });

}  // namespace
}  // namespace kd::tour
