#pragma once
// A filter window of a list (the card keys, the usage log, the end users, the single codes),
// described by its fields in the order the filter keeps them, and its checks. It opens over
// "@main:body" with the list's stored filter and shows every field of it again; its combos of
// reference lists select the stored ids whatever order the lists arrive in (user groups and
// card types only while the software shown is the stored one). "oper" checks and stores the
// filter (its fields only: the list adds "user" and the current token when it sends), "cancel"
// clears it, both reload the list's first page (once a request under way has ended) and close;
// "out" only closes. Everything runs on the UI thread. See docs/page-families.md.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/family/list_view.h"
#include "pages/family/reference_combo.h"
#include "pages/family/screen_checks.h"
#include "pages/family/view_slot.h"

namespace kd {

enum class ScreenKind {
    combo,      // the selected item's id, stored as an integer
    text,       // an edit's text, as typed
    multiLine,  // an edit that wraps its lines
    date,       // a read-only edit filled by the date layer
};

struct ScreenField {
    std::string element;  // its name in the window
    std::string key;      // its member in the filter ("" : the element's name)
    ScreenKind kind = ScreenKind::text;
    // A combo's items, the first one selected; a reference combo puts them before its list.
    std::vector<ComboItem> items;
    // A combo of one of the service's lists. User groups and card types follow the software
    // combo: they are asked for the software chosen there.
    std::optional<ReferenceList> list;
    // A comparison combo: the date edit that holds the end of a range, shown exactly while the
    // item with rangeCode is chosen.
    std::string rangeEnd;
    std::int64_t rangeCode = 0;
};

// The reference fields every filter window of the console has, with their fixed items.
ScreenField screenSoftware();  // "software" -> "appid": "全部软件" (0), then the software
ScreenField screenAgents();  // "agent" -> "agentid": "全部管理" (-1), "直属自身" (0), agents
ScreenField screenUserGroups();  // "group" -> "groupid": "不限" (-1), "普通" (0), user groups
ScreenField screenCardTypes();   // "cards" -> "cardsid": "不限" (-1), card types
// A comparison combo: "不限" (0), "小于" (1), "大于" (2), then `more` (as "指定" 3), the last one
// the range whose end edit `rangeEnd` shows.
ScreenField screenComparison(std::string element, std::vector<std::string> more,
                             std::string rangeEnd = {});

// The points and the remarks mean the same in every filter window that has them.
// "tally" compared by "tallyType": wanted while compared, then a number within ±99999999.99.
ScreenCheck screenPointsCheck();
ScreenField screenRemarks();       // "remarks", an edit of several lines
ScreenCheck screenRemarksCheck();  // at most 400 bytes

struct ScreenSpec {
    std::string layout;               // "cardSlistScreen": its "main" is laid out again
    std::vector<ScreenField> fields;  // in the order the filter keeps them
    std::vector<ScreenCheck> checks;  // in order: the first failure is a plain toast
    std::function<ListView&()> list;  // the list whose stored filter this is
};

class ScreenWindow final {
public:
    explicit ScreenWindow(ScreenSpec spec);
    ScreenWindow(const ScreenWindow&) = delete;
    ScreenWindow& operator=(const ScreenWindow&) = delete;

    // Opens the window (closing an open one first) with the list's stored filter.
    bool open();
    void close();
    bool isOpen() const { return m_view.isLive(); }
    const ViewSlot& view() const { return m_view; }

    // The filter the fields make now, members in the window's order.
    JsonDocument filter() const;
    // Checks and stores the filter; false (after the message) when a check fails.
    bool apply();
    // Clears the stored filter.
    void cancel();

private:
    const ScreenField* fieldOfList(ReferenceList list) const;
    void restore(const JsonDocument& stored);
    void fillFollowers(std::int64_t software);
    void showRangeEnd(const ScreenField& comparison, std::int64_t chosen) const;

    ScreenSpec m_spec;
    ViewSlot m_view;
    std::vector<std::unique_ptr<ReferenceCombo>> m_lists;  // one per reference field
    std::vector<const ScreenField*> m_listFields;          // the field of each
    // The stored ids of the reference combos, by field; held while their lists come.
    std::vector<std::int64_t> m_remembered;
    std::int64_t m_rememberedSoftware = 0;
};

}  // namespace kd
