#pragma once
// The messages end users left ("soft/Message"): filtered by software, each readable in a viewer
// of its own, deleted one by one or ticked. The console neither answers nor edits them.

#include <string_view>

#include "pages/family/list_view.h"

namespace kd {

ListPage& messageListPage();

// The viewer over "@main:body": the whole message, wrapped and read-only; a viewer already open
// is replaced.
void openMessageViewer(std::string_view text);
void closeMessageViewer();
const ViewSlot& messageViewer();

}  // namespace kd
