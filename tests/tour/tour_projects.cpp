// The project pages of part 3: variables, referral rewards, end-user messages, blacklist, the
// interface documents and the algorithm bindings, with their windows.
#include "tests/tour/tour.h"

namespace kd::tour {
namespace {

// Each step's show runs in the order listed. Page steps call go() and have no close, so the page
// stays up for the edit, add and question steps after it. For example, "projects-variable-edit"
// clicks template 101 in row 0 of the variable list that "projects-variables" just opened. Window
// steps close through the window's out button, and question steps close with closeLayers. In the
// message list, template 101 on row 0 opens the viewer and template 102 on row 1 raises the delete
// question. The algorithm add button belongs to the page that "projects-algorithms" opened.
const Area kProjectSteps(35,
                         {
                             {.name = "projects-variables", .show = [] { go("soft/appVarList"); }},
                             {.name = "projects-variable-edit",
                              .show = [] { clickRowButton("@softAppVariable:list", 0, 101); },
                              .close = clickOut("@softAppVariableForm:out")},
                             {.name = "projects-variable-add",
                              .show = [] { click("@softAppVariable:add"); },
                              .close = clickOut("@softAppVariableForm:out")},
                             {.name = "projects-referrals", .show = [] { go("soft/appReferral"); }},
                             {.name = "projects-referral-edit",
                              .show = [] { clickRowButton("@softAppReferral:list", 1, 101); },
                              .close = clickOut("@softAppReferralForm:out")},
                             {.name = "projects-referral-add",
                              .show = [] { click("@softAppReferral:add"); },
                              .close = clickOut("@softAppReferralForm:out")},
                             {.name = "projects-messages", .show = [] { go("soft/Message"); }},
                             {.name = "projects-message-viewer",
                              .show = [] { clickRowButton("@softAppMessage:list", 0, 101); },
                              .close = clickOut("@softAppMessageForm:out")},
                             {.name = "projects-message-delete-question",
                              .show = [] { clickRowButton("@softAppMessage:list", 1, 102); },
                              .close = closeLayers},
                             {.name = "projects-blacklist", .show = [] { go("soft/Black"); }},
                             {.name = "projects-blacklist-edit",
                              .show = [] { clickRowButton("@softAppBlacklist:list", 1, 101); },
                              .close = clickOut("@softAppBlacklistForm:out")},
                             {.name = "projects-blacklist-add",
                              .show = [] { click("@softAppBlacklist:add"); },
                              .close = clickOut("@softAppBlacklistForm:out")},
                             {.name = "projects-api-docs", .show = [] { go("system/inlet/api"); }},
                             {.name = "projects-algorithms",
                              .show = [] { go("system/inlet/algoApi"); }},
                             {.name = "projects-algorithm-add",
                              .show = [] { click("@apiAlgoSlist:add"); },
                              .close = clickOut("@apiAlgoSlistForm:out")},
                         });

}  // namespace
}  // namespace kd::tour
