/*
 * Opens the seven-day statistics of one software in a shared static view. It sets the title and
 * fills both date header rows from censusDayHeaders, and its "out" element closes the view. It
 * then sends "getAppCensus" for the row's appId. Cells are found by element id 1 to 7 inside a row
 * element named after the series or header they show.
 */
#include "pages/software/app_census_window.h"

#include "pages/family/view_slot.h"
#include "pages/software/census_days.h"
#include "ui/element_basics.h"

namespace kd {

namespace {

// Each name is both the member read from a day's reply object and the id of the row element that
// shows it.
constexpr const char* kSeries[] = {"userReg",  "userRec",  "userExp",   "userLogin",
                                   "cdkeyAct", "cdkeyExp", "cdkeyLogin"};

ViewSlot& census() {
    static ViewSlot view("softAppCensus");
    return view;
}

// Cell i (element id i) of a row: the day i days before today.
void setCell(const ViewSlot& view, const char* row, int day, const std::string& text) {
    const kit::Handle cell = kit::childById(view.findElement(row), day);
    if (cell != 0) {
        kit::setText(cell, text);
        kit::redraw(cell);
    }
}

void fillCounts(const ViewSlot& view, const JsonDocument& reply) {
    const int days = reply.count("data");
    // At most seven days are written, and day i reads data[i-1], e.g. data[0] goes to cell 1. A
    // shorter reply leaves the remaining cells as they were.
    for (int i = 1; i <= days && i <= 7; ++i) {
        for (const char* series : kSeries) {
            const std::string path = "data[" + std::to_string(i - 1) + "]." + series;
            setCell(view, series, i, std::to_string(reply.getInt64(path)));
        }
    }
}

}  // namespace

const ViewSlot& appCensusWindow() {
    return census();
}

void openAppCensusWindow(std::string_view rowJson) {
    ViewSlot& view = census();
    if (!view.open("@main:body")) {
        return;
    }
    view.setText("title", "软件七日数据统计");
    const auto headers = censusDayHeaders(censusNow());
    for (int day = 1; day <= 7; ++day) {
        for (const char* row : {"userTime", "cdkeyTime"}) {
            // Cell day shows headers[day-1], the same date in the end-user row and the code row.
            setCell(view, row, day, headers[static_cast<std::size_t>(day - 1)]);
        }
    }
    redrawMainWindow(true);
    view.onClick({"out"}, [&view](kit::Handle) { view.close(); });
    JsonDocument row;
    row.parse(rowJson);
    JsonDocument request = sessionRequest();
    // The row's "appId" is sent as "data.appid".
    request.setInt("data.appid", row.getInt("appId"));
    view.send("getAppCensus", request, [&view](ViewReply& reply) {
        if (reply.ok) {
            fillCounts(view, reply.doc);
        }
    });
    redrawMainWindow(false);
}

}  // namespace kd
