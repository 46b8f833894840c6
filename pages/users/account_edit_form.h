#pragma once
// What the end-user and single-code edit windows share: the record is fetched once the window
// is open, then the user groups of its software; the save stays off until both have come (a
// failed or skipped load never saves empty fields, 0 points or group 0 over the record), the
// record's group stays selectable when the list lacks it, and points keep the service's own
// text until they are edited.

#include <string>
#include <vector>

#include "pages/family/form_window.h"
#include "pages/family/reference_combo.h"

namespace kd {

struct StateItem {
    const char* caption;
    std::int64_t id;
};

// The window once built: the time and points layers on their edits, the scroll bars, the state
// items and the group combo's fixed item.
void prepareAccountEditForm(FormWindow& form, const std::vector<StateItem>& states);

// The record has come: its fields, the read-only details shown, the expiry as a date edit, then
// the user groups of its software with the record's own group held.
void fillAccountEditForm(FormWindow& form, ViewReply& reply, ReferenceCombo& groups,
                         const std::vector<std::string>& shownOnly);

// The group combo of both windows ("groupid:<software>" kept an hour, shared by both).
ReferenceCombo& accountEditGroups();

}  // namespace kd
