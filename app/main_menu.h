#pragma once
// The main window's menu ("@main:mainSet"): version check, about page and log-out; the update
// panel; and the silent version check of the login page.

#include <string>
#include <string_view>

#include "kit/kit.h"
#include "service/api_call.h"

namespace kd {

// Where the console's installer and the maker's "about" page live: settings of the
// installation, read from config.ini [service] when they are used. Empty when not set.
std::string consoleDownloadUrl();
std::string aboutPageUrl();

// ButtonClick of "@main:mainSet" and of the items of the menu it opens.
void onMainMenu(kit::EventArgs& args);

void checkForUpdate();
// The login page calls this each time it builds itself, with its root element: the reply is
// dropped once that root has gone.
void checkForUpdateSilently(kit::Handle loginPageRoot);
void onCheckForUpdateReply(ApiReply reply);
void onSilentUpdateReply(kit::Handle loginPageRoot, const ApiReply& reply);

void showUpdatePanel(std::string_view notes);  // replaces an open panel
void closeUpdatePanel();
kit::Handle updatePanelRoot();  // 0 when closed

}  // namespace kd
