#pragma once
// The algorithm bindings ("system/inlet/algoApi"): which algorithm serves a software's client
// interfaces (one, or all of them), with an add window whose choices come from the service, and
// the download of an algorithm's code into an "algorithm" folder, opened as text.

#include <string>
#include <vector>

#include "pages/family/form_window.h"
#include "pages/family/list_view.h"

namespace kd {

ListPage& algorithmBindingPage();
FormWindow& algorithmBindingAddWindow();

// Where downloads go: "algorithm" beside the program, or the user's own data folder when the
// program's folder cannot be written.
std::vector<std::string> algorithmFolders();
// Tests: these folders instead (empty: the real ones again).
void setAlgorithmFolders(std::vector<std::string> folders);

}  // namespace kd
