#pragma once
// The back office: the page of route "back" in container "main", a frame with the menu built
// from the page table at the side and "@back:body" holding the back pages.

#include <string_view>

#include "app/page_table.h"
#include "kit/kit.h"

namespace kd {

class BackFrame final : public PageView {
public:
    void show() override;
    // Takes the menu and every back page inside "@back:body" with it.
    void leave() override;
};
BackFrame& backFrame();
kit::Handle backFrameRoot();  // 0 while the frame is not shown

// Fills the menu part with one item per table entry of `container` (group headers disabled),
// checks the first entry and opens its page. Stops at the first item that fails to load.
void buildBackMenu(kit::Handle menuPart, std::string_view container, const kit::Handler& handler);
void onBackMenuClick(kit::EventArgs& args);
// The keyboard focus goes to the menu's entry of the page shown (nothing when none): after a
// login, where an Enter the user gives on must open nothing.
void focusShownMenuEntry();

}  // namespace kd
