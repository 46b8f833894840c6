/*
 * Keeps the process-wide page table, the single navigation listener and the one pending search
 * text in function-local statics. navigateTo shows the first entry matching the container and
 * route, then, when asked, leaves every other page of that container and, recursively, the pages
 * nested under each. Leave routines run through kit::callOnUiThread. Entries are copied before
 * their routines run, and the loops index the table by position on each pass, so a routine that
 * appends to the table does not invalidate the walk.
 */
#include "app/page_table.h"

#include <cstdint>
#include <utility>

#include "kit/kit.h"

namespace kd {
namespace {

std::vector<PageEntry>& table() {
    static std::vector<PageEntry> entries;
    return entries;
}

NavigationListener& navigationListener() {
    static NavigationListener listener;
    return listener;
}

std::string& pendingSearchText() {
    static std::string text;
    return text;
}

// An empty routine is skipped, so entries registered without a leave routine cost nothing.
void runLeave(const LeaveRoutine& leave) {
    if (!leave) {
        return;
    }
    // A copy: the routine may outlive a table change made by a test while it runs.
    LeaveRoutine routine = leave;
    kit::callOnUiThread([&routine]() -> std::intptr_t {
        routine();
        return 0;
    });
}

}  // namespace

bool addPage(std::string_view container, std::string_view caption, std::string_view route,
             ShowRoutine showRoutine, LeaveRoutine leaveRoutine) {
    table().push_back(PageEntry{std::string(container), std::string(caption), std::string(route),
                                std::move(showRoutine), std::move(leaveRoutine)});
    return true;
}

bool addPage(std::string_view container, std::string_view caption, std::string_view route,
             PageView& page) {
    return addPage(
        container, caption, route, [&page] { page.show(); }, [&page] { page.leave(); });
}

const std::vector<PageEntry>& pageTable() {
    return table();
}

void clearPageTable() {
    table().clear();
}

// An empty route never matches, so a header never counts, and neither does an entry without a show
// routine.
bool hasPage(std::string_view container, std::string_view route) {
    for (const PageEntry& entry : table()) {
        if (!route.empty() && entry.container == container && entry.route == route &&
            entry.showRoutine) {
            return true;
        }
    }
    return false;
}

void setNavigationListener(NavigationListener listener) {
    navigationListener() = std::move(listener);
}

// Only the first entry with the container and route is consulted. If it has no show routine the
// result is false, even when a later duplicate has one.
bool navigateTo(std::string_view container, std::string_view route, bool leaveOthers,
                std::string* errorText) {
    ShowRoutine show;
    for (const PageEntry& entry : table()) {
        if (entry.container == container && entry.route == route) {
            show = entry.showRoutine;
            break;
        }
    }
    if (!show) {
        if (errorText) {
            *errorText = std::string(kNoSuchViewText);
        }
        return false;
    }
    // The new page is built before the old ones go, so its show routine still finds them.
    show();
    if (leaveOthers) {
        for (std::size_t i = 0; i < table().size(); ++i) {
            const PageEntry entry = table()[i];
            if (entry.container != container || entry.route == route) {
                continue;
            }
            runLeave(entry.leaveRoutine);
            leaveNestedPages(entry.route);
        }
    }
    // A copy: the listener may set another while it runs.
    if (const NavigationListener listener = navigationListener()) {
        listener(container, route);
    }
    return true;
}

// Depth first: for leaveNestedPages("back"), an entry "users" in container "back" first leaves
// whatever lives in container "users", then leaves "users" itself.
void leaveNestedPages(std::string_view route) {
    for (std::size_t i = 0; i < table().size(); ++i) {
        const PageEntry entry = table()[i];
        if (entry.container != route) {
            continue;
        }
        // A group header's empty route is nobody's container; skip the needless walk.
        if (!entry.route.empty()) {
            leaveNestedPages(entry.route);
        }
        runLeave(entry.leaveRoutine);
    }
}

void setPendingSearchText(std::string_view text) {
    pendingSearchText() = std::string(text);
}

// std::exchange returns the text and empties it, so a second take gives "".
std::string takePendingSearchText() {
    return std::exchange(pendingSearchText(), std::string());
}

}  // namespace kd
