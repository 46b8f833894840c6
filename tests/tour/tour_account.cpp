// The account pages: login, registration, retrieval, home with its windows, personal pages.
#include "app/main_menu.h"
#include "pages/account/plan_window.h"
#include "pages/account/renew_window.h"
#include "tests/tour/tour.h"

namespace kd::tour {
namespace {

// Areas run in order of their number, so this one (10) comes before the cards (40), agents (60)
// and again (90) areas. Its four beforeLogin steps run in runTour's first pass, before logIn,
// whatever their area. Steps without a close leave their page open: the three personal nav clicks
// act on the page that "account-personal-base" opened. The plan and renew windows are opened and
// closed by the pages' own functions rather than by clicks.
const Area kAccountSteps(
    10,
    {
        {.name = "account-login", .show = [] { go("login"); }, .beforeLogin = true},
        {.name = "account-login-refused",
         .show = [] { click("@login:login"); },
         .close = closeLayers,
         .beforeLogin = true},
        {.name = "account-register", .show = [] { go("register"); }, .beforeLogin = true},
        {.name = "account-retrieve", .show = [] { go("retrieve"); }, .beforeLogin = true},
        {.name = "account-home", .show = [] { go("home/dev"); }},
        {.name = "account-main-menu", .show = [] { click("@main:mainSet"); }, .close = closeLayers},
        {.name = "account-update", .show = [] { checkForUpdate(); }, .close = closeLayers},
        {.name = "account-plan", .show = openPlanWindow, .close = closePlanWindow},
        {.name = "account-renew", .show = openRenewWindow, .close = closeRenewWindow},
        {.name = "account-personal-base", .show = [] { go("personal/info"); }},
        {.name = "account-personal-pwd", .show = [] { click("@personal:navPwd"); }},
        {.name = "account-personal-pos", .show = [] { click("@personal:navPos"); }},
        {.name = "account-personal-store", .show = [] { click("@personal:navStore"); }},
        {.name = "account-charge-log", .show = [] { go("personal/charge"); }},
        {.name = "account-consume-log", .show = [] { go("personal/consume"); }},
        {.name = "account-matters-log", .show = [] { go("personal/matters"); }},
    });

}  // namespace
}  // namespace kd::tour
