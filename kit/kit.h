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

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kd::kit {

using Handle = std::int64_t;  // 0 means none

// Event numbers, as the pages know them.
//
// Delivery: every handler registered for the event runs, in registration order, after the
// handlers of ElementMessage (which get `message` = the event's number). A handler that sets
// `handled` stops the handlers after it and the kit's own processing (a swallowed key does not
// reach the edit, a swallowed character is not typed, a swallowed ComboPopup opens no list).
//  - ButtonClick: after a user click (or click()); check and radio buttons have already
//    flipped their state. Plain buttons never flip their checked look by themselves.
//  - KeyDown: wparam = key code: letters and digits are their upper-case ASCII code ('C' = 67),
//    and Enter 13, Escape 27, Tab 9, Backspace 8, Delete 46, Space 32, arrows 37-40,
//    Page Up/Down 33/34, End 35, Home 36, F1-F12 112-123; lparam = 1 when Ctrl is held.
//  - CharInput: wparam = the Unicode code point typed; handled swallows it.
//  - MouseWheel: wparam = signed wheel delta (120 per notch, positive = away from the user).
//  - LeftButtonDown/LeftButtonUp/RightButtonUp/LeftDoubleClick: lparam = x | (y << 32) in
//    the element's coordinates.
//  - EditChanged: raised when the user changes an edit's text, not by setText/insertText.
//  - ComboSelected: wparam = the row the user picked (not raised by comboSelect).
//  - ComboPopup: before the drop list opens.
//  - ListItemCreated: on the list box, row = the row just built (see list boxes below).
//  - Paint is never raised: the look comes from the kit's style sheet.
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
    Handle element = 0;  // the element the handler is registered on
    Event event = Event::ElementMessage;
    int message = 0;          // ElementMessage: the number of the event being delivered
    std::int64_t wparam = 0;  // KeyDown/CharInput: key code or character; ComboSelected: item
    std::int64_t lparam = 0;
    int row = -1;          // ListItemCreated: the row index whose template was just built
    bool handled = false;  // set by a handler to stop the kit's own processing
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
// Runs until the main window closes (or quitLoop). The main window is the first top-level
// window loaded that is still open when the loop starts; closing any top-level window
// destroys it. Hand-backs queued before the loop starts are served once it runs.
int runLoop();
void quitLoop();
bool loopEnded();  // true once runLoop has returned: hand-backs are then dropped
// Tests only: serve hand-backs again after a runLoop has returned.
void resetLoopEnded();
bool isUiThread();
void processEvents();  // one pass of pending events (nested waits)
// A nested loop until `done()` is true, checking every `pollMs` milliseconds.
void waitUntil(const std::function<bool()>& done, int pollMs = 10);
// Tests only: a nested wait that lasts longer than `limit` calls `expired` and gives up, so
// that a confirmation nobody answers fails its test instead of hanging it. Returns the limit
// set before.
struct WaitLimit {
    std::chrono::milliseconds limit{0};  // 0: none
    std::function<void()> expired;
};
WaitLimit setNestedWaitLimit(WaitLimit limit);

// A timer bound to an element's lifetime: tick runs on the UI thread every intervalMs until it
// returns false, stopTimer is called or the element is destroyed (the timer goes with it, so a
// tick never runs for an element that has gone). Returns the timer's number (0: no such
// element). Numbers are never reused.
using TimerId = std::int64_t;
TimerId startTimer(Handle element, int intervalMs, std::function<bool()> tick);
void stopTimer(TimerId timer);
bool timerRunning(TimerId timer);

// Runs fn on the UI thread and returns its result after it has run; at once when called on
// the UI thread. A worker's call is served by the running loop or by any nested wait
// (waitUntil, processEvents). When the loop has ended (or the kit was never started, or it is
// shut down), fn is dropped and 0 is returned; a worker waiting when the loop ends is released
// with 0.
std::intptr_t callOnUiThread(const std::function<std::intptr_t()>& fn);

// --- layouts and names -----------------------------------------------------------------
// parent 0: the layout's root becomes a top-level window. Returns 0 on failure. Loaded into an
// element, the layout's controls take their place in the window's Tab order where the layout
// stands among the elements (after the controls before it, before those after it), however
// long after the rest it is loaded.
Handle loadLayout(const std::string& filePath, Handle parent);
Handle loadLayoutFromText(std::string_view utf8Xml, Handle parent);
// The controls of `element` come right after those of `previous` in the window's Tab order:
// for parts read in another order than the tree holds them (items dealt out to columns, read
// row by row).
void tabAfter(Handle element, Handle previous);
Handle byName(std::string_view path);  // "@layout:name"; 0 when none
// The newest element of that path inside `root` (root itself included); 0 when none. Two
// open copies of one layout never mix: each is reached through its own root.
Handle byNameUnder(Handle root, std::string_view path);
// Like byName and byNameUnder, for the places where an element may rightly be absent (is a
// layer open?): never reported to the miss hook.
Handle findByName(std::string_view path);
Handle findByNameUnder(Handle root, std::string_view path);
bool isLive(Handle h);  // thread-safe

// Mistakes made loud (tests): when set, the hook hears of every byName or byNameUnder that
// finds nothing and of every element call made with handle 0 ("handle 0: <call>").
// Gives back the hook it replaces.
using MissHook = std::function<void(std::string_view what)>;
MissHook setMissHook(MissHook hook);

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
void setFocus(Handle h);  // an edit's caret goes to the end of its text, to type on
bool hasFocus(Handle h);
void setTopmost(Handle h, bool topmost);  // above its siblings (a window: above other windows)
void redraw(Handle h);
void adjustLayout(Handle h);  // element or window
// Keeps an element holding wrapped texts at least as tall as they need at its present width (a
// box centred by its layout is otherwise as tall as its texts at their natural width).
void fitHeightToWidth(Handle h);
void move(Handle h, int x, int y);              // position in the parent's coordinates
Rect rect(Handle h);                            // in the parent's coordinates
void setSize(Handle h, int width, int height);  // a negative value keeps that side
void setHeight(Handle h, int height);
Handle parent(Handle h);
Handle childById(Handle h, int id);  // direct children first, then deeper
Handle childAt(Handle h, int index);
int childCount(Handle h);
int id(Handle h);
std::string name(Handle h);
void setTextColor(Handle h, std::uint32_t argb);  // 0xAARRGGBB; alpha 0 counts as opaque
void setToolTip(Handle h, std::string_view text);
std::string toolTip(Handle h);
void setTransparent(Handle h, bool transparent);
void setPadding(Handle h, int left, int top, int right, int bottom);
void setBorderSize(Handle h, int left, int top, int right, int bottom);
void setStyleSheet(Handle h, std::string_view qss);  // look only

// Text of any element that shows one: button, edit, shape text, combo (its edit), window title,
// code editor. Always shown as plain text, never as markup. A multi-line edit or code editor
// gives back the text it was set to, line ends and all, until the user changes it; then its
// lines end in LF. An edit shows at most its maximum length of a text it is set to (a
// multi-line edit or code editor at most 32,767 characters of each line), and gives back the
// whole text until the user changes it.
void setText(Handle h, std::string_view text);
std::string text(Handle h);
// A multi-line edit's text as it goes back to the service: the text it was set to while
// unchanged, else every line break as CR LF (as the service's own texts have them).
std::string multiLineText(Handle edit);

// --- windows -----------------------------------------------------------------------------
void setMinimumSize(Handle window, int width, int height);
void setWindowTitle(Handle window, std::string_view title);
void showWindow(Handle window);
void maximize(Handle window);  // a window not shown yet opens maximised when shown
// Runs fn once, from the loop, after the window has first been painted.
void afterFirstPaint(Handle window, std::function<void()> fn);
struct ScreenSize {
    int width = 0;
    int height = 0;
};
ScreenSize primaryScreenSize();
// Application-modal message with an OK button; works before any window exists.
void messageBox(std::string_view title, std::string_view text);
// Tests: when set, messageBox calls this instead of showing anything (empty: show again).
void setMessageBoxHook(std::function<void(std::string_view title, std::string_view text)> hook);
// An element's rectangle in its top-level window's coordinates.
Rect windowClientRect(Handle h);
// The QWidget* of the window holding the element (as an opaque pointer for platform/ helpers
// such as dialogs and drop targets); nullptr when the handle is not live.
void* nativeWidget(Handle h);
// The Ctrl key is held now (also true while sendInput delivers a key with Ctrl).
bool isCtrlDown();

// --- input as a user gives it (tests and keyboard shortcuts) ----------------------------------
// A user click on a button: check/radio buttons flip, then ButtonClick is raised.
void click(Handle button);
// Delivers a real input event to the element through the same road as the user's input:
// LeftButtonDown, LeftButtonUp, RightButtonUp, LeftDoubleClick (lparam = x | y << 32),
// KeyDown (wparam = key code as above, lparam = 1 for Ctrl held; a printable key also types
// its character), CharInput (wparam = code point), MouseWheel (wparam = signed delta),
// FocusLost, ComboPopup (opens the drop list unless a handler marks it handled),
// ComboSelected (wparam = row: the user's pick, selected then raised).
// Returns true when a handler marked it handled.
bool sendInput(Handle h, Event e, std::int64_t wparam = 0, std::int64_t lparam = 0);

// --- Enter and Esc ---------------------------------------------------------------------------
// A focused push button takes Enter as a click, as it takes Space. A scope (a window or layer
// over the page, a page's form) names the button Enter clicks and the one Esc clicks (0: none).
// An Enter or Esc that the focused element does not take (a single-line edit, a combo, check or
// radio passes it on; a multi-line edit keeps Enter for its new line; a KeyDown handler may mark
// it handled) goes to the topmost shown scope of its window: the one drawn above the others (a
// layer over a page, the newer of two windows, a layer inside a scope's element). That scope's
// button is clicked as a user would, when it is shown and enabled; a scope without the key's button
// (the loading layer, a menu: both 0) takes the key and does nothing, so no key reaches what lies
// beneath. A held key's repeats are ignored.
void setKeyButtons(Handle scope, Handle enterButton, Handle escapeButton);
// Esc of a scope that names no Esc button runs this instead (a menu closes itself).
void setEscapeAction(Handle scope, std::function<void()> action);
// A modal scope (a window, layer or menu over the page; it must be a scope of setKeyButtons)
// keeps the user while it is the topmost shown scope of its window: Tab and Shift+Tab cycle
// through its own controls, focus that goes elsewhere comes back into it, and clicks, the wheel
// and keys aimed at anything else in that window (the header and side menu included) are
// dropped (Esc still goes to the scope's Esc button). A scope with no control of its own (the
// loading layer) leaves the focus where it is and keeps the keys from it, so a window under it
// stays the user's place while its request runs.
void setModal(Handle scope, bool modal);
// True when the element is laid over its parent (a window or layer), not in the parent's box.
bool isOverlay(Handle h);
// Puts the cursor in the first field under root (its first shown, enabled, writable edit, in
// tab order), as a page that opens does. False when it has none. A modal scope (setModal) opens
// on its first writable edit, else its first field (combo, check, radio, list), else its first
// control (a question: its close button). When an element holding the focus is destroyed
// or hidden, the focus goes back to the control that had it when that scope opened, when it can
// still take it; else to the first stop of the modal scope on top; else to the first stop of the
// newest shown focus home (an element whose layout says focusHome="true": the body of the
// pages); never along the window's focus chain to whatever comes next. A list row that goes
// (filled anew, scrolled away) while holding the focus leaves it on its list.
bool focusFirstField(Handle root);

// --- buttons (push, check, radio) ------------------------------------------------------------
void setChecked(Handle button, bool checked);
bool isChecked(Handle button);

// --- edits -------------------------------------------------------------------------------
void setReadOnly(Handle edit, bool readOnly);
void setAutoWrap(Handle edit, bool wrap);
void setPassword(Handle edit, bool password);
bool isPassword(Handle edit);
bool isReadOnly(Handle edit);
void insertText(Handle edit, std::string_view text);  // at the caret
int editLength(Handle edit);                          // characters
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
int comboDropHeight(Handle combo);
void comboSetItemData(Handle combo, int index, std::int64_t data);  // new items 0
std::int64_t comboItemData(Handle combo, int index);

// --- list boxes with item templates and a table adapter
// ------------------------------------------- A list box builds each visible row from its item
// template (a layout file whose root's first child is the row; docs/layout-format.md) and raises
// ListItemCreated with the row index whenever it builds one. Rows that scroll out of sight are
// dropped and built again later; every build gives the row NEW element handles (the old ones are no
// longer live), with no handlers or properties, the template's look, and every element with a
// `bind` attribute showing that column's text as plain text. Handlers must therefore be bound again
// on each ListItemCreated. Rows are built lazily (after the table changes, when shown or scrolled);
// listTemplateObject, listRowOf and listRefresh build the pending rows first.
// Column geometry: the row's cells are placed by the list, not by a box: fixed widths are kept
// while there is room (fill columns share the rest; with no fill column all grow to the edge)
// and shrink in proportion when the list is narrower; the last column always ends at the edge.
// A bound text that does not fit its cell ends in "…" and has the whole text as its tooltip.
void listSetItemTemplate(Handle list, const std::string& templatePath);
// Row buttons whose captions come with the rows: the template elements of these ids show their
// text on one line, cut with "…" to their room and to at most `widest` pixels, the whole text
// as their tooltip and for text(). A long caption never takes its column's room from the data.
void listElideButtons(Handle list, const std::vector<int>& templateIds, int widest);
void listSetRowHeight(Handle list, int height);
void listSetRowSpace(Handle list, int space);
void listSetColumns(Handle list, const std::vector<std::string>& columns);  // new, empty table
// The column whose text tells the records apart (-1: the whole row). The focus, and the focus a
// window opened from a row gives back, follow the record, not the row's widget, which the list
// binds to other records as it scrolls or reloads.
void listSetKeyColumn(Handle list, int column);
int listColumnCount(Handle list);
int listAddRow(Handle list);  // an empty row at the end; returns its index
void listSetCell(Handle list, int row, int column, std::string text);  // kept, not copied
std::string listCell(Handle list, int row, int column);
int listRowCount(Handle list);
void listDeleteAllRows(Handle list);  // from then on an empty table shows kEmptyListText
inline constexpr const char* kEmptyListText = "暂无数据";
void listSetRowData(Handle list, int row, std::int64_t data);  // kept across rebuilds; new rows 0
std::int64_t listRowData(Handle list, int row);
Handle listTemplateObject(Handle list, int row, int templateId);  // 0 when the row is not built
int listRowOf(Handle list, Handle elementInRow);                  // -1 when not in a row
void listRefresh(Handle list);                // rebuilds the visible rows from the table
std::vector<int> listBuiltRows(Handle list);  // the rows built now, in order
void listScrollToRow(Handle list, int row);
// The header row over the list: its cells (its children, one per template cell) are placed at
// the list's column positions whenever the rows are, so captions stand over their columns.
void listSetHeader(Handle list, Handle headerRow);

// --- scroll views and scroll bars -----------------------------------------------------------
void scrollStyle(Handle scrollView);  // the console's thin scroll bars without arrow buttons
void scrollToTop(Handle scrollView);
// The nearest scroll view around the element scrolls (as little as it can) until the element
// shows whole; nothing happens when it shows already or no scroll view holds it.
void scrollIntoView(Handle element);

// --- code editor ---------------------------------------------------------------------------------
// A keyword is a word ("return") or a symbol ("===", "{"); the longest symbol at a place wins.
void editorAddKeyword(Handle editor, std::string_view word, std::uint32_t argb);
// kind: "string", "comment" (// and /* */), "number", "function" (a name before "("),
// "variable" (any other name), "macro" (a line starting with "#").
void editorSetHighlight(Handle editor, std::string_view kind, std::uint32_t argb);
void editorSetTabWidth(Handle editor, int characters);
void editorSetSelectionColor(Handle editor, std::uint32_t argb);  // 0xAARRGGBB

}  // namespace kd::kit
