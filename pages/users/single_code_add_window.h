#pragma once
// The add single-code window ("cdkeySlistAdd.xml"): one new code of a chosen software and card
// type, added with "addAppCdkeyList". Each opening offers a fresh code.

#include "pages/family/form_window.h"

namespace kd {

inline constexpr const char* kSingleCodeCopiedText = "单码卡密已复制到剪辑板";

void openSingleCodeAddWindow();
FormWindow& singleCodeAddWindow();

}  // namespace kd
