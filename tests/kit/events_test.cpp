// Numbered events, ElementMessage, handled, and the input road.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/registry.h"

namespace kit = kd::kit;

namespace {

// The one layout shared through Form. Radio r2 starts checked, so the group test begins with a
// selection. The second combo item's data, 4294967296, is 2^32 and does not fit in 32 bits, so
// reading it back shows that item data keeps 64 bits.
constexpr const char* kForm = R"(<layout name="ktForm">
  <window name="win" width="500" height="300">
    <edit name="e"/>
    <edit name="m" multiline="true"/>
    <button name="b" text="B"/>
    <check name="c" text="C"/>
    <radio name="r1" group="g" id="1" text="1"/>
    <radio name="r2" group="g" id="2" text="2" checked="true"/>
    <combo name="combo"><item text="一" data="-1"/><item text="二" data="4294967296"/></combo>
  </window>
</layout>)";

// Gives each test a fresh tree. The member initializer loads the layout with parent 0 before the
// constructor body shows it, and the destructor destroys it, so handlers and checked state do not
// carry over between tests.
struct Form {
    kit::Handle win = kit::loadLayoutFromText(kForm, 0);
    Form() { kit::showWindow(win); }
    ~Form() { kit::destroy(win); }
    // Elements are found by the path "@" + layout name + ":" + element name, so "b" becomes
    // "@ktForm:b".
    static kit::Handle el(const char* n) { return kit::byName(std::string("@ktForm:") + n); }
};

}  // namespace

TEST(KitEvents, ClickRaisesElementMessageThenButtonClick) {
    Form f;
    std::vector<int> seen;
    // The ElementMessage handler records 1000 + message and the ButtonClick handler records the
    // event value. The expected {1034, 34} therefore shows that ElementMessage is raised first,
    // with a message equal to ButtonClick's event value.
    kit::onEvent(Form::el("b"), kit::Event::ElementMessage,
                 [&](kit::EventArgs& a) { seen.push_back(1000 + a.message); });
    kit::onEvent(Form::el("b"), kit::Event::ButtonClick, [&](kit::EventArgs& a) {
        EXPECT_EQ(a.element, Form::el("b"));
        seen.push_back(static_cast<int>(a.event));
    });
    kit::click(Form::el("b"));
    EXPECT_EQ(seen, (std::vector<int>{1034, 34}));
    EXPECT_FALSE(kit::isChecked(Form::el("b")));  // plain buttons never flip

    // For a check box, the state is read inside the click handler, not after it.
    bool checkedInHandler = false;
    kit::onEvent(Form::el("c"), kit::Event::ButtonClick,
                 [&](kit::EventArgs&) { checkedInHandler = kit::isChecked(Form::el("c")); });
    kit::click(Form::el("c"));
    EXPECT_TRUE(checkedInHandler);  // check boxes flip before the handler runs
}

TEST(KitEvents, RadioGroupIsExclusive) {
    Form f;
    EXPECT_TRUE(kit::isChecked(Form::el("r2")));
    kit::click(Form::el("r1"));
    EXPECT_TRUE(kit::isChecked(Form::el("r1")));
    EXPECT_FALSE(kit::isChecked(Form::el("r2")));
    // The program may clear a group completely, and the group stays exclusive afterwards.
    kit::setChecked(Form::el("r1"), false);
    EXPECT_FALSE(kit::isChecked(Form::el("r1")));
    EXPECT_FALSE(kit::isChecked(Form::el("r2")));
    kit::setChecked(Form::el("r2"), true);
    kit::click(Form::el("r1"));
    EXPECT_FALSE(kit::isChecked(Form::el("r2")));
}

TEST(KitEvents, UngroupedRadiosCanBeClearedToo) {
    // No group attribute and no Form here: the radios share only their hbox. The layout is
    // destroyed by hand at the end.
    const kit::Handle box = kit::loadLayoutFromText(
        "<layout name=\"ktRad\"><hbox><radio name=\"a\" id=\"1\" checked=\"true\"/>"
        "<radio name=\"b\" id=\"2\"/></hbox></layout>",
        0);
    const kit::Handle a = kit::byName("@ktRad:a");
    const kit::Handle b = kit::byName("@ktRad:b");
    kit::setChecked(a, false);
    EXPECT_FALSE(kit::isChecked(a));
    kit::click(b);
    kit::click(a);
    EXPECT_TRUE(kit::isChecked(a));
    EXPECT_FALSE(kit::isChecked(b));  // still exclusive
    kit::destroy(box);
}

TEST(KitEvents, HandledStopsLaterHandlersAndSwallowsInput) {
    Form f;
    const kit::Handle e = Form::el("e");
    kit::setFocus(e);
    int later = 0;
    // Handlers run in the order they were registered. Setting handled stops the rest, and
    // sendInput then returns true. So 'x' is dropped before the counting handler sees it and never
    // reaches the edit, while '7' passes through both handlers: text "7", later == 1.
    kit::onEvent(e, kit::Event::CharInput, [](kit::EventArgs& a) {
        if (a.wparam < '0' || a.wparam > '9')
            a.handled = true;  // digits only
    });
    kit::onEvent(e, kit::Event::CharInput, [&](kit::EventArgs&) { ++later; });
    EXPECT_TRUE(kit::sendInput(e, kit::Event::CharInput, 'x'));
    EXPECT_FALSE(kit::sendInput(e, kit::Event::CharInput, '7'));
    EXPECT_EQ(kit::text(e), "7");
    EXPECT_EQ(later, 1);

    // KeyDown handled: the key never reaches the edit (no character typed either).
    kit::onEvent(e, kit::Event::KeyDown, [](kit::EventArgs& a) {
        // A handled KeyDown keeps the key from the edit altogether. An unhandled '5' goes on and
        // is typed, making "7" into "75".
        if (a.wparam == 'Q')
            a.handled = true;
    });
    EXPECT_TRUE(kit::sendInput(e, kit::Event::KeyDown, 'Q'));
    EXPECT_FALSE(kit::sendInput(e, kit::Event::KeyDown, '5'));
    EXPECT_EQ(kit::text(e), "75");
}

TEST(KitEvents, KeyCodesCtrlAndCharacters) {
    Form f;
    const kit::Handle b = Form::el("b");
    std::vector<std::pair<std::int64_t, bool>> keys;
    kit::onEvent(b, kit::Event::KeyDown, [&](kit::EventArgs& a) {
        keys.emplace_back(a.wparam, a.lparam == 1 && kit::isCtrlDown());
    });
    kit::sendInput(b, kit::Event::KeyDown, 67, 1);  // Ctrl+C
    kit::sendInput(b, kit::Event::KeyDown, 13);     // Enter
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], std::make_pair(std::int64_t{67}, true));
    EXPECT_EQ(keys[1], std::make_pair(std::int64_t{13}, false));
    EXPECT_FALSE(kit::isCtrlDown());
}

TEST(KitEvents, MouseEventsFocusLostAndWheel) {
    Form f;
    const kit::Handle m = Form::el("m");  // mouse input lands on the edit's inner view
    std::vector<int> seen;
    std::int64_t wheel = 0;
    for (auto ev : {kit::Event::LeftButtonDown, kit::Event::LeftButtonUp, kit::Event::RightButtonUp,
                    kit::Event::LeftDoubleClick, kit::Event::FocusLost}) {
        kit::onEvent(m, ev, [&seen](kit::EventArgs& a) { seen.push_back(a.message); });
    }
    kit::onEvent(m, kit::Event::MouseWheel, [&](kit::EventArgs& a) { wheel = a.wparam; });
    // lparam packs 5 in its low 32 bits and 6 in its high 32 bits.
    kit::sendInput(m, kit::Event::LeftButtonDown, 0, 5 | (std::int64_t{6} << 32));
    kit::sendInput(m, kit::Event::LeftButtonUp);
    kit::sendInput(m, kit::Event::RightButtonUp);
    kit::sendInput(m, kit::Event::LeftDoubleClick);
    kit::sendInput(m, kit::Event::FocusLost);
    kit::sendInput(m, kit::Event::MouseWheel, -120);
    // One message value is recorded per sent event, in send order. The wheel amount, -120, arrives
    // in wparam instead and keeps its sign.
    EXPECT_EQ(seen, (std::vector<int>{10, 11, 13, 14, 32}));
    EXPECT_EQ(wheel, -120);
}

TEST(KitEvents, EditChangedOnlyForUserEdits) {
    Form f;
    const kit::Handle e = Form::el("e");
    int changes = 0;
    kit::onEvent(e, kit::Event::EditChanged, [&](kit::EventArgs&) { ++changes; });
    kit::setFocus(e);
    // setText and insertText are program edits and raise no EditChanged. The typed 'z' lands after
    // the inserted "d", giving "abcdz".
    kit::setText(e, "abc");
    kit::insertText(e, "d");
    EXPECT_EQ(changes, 0);
    kit::sendInput(e, kit::Event::CharInput, 'z');
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(kit::text(e), "abcdz");
}

TEST(KitEvents, ComboItemsSelectionAndPopup) {
    Form f;
    const kit::Handle c = Form::el("combo");
    EXPECT_EQ(kit::comboCount(c), 2);
    EXPECT_EQ(kit::comboItemData(c, 0), -1);
    EXPECT_EQ(kit::comboItemData(c, 1), 4294967296LL);
    EXPECT_EQ(kit::comboSelected(c), 0);
    EXPECT_EQ(kit::comboAddItem(c, "三"), 2);
    kit::comboSetItemData(c, 2, 9);
    EXPECT_EQ(kit::comboItemData(c, 2), 9);
    EXPECT_EQ(kit::comboItemText(c, 2), "三");
    // -5 is not a valid index, so it shows whether the handler ran at all.
    int selected = -5;
    kit::onEvent(c, kit::Event::ComboSelected,
                 [&](kit::EventArgs& a) { selected = static_cast<int>(a.wparam); });
    // Selecting from the program changes the selection silently.
    kit::comboSelect(c, 2);  // by the program: no event
    EXPECT_EQ(selected, -5);
    // A sent ComboSelected both fires the handler, with the index in wparam, and moves the
    // selection to that index.
    kit::sendInput(c, kit::Event::ComboSelected, 1);  // the user's pick
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(kit::comboSelected(c), 1);
    kit::comboSelect(c, 2);
    EXPECT_EQ(kit::comboSelected(c), 2);
    EXPECT_EQ(kit::text(c), "三");

    int popups = 0;
    bool swallow = true;
    // The handler's handled flag decides sendInput's result. True swallows the popup, false lets
    // it open, and the handler runs both times.
    kit::onEvent(c, kit::Event::ComboPopup, [&](kit::EventArgs& a) {
        ++popups;
        a.handled = swallow;
    });
    EXPECT_TRUE(kit::sendInput(c, kit::Event::ComboPopup));
    EXPECT_EQ(popups, 1);
    swallow = false;
    EXPECT_FALSE(kit::sendInput(c, kit::Event::ComboPopup));
    EXPECT_EQ(popups, 2);
    kit::comboSetDropHeight(c, 90);
    EXPECT_EQ(kit::comboDropHeight(c), 90);
    // After clearing, the selection is -1, not 0.
    kit::comboClear(c);
    EXPECT_EQ(kit::comboCount(c), 0);
    EXPECT_EQ(kit::comboSelected(c), -1);
}

TEST(KitEvents, HandlerMayDestroyItsOwnElement) {
    Form f;
    const kit::Handle b = Form::el("b");
    int after = 0;
    // The first handler destroys the element while it is being dispatched. The second handler must
    // not run afterwards, and the handle must report not live. processEvents then runs any pending
    // events while the test is still alive.
    kit::onEvent(b, kit::Event::ButtonClick, [&](kit::EventArgs&) { kit::destroy(b); });
    kit::onEvent(b, kit::Event::ButtonClick, [&](kit::EventArgs&) { ++after; });
    kit::click(b);
    EXPECT_FALSE(kit::isLive(b));
    EXPECT_EQ(after, 0);
    kit::processEvents();
}

TEST(KitEvents, EnterAndEscClickTheButtonsOfTheTopmostScope) {
    const kit::Handle win = kit::loadLayoutFromText(
        R"(<layout name="ktKeys"><window width="500" height="300"><vbox name="body"/></window></layout>)",
        0);
    kit::showWindow(win);
    const kit::Handle body = kit::byName("@ktKeys:body");
    std::vector<std::string> clicked;
    // watch records clicks by path. The inner lambda copies the path pointer, which points to a
    // string literal.
    auto watch = [&](const char* path) {
        const kit::Handle b = kit::byName(path);
        kit::onEvent(b, kit::Event::ButtonClick,
                     [&clicked, path](kit::EventArgs&) { clicked.emplace_back(path); });
        return b;
    };
    // press clears the record and sends KeyDown to the element at path, then returns which buttons
    // were clicked.
    auto press = [&](const char* path, int key) {
        clicked.clear();
        kit::sendInput(kit::byName(path), kit::Event::KeyDown, key);
        return clicked;
    };
    using Clicks = std::vector<std::string>;
    constexpr int enter = 13;
    constexpr int esc = 27;
    auto loadPage = [&] {
        const kit::Handle page = kit::loadLayoutFromText(
            R"(<layout name="ktPage"><vbox><edit name="user"/><edit name="note" multiline="true"/>
                 <button name="go" text="登录"/></vbox></layout>)",
            body);
        // setKeyButtons(scope, enterButton, escButton), where 0 means no button for that key.
        kit::setKeyButtons(page, watch("@ktPage:go"), 0);
        return page;
    };
    const kit::Handle page = loadPage();

    EXPECT_EQ(press("@ktPage:user", enter), Clicks{"@ktPage:go"});
    EXPECT_EQ(press("@ktPage:user", esc), Clicks{}) << "the page has no Esc button";
    EXPECT_EQ(press("@ktPage:note", enter), Clicks{}) << "a multi-line edit keeps Enter";
    // The Enter kept by the multi-line edit was typed into it as a new line.
    EXPECT_EQ(kit::text(kit::byName("@ktPage:note")), "\n");

    // A window over the page takes both keys, wherever the focus was left.
    const kit::Handle window = kit::loadLayoutFromText(
        R"(<layout name="ktWindow"><vbox class="mask" overlay="fill"><vbox class="dialog">
             <edit name="name"/><button name="out" text="✕"/><button name="oper" text="保存"/>
           </vbox></vbox></layout>)",
        body);
    const kit::Handle oper = watch("@ktWindow:oper");
    kit::setKeyButtons(window, oper, watch("@ktWindow:out"));
    // The window's scope wins even though the key is sent to an element of the page beneath it.
    EXPECT_EQ(press("@ktPage:user", enter), Clicks{"@ktWindow:oper"});
    EXPECT_EQ(press("@ktWindow:name", esc), Clicks{"@ktWindow:out"});

    // Drawn above, not opened last: a page built again under the window stays beneath it.
    kit::destroy(page);
    // The page is rebuilt after the window was opened, yet Enter still goes to the window. The
    // topmost scope is therefore judged by drawing order, not by load order.
    loadPage();
    EXPECT_EQ(press("@ktPage:user", enter), Clicks{"@ktWindow:oper"});

    // A layer without buttons over the window (the loading layer) takes the keys.
    const kit::Handle loading = kit::loadLayoutFromText(
        R"(<layout name="ktLoading"><vbox class="mask" overlay="fill"/></layout>)", body);
    // A scope with neither button still stops both keys, so nothing beneath it is clicked.
    kit::setKeyButtons(loading, 0, 0);
    EXPECT_EQ(press("@ktWindow:name", enter), Clicks{});
    EXPECT_EQ(press("@ktWindow:name", esc), Clicks{});
    kit::destroy(loading);

    // A button that cannot be clicked is not, and the key still stops at its scope.
    kit::enable(oper, false);
    EXPECT_EQ(press("@ktWindow:name", enter), Clicks{});
    kit::enable(oper, true);
    kit::show(oper, false);
    EXPECT_EQ(press("@ktWindow:name", enter), Clicks{});

    // A handler that takes Enter itself keeps it; a closed window gives the keys back.
    kit::onEvent(kit::byName("@ktWindow:name"), kit::Event::KeyDown,
                 [](kit::EventArgs& a) { a.handled = a.wparam == 13; });
    // The focused edit's own KeyDown handler marks Enter handled, so the scope's button is not
    // clicked even though it is shown again.
    kit::show(oper, true);
    EXPECT_EQ(press("@ktWindow:name", enter), Clicks{});
    kit::destroy(window);
    // Once the window is destroyed, the page's scope answers Enter again.
    EXPECT_EQ(press("@ktPage:user", enter), Clicks{"@ktPage:go"});
    kit::destroy(win);
}

namespace {

QWidget* widgetOf(kit::Handle h) {
    // Maps a kit handle to the QWidget the registry holds for it, so that real Qt key events can
    // be sent.
    return kd::kit::detail::reg().widget(h);
}

// The window shown and active, so that keys go where its focus is.
void activate(kit::Handle window) {
    // QTest key clicks reach the focus widget only in an active window, so the wait is asserted.
    QWidget* w = widgetOf(window);
    kit::showWindow(window);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

}  // namespace

// Enter on a focused button presses that button, as Space does, never the window's confirm;
// the fields pass Enter on to the window, a multi-line edit keeps it.
TEST(KitEvents, EnterOnAFocusedButtonPressesThatButton) {
    const kit::Handle win = kit::loadLayoutFromText(
        R"(<layout name="ktEnter"><window width="500" height="300"><vbox name="body"/></window>
           </layout>)",
        0);
    activate(win);
    const kit::Handle dialog = kit::loadLayoutFromText(
        R"(<layout name="ktDialog"><vbox class="mask" overlay="fill"><vbox class="dialog">
             <edit name="name"/><edit name="note" multiline="true"/><check name="check"/>
             <combo name="kind"><item text="一"/></combo>
             <button name="out" text="✕"/><button name="more" text="增减"/>
             <button name="cancel" text="取消"/><button name="oper" text="保存"/>
           </vbox></vbox></layout>)",
        kit::byName("@ktEnter:body"));
    std::vector<std::string> clicked;
    for (const char* name : {"out", "more", "cancel", "oper"}) {
        kit::onEvent(kit::byName(std::string("@ktDialog:") + name), kit::Event::ButtonClick,
                     [&clicked, name](kit::EventArgs&) { clicked.emplace_back(name); });
    }
    kit::setKeyButtons(dialog, kit::byName("@ktDialog:oper"), kit::byName("@ktDialog:out"));
    // The dialog is made modal, so real key events go only to its controls.
    kit::setModal(dialog, true);

    using Clicks = std::vector<std::string>;
    // Each case puts the focus on one control and sends one real key. Buttons take Return, Enter
    // and Space themselves. The edit, check box and combo pass Return on to the confirm button,
    // oper. The multi-line note keeps Return. Escape from any control clicks out.
    const struct {
        const char* focus;
        Qt::Key key;
        Clicks expected;
    } cases[] = {
        {"cancel", Qt::Key_Return, {"cancel"}}, {"cancel", Qt::Key_Enter, {"cancel"}},
        {"cancel", Qt::Key_Space, {"cancel"}},  {"more", Qt::Key_Return, {"more"}},
        {"out", Qt::Key_Return, {"out"}},       {"oper", Qt::Key_Return, {"oper"}},
        {"name", Qt::Key_Return, {"oper"}},     {"check", Qt::Key_Return, {"oper"}},
        {"kind", Qt::Key_Return, {"oper"}},     {"note", Qt::Key_Return, {}},
        {"cancel", Qt::Key_Escape, {"out"}},
    };
    for (const auto& c : cases) {
        kit::setFocus(kit::byName(std::string("@ktDialog:") + c.focus));
        // The key is sent to focusWidget, so the focus must really be on the intended widget or
        // the case would test some other control.
        ASSERT_EQ(QApplication::focusWidget(),
                  widgetOf(kit::byName(std::string("@ktDialog:") + c.focus)));
        clicked.clear();
        QTest::keyClick(QApplication::focusWidget(), c.key);
        EXPECT_EQ(clicked, c.expected) << c.focus << " key " << c.key;
    }
    // The single Return from the note case is what made this "\n".
    EXPECT_EQ(kit::text(kit::byName("@ktDialog:note")), "\n") << "a new line, not a confirm";

    // A held Enter presses the button once, not once per repeat.
    kit::setFocus(kit::byName("@ktDialog:more"));
    clicked.clear();
    // One first press followed by two auto-repeats of the same Return. Only the first may click,
    // so one "more" is expected.
    for (const bool repeat : {false, true, true}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                        repeat);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
    }
    EXPECT_EQ(clicked, Clicks{"more"});
    kit::destroy(win);
}
