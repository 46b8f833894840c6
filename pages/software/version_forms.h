#pragma once
// The three version forms on one layout, "softAppVersionForm.xml": update settings (with the
// update-file upload), edit version and add version. The edit and add forms fill their md5
// field from a file dropped anywhere on the console's window; the form opened last receives
// the drop. Each form kind has its own root: forms of different kinds may be open together.

#include <cstdint>

#include "pages/family/form_window.h"

namespace kd {

// The row's version id: 0 gives "错误的版本id." and asks nothing; else the version is read
// (type 1 or 2) and the form opens with it, while the version window is still open.
void loadVersionUpdateData(std::int32_t verId);
void loadVersionEditData(std::int32_t verId);
void openVersionAddWindow(std::int32_t appId);

FormWindow& versionUpdateForm();
FormWindow& versionEditForm();
FormWindow& versionAddForm();

// The items of the "state" combo, in this order, with their ids 0 to 4.
inline constexpr const char* kVersionStates[] = {"测试版本", "正式版本", "版本停用", "强制更新",
                                                 "强制更新到最新"};

}  // namespace kd
