// Where the focus goes: a window or layer opens on its first field, the focus comes back to the
// control that opened it when it closes (or to the page's first field or list when that control
// has gone), a layer without controls keeps every key from what lies beneath, every focus stop
// shows that it has the focus, and a layout loaded into a page is walked by Tab where it stands.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/registry.h"
#include "kit/spares.h"
#include "tests/support/prepared_copies.h"

namespace kit = kd::kit;

namespace {

QWidget* widgetOf(kit::Handle h) {
    return kd::kit::detail::reg().widget(h);
}

QWidget* widgetOf(const std::string& path) {
    return widgetOf(kit::byName(path));
}

// The name of the element holding the focus ("" when none does).
std::string focusName() {
    QWidget* f = QApplication::focusWidget();
    return f != nullptr ? kit::name(kd::kit::detail::reg().handleOf(f)) : std::string();
}

// A window holding a page in its focus home: a search box, a list and a row of buttons, with a
// header button before them all in tab order (where the focus chain would wander to).
struct Console {
    kit::Handle win = kit::loadLayoutFromText(
        R"(<layout name="ktFocus"><window width="640" height="420">
             <hbox><button name="menu" text="菜单"/></hbox>
             <vbox name="body" height="fill" focusHome="true">
               <vbox name="page">
                 <edit name="search"/><list name="list" height="120"/>
                 <button name="row" text="编辑"/><button name="other" text="更多"/>
               </vbox>
             </vbox>
           </window></layout>)",
        0);
    Console() {
        QWidget* w = widgetOf(win);
        kit::showWindow(win);
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    ~Console() { kit::destroy(win); }

    // A modal window over the body, from a layout of its own.
    kit::Handle open(const char* layout) {
        const kit::Handle h = kit::loadLayoutFromText(layout, kit::byName("@ktFocus:body"));
        kit::setKeyButtons(h, 0, 0);
        kit::setModal(h, true);
        return h;
    }
};

constexpr const char* kWindow = R"(<layout name="ktWin"><vbox class="mask" overlay="fill">
    <button name="out" text="✕"/><edit name="name"/><button name="ask" text="删除"/>
  </vbox></layout>)";
constexpr const char* kQuestion = R"(<layout name="ktAsk"><vbox class="mask" overlay="fill">
    <button name="out" text="✕"/><button name="cancel" text="取消"/><button name="oper" text="确定"/>
  </vbox></layout>)";

}  // namespace

TEST(KitFocus, AWindowOpensOnItsFirstField) {
    const struct {
        const char* what;
        const char* layout;
        const char* first;
    } cases[] = {
        {"a writable edit before all",
         R"(<layout name="ktOpen"><vbox class="mask" overlay="fill"><button name="out"/>
              <combo name="kind"/><edit name="shown" readonly="true"/><edit name="name"/>
            </vbox></layout>)",
         "name"},
        {"combos only",
         R"(<layout name="ktOpen"><vbox class="mask" overlay="fill"><button name="out"/>
              <combo name="software"/><combo name="algo"/><button name="oper"/>
            </vbox></layout>)",
         "software"},
        {"radios",
         R"(<layout name="ktOpen"><vbox class="mask" overlay="fill"><button name="out"/>
              <hbox><radio name="alipay" checked="true"/><radio name="wechat"/></hbox>
              <button name="oper"/></vbox></layout>)",
         "alipay"},
        {"a question: buttons only",
         R"(<layout name="ktOpen"><vbox class="mask" overlay="fill"><button name="out"/>
              <button name="cancel"/><button name="oper"/></vbox></layout>)",
         "out"},
    };
    Console console;
    for (const auto& c : cases) {
        kit::setFocus(kit::byName("@ktFocus:row"));
        const kit::Handle window = console.open(c.layout);
        EXPECT_EQ(focusName(), c.first) << c.what;
        kit::destroy(window);
    }
}

TEST(KitFocus, ClosingGivesTheFocusBackToTheControlThatOpened) {
    Console console;
    kit::setFocus(kit::byName("@ktFocus:row"));
    const kit::Handle window = console.open(kWindow);
    ASSERT_EQ(focusName(), "name");

    // A question over the window, opened from its button, closed by its ✕.
    kit::setFocus(kit::byName("@ktWin:ask"));
    const kit::Handle question = console.open(kQuestion);
    EXPECT_EQ(focusName(), "out") << "the question opens on its close button";
    kit::destroy(question);
    EXPECT_EQ(focusName(), "ask");

    kit::destroy(window);
    EXPECT_EQ(focusName(), "row");

    // Hidden instead of destroyed: the same.
    const kit::Handle again = console.open(kWindow);
    kit::show(again, false);
    EXPECT_EQ(focusName(), "row");
    kit::destroy(again);
}

// The control that opened a window has gone by the time it closes (a list filled anew), or the
// control holding the focus goes itself: the focus lands in the page's first field, else its
// list, never on the header's button or nowhere.
TEST(KitFocus, WhenTheOpenerHasGoneTheFocusLandsInThePage) {
    const struct {
        const char* what;
        std::vector<const char*> gone;  // taken away while the window is open
        const char* expected;
    } cases[] = {
        {"the opener gone", {"row"}, "search"},
        {"the opener and the search box gone", {"row", "search"}, "list"},
    };
    for (const auto& c : cases) {
        Console console;
        kit::setFocus(kit::byName("@ktFocus:row"));
        const kit::Handle window = console.open(kWindow);
        for (const char* name : c.gone) {
            kit::destroy(kit::byName(std::string("@ktFocus:") + name));
        }
        kit::destroy(window);
        EXPECT_EQ(focusName(), c.expected) << c.what;
    }
    // No window: the focused control itself goes.
    Console console;
    kit::setFocus(kit::byName("@ktFocus:other"));
    kit::destroy(kit::byName("@ktFocus:other"));
    EXPECT_EQ(focusName(), "search");
}

// A layer with no control of its own (the loading layer) over a window: the focus stays in the
// window, Tab does not walk out, and nothing typed lands anywhere until the layer goes.
TEST(KitFocus, ALayerWithoutControlsKeepsEveryKeyFromBeneath) {
    Console console;
    kit::setFocus(kit::byName("@ktFocus:row"));
    const kit::Handle window = console.open(kWindow);
    ASSERT_EQ(focusName(), "name");
    const kit::Handle loading =
        console.open(R"(<layout name="ktLoading"><vbox class="mask" overlay="fill"/></layout>)");
    EXPECT_EQ(focusName(), "name") << "the focus stays in the window";
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(focusName(), "name") << "after Tab " << i + 1;
    }
    QTest::keyClicks(QApplication::focusWidget(), "abc");
    EXPECT_EQ(kit::text(kit::byName("@ktWin:name")), "");
    EXPECT_EQ(kit::text(kit::byName("@ktFocus:search")), "");

    kit::destroy(loading);
    EXPECT_EQ(focusName(), "name");
    QTest::keyClicks(QApplication::focusWidget(), "abc");
    EXPECT_EQ(kit::text(kit::byName("@ktWin:name")), "abc");
    kit::destroy(window);
}

// Every control that takes the focus looks different while it has it.
TEST(KitFocus, EveryFocusStopShowsItHasTheFocus) {
    const kit::Handle win = kit::loadLayoutFromText(
        R"(<layout name="ktMarks"><window width="640" height="480"><vbox name="box">
             <button name="plain" text="取消"/><button name="primary" class="primary" text="保存"/>
             <button name="flat" class="flat" text="菜单"/><button name="close" class="close" text="✕"/>
             <button name="link" class="link" text="找回密码"/>
             <button name="danger" class="danger" text="批量删除"/>
             <button name="tick" class="tick"/><button name="tickOn" class="tick" checked="true"/>
             <check name="check" text="记住密码"/><check name="checkOn" text="同意" checked="true"/>
             <radio name="radioOn" text="支付宝" checked="true"/><radio name="radio" text="微信"/>
             <edit name="edit"/><edit name="shown" readonly="true" text="只读"/>
             <combo name="combo"><item text="一"/></combo>
             <list name="list" height="60"/>
             <scroll name="scroll" height="60"><text text="说明"/></scroll>
             <edit name="away"/>
           </vbox></window></layout>)",
        0);
    QWidget* w = widgetOf(win);
    kit::showWindow(win);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    kit::setChecked(kit::byName("@ktMarks:tickOn"), true);
    for (const char* name :
         {"plain", "primary", "flat", "close", "link", "danger", "tick", "tickOn", "check",
          "checkOn", "radioOn", "radio", "edit", "shown", "combo", "list", "scroll"}) {
        QWidget* stop = widgetOf(std::string("@ktMarks:") + name);
        kit::setFocus(kit::byName("@ktMarks:away"));
        QApplication::processEvents();
        const QImage without = stop->grab().toImage();
        kit::setFocus(kit::byName(std::string("@ktMarks:") + name));
        ASSERT_TRUE(stop->hasFocus()) << name;
        QApplication::processEvents();
        EXPECT_NE(stop->grab().toImage(), without) << name << " shows no focus mark";
    }
    kit::destroy(win);
}

// A copy cell takes the focus from a click (for Ctrl+C) but is no Tab stop, nor an element the
// layout marks focus="click"; one marked focus="tab" takes it from Tab, not from a click.
TEST(KitFocus, TheLayoutSaysHowAControlTakesTheFocus) {
    const kit::Handle win = kit::loadLayoutFromText(
        R"(<layout name="ktStops"><window><vbox>
             <button name="cell" class="cell" text="A7K2"/><button name="side" focus="click"/>
             <radio name="entry" focus="tab"/><button name="row" text="编辑"/>
           </vbox></window></layout>)",
        0);
    const struct {
        const char* name;
        Qt::FocusPolicy policy;
    } cases[] = {{"cell", Qt::ClickFocus},
                 {"side", Qt::ClickFocus},
                 {"entry", Qt::TabFocus},
                 {"row", Qt::StrongFocus}};
    for (const auto& c : cases) {
        EXPECT_EQ(widgetOf(std::string("@ktStops:") + c.name)->focusPolicy(), c.policy) << c.name;
    }
    kit::destroy(win);
}

namespace {

// What a Tab stop is to the user: a button's caption, else the element's name.
std::string stopName(QWidget* w) {
    const auto* button = qobject_cast<QAbstractButton*>(w);
    return button != nullptr && !button->text().isEmpty()
               ? button->text().toStdString()
               : kit::name(kd::kit::detail::reg().handleOf(w));
}

// The stops of a whole round of Tab from `from` back to it, each key sent to the focused control.
std::vector<std::string> tabRound(kit::Handle from) {
    kit::setFocus(from);
    QWidget* start = QApplication::focusWidget();
    std::vector<std::string> stops;
    for (QWidget* focus = start; focus != nullptr && stops.size() < 40;) {
        stops.push_back(stopName(focus));
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        if (focus == start) {
            break;
        }
    }
    return stops;
}

// A shown, active window from a layout.
kit::Handle openWindow(const char* layout) {
    const kit::Handle win = kit::loadLayoutFromText(layout, 0);
    kit::showWindow(win);
    widgetOf(win)->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(widgetOf(win)));
    return win;
}

// One feed item: a link and an edit, in that order; the link shows `caption`.
kit::Handle loadItem(kit::Handle into, const std::string& caption) {
    const kit::Handle item = kit::loadLayoutFromText(
        R"(<layout name="ktItem"><hbox><button name="link"/><edit name="note"/></hbox></layout>)",
        into);
    kit::setText(kit::byNameUnder(item, "@ktItem:link"), caption);
    return item;
}

}  // namespace

// A layout loaded into an element of a tree that was there before (a column of a page filled
// from a reply) is walked by Tab where it stands among the elements, not after all that was
// built before it; the controls of a list before it come first, its rows too, whenever the
// list made them.
TEST(KitFocus, ALoadedLayoutTakesItsPlaceInTheTabOrderWhereItStands) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string rowTemplate = (dir.path() + "/ktChainRow.xml").toStdString();
    QFile file(QString::fromStdString(rowTemplate));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<layout name="ktChainRow"><hbox height="30">
                    <button id="1" class="link" bind="name"/></hbox></layout>)");
    file.close();
    const auto fillRows = [&rowTemplate](kit::Handle list) {
        kit::listSetItemTemplate(list, rowTemplate);
        kit::listSetColumns(list, {"name"});
        for (const char* caption : {"row 0", "row 1"}) {
            kit::listSetCell(list, kit::listAddRow(list), 0, caption);
        }
        kit::listRefresh(list);
    };
    constexpr const char* kPage = R"(<layout name="ktChain"><window width="640" height="480">
        <vbox name="page"><button name="first" text="first"/>
          <hbox><vbox name="left"/><vbox name="right"/></hbox>
          <button name="mid" text="mid"/><list name="list" height="90"/><vbox name="under"/>
          <button name="last" text="last"/></vbox></window></layout>)";
    constexpr const char* kNest = R"(<layout name="ktNest"><vbox><button text="N1"/>
        <vbox name="slot"/><button text="N2"/></vbox></layout>)";
    const struct {
        const char* what;
        std::function<void()> load;
        std::vector<std::string> expected;  // a round of Tab from "first"
    } cases[] = {
        {"into a column in the middle",
         [] { loadItem(kit::byName("@ktChain:left"), "A"); },
         {"first", "A", "note", "mid", "list", "last"}},
        {"into the right column, then twice into the left one",
         [] {
             loadItem(kit::byName("@ktChain:right"), "A");
             loadItem(kit::byName("@ktChain:left"), "B");
             loadItem(kit::byName("@ktChain:left"), "C");
         },
         {"first", "B", "note", "C", "note", "A", "note", "mid", "list", "last"}},
        {"into an element of a loaded tree",
         [] {
             const kit::Handle nest = kit::loadLayoutFromText(kNest, kit::byName("@ktChain:right"));
             loadItem(kit::byNameUnder(nest, "@ktNest:slot"), "A");
         },
         {"first", "N1", "A", "note", "N2", "mid", "list", "last"}},
        {"after a list whose rows were made before",
         [&fillRows] {
             fillRows(kit::byName("@ktChain:list"));
             loadItem(kit::byName("@ktChain:under"), "A");
         },
         {"first", "mid", "list", "row 0", "row 1", "A", "note", "last"}},
        {"after a list whose rows are made after",
         [&fillRows] {
             loadItem(kit::byName("@ktChain:under"), "A");
             fillRows(kit::byName("@ktChain:list"));
         },
         {"first", "mid", "list", "row 0", "row 1", "A", "note", "last"}},
    };
    for (const auto& c : cases) {
        const kit::Handle win = openWindow(kPage);
        c.load();
        EXPECT_EQ(tabRound(kit::byName("@ktChain:first")), c.expected) << c.what;
        kit::destroy(win);
    }
}

// A page opened again from the copy prepared while the console was idle, and the loads into it
// (one of each from copies prepared inside it, the next built anew), stand in the Tab order as
// the page's first opening did: between the controls around the body that holds it.
TEST(KitFocus, APreparedCopyAndItsLoadsTakeTheirPlacesInTheTabOrder) {
    const kit::Handle win = openWindow(R"(<layout name="ktHolder"><window width="640" height="480">
        <vbox><button name="menu" text="menu"/><vbox name="body" height="fill" spares="true"/>
          <button name="foot" text="foot"/></vbox></window></layout>)");
    constexpr const char* kPage = R"(<layout name="ktFeedPage"><vbox>
        <button name="head" text="head"/><hbox><vbox name="left"/><vbox name="right"/></hbox>
        <button name="tail" text="tail"/></vbox></layout>)";
    const auto openPage = [&kPage] {
        const kit::Handle page = kit::loadLayoutFromText(kPage, kit::byName("@ktHolder:body"));
        loadItem(kit::byNameUnder(page, "@ktFeedPage:left"), "A");
        loadItem(kit::byNameUnder(page, "@ktFeedPage:right"), "B");
        loadItem(kit::byNameUnder(page, "@ktFeedPage:left"), "C");
        return page;
    };
    const std::vector<std::string> expected = {"menu", "head", "A",    "note", "C",
                                               "note", "B",    "note", "tail", "foot"};
    const kit::Handle first = openPage();
    EXPECT_EQ(tabRound(kit::byName("@ktHolder:menu")), expected) << "the first opening";
    kit::destroy(first);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    kit::disposeDestroyed();
    kit::prepareSpares();
    const std::vector<QWidget*> copies =
        kd::testing::preparedCopiesIn(kit::byName("@ktHolder:body"));
    const kit::Handle again = openPage();
    ASSERT_TRUE(kd::testing::adoptedFrom(copies, again)) << "the prepared copy is adopted";
    EXPECT_EQ(tabRound(kit::byName("@ktHolder:menu")), expected) << "opened again";
    kit::destroy(win);
}

// Loaded before every control the window had, a layout's edit is where a page opening puts the
// cursor: the first field in Tab order.
TEST(KitFocus, ALayoutLoadedBeforeEveryControlComesFirst) {
    const kit::Handle win = openWindow(R"(<layout name="ktTop"><window width="640" height="480">
        <vbox name="page"><vbox name="top"/><edit name="search"/><button name="go" text="go"/>
        </vbox></window></layout>)");
    loadItem(kit::byName("@ktTop:top"), "A");
    ASSERT_TRUE(kit::focusFirstField(kit::byName("@ktTop:page")));
    EXPECT_EQ(focusName(), "note");
    EXPECT_EQ(tabRound(kit::byName("@ktTop:go")),
              (std::vector<std::string>{"go", "A", "note", "search"}));
    kit::destroy(win);
}
