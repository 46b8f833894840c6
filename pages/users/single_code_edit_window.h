#pragma once
// The single-code edit window ("cdkeySlistForm.xml"): every field of one code, fetched once the
// window is open, saved with "setAppCdkeyInfos".

#include <string_view>

#include "pages/family/form_window.h"

namespace kd {

// The row JSON of the single-code list: "userId" (the code's id), "appId", "name" (the code),
// "groupName".
void openSingleCodeEditWindow(std::string_view rowJson);
FormWindow& singleCodeEditWindow();

}  // namespace kd
