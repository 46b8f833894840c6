#pragma once
// The end of a developer's session (the service's 1001, or log-out): nothing of it stays.

#include <functional>

namespace kd {

// Empties the token and the reference cache, closes every window of the session (the hooks,
// then the popup layer and the more menu), shows the login page in "main", leaving the back
// office and every page in it, and closes the loading layer of any request still running.
void endSession();

// A hook endSession runs before the login page is shown (the page families close their
// windows with it). Hooks are kept for the whole run.
void addSessionEndHook(std::function<void()> hook);

}  // namespace kd
