// Layouts from text and file, names, handles, properties and element functions.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "kit/builder.h"
#include "kit/kit.h"
#include "kit/kit_button.h"
#include "kit/registry.h"

namespace kit = kd::kit;

namespace {

// A login page whose root vbox main has six direct children (title, user, pass, note, the hbox
// row, pic). The check box, filler and button sit inside row, so childCount(root) is 6 and
// childAt(root, 1) is user. The entity &#10; in note's text becomes a newline, which reads back as
// "a\nb".
constexpr const char* kLogin = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout name="ktLogin">
  <vbox name="main" width="360" margins="24" spacing="12">
    <text name="title" class="title" text="登录"/>
    <edit name="user" id="5" placeholder="账号"/>
    <edit name="pass" password="true"/>
    <edit name="note" multiline="true" readonly="true" wrap="true" text="a&#10;b"/>
    <hbox name="row" spacing="8">
      <check name="remember" text="记住密码"/>
      <element width="fill"/>
      <button name="go" id="7" class="primary" text="登录" tooltip="点此登录"/>
    </hbox>
    <picture name="pic"/>
  </vbox>
</layout>)";

// A window loaded with no parent and destroyed when it leaves scope, so its names do not outlive
// the test. The default layout names its table ktWin and holds a vbox body that fills the window's
// height; tests reach it as "@ktWin:body".
struct Window {
    kit::Handle h = 0;
    explicit Window(const char* xml =
                        "<layout name=\"ktWin\"><window width=\"600\" "
                        "height=\"400\"><vbox name=\"body\" height=\"fill\"/>"
                        "</window></layout>") {
        // A handle of 0 marks a failed load, so tests assert h is non-zero before relying on it.
        h = kit::loadLayoutFromText(xml, 0);
    }
    ~Window() { kit::destroy(h); }
};

}  // namespace

TEST(KitLayout, LoadsFromTextIntoAParentAndResolvesNames) {
    Window win;
    ASSERT_NE(win.h, 0);
    // Names are looked up as "@table:name". An element's table is its layout's name attribute
    // unless an attribute files it elsewhere.
    const kit::Handle body = kit::byName("@ktWin:body");
    ASSERT_NE(body, 0);
    // Loading into body returns the layout's root element, main, and makes body its parent.
    const kit::Handle root = kit::loadLayoutFromText(kLogin, body);
    ASSERT_NE(root, 0);
    EXPECT_EQ(kit::byName("@ktLogin:main"), root);
    EXPECT_EQ(kit::parent(root), body);
    const kit::Handle user = kit::byName("@ktLogin:user");
    EXPECT_EQ(kit::id(user), 5);
    EXPECT_EQ(kit::name(user), "user");
    EXPECT_EQ(kit::childById(root, 7), kit::byName("@ktLogin:go"));  // found deeper down
    EXPECT_EQ(kit::text(kit::byName("@ktLogin:go")), "登录");
    EXPECT_EQ(kit::toolTip(kit::byName("@ktLogin:go")), "点此登录");
    EXPECT_TRUE(kit::isPassword(kit::byName("@ktLogin:pass")));
    EXPECT_FALSE(kit::isPassword(user));
    EXPECT_TRUE(kit::isReadOnly(kit::byName("@ktLogin:note")));
    EXPECT_EQ(kit::text(kit::byName("@ktLogin:note")), "a\nb");
    EXPECT_EQ(kit::childCount(root), 6);
    EXPECT_EQ(kit::childAt(root, 1), user);
    // findByName reads 0 both for a name missing from a known table and for a table that no load
    // has made.
    EXPECT_EQ(kit::findByName("@ktLogin:nothing"), 0);
    EXPECT_EQ(kit::findByName("@nolayout:user"), 0);
}

TEST(KitLayout, DestroyedElementsLoseNamesAndHandlesNeverComeBack) {
    Window win;
    const kit::Handle body = kit::byName("@ktWin:body");
    const kit::Handle root = kit::loadLayoutFromText(kLogin, body);
    const kit::Handle user = kit::byName("@ktLogin:user");
    ASSERT_TRUE(kit::isLive(user));
    // Destroying the root takes its whole subtree and drops its names, which leaves body with no
    // children.
    kit::destroy(root);
    EXPECT_FALSE(kit::isLive(root));
    EXPECT_FALSE(kit::isLive(user));  // children go with their parent
    EXPECT_EQ(kit::findByName("@ktLogin:user"), 0);
    EXPECT_EQ(kit::childCount(body), 0);
    kit::processEvents();

    const kit::Handle again = kit::loadLayoutFromText(kLogin, body);
    const kit::Handle user2 = kit::byName("@ktLogin:user");
    // The reload hands out a larger root handle than the first load and a different user handle.
    // The old user handle therefore stays dead instead of reaching the new edit.
    EXPECT_GT(again, root);
    EXPECT_NE(user2, user);
    EXPECT_FALSE(kit::isLive(user));
    // Calls on a dead handle do nothing and read empty.
    kit::setText(user, "x");
    EXPECT_EQ(kit::text(user), "");
    EXPECT_EQ(kit::property(user, "p"), "");

    // Destroying the window takes everything inside it.
    kit::destroy(win.h);
    EXPECT_FALSE(kit::isLive(user2));
    EXPECT_FALSE(kit::isLive(body));
    EXPECT_EQ(kit::findByName("@ktWin:body"), 0);
}

// A layout without a name attribute takes its table from the file's base name: ktFile.xml gives
// "@ktFile:b". The lone button is the root vbox's first child.
TEST(KitLayout, LoadsFromFileWithFileNameAsDefaultTable) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/ktFile.xml";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<layout><vbox name=\"root\"><button name=\"b\" text=\"OK\"/></vbox></layout>");
    f.close();
    const kit::Handle root = kit::loadLayout(path.toStdString(), 0);
    ASSERT_NE(root, 0);
    EXPECT_EQ(kit::byName("@ktFile:b"), kit::childAt(root, 0));
    kit::destroy(root);
    EXPECT_EQ(kit::findByName("@ktFile:b"), 0);
}

TEST(KitLayout, RejectsBadInput) {
    // Each bad input yields 0: a missing file, an unclosed element, empty text, a layout with no
    // element, and an element with an unknown tag.
    EXPECT_EQ(kit::loadLayout("/nonexistent/file.xml", 0), 0);
    EXPECT_EQ(kit::loadLayoutFromText("<layout name=\"x\"><vbox>", 0), 0);
    EXPECT_EQ(kit::loadLayoutFromText("", 0), 0);
    EXPECT_EQ(kit::loadLayoutFromText("<layout name=\"x\"/>", 0), 0);
    EXPECT_EQ(kit::loadLayoutFromText("<layout name=\"x\"><unknownTag/></layout>", 0), 0);
    // A parent that is gone is refused.
    Window win;
    const kit::Handle body = kit::byName("@ktWin:body");
    // After body is destroyed its handle is stale, and a load into it returns 0 like the bad
    // inputs above.
    kit::destroy(body);
    EXPECT_EQ(kit::loadLayoutFromText(kLogin, body), 0);
}

TEST(KitLayout, NameTableAttributeMovesNamesToAnotherTable) {
    Window win;
    const kit::Handle h = kit::loadLayoutFromText(
        "<layout name=\"hdr\"><hbox name=\"row\"><button name=\"check\" nameTable=\"myList\"/>"
        "</hbox></layout>",
        kit::byName("@ktWin:body"));
    ASSERT_NE(h, 0);
    // The nameTable attribute files check under myList instead of the layout's table hdr. Its
    // parent row stays in hdr.
    EXPECT_NE(kit::byName("@myList:check"), 0);
    EXPECT_EQ(kit::findByName("@hdr:check"), 0);
    EXPECT_NE(kit::byName("@hdr:row"), 0);
}

TEST(KitLayout, PropertiesAreNamedTexts) {
    Window win;
    // Property keys and values are free text. Setting a key again replaces its value, and a key
    // never set reads empty.
    kit::setProperty(win.h, "列表句柄", "12345");
    kit::setProperty(win.h, "empty", "");
    EXPECT_EQ(kit::property(win.h, "列表句柄"), "12345");
    EXPECT_EQ(kit::property(win.h, "never"), "");
    kit::setProperty(win.h, "列表句柄", "6");
    EXPECT_EQ(kit::property(win.h, "列表句柄"), "6");
}

TEST(KitLayout, ElementStateFunctions) {
    Window win;
    const kit::Handle body = kit::byName("@ktWin:body");
    kit::loadLayoutFromText(kLogin, body);
    const kit::Handle go = kit::byName("@ktLogin:go");
    const kit::Handle title = kit::byName("@ktLogin:title");
    // Once the window is shown, go reads as shown; show(go, false) then hides it.
    kit::showWindow(win.h);
    EXPECT_TRUE(kit::isShown(go));
    kit::show(go, false);
    EXPECT_FALSE(kit::isShown(go));
    kit::enable(go, false);
    EXPECT_FALSE(kit::isEnabled(go));
    // Markup set as text reads back unchanged, character for character.
    kit::setText(title, "<b>not bold</b>");
    EXPECT_EQ(kit::text(title), "<b>not bold</b>");
    // setChecked also works on a plain button, which then reads as checked.
    kit::setChecked(go, true);
    EXPECT_TRUE(kit::isChecked(go));
    kit::setWindowTitle(win.h, "标题");
    EXPECT_EQ(kit::text(win.h), "标题");
    // These look setters have no read-back here; the test only requires them to run on a live text
    // element.
    kit::setTextColor(title, 0xFFFF0000);
    kit::setTransparent(title, true);
    kit::setBorderSize(title, 1, 1, 1, 1);
    kit::setStyleSheet(title, "font-size: 20px");
    kit::setToolTip(title, "t");
    EXPECT_EQ(kit::toolTip(title), "t");
    // The client rect lies inside main's 24-pixel margins, so its left edge is at least 24.
    const kit::Rect r = kit::windowClientRect(title);
    EXPECT_GE(r.left, 24);
    EXPECT_NE(kit::nativeWidget(title), nullptr);
    // title and the window report the same native widget.
    EXPECT_EQ(kit::nativeWidget(title), kit::nativeWidget(win.h));
}

TEST(KitLayout, EditsAndShapeText) {
    Window win;
    kit::loadLayoutFromText(kLogin, kit::byName("@ktWin:body"));
    const kit::Handle user = kit::byName("@ktLogin:user");
    const kit::Handle note = kit::byName("@ktLogin:note");
    kit::setFocus(user);  // typed in: the caret stays at the end of a text set
    kit::setText(user, "abc");
    // The insert lands at the caret, after abc. editLength and caretColumn count characters, so
    // the two Chinese characters add 2 rather than their 6 UTF-8 bytes, giving 5.
    kit::insertText(user, "中文");
    EXPECT_EQ(kit::text(user), "abc中文");
    EXPECT_EQ(kit::editLength(user), 5);
    EXPECT_EQ(kit::caretColumn(user), 5);
    kit::setText(note, "line1\nline2");
    // note never received the focus, so x is inserted at its caret and the caret stays on row 0.
    kit::insertText(note, "x");
    EXPECT_EQ(kit::caretRow(note), 0);  // setText leaves the caret at the start
    // A read-only edit shows the start of a text longer than itself.
    kit::setReadOnly(user, true);
    kit::setText(user, std::string(500, '7'));
    EXPECT_EQ(kit::caretColumn(user), 0);
    kit::setReadOnly(user, false);
    kit::setReadOnly(note, false);
    EXPECT_FALSE(kit::isReadOnly(note));
    kit::setPassword(user, true);
    EXPECT_TRUE(kit::isPassword(user));
    // setLayoutWidth fixes the element's laid-out width: set to 120, rect reports a width of 120.
    kit::setLayoutWidth(kit::byName("@ktLogin:title"), 120);
    EXPECT_EQ(kit::rect(kit::byName("@ktLogin:title")).width(), 120);
}

TEST(KitLayout, OverlayCoversItsParentAndStaysOnTop) {
    Window win;
    kit::showWindow(win.h);
    const kit::Handle body = kit::byName("@ktWin:body");
    // The mask is loaded before kLogin, so it is the earlier child. overlay="fill" keeps it out of
    // the box's flow, spanning body instead.
    const kit::Handle mask = kit::loadLayoutFromText(
        "<layout name=\"ktMask\"><vbox name=\"m\" class=\"mask\" overlay=\"fill\" "
        "align=\"center\"><text text=\"loading\"/></vbox></layout>",
        body);
    ASSERT_NE(mask, 0);
    kit::loadLayoutFromText(kLogin, body);  // a later sibling
    // adjustLayout followed by processEvents lets the layout settle before rects are read. The
    // mask's rect is relative to body, hence left and top of 0.
    kit::adjustLayout(win.h);
    kit::processEvents();
    const kit::Rect b = kit::rect(body);
    const kit::Rect m = kit::rect(mask);
    EXPECT_EQ(m.left, 0);
    EXPECT_EQ(m.top, 0);
    EXPECT_EQ(m.width(), b.width());
    EXPECT_EQ(m.height(), b.height());
}

// An overlay deleted with its widget leaves nothing behind: the elements made after it (the
// allocator hands them its memory again) are laid out by the box, not spread over the parent.
TEST(KitLayout, ElementsMadeAfterADeletedOverlayAreNoOverlays) {
    Window win;
    kit::showWindow(win.h);
    const kit::Handle body = kit::byName("@ktWin:body");
    // Twenty rounds give the allocator many chances to hand the deleted overlay's memory to the
    // next widget. Any round that leaves a stale overlay mark fails.
    for (int round = 0; round < 20; ++round) {
        const kit::Handle mask = kit::loadLayoutFromText(
            "<layout name=\"ktGone\"><vbox class=\"mask\" overlay=\"fill\"/></layout>", body);
        ASSERT_TRUE(kit::isOverlay(mask));
        // Deleting the QWidget directly, without going through kit::destroy, must still retire its
        // handle, as the next assertion checks.
        delete kd::kit::detail::reg().widget(mask);
        ASSERT_FALSE(kit::isLive(mask));
        const kit::Handle plain = kit::loadLayoutFromText(
            "<layout name=\"ktPlain\"><vbox height=\"30\"/></layout>", body);
        kit::adjustLayout(win.h);
        kit::processEvents();
        EXPECT_FALSE(kit::isOverlay(plain)) << "round " << round;
        // A plain vbox keeps the 30-pixel height the box gives it; an overlay would stretch over
        // body instead.
        EXPECT_EQ(kit::rect(plain).height(), 30) << "round " << round;
        // Removing plain leaves body empty again for the next round.
        kit::destroy(plain);
    }
}

TEST(KitLayout, MoveTakesAnElementOutOfItsBox) {
    Window win;
    kit::showWindow(win.h);
    const kit::Handle body = kit::byName("@ktWin:body");
    const kit::Handle panel = kit::loadLayoutFromText(
        "<layout name=\"ktMore\"><vbox class=\"surface\" width=\"120\" height=\"80\"/></layout>",
        body);
    kit::loadLayoutFromText(kLogin, body);
    // Moving the panel takes it out of body's box. It sits at 33,44 and keeps its own 120-pixel
    // width.
    kit::move(panel, 33, 44);
    kit::adjustLayout(win.h);
    kit::processEvents();
    const kit::Rect r = kit::rect(panel);
    EXPECT_EQ(r.left, 33);
    EXPECT_EQ(r.top, 44);
    EXPECT_EQ(r.width(), 120);
    EXPECT_EQ(kit::rect(kit::byName("@ktLogin:main")).top, 0);  // the box closed the gap
}

TEST(KitLayout, PicturesLoadFilesAndRejectJunk) {
    Window win;
    kit::loadLayoutFromText(kLogin, kit::byName("@ktWin:body"));
    const kit::Handle pic = kit::byName("@ktLogin:pic");
    // Bytes that are not an image and a path to a missing file both return false.
    EXPECT_FALSE(kit::setImageData(pic, "not an image"));
    EXPECT_FALSE(kit::setImageFile(pic, "/nonexistent.png"));
    // A 1x1 PNG.
    static const unsigned char png[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
        0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
        0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99,
        0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // A valid image returns true. Its bytes pass as a std::string built from the whole array,
    // since sizeof covers every byte including zeros.
    EXPECT_TRUE(
        kit::setImageData(pic, std::string(reinterpret_cast<const char*>(png), sizeof png)));
    // setQrImage takes rows of module flags, here a 2x2 grid; it has no result to check.
    kit::setQrImage(pic, {{true, false}, {false, true}});
    // Not a picture: refused.
    EXPECT_FALSE(kit::setImageData(kit::byName("@ktLogin:go"),
                                   std::string(reinterpret_cast<const char*>(png), sizeof png)));
}

TEST(KitLayout, AFixedSizeHoldsAgainstTheStyleSheetsMinimum) {
    Window win;
    kit::showWindow(win.h);
    // A box that shrinks to its content (a card in the middle of a page): the style sheet's
    // min-height of edits, combos and buttons must not shrink a height the layout fixes.
    kit::loadLayoutFromText(
        R"(<layout name="ktFixed"><vbox align="center"><vbox name="card" width="300">
             <edit name="edit" height="38"/>
             <combo name="combo" height="38"/>
             <button name="button" height="40" text="登录"/>
             <button name="tick" class="tick" width="40" height="30"/>
           </vbox></vbox></layout>)",
        kit::byName("@ktWin:body"));
    // Layout and events are settled before rects are read, so the style sheet's sizes have been
    // applied.
    kit::adjustLayout(win.h);
    kit::processEvents();
    EXPECT_EQ(kit::rect(kit::byName("@ktFixed:edit")).height(), 38);
    EXPECT_EQ(kit::rect(kit::byName("@ktFixed:combo")).height(), 38);
    EXPECT_EQ(kit::rect(kit::byName("@ktFixed:button")).height(), 40);
    // A new style sheet of the element's own keeps it too.
    kit::setStyleSheet(kit::byName("@ktFixed:edit"), "QLineEdit{padding:2px;}");
    kit::adjustLayout(win.h);
    kit::processEvents();
    EXPECT_EQ(kit::rect(kit::byName("@ktFixed:edit")).height(), 38);
    // A style sheet that caps a side itself has the last word (the tick box stays small).
    EXPECT_LT(kit::rect(kit::byName("@ktFixed:tick")).width(), 20);
}

TEST(KitLayout, AnElidedTextCutToNothingComesBackWhenThereIsRoom) {
    Window win;
    kit::showWindow(win.h);
    kit::loadLayoutFromText(
        R"(<layout name="ktElide"><vbox><hbox name="row" width="300" spacing="8">
             <button name="name" class="link" elide="true"/>
             <text name="time" elide="true"/>
             <element width="fill"/>
           </hbox></vbox></layout>)",
        kit::byName("@ktWin:body"));
    const kit::Handle name = kit::byName("@ktElide:name");
    const kit::Handle time = kit::byName("@ktElide:time");
    kit::setText(name, "专业版");
    kit::setText(time, "2027-06-30 23:59:59");
    struct Step {
        int width;
        bool cut;
    };
    // The row goes to 300, then 20, then 300: wide enough, cut, then wide again. This proves a cut
    // made at 20 pixels does not stick once room returns.
    for (const Step& s : {Step{300, false}, Step{20, true}, Step{300, false}}) {
        kit::setSize(kit::byName("@ktElide:row"), s.width, -1);
        kit::adjustLayout(win.h);
        kit::processEvents();
        for (const kit::Handle h : {name, time}) {
            // Neither element has a tooltip of its own, so a non-empty tooltip means the text is
            // cut. kit::text returns the whole text in every step.
            EXPECT_EQ(!kit::toolTip(h).empty(), s.cut) << kit::text(h) << " at " << s.width;
            EXPECT_EQ(kit::text(h).empty(), false);
        }
    }
}

// A cell or text tells a text that fits without shaping it (by its characters' advances and
// what its kerned pairs add): it must keep the same texts whole and cut the same ones as a cut
// of the shaped text does, to the pixel: whole in the least room that holds the text, cut with
// its whole text as tip one pixel below it.
TEST(KitLayout, AnElidedTextIsWholeInTheRoomItsShapedTextNeedsAndCutAPixelLess) {
    namespace detail = kd::kit::detail;
    Window win;
    kit::showWindow(win.h);
    kit::loadLayoutFromText(
        R"(<layout name="ktFits"><vbox><hbox name="row" width="900">
             <button name="cell" class="cell" elide="true"/>
             <text name="text" elide="true"/>
             <element width="fill"/>
           </hbox></vbox></layout>)",
        kit::byName("@ktWin:body"));
    const std::string texts[] = {
        "AVAVAV WAVE To LT Yo",              // kerned pairs: narrower than their letters
        "Tokyo.AVA.Wolf.fi@example.com",     // kerned and joined (fi)
        "7A7FFDBC57A4BD621E6911E75CB673A0",  // a key
        "2027-06-30 23:59:59",
        "至尊永久卡(不限设备)VIP专享",
        "ABCDEFGHIJK点数卡",
    };
    for (const char* name : {"@ktFits:cell", "@ktFits:text"}) {
        const kit::Handle h = kit::byName(name);
        // The registry's widgets are sized directly here, bypassing the layout, to hit an exact
        // pixel room.
        QWidget* w = detail::reg().widget(h);
        const auto* button = dynamic_cast<const detail::KitButton*>(w);
        // The width the widget's text has at the widget's width.
        const auto room = [&] { return button ? button->textRoom() : w->contentsRect().width(); };
        for (const std::string& text : texts) {
            kit::setText(h, text);
            const QString whole = QString::fromStdString(text);
            // needed is the shaped advance rounded up, so a text measuring 123.2 px needs 124.
            const int needed =
                static_cast<int>(std::ceil(QFontMetricsF(w->font()).horizontalAdvance(whole)));
            for (const int less : {0, 1}) {
                SCOPED_TRACE(std::string(name) + " \"" + text + "\" less " + std::to_string(less));
                // The width shifts by the gap between room and target. With width 100, room 90,
                // needed 50 and less 0, the new width is 60; the next assertion confirms the room
                // reaches 50.
                w->setFixedWidth(w->width() + needed - less - room());
                kit::processEvents();
                ASSERT_EQ(room(), needed - less);
                const QString shown = button ? button->text() : qobject_cast<QLabel*>(w)->text();
                // At less 0 the text shows whole. At less 1 it is cut and ends in an ellipsis, and
                // its whole text becomes the tooltip, while kit::text still reads whole.
                EXPECT_EQ(shown == whole, less == 0) << shown.toStdString();
                EXPECT_EQ(shown.endsWith(QStringLiteral("…")), less == 1) << shown.toStdString();
                EXPECT_EQ(kit::toolTip(h), less == 1 ? text : std::string());
                EXPECT_EQ(kit::text(h), text);
            }
        }
    }
}

// A cell (every list cell elides) shows its whole text as tip only while cut; once the text fits
// again, the layout's own tip is back.
TEST(KitLayout, ACellCutShowsItsWholeTextAsTipAndThenItsOwnTipAgain) {
    Window win;
    kit::showWindow(win.h);
    kit::loadLayoutFromText(
        R"(<layout name="ktCell"><vbox><hbox name="row" width="400">
             <button name="path" class="cell" width="fill" tooltip="双击选中"/>
           </hbox></vbox></layout>)",
        kit::byName("@ktWin:body"));
    const kit::Handle path = kit::byName("@ktCell:path");
    // A 40-character tail keeps the text far wider than a 60-pixel row.
    const std::string whole = "https://example.invalid/api/" + std::string(40, 'p');
    kit::setText(path, whole);
    struct Step {
        int width;
        std::string tip;
    };
    // The path is cut at 60 pixels, whole at 900 with the layout's own tooltip back, then cut
    // again at 60.
    for (const Step& s : {Step{60, whole}, Step{900, "双击选中"}, Step{60, whole}}) {
        kit::setSize(kit::byName("@ktCell:row"), s.width, -1);
        kit::adjustLayout(win.h);
        kit::processEvents();
        EXPECT_EQ(kit::toolTip(path), s.tip) << "at " << s.width;
        EXPECT_EQ(kit::text(path), whole);
    }
}

// A tree built a few elements at a time (a prepared copy in idle steps) is the tree a load
// builds at once: the same elements in the same order, names in their tables, boxes, radio
// groups and hidden elements; only its root waits hidden.
TEST(KitTreeBuild, BuiltAnElementAtATimeItIsTheTreeALoadBuildsAtOnce) {
    constexpr const char* kTree = R"(<layout name="ktPieces">
  <vbox name="main" spacing="4">
    <hbox name="row"><radio name="a" group="g" text="A"/><radio name="b" group="g" text="B"/></hbox>
    <vbox name="inner" table="ktOther"><button name="deep" text="deep"/></vbox>
    <edit name="hidden" visible="false"/>
    <combo name="pick"><item text="one" data="1"/><item text="two" data="2"/></combo>
  </vbox>
</layout>)";
    namespace detail = kd::kit::detail;
    Window w;
    const kit::Handle body = kit::byName("@ktWin:body");
    const kit::Handle atOnce = kit::loadLayoutFromText(kTree, body);
    ASSERT_NE(atOnce, 0);
    // expected lists the at-once tree: the root, then each descendant widget that has a handle, in
    // findChildren's order, which build order must match. Widgets without a handle are left out.
    std::vector<std::pair<std::string, bool>> expected;  // name and hidden, in build order
    std::vector<QWidget*> order = {detail::reg().widget(atOnce)};
    for (QWidget* c : order.front()->findChildren<QWidget*>()) {
        if (detail::reg().handleOf(c) != 0) {
            order.push_back(c);
        }
    }
    for (QWidget* c : order) {
        expected.emplace_back(c->objectName().toStdString(), c->isHidden());
    }
    // The at-once tree is destroyed so its names are free before the piecewise build registers the
    // same ones.
    kit::destroy(atOnce);

    // layoutText parses the layout. The context files names under the layout's name, collects each
    // built element into built, and keeps the root hidden until it is placed.
    const auto doc = detail::layoutText(kTree);
    std::vector<detail::BuiltElement> built;
    detail::BuildContext ctx;
    ctx.table = doc->name;
    ctx.doc = doc;
    ctx.built = &built;
    ctx.hiddenRoot = true;
    detail::ElementRec* parent = detail::reg().find(body);
    // The walk starts at the layout's content element and builds into body's widget and body's
    // container.
    detail::TreeBuild walk(*detail::contentOf(*doc), body, parent->widget,
                           detail::containerOf(*parent), ctx);
    int calls = 1;
    // advance returns true when the tree is complete; calls counts every advance, including the
    // one that finishes.
    while (!walk.advance([] { return false; })) {
        ++calls;
    }
    EXPECT_GE(calls, static_cast<int>(built.size()));  // an element at most a call
    ASSERT_EQ(built.size(), expected.size());
    QWidget* root = built.front().widget;
    EXPECT_TRUE(root->isHidden());
    // placeRoot inserts the hidden root into body. Each element's name and hidden flag must then
    // match the at-once tree, index by index.
    detail::placeRoot(root, *built.front().node, parent->widget, detail::containerOf(*parent));
    for (std::size_t i = 0; i < built.size(); ++i) {
        EXPECT_EQ(built[i].widget->objectName().toStdString(), expected[i].first) << i;
        EXPECT_EQ(built[i].widget->isHidden(), expected[i].second) << expected[i].first;
    }
    EXPECT_NE(kit::findByName("@ktPieces:a"), 0);
    // table="ktOther" on inner files its descendant deep under ktOther rather than under ktPieces.
    EXPECT_NE(kit::findByName("@ktOther:deep"), 0);
    EXPECT_EQ(kit::findByName("@ktPieces:deep"), 0);
    // One group: choosing B unchooses A.
    kit::click(kit::findByName("@ktPieces:a"));
    kit::click(kit::findByName("@ktPieces:b"));
    EXPECT_FALSE(kit::isChecked(kit::findByName("@ktPieces:a")));
    EXPECT_TRUE(kit::isChecked(kit::findByName("@ktPieces:b")));
    // The walk's root is the piecewise tree's root handle. Destroying it removes that tree before
    // the window goes.
    kit::destroy(walk.root());
}
