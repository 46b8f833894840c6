#pragma once
// The page table: every page of the console with its container, menu caption, route and the
// two routines that build and tear it down. Navigation is the only way pages come and go.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

using ShowRoutine = std::function<void()>;
// Always run on the UI thread; must be harmless when its page is not shown.
using LeaveRoutine = std::function<void()>;

// A page the table shows and leaves: every page of the console is one of these (a list page
// description, or a page class of its own). leave() must be harmless when the page is not shown.
class PageView {
public:
    virtual ~PageView() = default;
    virtual void show() = 0;
    virtual void leave() = 0;
};

struct PageEntry {
    std::string container;  // "main" or "back"
    std::string caption;    // menu caption of a back page or a group header's title
    std::string route;      // empty for a menu group header
    ShowRoutine showRoutine;
    LeaveRoutine leaveRoutine;
};

// Appends an entry (no duplicate check: navigation always finds the first). Always true.
bool addPage(std::string_view container, std::string_view caption, std::string_view route,
             ShowRoutine showRoutine, LeaveRoutine leaveRoutine);
// The page object's show and leave; the object must outlive the table entry.
bool addPage(std::string_view container, std::string_view caption, std::string_view route,
             PageView& page);
const std::vector<PageEntry>& pageTable();
void clearPageTable();  // tests only: the console fills the table once

inline constexpr std::string_view kNoSuchViewText = "未匹配到欲载入的视图";

// Shows the route's page of the container, then (leaveOthers) leaves every other page of that
// container and every page nested in those. False with kNoSuchViewText when the route has no
// show routine; then nothing is shown or left.
bool navigateTo(std::string_view container, std::string_view route, bool leaveOthers,
                std::string* errorText = nullptr);
// True when the table has a page of the route in the container (a group header is none): a
// button that opens a page is shown only while the page exists.
bool hasPage(std::string_view container, std::string_view route);
// Hears of every navigation that has shown a page, from a menu or from a page (the back-office
// menu marks the page's entry). One listener; empty: none.
using NavigationListener = std::function<void(std::string_view container, std::string_view route)>;
void setNavigationListener(NavigationListener listener);

// Leaves every page whose container is `route`, children before their parent.
void leaveNestedPages(std::string_view route);

// The one value a page hands to the page it opens (a search text for the user lists).
void setPendingSearchText(std::string_view text);
std::string takePendingSearchText();

}  // namespace kd
