// The list kit on the real kit with a real item template: header, filling from replies, row
// buttons, the copy gesture, ticks and select-all, and rows to request data.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <QImage>
#include <QWidget>

#include "kit/registry.h"
#include "platform/clipboard.h"
#include "service/json/json_document.h"
#include "ui/list_kit.h"
#include "ui/row_data.h"
#include "widgets_fixture.h"

namespace kd {
namespace {

using testing::fixtureViews;

// Parses the text as a reply. A parse failure is recorded as a non-fatal test failure, and the
// document is returned either way.
JsonDocument reply(std::string_view text) {
    JsonDocument doc;
    EXPECT_TRUE(doc.parse(text));
    return doc;
}

std::string clipboardText() {
    return platform::clipboardText();
}
void setClipboard(const char* text) {
    platform::setClipboardText(text);
}

// Text of the shown toast: the first shown panel with id 1 or 2 in the tips layer, read from that
// panel's child with id 2. Returns empty when neither panel is shown.
std::string toastText() {
    const kit::Handle root = kit::byName("@layerTips:main");
    for (const int id : {1, 2}) {
        const kit::Handle panel = kit::childById(root, id);
        if (panel != 0 && kit::isShown(panel)) {
            return kit::text(kit::childById(panel, 2));
        }
    }
    return {};
}

// What the row-button callback receives for one click, recorded in order for the tests to inspect.
struct RowClick {
    kit::Handle list = 0;
    kit::Handle button = 0;
    int row = -1;
    std::string caption;
};

class ListKitTest : public testing::WidgetsFixture {
protected:
    void SetUp() override {
        WidgetsFixture::SetUp();
        // Every test starts from the widgetList fixture page and its list element.
        ASSERT_NE(loadFixture("widgetList.xml"), 0);
        m_list = kit::byName("@widgetList:list");
        ASSERT_NE(m_list, 0);
    }

    // Sets the list's properties before setupList, which reads them: the table name, the data
    // columns, copy columns 2 and 3, and button specs. In a spec such as "101-pay", element 101 is
    // shown or hidden by the pay column's text. The callback records each click, and processEvents
    // lets the list build its rows.
    void setUp(const std::string& columns,
               const std::string& buttons = "101-pay 102-dele 103-event",
               const std::string& templateFile = "widgetListTemp.xml") {
        kit::setProperty(m_list, "映射表", "widgetList");
        kit::setProperty(m_list, "信息列", columns);
        kit::setProperty(m_list, "复制列", "2 3");
        kit::setProperty(m_list, "事件列", buttons);
        setupList(
            m_list, fixtureViews() + templateFile, 0,
            [this](kit::Handle list, kit::Handle button, int row, const std::string& caption) {
                m_clicks.push_back({list, button, row, caption});
            });
        kit::processEvents();
    }

    // Fills n rows with ids 1..n.
    void fillRows(int n) {
        // Builds a reply; n = 2 gives
        // {"status":200,"data":[{"id":1,"user":"u1","pay":"","dele":"删除"},{"id":2,"user":"u2",...}]}.
        // The empty pay hides button 101 in every row, and the dele caption shows 102.
        std::string text = R"({"status":200,"data":[)";
        for (int i = 1; i <= n; ++i) {
            text += (i > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(i) +
                    R"(,"user":"u)" + std::to_string(i) + R"(","pay":"","dele":"删除"})";
        }
        text += "]}";
        fillList(m_list, reply(text));
        kit::processEvents();
    }

    // The element with template id `id` in the given row. In these tests id 1 is the tick box, 2
    // the id text and 3 the user text.
    kit::Handle cell(int row, int id) { return kit::listTemplateObject(m_list, row, id); }
    kit::Handle selectAll() { return kit::byName("@widgetList:check"); }

    kit::Handle m_list = 0;
    std::vector<RowClick> m_clicks;
};

TEST_F(ListKitTest, HeaderIsBuiltFromTheTemplateWithTheSelectAllBox) {
    setUp("id user remarks pay dele");
    ASSERT_NE(selectAll(), 0);

    // Only the template file and the table name are needed to build the header's layout text.
    const std::string header =
        listHeaderLayout(fixtureViews() + "widgetListTemp.xml", "widgetList");
    // rfind with position 0 is a starts-with test: the text opens with the XML declaration.
    EXPECT_EQ(header.rfind("<?xml", 0), 0u);
    EXPECT_NE(header.find("UTF-8"), std::string::npos);
    // The select-all box in the tick column's place, then the captions in order, widths as
    // the template has them.
    const std::size_t box = header.find(R"(<buttonUI name="check" nameTable="widgetList")");
    const std::size_t idWidth = header.find(R"(layout.width="100")");
    const std::size_t id = header.find(R"(content="编号")");
    const std::size_t user = header.find(R"(content="账号")");
    const std::size_t last = header.find(R"(layout.width="160")");
    const std::size_t lastCaption = header.find(R"(content="操作")");
    ASSERT_NE(box, std::string::npos);
    ASSERT_NE(idWidth, std::string::npos);
    ASSERT_NE(last, std::string::npos);
    // Positions in the text prove the order: the select-all box, then the first column's width and
    // caption, then the next caption. The 160 width stands before the last caption.
    EXPECT_LT(box, idWidth);
    EXPECT_LT(idWidth, id);
    EXPECT_LT(id, user);
    EXPECT_LT(last, lastCaption);
}

// The header as it was built with a box around each caption (its text 5 px inside) and one
// around the select-all box (in its middle), for the template widgetListTemp.xml.
std::string boxedHeader() {
    // The tick column: a 40 px box with 5 px side padding and a 16 by 16 select-all box centred in
    // it.
    std::string text =
        R"(<layout name="boxedHeader"><layoutPanel><layoutEleUI layout.width="fill" )"
        R"(layout.height="fill" layout.horizon="true" layout.alignH="left" layout.alignV="center">)"
        R"(<layoutEleUI layout.width="40" layout.height="fill" layout.horizon="true" )"
        R"(layout.alignH="center" layout.alignV="center" layout.padding="5,0,5,0">)"
        R"(<buttonUI name="check" layout.width="16" layout.height="16" class="tick"/>)"
        R"(</layoutEleUI>)";
    // Four caption boxes with widths 100, 120, 120 and 160. Each caption is elided and padded 5 px
    // on each side, so its text starts 5 px into the column.
    for (const auto& [caption, width] : {std::pair{"编号", "100"}, std::pair{"账号", "120"},
                                         std::pair{"备注", "120"}, std::pair{"操作", "160"}}) {
        text += std::string(R"(<layoutEleUI layout.width=")") + width +
                R"(" layout.height="fill" layout.horizon="true" layout.alignH="left" )"
                R"(layout.alignV="center" layout.padding="5,0,5,0"><shapeText layout.width="fill" )"
                R"(layout.height="fill" elide="true" content=")" +
                caption + R"(" textAlign="DT_LEFT,DT_VCENTER,DT_SINGLELINE"/></layoutEleUI>)";
    }
    return text + "</layoutEleUI></layoutPanel></layout>";
}

// The header's captions and select-all box stand where the list places them, one element a
// column: it draws the pixels the header with a box around each of them drew, at any width.
TEST_F(ListKitTest, TheHeaderDrawsAsTheHeaderWithABoxAroundEachCaptionDid) {
    // A second window copies the fixture page's structure, and its list is configured by hand with
    // boxedHeader as its header. At each width both top bars are grabbed and compared pixel by
    // pixel; a single differing pixel fails the test.
    setUp("id user remarks pay dele");
    const kit::Handle page = kit::byName("@widgetList:main");
    const kit::Handle window = kit::loadLayoutFromText(
        R"(<layout name="boxedPage"><window><vbox name="main" height="fill">)"
        R"(<hbox name="listTop" height="40"/><list name="list" height="fill"/>)"
        R"(<vbox height="48"/></vbox></window></layout>)",
        0);
    ASSERT_NE(window, 0);
    const kit::Handle list = kit::byName("@boxedPage:list");
    const kit::Handle top = kit::byName("@boxedPage:listTop");
    const kit::Handle header = kit::loadLayoutFromText(boxedHeader(), top);
    ASSERT_NE(header, 0);
    kit::listSetHeader(list, kit::childAt(header, 0));
    kit::listSetRowHeight(list, 40);
    kit::listSetItemTemplate(list, fixtureViews() + "widgetListTemp.xml");
    kit::listSetColumns(list, {"id", "user", "remarks", "pay", "dele"});
    kit::showWindow(window);
    // Shown, the window gives its first stop the focus: the header's select-all box, which would
    // show its focus mark. The list takes it instead.
    kit::setFocus(list);
    // Renders the element's widget into an image at its current size.
    const auto look = [](kit::Handle h) { return kit::detail::reg().widget(h)->grab().toImage(); };
    for (const int width : {1024, 700}) {
        SCOPED_TRACE("window width " + std::to_string(width));
        kit::setSize(mainWindow(), width, 768);
        kit::adjustLayout(mainWindow());
        kit::processEvents();
        // The second window takes the real page's size, so both top bars get the same width; the
        // size check below confirms it.
        kit::setSize(window, kit::rect(page).width(), kit::rect(page).height());
        kit::adjustLayout(window);
        kit::processEvents();
        kit::listRefresh(m_list);
        kit::listRefresh(list);
        kit::processEvents();
        const QImage ours = look(kit::byName("@widgetList:listTop"));
        const QImage boxed = look(top);
        ASSERT_EQ(ours.size(), boxed.size());
        int differing = 0;
        for (int y = 0; y < ours.height(); ++y) {
            for (int x = 0; x < ours.width(); ++x) {
                differing += ours.pixel(x, y) != boxed.pixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
    }
    // The extra window is destroyed so it does not remain for later tests.
    kit::destroy(window);
}

// A list opened after its item template was edited shows the edited captions, though the
// header of a template is made only once while the file stays as it is.
TEST_F(ListKitTest, AHeaderFollowsAnEditOfItsTemplateFile) {
    // The template is copied to a temporary file named with the process id, where the test can
    // rewrite it without touching the fixture.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("kd-list-kit-" + std::to_string(::getpid()) + "-headerTemp.xml");
    std::string text;
    {
        std::ifstream in(fixtureViews() + "widgetListTemp.xml", std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto headerTexts = [&](const std::string& templateText) {
        // The temporary ofstream is flushed and closed at the end of this statement, before
        // setupList reads the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << templateText;
        kit::setProperty(m_list, "映射表", "widgetList");
        kit::setProperty(m_list, "信息列", "id user");
        setupList(m_list, path.string());
        kit::processEvents();
        // The header set up last is the last one in the list's top bar.
        const kit::Handle top = kit::byName("@widgetList:listTop");
        std::vector<std::string> texts;
        // Collects every non-empty text in the header subtree, depth first, parents before
        // children.
        std::function<void(kit::Handle)> walk = [&](kit::Handle h) {
            if (!kit::text(h).empty()) {
                texts.push_back(kit::text(h));
            }
            for (int i = 0; i < kit::childCount(h); ++i) {
                walk(kit::childAt(h, i));
            }
        };
        // Each setupList adds a header to the top bar, so the last child is the one just built.
        walk(kit::childAt(top, kit::childCount(top) - 1));
        return texts;
    };
    const std::vector<std::string> before = headerTexts(text);
    EXPECT_NE(std::find(before.begin(), before.end(), "账号"), before.end());
    // Setting up again from unchanged text yields the same captions.
    EXPECT_EQ(headerTexts(text), before);

    const std::size_t at = text.find("账号");
    ASSERT_NE(at, std::string::npos);
    // Only the first occurrence of the caption is replaced.
    text.replace(at, std::string("账号").size(), "用户名");
    const std::vector<std::string> after = headerTexts(text);
    EXPECT_EQ(std::find(after.begin(), after.end(), "账号"), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), "用户名"), after.end());
    std::filesystem::remove(path);
}

TEST_F(ListKitTest, HeaderKeepsWidthsThatAreNotNumbersAndSurvivesAMissingTemplate) {
    const std::string header = listHeaderLayout(fixtureViews() + "widgetFillTemp.xml", "t");
    // A width such as "fill:2" or "fill" is copied into the header as written, not turned into a
    // number.
    EXPECT_NE(header.find(R"(layout.width="fill:2")"), std::string::npos);
    EXPECT_NE(header.find(R"(layout.width="fill")"), std::string::npos);
    EXPECT_EQ(header.find(R"(layout.width="10")"), std::string::npos);

    // A template file that does not exist still yields a layout with an empty panel and no
    // captions.
    const std::string empty = listHeaderLayout(fixtureViews() + "noSuchTemp.xml", "t");
    EXPECT_NE(empty.find("<layoutPanel>"), std::string::npos);
    EXPECT_EQ(empty.find("shapeText"), std::string::npos);

    // The list still works without a header.
    kit::setProperty(m_list, "信息列", "id name");
    setupList(m_list, fixtureViews() + "noSuchTemp.xml");
    fillList(m_list, reply(R"({"data":[{"id":1,"name":"a"}]})"));
    EXPECT_EQ(kit::listRowCount(m_list), 1);
    // columnIndex is the word's position in the data-column property, or -1 for a word not in it.
    EXPECT_EQ(columnIndex(m_list, "name"), 1);
    EXPECT_EQ(columnIndex(m_list, "id"), 0);
    EXPECT_EQ(columnIndex(m_list, "nope"), -1);
}

TEST_F(ListKitTest, FillsFromRepliesWithMissingKeysAndEmptyData) {
    setUp("id user remarks pay dele");
    // Row 1 has no user key and a boolean remarks value. The missing key becomes an empty cell and
    // true becomes the text "true".
    fillList(m_list, reply(R"({"data":[{"id":7,"user":"<b>bold</b>","pay":"前去支付","dele":"删除"},
                                        {"id":8,"remarks":true}]})"));
    kit::processEvents();
    ASSERT_EQ(kit::listRowCount(m_list), 2);
    EXPECT_EQ(kit::listColumnCount(m_list), 5);
    EXPECT_EQ(kit::listCell(m_list, 0, 0), "7");
    EXPECT_EQ(kit::listCell(m_list, 0, 1), "<b>bold</b>");
    EXPECT_EQ(kit::listCell(m_list, 1, 1), "");
    EXPECT_EQ(kit::listCell(m_list, 1, 2), "true");
    // Markup in a cell is shown as the text it is.
    EXPECT_EQ(kit::text(cell(0, 3)), "<b>bold</b>");
    // rowCellText finds the row that owns the element and returns that row's column 0 text;
    // element 2 of row 1 gives id 8.
    EXPECT_EQ(rowCellText(m_list, cell(1, 2), 0), "8");

    // Each empty form is tried after three ticked rows. A reply with empty, missing or null data
    // leaves no rows, and the select-all box is cleared as well.
    for (const char* empty : {R"({"data":[]})", R"({"status":200})", R"({"data":null})"}) {
        fillRows(3);
        kit::setChecked(selectAll(), true);
        fillList(m_list, reply(empty));
        EXPECT_EQ(kit::listRowCount(m_list), 0) << empty;
        EXPECT_FALSE(kit::isChecked(selectAll())) << empty;
    }
    fillRows(2);
    kit::setChecked(selectAll(), true);
    clearList(m_list);
    EXPECT_EQ(kit::listRowCount(m_list), 0);
    EXPECT_FALSE(kit::isChecked(selectAll()));
}

TEST_F(ListKitTest, RowButtonsShowByTheirCaptionAndRouteTheClick) {
    setUp("id user remarks pay dele");
    // Row 0 has no pay caption but a dele caption; row 1 the other way round. Each button is shown
    // only when its column's caption is non-empty.
    fillList(m_list, reply(R"({"data":[{"id":1,"pay":"","dele":"删除"},
                                        {"id":2,"pay":"前去支付","dele":""}]})"));
    kit::processEvents();
    EXPECT_FALSE(kit::isShown(cell(0, 101)));
    EXPECT_TRUE(kit::isShown(cell(0, 102)));
    EXPECT_TRUE(kit::isShown(cell(1, 101)));
    EXPECT_FALSE(kit::isShown(cell(1, 102)));
    EXPECT_TRUE(kit::isShown(cell(0, 103)));  // "event": always shown
    EXPECT_TRUE(kit::isShown(cell(1, 103)));

    kit::click(cell(0, 102));
    kit::click(cell(1, 101));
    kit::click(cell(1, 103));
    // The callback gets the button's caption, and button 103 has a caption although no event
    // column exists.
    ASSERT_EQ(m_clicks.size(), 3u);
    EXPECT_EQ(m_clicks[0].list, m_list);
    EXPECT_EQ(m_clicks[0].row, 0);
    EXPECT_EQ(m_clicks[0].caption, "删除");
    EXPECT_EQ(m_clicks[1].row, 1);
    EXPECT_EQ(m_clicks[1].caption, "前去支付");
    EXPECT_EQ(m_clicks[2].caption, "详情");
    // The clicked button's handle is enough to find its row's data: row 1 has id 2.
    EXPECT_EQ(rowCellText(m_list, m_clicks[1].button, 0), "2");
}

TEST_F(ListKitTest, RowButtonsSurviveARebuildOfTheirRow) {
    setUp("id user remarks pay dele");
    // Setting up twice must not register the click callback twice.
    setUp("id user remarks pay dele");  // set up twice: still one click per click
    fillRows(40);
    // Scrolling to the end and back rebuilds row 0's widgets. The click on the rebuilt button must
    // still reach the callback exactly once, with row 0.
    kit::listScrollToRow(m_list, 39);
    kit::processEvents();
    kit::listScrollToRow(m_list, 0);
    kit::processEvents();
    kit::click(cell(0, 102));
    ASSERT_EQ(m_clicks.size(), 1u);
    EXPECT_EQ(m_clicks[0].row, 0);
}

TEST_F(ListKitTest, RowButtonNamingAMissingColumnShowsByTheFirstColumn) {
    setUp("id user remarks dele", "101-pay 102-dele");
    fillList(m_list, reply(R"({"data":[{"id":"9","pay":"","dele":"删除"},{"id":"","dele":""}]})"));
    kit::processEvents();
    // With no pay column, both of the first row's buttons follow the non-empty id. The second
    // row's empty id hides both.
    EXPECT_TRUE(kit::isShown(cell(0, 101)));  // "pay" is not a column: the id decides
    EXPECT_TRUE(kit::isShown(cell(0, 102)));
    EXPECT_FALSE(kit::isShown(cell(1, 101)));
    EXPECT_FALSE(kit::isShown(cell(1, 102)));
}

TEST_F(ListKitTest, CopyGestureMarksCopiesAndUnmarks) {
    setUp("id user remarks pay dele");
    fillList(m_list, reply(R"({"data":[{"id":"K-1","user":""}]})"));
    kit::processEvents();
    const kit::Handle id = cell(0, 2);
    setClipboard("before");

    // A right click without the mark copies nothing.
    kit::sendInput(id, kit::Event::RightButtonUp);
    EXPECT_EQ(clipboardText(), "before");

    kit::sendInput(id, kit::Event::LeftDoubleClick);
    EXPECT_TRUE(kit::isChecked(id));
    kit::sendInput(id, kit::Event::RightButtonUp);
    EXPECT_EQ(clipboardText(), "K-1");
    // A successful copy also shows a toast, read from the tips layer.
    EXPECT_EQ(toastText(), "已复制到剪辑版");
    EXPECT_TRUE(kit::isChecked(id));  // stays marked: a second right click copies again
    setClipboard("again");
    kit::sendInput(id, kit::Event::RightButtonUp);
    EXPECT_EQ(clipboardText(), "K-1");

    // Ctrl+C copies and unmarks; C alone does nothing.
    setClipboard("before");
    kit::sendInput(id, kit::Event::KeyDown, 'C');
    EXPECT_EQ(clipboardText(), "before");
    EXPECT_TRUE(kit::isChecked(id));
    kit::sendInput(id, kit::Event::KeyDown, 'C', 1);
    EXPECT_EQ(clipboardText(), "K-1");
    EXPECT_FALSE(kit::isChecked(id));

    // A left click on a marked cell unmarks it without copying.
    setClipboard("before");
    kit::sendInput(id, kit::Event::LeftDoubleClick);
    kit::sendInput(id, kit::Event::LeftButtonDown);
    EXPECT_FALSE(kit::isChecked(id));
    EXPECT_EQ(clipboardText(), "before");

    // An empty cell copies nothing.
    const kit::Handle user = cell(0, 3);
    kit::sendInput(user, kit::Event::LeftDoubleClick);
    kit::sendInput(user, kit::Event::RightButtonUp);
    kit::sendInput(user, kit::Event::KeyDown, 'C', 1);
    EXPECT_EQ(clipboardText(), "before");

    // A clipboard that refuses the text: nothing is said to have been copied.
    testing::dismissToast();
    // The unary plus turns the captureless lambda into a plain function pointer. The gate refuses
    // every text and is cleared right after, so later steps and tests use the normal clipboard.
    platform::setClipboardGate(+[](std::string_view) { return false; });
    kit::sendInput(id, kit::Event::LeftDoubleClick);
    kit::sendInput(id, kit::Event::RightButtonUp);
    platform::setClipboardGate(nullptr);
    EXPECT_EQ(clipboardText(), "before");
    EXPECT_EQ(testing::shownToast().text, "");
}

TEST_F(ListKitTest, AButtonOutsideAListTakesTheSameCopyGesture) {
    const kit::Handle root = kit::loadLayoutFromText(
        R"(<layout name="copyPath"><hbox><button name="path" class="cell" text="/api/login"/>)"
        R"(<button name="empty" class="cell"/></hbox></layout>)",
        body());
    ASSERT_NE(root, 0);
    const kit::Handle path = kit::byName("@copyPath:path");
    // bindCopyCell gives a lone button the same copy gesture a list cell has.
    bindCopyCell(path);
    setClipboard("before");
    kit::sendInput(path, kit::Event::KeyDown, 'C', 1);
    EXPECT_EQ(clipboardText(), "before");  // not marked yet

    kit::sendInput(path, kit::Event::LeftDoubleClick);
    kit::sendInput(path, kit::Event::RightButtonUp);
    EXPECT_EQ(clipboardText(), "/api/login");
    EXPECT_TRUE(kit::isChecked(path));
    setClipboard("before");
    kit::sendInput(path, kit::Event::KeyDown, 'C', 1);
    EXPECT_EQ(clipboardText(), "/api/login");
    EXPECT_FALSE(kit::isChecked(path));
    kit::sendInput(path, kit::Event::LeftDoubleClick);
    // Losing focus also clears the mark without copying.
    kit::sendInput(path, kit::Event::FocusLost);
    EXPECT_FALSE(kit::isChecked(path));

    const kit::Handle empty = kit::byName("@copyPath:empty");
    bindCopyCell(empty);
    setClipboard("before");
    kit::sendInput(empty, kit::Event::LeftDoubleClick);
    kit::sendInput(empty, kit::Event::KeyDown, 'C', 1);
    EXPECT_EQ(clipboardText(), "before");
    EXPECT_TRUE(kit::isChecked(empty));  // an empty cell keeps its mark: nothing was copied
}

TEST_F(ListKitTest, TicksAndSelectAll) {
    setUp("id user remarks pay dele");
    fillRows(3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_FALSE(kit::isChecked(selectAll()));
        // Ticking rows one by one: select-all stays clear until the last row is ticked.
        kit::click(cell(row, 1));
        EXPECT_TRUE(isRowTicked(m_list, row));
        EXPECT_TRUE(kit::isChecked(cell(row, 1)));
    }
    EXPECT_TRUE(kit::isChecked(selectAll()));
    kit::click(cell(1, 1));
    EXPECT_FALSE(isRowTicked(m_list, 1));
    EXPECT_FALSE(kit::isChecked(cell(1, 1)));
    EXPECT_FALSE(kit::isChecked(selectAll()));

    // Select-all reaches rows that are not built; unticking clears them all.
    fillRows(60);
    // Fewer than 60 rows are built, so select-all has to act on the rows' data, not on their
    // widgets.
    EXPECT_LT(kit::listBuiltRows(m_list).size(), 60u);
    kit::click(selectAll());
    EXPECT_TRUE(kit::isChecked(selectAll()));
    JsonDocument request;
    request.newDocument();
    // All 60 ticked rows are appended in row order; the last entry carries id 60, since fillRows
    // numbers ids from 1.
    EXPECT_EQ(addCheckedRowsToData(m_list, "id", request), 60);
    EXPECT_EQ(request.getInt64("data[59].id"), 60);
    kit::listScrollToRow(m_list, 59);
    kit::processEvents();
    // Scrolling builds row 59's widgets, which take their tick from the row data.
    EXPECT_TRUE(kit::isChecked(cell(59, 1)));  // a rebuilt row shows its tick again

    kit::click(selectAll());
    EXPECT_FALSE(kit::isChecked(selectAll()));
    EXPECT_FALSE(kit::isChecked(cell(59, 1)));
    JsonDocument none;
    none.newDocument();
    EXPECT_EQ(addCheckedRowsToData(m_list, "id", none), 0);
}

// Ticks live in the rows' data: rows the wheel takes out of sight and brings back, on widgets
// recycled meanwhile for other rows, show their own ticks and texts again, and no other row
// shows one.
TEST_F(ListKitTest, TicksComeBackWithTheirRowsAfterTheWheel) {
    setUp("id user remarks pay dele");
    fillRows(60);
    for (const int row : {0, 2}) {
        kit::click(cell(row, 1));
    }
    // Each notch sends one wheel event with the given delta, then processes events so the list
    // rebuilds its visible rows before the next one.
    const auto notches = [this](int count, int delta) {
        for (int i = 0; i < count; ++i) {
            kit::sendInput(m_list, kit::Event::MouseWheel, delta);
            kit::processEvents();
        }
    };
    const auto expectBuiltRowsShowTheirData = [this](const char* when) {
        const std::vector<int> built = kit::listBuiltRows(m_list);
        ASSERT_FALSE(built.empty()) << when;
        for (const int row : built) {
            // Only rows 0 and 2 were ticked. Every built row must show exactly its own tick, and
            // its id text must be row + 1.
            EXPECT_EQ(kit::isChecked(cell(row, 1)), row == 0 || row == 2)
                << when << ", row " << row;
            EXPECT_EQ(kit::text(cell(row, 2)), std::to_string(row + 1)) << when << ", row " << row;
        }
    };
    notches(6, -120);
    // Six notches down must scroll the ticked rows out of the built range, so the way back
    // exercises recycled widgets.
    EXPECT_GT(kit::listBuiltRows(m_list).front(), 2) << "the ticked rows went out of sight";
    expectBuiltRowsShowTheirData("down");
    notches(6, 120);
    EXPECT_EQ(kit::listBuiltRows(m_list).front(), 0);
    expectBuiltRowsShowTheirData("back up");
    EXPECT_TRUE(isRowTicked(m_list, 0));
    EXPECT_FALSE(isRowTicked(m_list, 1));
}

TEST_F(ListKitTest, RowsToDataKeepTypesAndOrder) {
    setUp("id appId user token", "");
    fillList(m_list, reply(R"({"data":[{"id":"15","appId":3,"user":"some name","token":""},
                                        {"id":"12","appId":"-4","user":"x"},
                                        {"id":"9","appId":"4294967297","user":"y"}]})"));
    kit::processEvents();

    JsonDocument request;
    request.newDocument();
    request.setText("user", "dev");
    // A word ending in "-" sends the cell's text as a string; the other words send the cell as a
    // number, so id "15" becomes 15. The return is the data array's size after the append: 1 here,
    // 2 after the next call. The existing top-level "user" key is left alone.
    EXPECT_EQ(addRowToData(m_list, cell(0, 2), "id appId user- token-", request), 1);
    EXPECT_EQ(request.toJson("data"), R"([{"id":15,"appId":3,"user":"some name","token":""}])");
    EXPECT_EQ(addRowToData(m_list, cell(0, 2), "id", request), 2);

    for (int row = 0; row < 3; ++row) {
        kit::click(cell(row, 1));
    }
    JsonDocument checked;
    checked.newDocument();
    EXPECT_EQ(addCheckedRowsToData(m_list, "id appId", checked), 3);
    // Numbers come from text cells as well: "-4" gives -4, and "4294967297" keeps its full value
    // beyond 32 bits. Keys follow the spec's order and rows follow row order.
    EXPECT_EQ(checked.toJson("data"),
              R"([{"id":15,"appId":3},{"id":12,"appId":-4},{"id":9,"appId":4294967297}])");
}

// An id that is null, empty or no plain integer is no id: the row goes nowhere (never as id 0,
// nor as the number its text starts with: "12a" would be record 12), and one such ticked row
// keeps back the whole batch. Text words send what the cell holds.
TEST_F(ListKitTest, RowsWithoutANumberWhereTheSpecWantsOneAreRefused) {
    setUp("id appId user", "");
    // Rows 1 to 9 each hold one value that is not a plain integer where one is wanted. "x" and "
    // -4" in appId count as well, as do 1.5 and 1e308.
    fillList(m_list, reply(R"({"data":[{"id":5,"appId":1,"user":null},
                                        {"id":null,"appId":1},
                                        {"id":"abc","appId":1},
                                        {"id":"","appId":1},
                                        {"id":" -","appId":1},
                                        {"id":6,"appId":"x"},
                                        {"id":"12a","appId":1},
                                        {"id":7,"appId":"  -4"},
                                        {"id":1.5,"appId":1},
                                        {"id":1e308,"appId":1}]})"));
    kit::processEvents();
    for (int row = 1; row < 10; ++row) {
        JsonDocument request;
        request.newDocument();
        EXPECT_EQ(addRowToData(m_list, cell(row, 2), "id appId user-", request), kRowDataUnreadable)
            << row;
        EXPECT_FALSE(request.exists("data")) << row;
    }
    JsonDocument first;
    first.newDocument();
    // Row 0's null user, sent as text, comes out as an empty string.
    EXPECT_EQ(addRowToData(m_list, cell(0, 2), "id user-", first), 1);
    EXPECT_EQ(first.toJson("data"), R"([{"id":5,"user":""}])");

    kit::click(cell(0, 1));
    kit::click(cell(2, 1));
    JsonDocument checked;
    checked.newDocument();
    // Row 2, with id "abc", is ticked with row 0, so the whole batch returns kRowDataUnreadable
    // and nothing is added, not even row 0.
    EXPECT_EQ(addCheckedRowsToData(m_list, "id", checked), kRowDataUnreadable);
    EXPECT_FALSE(checked.exists("data"));
}

// Service nulls are not data: an empty cell, and a row button hidden as for an empty caption.
// A row that is not an object is no row.
TEST_F(ListKitTest, NullCellsAreEmptyAndRowsThatAreNotObjectsAreSkipped) {
    setUp("id user remarks pay dele");
    fillList(m_list, reply(R"({"data":[{"id":1,"user":null,"pay":null,"dele":"删除"},
                                        null, 7, "row", [1,2], true,
                                        {"id":2,"user":"b","pay":"前去支付","dele":null}]})"));
    kit::processEvents();
    // Of the seven entries in data, only the two objects become rows; null, the number, the
    // string, the array and true are skipped.
    ASSERT_EQ(kit::listRowCount(m_list), 2);
    EXPECT_EQ(kit::listCell(m_list, 0, 1), "");
    EXPECT_EQ(kit::listCell(m_list, 1, 0), "2");
    // Row 0's null pay hides button 101 as an empty caption would; row 1's null dele hides 102.
    EXPECT_FALSE(kit::isShown(cell(0, 101)));
    EXPECT_TRUE(kit::isShown(cell(0, 102)));
    EXPECT_TRUE(kit::isShown(cell(1, 101)));
    EXPECT_FALSE(kit::isShown(cell(1, 102)));
}

TEST_F(ListKitTest, RowsToDataRefuseAColumnTheListLacks) {
    setUp("id user", "");
    fillList(m_list, reply(R"({"data":[{"id":5,"user":"a"}]})"));
    kit::processEvents();
    kit::click(cell(0, 1));
    JsonDocument request;
    request.newDocument();
    // Under EXPECT_DEBUG_DEATH a debug build runs the statement in a child process that must die,
    // so these stay -1 there. With NDEBUG the statement runs in this process, and the checks below
    // read what it returned.
    [[maybe_unused]] int one = -1;  // read only where the death tests do not run
    [[maybe_unused]] int checked = -1;
    EXPECT_DEBUG_DEATH(one = addRowToData(m_list, cell(0, 2), "id cdkey-", request), "");
    EXPECT_DEBUG_DEATH(checked = addCheckedRowsToData(m_list, "appid", request), "");
#ifdef NDEBUG
    EXPECT_EQ(one, 0);
    EXPECT_EQ(checked, 0);
    EXPECT_FALSE(request.exists("data"));
#endif
    // A list handle of 0 yields 0 and adds nothing.
    EXPECT_EQ(addRowToData(0, cell(0, 2), "id", request), 0);
}

}  // namespace
}  // namespace kd
