#pragma once
// The loading layer (the guard against a second request while one is in flight) and the
// confirmation layer (a yes/no question answered in a nested loop).

#include <functional>
#include <optional>
#include <string_view>

#include "kit/kit.h"

namespace kd {

// True when a loading layer is already shown (nothing else happens); false after showing one.
bool showLoading(kit::Handle parent = 0);
void closeLoading();
bool isLoading();

// True only when the user pressed the confirming button.
bool confirmLayer(std::string_view message, bool messageOnly = false);

// Test seam: the next confirmLayer calls are answered from this queue without waiting
// (the layer is still shown and destroyed). Also a hook that runs inside the wait.
void setNextConfirmAnswers(std::initializer_list<bool> answers);
void setConfirmWaitHook(std::function<void()> hook);

}  // namespace kd
