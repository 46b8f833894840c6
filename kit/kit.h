#pragma once
// The UI kit: our own element layer on Qt 6 Widgets.
//
// Every window, layer, list and control is an element addressed by a Handle. Handles are
// 64-bit numbers handed out in increasing order and never reused during a run, so a stale
// handle is never mistaken for a live element. Layouts are loaded from our XML format
// (docs/layout-format.md); an element named in a layout is reachable as
// "@" + layout name + ":" + element name until it is destroyed.
//
// All functions except isLive() and callOnUiThread() must be called on the UI thread.
// Texts are UTF-8.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kd::kit {

using Handle = std::int64_t;  // 0 means none

// Event numbers, as the pages know them.
enum class Event : int {
    ElementMessage = 1,  // every element event, raised before its own number (see EventArgs)
    Paint = 2,
    MouseWheel = 9,
    LeftButtonDown = 10,
    LeftButtonUp = 11,
    RightButtonUp = 13,
    LeftDoubleClick = 14,
    FocusLost = 32,
    ButtonClick = 34,
    KeyDown = 39,
    CharInput = 41,
    ComboPopup = 72,
    ComboSelected = 74,
    ListItemCreated = 82,
    EditChanged = 182,
};

struct EventArgs {
    Handle element = 0;       // the element the handler is registered on
    Event event = Event::ElementMessage;
    int message = 0;          // ElementMessage: the number of the event being delivered
    std::int64_t wparam = 0;  // KeyDown/CharInput: key code or character; ComboSelected: item
    std::int64_t lparam = 0;
    int row = -1;             // ListItemCreated: the row index whose template was just built
    bool handled = false;     // set by a handler to stop the kit's own processing
};
using Handler = std::function<void(EventArgs&)>;

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// --- start and loop --------------------------------------------------------------------
void init(int& argc, char** argv);  // once, before any other call; makes the UI thread
void shutdown();                    // last; drops every element
int runLoop();                      // until the main window closes (or quitLoop)
void quitLoop();
bool loopEnded();  // true once runLoop has returned: hand-backs are then dropped
bool isUiThread();
void processEvents();  // one pass of pending events (nested waits)
// A nested loop until `done()` is true, checking every `pollMs` milliseconds.
void waitUntil(const std::function<bool()>& done, int pollMs = 10);

// Runs fn on the UI thread and returns its result after it has run; at once when called on
// the UI thread. When the loop has ended (or never started and no UI thread exists), fn is
// dropped and 0 is returned.
std::intptr_t callOnUiThread(const std::function<std::intptr_t()>& fn);

// --- layouts and names -----------------------------------------------------------------
// parent 0: the layout's root becomes a top-level window. Returns 0 on failure.
Handle loadLayout(const std::string& filePath, Handle parent);
Handle loadLayoutFromText(std::string_view utf8Xml, Handle parent);
Handle byName(std::string_view path);  // "@layout:name"; 0 when none
bool isLive(Handle h);                 // thread-safe

// --- events and properties -------------------------------------------------------------
void onEvent(Handle h, Event e, Handler handler);
void setProperty(Handle h, std::string_view name, std::string_view value);
std::string property(Handle h, std::string_view name);  // empty when never set

// --- elements --------------------------------------------------------------------------
void destroy(Handle h);  // the element and all its children
void show(Handle h, bool visible);
bool isShown(Handle h);
void enable(Handle h, bool enabled);
bool isEnabled(Handle h);
void setFocus(Handle h);
bool hasFocus(Handle h);
void setTopmost(Handle h, bool topmost);
void redraw(Handle h);
void adjustLayout(Handle h);  // element or window
void move(Handle h, int x, int y);  // position in the parent's coordinates
Rect rect(Handle h);                // in the parent's coordinates
void setSize(Handle h, int width, int height);  // a negative value keeps that side
void setHeight(Handle h, int height);
Handle parent(Handle h);
Handle childById(Handle h, int id);  // direct children first, then deeper
Handle childAt(Handle h, int index);
int childCount(Handle h);
int id(Handle h);
std::string name(Handle h);
void setTextColor(Handle h, std::uint32_t argb);
void setToolTip(Handle h, std::string_view text);
std::string toolTip(Handle h);
void setTransparent(Handle h, bool transparent);
void setPadding(Handle h, int left, int top, int right, int bottom);
void setBorderSize(Handle h, int left, int top, int right, int bottom);
void setStyleSheet(Handle h, std::string_view qss);  // look only

// Text of any element that shows one: button, edit, shape text, combo (its edit), window title.
void setText(Handle h, std::string_view text);
std::string text(Handle h);

// --- windows -----------------------------------------------------------------------------
void setMinimumSize(Handle window, int width, int height);
void setWindowTitle(Handle window, std::string_view title);
void showWindow(Handle window);
void maximize(Handle window);
struct ScreenSize {
    int width = 0;
    int height = 0;
};
ScreenSize primaryScreenSize();

// --- buttons (push, check, radio) ------------------------------------------------------------
void setChecked(Handle button, bool checked);
bool isChecked(Handle button);

// --- edits -------------------------------------------------------------------------------
void setReadOnly(Handle edit, bool readOnly);
void setAutoWrap(Handle edit, bool wrap);
void setPassword(Handle edit, bool password);
void insertText(Handle edit, std::string_view text);  // at the caret
int editLength(Handle edit);                           // characters
int caretRow(Handle edit);
int caretColumn(Handle edit);

// --- shape text, pictures, animated pictures ---------------------------------------------------
void setLayoutWidth(Handle shapeText, int width);  // fixed width; 0 or less: natural width
bool setImageFile(Handle picture, const std::string& filePath);  // png/jpg/gif; false if unreadable
bool setImageData(Handle picture, const std::string& bytes);     // any image bytes
void setQrImage(Handle picture, const std::vector<std::vector<bool>>& modules);

// --- combo boxes ----------------------------------------------------------------------------
int comboAddItem(Handle combo, std::string_view caption);  // returns its index
void comboClear(Handle combo);
int comboCount(Handle combo);
std::string comboItemText(Handle combo, int index);
int comboSelected(Handle combo);  // -1 when none
void comboSelect(Handle combo, int index);
void comboSetEditable(Handle combo, bool editable);
void comboSetDropHeight(Handle combo, int height);

// --- list boxes with item templates and a table adapter -------------------------------------------
// A list box builds each visible row from its item template (a layout file whose root's first
// child is the row) and raises ListItemCreated with the row index whenever it builds one.
// Rows that scroll out of sight may be dropped and built again later.
void listSetItemTemplate(Handle list, const std::string& templatePath);
void listSetRowHeight(Handle list, int height);
void listSetRowSpace(Handle list, int space);
void listSetColumns(Handle list, const std::vector<std::string>& columns);  // new, empty table
int listColumnCount(Handle list);
int listAddRow(Handle list);  // an empty row at the end; returns its index
void listSetCell(Handle list, int row, int column, std::string_view text);
std::string listCell(Handle list, int row, int column);
int listRowCount(Handle list);
void listDeleteAllRows(Handle list);
void listSetRowData(Handle list, int row, std::int64_t data);  // kept across rebuilds; new rows 0
std::int64_t listRowData(Handle list, int row);
Handle listTemplateObject(Handle list, int row, int templateId);  // 0 when the row is not built
int listRowOf(Handle list, Handle elementInRow);                   // -1 when not in a row
void listRefresh(Handle list);  // rebuilds the visible rows from the table

// --- scroll views and scroll bars -----------------------------------------------------------
void scrollStyle(Handle scrollView);  // the console's thin scroll bars without arrow buttons
void scrollToTop(Handle scrollView);

// --- code editor ---------------------------------------------------------------------------------
void editorAddKeyword(Handle editor, std::string_view word, std::uint32_t argb);
void editorSetHighlight(Handle editor, std::string_view kind, std::uint32_t argb);

}  // namespace kd::kit
