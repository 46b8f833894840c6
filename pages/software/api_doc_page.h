#pragma once
// The interface documents ("system/inlet/api"): the service's client interfaces by name on the
// left, one interface's documentation on the right (name, path, explanation, the four parameter
// tables, remarks). The path and every table cell take the copy gesture. Nothing is edited or
// cached; the home page's "调用接口API" opens the same route.

#include <cstdint>

#include "app/page_table.h"
#include "pages/family/view_slot.h"

namespace kd {

class ApiDocPage final : public PageView {
public:
    void show() override;
    void leave() override;

    const ViewSlot& view() const { return m_view; }
    // Asks for one interface's documentation (id 0: nothing). False when nothing was sent.
    bool loadInletInfo(std::int64_t inletId);

private:
    void loadInletList();
    void onInletList(const JsonDocument& reply);
    void fillInletDoc(const JsonDocument& doc, std::int64_t inletId);

    ViewSlot m_view{"apiSlist"};
};

ApiDocPage& apiDocPage();

// A parameter table's row height; a table is as high as its rows.
inline constexpr int kDocRowHeight = 36;

}  // namespace kd
