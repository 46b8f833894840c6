// The software pages: the software list with its forms and "more" menu, the version window with
// its three forms, and the function, settings and statistics windows.
#include "pages/family/form_window.h"
#include "pages/software/app_census_window.h"
#include "pages/software/app_form.h"
#include "pages/software/app_func_window.h"
#include "pages/software/app_list_page.h"
#include "pages/software/app_settings_windows.h"
#include "pages/software/version_forms.h"
#include "pages/software/version_window.h"
#include "tests/tour/tour.h"
#include "ui/more_menu.h"

namespace kd::tour {
namespace {

// Clicks the button with that template id in the first row of a list.
void clickRowButton(kit::Handle list, int templateId) {
    // Always targets row 0: it scrolls that row into view, clicks the template object and waits
    // for replies before the step continues.
    kit::listScrollToRow(list, 0);
    kit::click(kit::listTemplateObject(list, 0, templateId));
    waitReplies();
}

// The row data handed to the open*Window calls. Those steps open their window directly instead of
// clicking a list row.
const std::string kFirstApp = R"({"appId":1,"name":"示例软件"})";

// Several steps share this as their close, so it shuts all seven form windows in the list and then
// the layers, rather than tracking which one a step opened.
void closeForms() {
    for (FormWindow* form :
         {&versionUpdateForm(), &versionEditForm(), &versionAddForm(), &appFuncWindow(),
          &appLoginWindow(), &appRegWindow(), &appUnitWindow()}) {
        form->close();
    }
    closeLayers();
}

// Order 30 is the lowest area order among these tour files, so these steps come first.
// "soft-versions" has no close, which keeps the version window open for the update, edit and add
// steps.
const Area kSoftwareSteps(
    30,
    {
        {.name = "soft-list", .show = [] { go("soft/appList"); }},
        {.name = "soft-create",
         .show = [] { openAppAddWindow(); },
         .close = [] { click("@softAppForm:out"); }},
        {.name = "soft-edit",
         .show = [] { clickRowButton(appListPage().list(), 102); },
         .close = [] { click("@softAppForm:out"); }},
        {.name = "soft-more-menu",
         .show = [] { clickRowButton(appListPage().list(), 103); },
         .close = [] { closeMoreMenu(); }},
        {.name = "soft-versions", .show = [] { clickRowButton(appListPage().list(), 101); }},
        {.name = "soft-version-update",
         .show = [] { clickRowButton(versionWindow().list(), 101); },
         .close = closeForms},
        {.name = "soft-version-edit",
         .show = [] { clickRowButton(versionWindow().list(), 102); },
         .close = closeForms},
        {.name = "soft-version-add",
         .show = [] { click("@softAppVersion:add"); },
         .close =
             [] {
                 // Closes the forms first, then the version window that "soft-versions" opened, so
                 // the steps that follow start without it.
                 closeForms();
                 versionWindow().close();
             }},
        {.name = "soft-func", .show = [] { openAppFuncWindow(kFirstApp); }, .close = closeForms},
        {.name = "soft-login", .show = [] { openAppLoginWindow(kFirstApp); }, .close = closeForms},
        {.name = "soft-reg", .show = [] { openAppRegWindow(kFirstApp); }, .close = closeForms},
        {.name = "soft-unit", .show = [] { openAppUnitWindow(kFirstApp); }, .close = closeForms},
        {.name = "soft-census",
         .show = [] { openAppCensusWindow(kFirstApp); },
         .close = [] { click("@softAppCensus:out"); }},
    });

}  // namespace
}  // namespace kd::tour
