// The end-user pages: the account and single-code lists with their "更多" menus, the edit
// windows with their time and points layers, the add windows, a lock question, the online
// sessions, the user groups and a group's permissions.
#include "tests/tour/tour.h"
#include "ui/more_menu.h"

namespace kd::tour {
namespace {

const Area kUserSteps(50, {
                              {.name = "users-list", .show = [] { go("user/userSlist"); }},
                              {.name = "users-more-menu",
                               .show = [] { clickRowButton("@userSlist:list", 1, 102); },
                               .close = [] { closeMoreMenu(); }},
                              {.name = "users-edit",
                               .show = [] { clickRowButton("@userSlist:list", 0, 101); }},
                              {.name = "users-edit-time-layer",
                               .show =
                                   [] {
                                       click("@userSlistForm:operTime");
                                       type("@layerOperTime:data", "30");
                                   },
                               .close = clickOut("@layerOperTime:cancel")},
                              {.name = "users-edit-points-layer",
                               .show =
                                   [] {
                                       click("@userSlistForm:operTally");
                                       type("@layerOperTally:data", "-2.5");
                                   },
                               .close =
                                   [] {
                                       click("@layerOperTally:cancel");
                                       click("@userSlistForm:out");
                                   }},
                              {.name = "users-add",
                               .show = [] { click("@userSlist:add"); },
                               .close = clickOut("@userSlistAdd:out")},
                              {.name = "users-lock-question",
                               .show =
                                   [] {
                                       clickRowButton("@userSlist:list", 2, 1);
                                       click("@userSlist:lock");
                                   },
                               .close = closeLayers},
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
                                       click("@userGroupPowerForm:out");
                                       click("@userGroupPower:out");
                                   }},
                          });

}  // namespace
}  // namespace kd::tour
