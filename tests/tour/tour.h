#pragma once
// The screenshot tour (kd-tour): the real console, logged in to the stand-in service, walks a
// table of steps; after each step the pages' replies are waited for and a picture is taken.
//
// Each area of the console registers its steps in its own file (tour_<area>.cpp):
//
//     const kd::tour::Area kSteps(30, {
//         {"soft-list", [] { kd::tour::go("soft/appList"); }},
//         {"soft-new", [] { kd::tour::click("@softList:add"); }, kd::tour::closeLayers},
//     });
//
// Areas run in the order of their number, steps in the order of their table. A step's name is
// the picture's file name and what `--only <prefix>` matches.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/kit.h"

namespace kd::tour {

struct Step {
    std::string name;            // picture <name>.png; letters, digits and '-'
    std::function<void()> show;  // navigates and/or opens what the picture shows
    // Runs after the picture, before the next step: closes what `show` opened (windows and
    // layers over the page). None: the next step starts from what this one left.
    std::function<void()> close = {};
    bool beforeLogin = false;  // runs on the login pages, before the tour logs in
};

class Area {
public:
    Area(int order, std::vector<Step> steps);
};

// --- helpers for steps -------------------------------------------------------------------
// Navigates the back office (route of the page table) or, for "login", "register" and
// "retrieve", the main container.
void go(std::string_view route);
// A user's click on the named element ("@layout:name"); a missing element stops the tour with
// its name, so a renamed element shows at once.
void click(std::string_view elementName);
// Types into the named edit, replacing its text, as a user would.
void type(std::string_view elementName, std::string_view text);
// A user's click on the button with template id `id` in row `row` of the named list.
void clickRowButton(std::string_view listName, int row, int id);
// A key pressed and let go on the control that has the focus (Qt's key code, e.g. Qt::Key_Tab).
void pressKey(int key);
// From the named list, Tab until the button with template id `id` in row `row` has the focus
// (a missing one stops the tour).
void tabToRowButton(std::string_view listName, int row, int id);
// A step's close that clicks the named element (a window's "out").
std::function<void()> clickOut(std::string_view elementName);
kit::Handle element(std::string_view elementName);  // must exist, as click()
// Waits until every request has been answered and handled and the page has settled.
void waitReplies();
// Closes the loading layer, the update panel, the main menu and the toast if shown. (A
// confirmation layer opened by a step is pictured and answered "no" by the tour itself.)
void closeLayers();

// --- the driver's side --------------------------------------------------------------------
struct RegisteredStep {
    int areaOrder = 0;
    int index = 0;
    Step step;
};
const std::vector<RegisteredStep>& steps();

}  // namespace kd::tour
