#pragma once
// The add end-user window ("userSlistAdd.xml"): one new account of a chosen software, added
// with "addAppUserList".

#include "pages/family/form_window.h"

namespace kd {

void openUserAddWindow();
FormWindow& userAddWindow();

}  // namespace kd
