#pragma once
// Creating a software and editing its basic data (name, state, notice, free data text): one
// layout, "softAppForm.xml", as two forms. A successful change reloads the software list's
// first page and expires the cached software list.

#include <string>
#include <string_view>

namespace kd {

void openAppAddWindow();
// rowJson: {"appId"}; the form asks the service for the software's data.
void openAppEditWindow(std::string_view rowJson);

// True when the name holds a word of the forbidden-words setting (case-sensitive).
bool isForbiddenAppName(std::string_view name);

}  // namespace kd
