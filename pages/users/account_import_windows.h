#pragma once
// The import windows of the end-user and single-code lists: many accounts (or codes) of one
// software from a text file, every line checked before anything is sent.

#include "pages/family/import_window.h"

namespace kd {

ImportWindow& userImportWindow();
ImportWindow& singleCodeImportWindow();

// The line layouts: user, pwd, pwds, expireTime, tally, mac; and cdkey, expireTime, tally, mac.
ImportLayout userImportLine();
ImportLayout singleCodeImportLine();

}  // namespace kd
