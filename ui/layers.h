#pragma once
// The loading layer (the guard against a second request while one is in flight) and the
// confirmation layer (a yes/no question answered in a nested loop).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/kit.h"

namespace kd {

// One loading layer, owned by the request that opened it.
struct LoadingTicket {
    std::uint64_t number = 0;  // 0: no layer was opened
};

// Opens the loading layer over `parent` (0 or a dead handle: "@main:body") and gives its
// ticket; nothing when a loading layer is already shown. A layout that fails to load still
// holds the guard until the ticket is closed.
std::optional<LoadingTicket> openLoading(kit::Handle parent = 0);
// Closes the layer of this ticket; a ticket whose layer is gone (closed, or replaced by a
// later one) closes nothing, so a late reply never takes down another request's layer.
void closeLoading(const LoadingTicket& ticket);
// Runs `fn` once no loading layer is shown: at once when none is, else right after the
// layer's ticket is closed.
void whenLoadingCloses(std::function<void()> fn);

// True when a loading layer is already shown (nothing else happens); false after showing one.
// The layer belongs to whoever calls closeLoading() next.
bool showLoading(kit::Handle parent = 0);
// Closes whatever loading layer is shown (tests, and the end of the session).
void closeLoading();
bool isLoading();

// True only when the user pressed the confirming button.
bool confirmLayer(std::string_view message, bool messageOnly = false);

// Test seam: the next confirmLayer calls are answered from this queue without waiting (the
// layer is still shown and destroyed), each by the answer queued for its question.
struct ConfirmAnswer {
    std::string question;      // the text the layer must show
    std::optional<bool> yes;   // none: the test answers on the layer itself
    bool messageOnly = false;  // the layer must show only its OK button
};
void setNextConfirmAnswers(std::vector<ConfirmAnswer> answers);
// With a reporter set the seam is strict: a question asked with no answer queued (it is
// answered "no"), a question or layer other than the one queued, and answers still unused when
// new ones are queued are reported to it. A wait hook that answers the layer itself answers it.
void setConfirmFaultReporter(std::function<void(const std::string&)> report);
// A hook that runs inside the wait, before a queued answer is taken.
void setConfirmWaitHook(std::function<void()> hook);

}  // namespace kd
