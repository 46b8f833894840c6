/*
 * Implements the date-time text rules and the popup date picker they serve. Each of the picker's
 * six columns holds three children with ids 1, 2 and 3 (previous, current with its unit suffix,
 * next), filled from a DateTime. The wheel or Up/Down steps one column by shifting those texts.
 * The shown numbers are then read back, formatted and parsed to refresh the layer's text box.
 * startTime is shared state, set on each open and reused when the text box is emptied; confirm
 * writes the columns' value to the popup's target edit, now writes the current time, and cancel
 * only closes.
 */
#include "ui/date_layer.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "ui/element_basics.h"
#include "ui/popup_layer.h"
#include "ui/row_data.h"
#include "ui/toasts.h"

namespace kd {

namespace {

// Empty unless a test installs a clock; currentDateTime checks it before reading the system time.
std::function<DateTime()>& clockOverride() {
    static std::function<DateTime()> clock;
    return clock;
}

// Reads up to maxDigits decimal digits at pos; -1 when there are none.
int readNumber(std::string_view text, std::size_t& pos, int maxDigits) {
    int value = 0;
    int digits = 0;
    // maxDigits ends a run early, so in "20240101" the year takes "2024" and the month starts at
    // the fifth digit.
    while (pos < text.size() && digits < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits == 0 ? -1 : value;
}

bool startsWith(std::string_view text, std::size_t pos, std::string_view what) {
    // pos may equal the text's size; substr then yields an empty view, which matches no non-empty
    // unit.
    return text.substr(pos, what.size()) == what;
}

// Skips one separator after a part: "-", ".", "/", ":", the part's unit, or (after the day)
// a space.
void skipSeparator(std::string_view text, std::size_t& pos, std::string_view unit,
                   bool spaceAllowed) {
    if (pos >= text.size()) {
        return;
    }
    const char ch = text[pos];
    // Only one separator is skipped: in "2024--01" the second '-' reaches readNumber, which
    // returns -1 and fails the parse.
    if (ch == '-' || ch == '.' || ch == '/' || ch == ':' || (spaceAllowed && ch == ' ')) {
        ++pos;
    } else if (!unit.empty() && startsWith(text, pos, unit)) {
        pos += unit.size();
    }
}

// The time column's layout: element name, range, suffix.
struct Column {
    const char* name;
    // A pointer to member lets the loops below read and write any part of a DateTime through one
    // table.
    int DateTime::*field;
    int minimum;
    int maximum;  // the day's maximum depends on the month
    const char* suffix;
};
// Same order as parseDateTime's parts; the names are the columns' element names in the layout.
constexpr Column kColumns[] = {
    {"y", &DateTime::year, 100, 9999, "年"}, {"m", &DateTime::month, 1, 12, "月"},
    {"d", &DateTime::day, 1, 31, "日"},      {"h", &DateTime::hour, 0, 23, "时"},
    {"min", &DateTime::minute, 0, 59, "分"}, {"s", &DateTime::second, 0, 59, "秒"},
};

// The value the open layer started from (the edit's time, or now).
DateTime& startTime() {
    // Set by openDateLayer; onDateTextChanged shows it again when the text box is emptied.
    static DateTime t;
    return t;
}

constexpr std::string_view kLayout = "layerDate";

kit::Handle layerElement(std::string_view name) {
    // Every layer element is looked up under the layout's prefix, e.g. "y" becomes "@layerDate:y".
    return elementByName(std::string("@layerDate:") + std::string(name));
}

std::string stripSuffix(const std::string& text, std::string_view suffix) {
    // Removes the suffix once, and only when the text ends with it; any other text comes back
    // unchanged.
    if (text.size() >= suffix.size() &&
        std::string_view(text).substr(text.size() - suffix.size()) == suffix) {
        return text.substr(0, text.size() - suffix.size());
    }
    return text;
}

int shownNumber(kit::Handle column, int childId, std::string_view suffix) {
    const kit::Handle b = kit::childById(column, childId);
    // A missing child reads as 0, which then fails validation when the columns are read as a date.
    if (!kit::isLive(b)) {
        return 0;
    }
    return static_cast<int>(leadingInt64(stripSuffix(kit::text(b), suffix)));
}

void setColumnTexts(kit::Handle column, int previous, int current, int next,
                    std::string_view suffix) {
    if (!kit::isLive(column)) {
        return;
    }
    const int ids[] = {1, 2, 3};
    // Only the middle text carries the unit; shownNumber strips it again, so all three children
    // read back as plain numbers.
    const std::string texts[] = {std::to_string(previous),
                                 std::to_string(current) + std::string(suffix),
                                 std::to_string(next)};
    for (int i = 0; i < 3; ++i) {
        const kit::Handle b = kit::childById(column, ids[i]);
        if (kit::isLive(b)) {
            kit::setText(b, texts[i]);
            kit::redraw(b);
        }
    }
}

void fillDateColumns(const DateTime& t) {
    for (const Column& c : kColumns) {
        // The day column wraps at the month's length: for February 2023 day 28 shows 1 as its next
        // value.
        const int maximum = c.field == &DateTime::day ? daysInMonth(t.year, t.month) : c.maximum;
        const int v = t.*c.field;
        // Values wrap around the range: minute 0 shows 59 above it and 1 below.
        const int previous = v - 1 < c.minimum ? maximum : v - 1;
        const int next = v + 1 > maximum ? c.minimum : v + 1;
        setColumnTexts(layerElement(c.name), previous, v, next, c.suffix);
    }
    const kit::Handle div = layerElement("div");
    if (kit::isLive(div)) {
        kit::redraw(div);
    }
}

// The value the six columns show (not necessarily a valid date between steps).
DateTime columnsValue() {
    DateTime t;
    for (const Column& c : kColumns) {
        // Child 2 is the middle, current value of each column.
        t.*c.field = shownNumber(layerElement(c.name), 2, c.suffix);
    }
    return t;
}

// The columns' value read through the text rule, as the layer's confirm writes it.
DateTime dateLayerValue() {
    const DateTime c = columnsValue();
    char buffer[64];
    // Formatting then parsing runs the numbers through the text rule, so an impossible shown date
    // such as April 31 becomes textToDateTime's fallback 0100-01-01 00:00:00.
    std::snprintf(buffer, sizeof buffer, "%d-%d-%d %d:%d:%d", c.year, c.month, c.day, c.hour,
                  c.minute, c.second);
    return textToDateTime(buffer);
}

void stepDateColumn(kit::Handle column, int maximum, int minimum, int direction,
                    std::string_view suffix) {
    const int p = shownNumber(column, 1, suffix);
    const int c = shownNumber(column, 2, suffix);
    const int n = shownNumber(column, 3, suffix);
    // Direction 0 moves each value one slot down: with 4/5/6 and minimum 1 the column becomes
    // 3/4/5, and from 1/2/3 it becomes maximum/1/2; direction 1 turns 4/5/6 into 5/6/7.
    if (direction == 0) {
        setColumnTexts(column, p > minimum ? p - 1 : maximum, p, c, suffix);
    } else {
        setColumnTexts(column, c, n, n < maximum ? n + 1 : minimum, suffix);
    }
}

void clampDayColumn() {
    const DateTime shown = columnsValue();
    const int last = daysInMonth(shown.year, shown.month);
    int d = shown.day;
    // After a year or month step the day may no longer exist: March 31 turned to February 2023
    // becomes 28, shown with 27 above and 1 below.
    if (d > last) {
        d = last;
    }
    setColumnTexts(layerElement("d"), d - 1 < 1 ? last : d - 1, d, d + 1 > last ? 1 : d + 1, "日");
}

void writeLayerText(const DateTime& t) {
    const kit::Handle edit = layerElement("time");
    if (kit::isLive(edit)) {
        setEditText(edit, timeToText(t));
    }
}

void applyDateLayer(kit::Handle element) {
    // With no target edit nothing is written, but now, a valid confirm and cancel still close the
    // layer.
    const kit::Handle target = popupLayerTarget();
    if (element == layerElement("now")) {
        if (target != 0) {
            setEditText(target, timeToText(currentDateTime()));
        }
    } else if (element == layerElement("oper")) {
        // A typed text that is no date-time is never written as some other date: the edit
        // keeps its text, the layer stays for a correction.
        const std::string typed = getEditText(layerElement("time"));
        // An empty text skips this check, and confirm writes the columns' value.
        if (!typed.empty() && !parseDateTime(typed)) {
            showTips(kNotADateTimeText, TipsKind::Warning, true);
            return;
        }
        if (target != 0) {
            setEditText(target, timeToText(dateLayerValue()));
        }
    } else if (element != layerElement("cancel")) {
        // Any other element leaves the layer open.
        return;
    }
    closePopupLayer();
}

void onDateTextChanged(kit::Handle edit) {
    const std::string text = getEditText(edit);
    if (text.empty()) {
        // Emptying the text box returns the columns to the value the layer opened with.
        fillDateColumns(startTime());
    } else if (const std::optional<DateTime> parsed = parseDateTime(text)) {
        fillDateColumns(*parsed);
    }
    // Text that is no date-time (yet) leaves the columns as they are.
}

}  // namespace

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        // A month outside 1..12 yields 0, so no day of it is valid.
        return 0;
    }
    if (month == 2) {
        // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    // February's table entry is never reached; the branch above handles it.
    return kDays[month - 1];
}

bool isValidDateTime(const DateTime& t) {
    return t.year >= 100 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= daysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
           t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

std::optional<DateTime> parseDateTime(std::string_view text) {
    struct Part {
        int DateTime::*field;
        int maxDigits;
        std::string_view unit;
        bool spaceAllowed;
    };
    static constexpr Part kParts[] = {
        {&DateTime::year, 4, "年", false},   {&DateTime::month, 2, "月", false},
        {&DateTime::day, 2, "日", true},     {&DateTime::hour, 2, "时", false},
        {&DateTime::minute, 2, "分", false}, {&DateTime::second, 2, "秒", false},
    };
    // Parts missing at the end stay 0, which only the time parts allow: "2024-05" leaves day 0 and
    // fails validation, while "2024-1-2" parses as 2024-01-02 00:00:00.
    DateTime t{0, 0, 0, 0, 0, 0};
    std::size_t pos = 0;
    for (std::size_t i = 0; i < std::size(kParts); ++i) {
        const Part& part = kParts[i];
        if (pos >= text.size()) {
            break;  // parts missing at the end are 0
        }
        const int value = readNumber(text, pos, part.maxDigits);
        if (value < 0) {
            return std::nullopt;
        }
        t.*part.field = value;
        // The second takes no separator, only its unit 秒, so "…:00:00x" leaves a character unread
        // and fails below.
        if (i + 1 < std::size(kParts)) {
            skipSeparator(text, pos, part.unit, part.spaceAllowed);
        } else if (startsWith(text, pos, part.unit)) {
            pos += part.unit.size();
        }
    }
    // Any unread text or out-of-range part, such as a month of 13, rejects the whole text.
    if (pos != text.size() || !isValidDateTime(t)) {
        return std::nullopt;
    }
    return t;
}

DateTime textToDateTime(std::string_view text) {
    // The fallback is DateTime's default value, 0100-01-01 00:00:00.
    return parseDateTime(text).value_or(DateTime{});
}

std::string timeToText(const DateTime& t) {
    char buffer[64];
    // The year is not zero-padded, so the year 100 prints as "100"; four-digit years print in
    // full.
    std::snprintf(buffer, sizeof buffer, "%d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return buffer;
}

DateTime lastDayOfMonth(const DateTime& t) {
    // The time of day is reset to 00:00:00.
    return DateTime{t.year, t.month, daysInMonth(t.year, t.month), 0, 0, 0};
}

DateTime currentDateTime() {
    if (clockOverride()) {
        return clockOverride()();
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets below.
    localtime_r(&now, &local);
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour,        local.tm_min,     local.tm_sec};
}

void setDateLayerClock(std::function<DateTime()> clock) {
    clockOverride() = std::move(clock);
}

void bindDateLayer(kit::Handle edit, std::string_view text, bool setText) {
    if (!kit::isLive(edit)) {
        return;
    }
    // Read-only, so the edit's text changes only through setEditText, here or from the layer.
    kit::setReadOnly(edit, true);
    kit::onEvent(edit, kit::Event::LeftButtonUp,
                 [](kit::EventArgs& e) { openDateLayer(e.element); });
    // By keys the field opens its picker with Space or Down, as a click does: it takes no text.
    kit::onEvent(edit, kit::Event::KeyDown, [](kit::EventArgs& e) {
        if ((e.wparam == 32 || e.wparam == 40) && e.lparam == 0) {
            // Marking the key handled stops it from being processed further once it has opened the
            // picker.
            e.handled = true;
            openDateLayer(e.element);
        }
    });
    if (setText) {
        setEditText(edit, text);
    }
}

void openDateLayer(kit::Handle edit) {
    // A click on an edit that does not have the focus opens nothing.
    if (!kit::isLive(edit) || !kit::hasFocus(edit)) {
        return;
    }
    // The layer opens for this edit, which becomes the target that confirm and now write to.
    if (openPopupLayer(kLayout, edit, false) == 0) {
        return;
    }
    // A text that is not a date-time opens at the current time, not at the year 100.
    const std::string text = getEditText(edit);
    const std::optional<DateTime> parsed = parseDateTime(text);
    // Also feeds the columns' reset when the text box is emptied later.
    startTime() = text.empty() || !parsed ? currentDateTime() : *parsed;
    fillDateColumns(startTime());
    writeLayerText(startTime());
    redrawMainWindow();

    for (const char* name : {"now", "cancel", "oper"}) {
        const kit::Handle b = layerElement(name);
        if (kit::isLive(b)) {
            kit::onEvent(b, kit::Event::ButtonClick,
                         [](kit::EventArgs& e) { applyDateLayer(e.element); });
        }
    }
    for (const Column& c : kColumns) {
        const kit::Handle column = layerElement(c.name);
        if (kit::isLive(column)) {
            kit::onEvent(column, kit::Event::MouseWheel, [](kit::EventArgs& e) {
                // The wheel delta arrives in wparam; only its sign matters to dateLayerWheel.
                dateLayerWheel(e.element, static_cast<int>(e.wparam));
            });
            // A focused column turns with Up and Down as with the wheel; Enter confirms, as
            // from the text.
            for (int id = 1; id <= 3; ++id) {
                const kit::Handle value = kit::childById(column, id);
                if (!kit::isLive(value)) {
                    continue;
                }
                // The column is captured, so a key on any of its three children turns the whole
                // column.
                kit::onEvent(value, kit::Event::KeyDown, [column](kit::EventArgs& e) {
                    constexpr int kUp = 38;
                    constexpr int kDown = 40;
                    constexpr int kEnter = 13;
                    if (e.wparam == kUp || e.wparam == kDown) {
                        // Up acts as a wheel turned up, showing the previous value.
                        dateLayerWheel(column, e.wparam == kUp ? 120 : -120);
                        e.handled = true;
                    } else if (e.wparam == kEnter) {
                        e.handled = true;
                        applyDateLayer(layerElement("oper"));
                    }
                });
            }
        }
    }
    const kit::Handle timeEdit = layerElement("time");
    if (kit::isLive(timeEdit)) {
        // Typing a valid date-time in the text box moves the columns to it.
        kit::onEvent(timeEdit, kit::Event::EditChanged,
                     [](kit::EventArgs& e) { onDateTextChanged(e.element); });
    }
}

kit::Handle dateLayerRoot() {
    return popupLayerRoot(kLayout);
}

void dateLayerWheel(kit::Handle column, int delta) {
    // A zero delta or a dead column changes nothing.
    if (delta == 0 || !kit::isLive(column)) {
        return;
    }
    const int direction = delta > 0 ? 0 : 1;
    for (const Column& c : kColumns) {
        // The column is found by comparing handles; an element that is none of the six does
        // nothing.
        if (layerElement(c.name) != column) {
            continue;
        }
        int maximum = c.maximum;
        if (c.field == &DateTime::day) {
            // The day wraps at the length of the month the columns show, not the one the layer
            // opened with.
            const DateTime shown = columnsValue();
            maximum = daysInMonth(shown.year, shown.month);
        }
        stepDateColumn(column, maximum, c.minimum, direction, c.suffix);
        if (c.field == &DateTime::year || c.field == &DateTime::month) {
            clampDayColumn();
        }
        // The text box follows each step, through the same read-back as confirm.
        writeLayerText(dateLayerValue());
        return;
    }
}

}  // namespace kd
