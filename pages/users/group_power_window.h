#pragma once
// The permissions of one user group ("userGroupPower.xml"), a list window over the user-group
// page, with the add and edit forms of a permission.

#include "pages/family/form_window.h"
#include "pages/family/list_view.h"

namespace kd {

// Opened with {"groupId", "appId", "name"} of the group.
ListWindow& groupPowerWindow();
FormWindow& groupPowerForm();  // modes "add" and "edit"

}  // namespace kd
