// The end-user pages: the account and single-code lists with their "更多" menus, the edit
// windows with their time and points layers, the add windows, a lock question, the online
// sessions, the user groups and a group's permissions; the filter, import, batch time, log and
// detail windows of both lists.
#include "pages/users/account_detail_windows.h"
#include "pages/users/account_log_windows.h"
#include "tests/tour/tour.h"
#include "ui/more_menu.h"

namespace kd::tour {
namespace {

// Row data for the log, data, device and info windows of an account.
constexpr const char* kAccount = R"({"userId":11,"appId":1,"name":"zhangwei01","userType":1})";
// The same account row with an added "type" field; only the password window gets it.
constexpr const char* kSecure =
    R"({"userId":11,"appId":1,"name":"zhangwei01","userType":1,"type":1})";
// Row data for the single-code log and info windows. Those windows close through the
// "@userSlistLog" and "@userSlistInfo" out buttons, the same names the account windows use.
constexpr const char* kCode =
    R"({"cdkeyId":21,"appId":1,"name":"K8D2Q1ZX7M4N9P3R6T2V5W8Y1A4C7E0G"})";

// Order 50 runs these steps after the projects area (35) and before the shop (70). "users-edit"
// has no close, so its form stays open for the two layer steps after it. The second of those steps
// closes both its layer and the form.
const Area kUserSteps(50, {
                              {.name = "users-list", .show = [] { go("user/userSlist"); }},
                              // Tab reaches the last row, below the list's edge at 1024x768.
                              {.name = "users-list-tab-to-last-row",
                               .show = [] { tabToRowButton("@userSlist:list", 9, 102); }},
                              {.name = "users-more-menu",
                               .show = [] { clickRowButton("@userSlist:list", 1, 102); },
                               .close = [] { closeMoreMenu(); }},
                              {.name = "users-edit",
                               .show = [] { clickRowButton("@userSlist:list", 0, 101); }},
                              {.name = "users-edit-time-layer",
                               .show =
                                   [] {
                                       // Opens the time layer from the edit form and puts 30 into
                                       // its field. The step's close then uses the layer's cancel
                                       // button.
                                       click("@userSlistForm:operTime");
                                       type("@layerOperTime:data", "30");
                                   },
                               .close = clickOut("@layerOperTime:cancel")},
                              {.name = "users-edit-points-layer",
                               .show =
                                   [] {
                                       // Opens the points layer from the same edit form, which is
                                       // still open because the time layer step closed only its
                                       // own layer.
                                       click("@userSlistForm:operTally");
                                       // Types a negative, fractional amount into the points
                                       // layer's field.
                                       type("@layerOperTally:data", "-2.5");
                                   },
                               .close =
                                   [] {
                                       // Cancels the layer first, then closes the edit form that
                                       // "users-edit" opened.
                                       click("@layerOperTally:cancel");
                                       click("@userSlistForm:out");
                                   }},
                              {.name = "users-add",
                               .show = [] { click("@userSlist:add"); },
                               .close = clickOut("@userSlistAdd:out")},
                              {.name = "users-lock-question",
                               .show =
                                   [] {
                                       // Clicks template object 1 in row 2, then the list's lock
                                       // button. This brings up the lock question, which
                                       // closeLayers dismisses.
                                       clickRowButton("@userSlist:list", 2, 1);
                                       click("@userSlist:lock");
                                   },
                               .close = closeLayers},
                              {.name = "users-screen",
                               .show = [] { click("@userSlist:screen"); },
                               .close = clickOut("@userSlistScreen:out")},
                              {.name = "users-import",
                               .show = [] { click("@userSlist:lmport"); },
                               .close = clickOut("@userSlistLmport:out")},
                              {.name = "users-time",
                               .show = [] { click("@userSlist:time"); },
                               .close = clickOut("@userSlistOvertime:out")},
                              {.name = "users-log",
                               .show = [] { openUserLogWindow(kAccount); },
                               .close = clickOut("@userSlistLog:out")},
                              {.name = "users-data",
                               .show = [] { openUserDataWindow(kAccount); },
                               .close = clickOut("@userSlistData:out")},
                              {.name = "users-device",
                               .show = [] { openUserDeviceWindow(kAccount); },
                               .close = clickOut("@userSlistMac:out")},
                              {.name = "users-password",
                               .show = [] { openUserPasswordWindow(kSecure); },
                               .close = clickOut("@userSlistPwd:out")},
                              {.name = "users-info",
                               .show = [] { openUserInfoWindow(kAccount); },
                               .close = clickOut("@userSlistInfo:out")},
                              {.name = "codes-list", .show = [] { go("user/cdkeySlist"); }},
                              {.name = "codes-more-menu",
                               .show = [] { clickRowButton("@cdkeySlist:list", 0, 102); },
                               .close = [] { closeMoreMenu(); }},
                              {.name = "codes-edit",
                               .show = [] { clickRowButton("@cdkeySlist:list", 1, 101); },
                               .close = clickOut("@cdkeySlistForm:out")},
                              {.name = "codes-add",
                               .show = [] { click("@cdkeySlist:add"); },
                               .close = clickOut("@cdkeySlistAdd:out")},
                              {.name = "codes-screen",
                               .show = [] { click("@cdkeySlist:screen"); },
                               .close = clickOut("@cdkeySlistScreen:out")},
                              {.name = "codes-import",
                               .show = [] { click("@cdkeySlist:lmport"); },
                               .close = clickOut("@cdkeySlistLmport:out")},
                              {.name = "codes-log",
                               .show = [] { openSingleCodeLogWindow(kCode); },
                               .close = clickOut("@userSlistLog:out")},
                              {.name = "codes-info",
                               .show = [] { openSingleCodeInfoWindow(kCode); },
                               .close = clickOut("@userSlistInfo:out")},
                              {.name = "online-list", .show = [] { go("user/onlineSlist"); }},
                              {.name = "online-offline-question",
                               .show = [] { clickRowButton("@onlineSlist:list", 0, 101); },
                               .close = closeLayers},
                              {.name = "groups-list", .show = [] { go("user/groupSlist"); }},
                              {.name = "groups-edit",
                               .show = [] { clickRowButton("@userGroupSlist:list", 0, 102); },
                               .close = clickOut("@userGroupSlistForm:out")},
                              {.name = "groups-add",
                               .show = [] { click("@userGroupSlist:add"); },
                               .close = clickOut("@userGroupSlistForm:out")},
                              {.name = "groups-power",
                               .show = [] { clickRowButton("@userGroupSlist:list", 0, 101); }},
                              {.name = "groups-power-edit",
                               .show = [] { clickRowButton("@userGroupPower:list", 1, 101); },
                               .close = clickOut("@userGroupPowerForm:out")},
                              {.name = "groups-power-add",
                               .show = [] { click("@userGroupPower:add"); },
                               .close =
                                   [] {
                                       // Closes the permission form, then the permissions window
                                       // that "groups-power" left open, because that step has no
                                       // close.
                                       click("@userGroupPowerForm:out");
                                       click("@userGroupPower:out");
                                   }},
                          });

}  // namespace
}  // namespace kd::tour
