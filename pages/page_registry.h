#pragma once
// Registers every page of the console in the page table, in the order of the back-office menu.

#include <string_view>
#include <vector>

namespace kd {

class ListView;

void registerPages();

// Every list of the console, for the checks that hold for all of them: the list pages of the
// table (by route) and the list windows (with a context to open them with).
struct RegisteredList {
    std::string_view name;  // a page's route, or a window's layout
    ListView* view = nullptr;
    bool window = false;
    std::string_view context;  // a window's opening context
};
std::vector<RegisteredList> registeredLists();

}  // namespace kd
