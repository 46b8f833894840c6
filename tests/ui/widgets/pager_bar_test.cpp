// The pager bar on the real "layerPaging.xml": rendering for the reply's numbers, the clicks a
// list page dispatches, page sizes and jump clamping.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "kit/registry.h"
#include "service/json/json_document.h"
#include "tests/support/own_sheet_look.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"
#include "ui/pager_bar.h"
#include "widgets_fixture.h"

namespace kd {
namespace {

class PagerBarTest : public testing::WidgetsFixture {
protected:
    void SetUp() override {
        WidgetsFixture::SetUp();
        ASSERT_NE(loadFixture("widgetList.xml"), 0);
    }

    void create(int defaultRows = 0) {
        m_pager.create(
            kit::byName("@widgetList:body"), [this](kit::Handle e) { m_clicked.push_back(e); },
            [this](int index) { m_sizes.push_back(index); }, defaultRows);
        ASSERT_NE(m_pager.root(), 0);
    }

    // The texts of the shown page buttons, and the one that carries the current look.
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> texts;
        for (const kit::Handle b : m_pager.pageButtons()) {
            if (kit::isShown(b)) {
                texts.push_back(kit::text(b));
            }
        }
        return texts;
    }
    std::string checkedText() const {
        for (const kit::Handle b : m_pager.pageButtons()) {
            if (kit::isShown(b) && kit::isChecked(b)) {
                return kit::text(b);
            }
        }
        return {};
    }
    kit::Handle buttonWithText(const std::string& text) const {
        for (const kit::Handle b : m_pager.pageButtons()) {
            if (kit::isShown(b) && kit::text(b) == text) {
                return b;
            }
        }
        return 0;
    }

    PagerBar m_pager;
    std::vector<kit::Handle> m_clicked;
    std::vector<int> m_sizes;
};

TEST_F(PagerBarTest, FirstBuildShowsNothingUntilTheFirstReply) {
    create();
    EXPECT_TRUE(shownTexts().empty());
    EXPECT_FALSE(kit::isEnabled(m_pager.prevButton()));
    EXPECT_FALSE(kit::isEnabled(m_pager.nextButton()));
    EXPECT_EQ(kit::text(m_pager.totalText()), "0");
    EXPECT_EQ(m_pager.pageSize(), 10);
    EXPECT_EQ(comboItemCount(m_pager.sizeCombo()), 5);
    EXPECT_EQ(kit::comboItemText(m_pager.sizeCombo(), 4), "50条/页");
}

TEST_F(PagerBarTest, RendersPagesArrowsAndTheCurrentPage) {
    create();
    struct Case {
        int total, rows, page;
        std::vector<std::string> texts;
        std::string current;
        bool prev, next;
    };
    const std::vector<Case> cases = {
        {25, 10, 1, {"1", "2", "3"}, "1", false, true},
        {25, 10, 3, {"1", "2", "3"}, "3", true, false},
        {5, 10, 1, {"1"}, "1", false, false},
        {80, 10, 4, {"1", "2", "3", "4", "5", "...", "8"}, "4", true, true},
        {80, 10, 5, {"1", "...", "4", "5", "6", "7", "8"}, "5", true, true},
        {200, 10, 16, {"1", "...", "15", "16", "17", "...", "20"}, "16", true, true},
        {0, 0, 0, {}, "", false, false},
    };
    for (const Case& c : cases) {
        m_pager.setData(c.total, c.rows, c.page);
        EXPECT_EQ(shownTexts(), c.texts) << c.total << "/" << c.page;
        EXPECT_EQ(checkedText(), c.current) << c.total << "/" << c.page;
        EXPECT_EQ(kit::isEnabled(m_pager.prevButton()), c.prev) << c.total << "/" << c.page;
        EXPECT_EQ(kit::isEnabled(m_pager.nextButton()), c.next) << c.total << "/" << c.page;
        EXPECT_EQ(kit::text(m_pager.totalText()), std::to_string(c.total));
    }
}

TEST_F(PagerBarTest, ReplyNumbersAreSanitised) {
    create();
    JsonDocument failed;
    failed.parse(R"({"status":500,"msg":"x"})");
    m_pager.setDataFromReply(failed);
    EXPECT_EQ(m_pager.totalRows(), 0);
    EXPECT_EQ(m_pager.rowsPerPage(), 10);
    EXPECT_EQ(m_pager.currentPage(), 1);
    EXPECT_EQ(m_pager.pageSize(), 10);

    // A page below 1 is shown as page 1.
    m_pager.setData(30, 10, -2);
    EXPECT_EQ(m_pager.currentPage(), 1);
    EXPECT_EQ(checkedText(), "1");

    JsonDocument reply;
    reply.parse(R"({"status":200,"count":45,"limit":20,"curr":2})");
    m_pager.setDataFromReply(reply);
    EXPECT_EQ(m_pager.pageCount(), 3);
    EXPECT_EQ(m_pager.pageSize(), 20);

    // A limit that is not one of the sizes counts pages but leaves the combo as it was.
    m_pager.setData(45, 15, 1);
    EXPECT_EQ(m_pager.pageCount(), 3);
    EXPECT_EQ(m_pager.pageSize(), 20);

    // Counts beyond what the pager holds are clamped, not wrapped to 0 or below.
    JsonDocument huge;
    huge.parse(R"({"status":200,"count":9223372036854775807,"limit":10,"curr":3})");
    m_pager.setDataFromReply(huge);
    EXPECT_EQ(m_pager.totalRows(), 2147483647);
    EXPECT_EQ(kit::text(m_pager.totalText()), "2147483647");
    EXPECT_EQ(m_pager.currentPage(), 3);
}

TEST_F(PagerBarTest, ClicksGiveThePageToLoad) {
    create();
    m_pager.setData(200, 10, 5);
    int page = 0;
    kit::click(m_pager.prevButton());
    kit::click(m_pager.nextButton());
    ASSERT_EQ(m_clicked.size(), 2u);
    EXPECT_TRUE(m_pager.pageForClick(m_clicked[0], page));
    EXPECT_EQ(page, 4);
    EXPECT_TRUE(m_pager.pageForClick(m_clicked[1], page));
    EXPECT_EQ(page, 6);
    EXPECT_TRUE(m_pager.pageForClick(buttonWithText("20"), page));
    EXPECT_EQ(page, 20);
    EXPECT_TRUE(m_pager.pageForClick(buttonWithText("5"), page));  // the current page reloads
    EXPECT_EQ(page, 5);
    page = 77;
    EXPECT_FALSE(m_pager.pageForClick(buttonWithText("..."), page));
    EXPECT_EQ(page, 77);

    m_pager.setData(200, 10, 1);
    EXPECT_FALSE(m_pager.prevPage(page));
    m_pager.setData(200, 10, 20);
    EXPECT_FALSE(m_pager.nextPage(page));
    EXPECT_EQ(page, 77);
}

// The keyboard reaches the buttons as before: Tab goes from one to the next, and Enter or Space
// on the focused one presses it once (a held key presses it once).
TEST_F(PagerBarTest, KeysPressTheFocusedButton) {
    create();
    m_pager.setData(30, 10, 2);
    QWidget* window = kit::detail::reg().widget(m_pager.root())->window();
    window->activateWindow();
    kit::setFocus(m_pager.prevButton());
    const auto focused = [] { return QApplication::focusWidget(); };
    ASSERT_EQ(focused(), kit::detail::reg().widget(m_pager.prevButton()));
    QTest::keyClick(focused(), Qt::Key_Tab);
    ASSERT_EQ(focused(), kit::detail::reg().widget(buttonWithText("1")));
    QTest::keyClick(focused(), Qt::Key_Return);
    QTest::keyClick(focused(), Qt::Key_Space);
    QTest::keyPress(focused(), Qt::Key_Enter);
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(focused(), &held);
    QTest::keyRelease(focused(), Qt::Key_Enter);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QTest::keyClick(focused(), Qt::Key_Space);
    const kit::Handle one = buttonWithText("1");
    const kit::Handle two = buttonWithText("2");
    EXPECT_EQ(m_clicked, (std::vector<kit::Handle>{one, one, one, two}));
}

TEST_F(PagerBarTest, PageSizeChangeReachesThePage) {
    create();
    kit::sendInput(m_pager.sizeCombo(), kit::Event::ComboSelected, 2);
    ASSERT_EQ(m_sizes.size(), 1u);
    EXPECT_EQ(m_sizes[0], 2);
    EXPECT_EQ(m_pager.pageSize(), 30);
}

TEST_F(PagerBarTest, JumpClampsTheTypedPage) {
    create();
    m_pager.setData(50, 10, 2);  // five pages
    struct Case {
        const char* typed;
        int page;
        const char* shown;
    };
    const Case cases[] = {
        {"abc", 1, "1"}, {"0", 1, "1"}, {"-3", 1, "1"},
        {"99", 5, "5"},  {"3", 3, "3"}, {"4x", 4, "4x"},
    };
    for (const Case& c : cases) {
        setEditText(m_pager.pageEdit(), c.typed);
        int page = 0;
        EXPECT_TRUE(m_pager.jumpPage(page));
        EXPECT_EQ(page, c.page) << c.typed;
        EXPECT_EQ(getEditText(m_pager.pageEdit()), c.shown) << c.typed;
    }
    m_pager.setData(0, 10, 1);
    setEditText(m_pager.pageEdit(), "7");
    int page = 0;
    EXPECT_TRUE(m_pager.jumpPage(page));
    EXPECT_EQ(page, 1);
    EXPECT_EQ(getEditText(m_pager.pageEdit()), "1");
}

TEST_F(PagerBarTest, DefaultRowsAndARebuildKeepTheNumbers) {
    create(20);
    EXPECT_EQ(m_pager.pageSize(), 20);
    m_pager.setData(45, 20, 2);
    // The page is built again: the bar shows the last numbers until the next reply.
    kit::destroy(kit::byName("@widgetList:main"));
    ASSERT_NE(loadFixture("widgetList.xml"), 0);
    create();
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(checkedText(), "2");
    EXPECT_EQ(m_pager.pageToLoad(true), 1);
    EXPECT_EQ(m_pager.pageToLoad(false), 2);
}

// The bar's buttons are drawn through a stand-in, never worked out by the style sheet one by
// one. In every state each asks for the size, and shows the pixels, of a push button of its
// classes that the style sheet draws in its place (as the bar's buttons were): the bar's rules
// for its buttons, on its page buttons RGB(60, 60, 60) text and white on the current page.
TEST_F(PagerBarTest, ButtonsLookAsPushButtonsTheStyleSheetDraws) {
    struct Look {
        const char* name;
        int page;            // of 10
        const char* button;  // the one in the state below: a page's number, "prev" or "next"
        bool hovered, pressed, focused, enabled;
    };
    const Look looks[] = {
        {"current", 3, "3", false, false, false, true},
        {"currentHovered", 3, "3", true, false, false, true},
        {"currentPressed", 3, "3", false, true, false, true},
        {"currentFocused", 3, "3", false, false, true, true},
        {"numberHovered", 3, "4", true, false, false, true},
        {"numberPressed", 3, "4", false, true, false, true},
        {"numberFocused", 3, "4", false, false, true, true},
        {"firstPageGaps", 1, "1", false, false, false, true},
        {"middleGapsHovered", 6, "7", true, false, false, true},
        {"disabled", 3, "3", false, false, false, false},
        {"arrow", 3, "next", false, false, false, true},
        {"arrowHovered", 3, "prev", true, false, false, true},
        {"arrowPressed", 3, "next", false, true, false, true},
        {"arrowFocused", 3, "prev", false, false, true, true},
        {"arrowDisabled", 1, "prev", false, false, false, true},
    };
    create();
    QWidget* window = kit::detail::reg().widget(m_pager.root())->window();
    // Puts the button in the look's state (the mouse over it, held down, the focus in it) and
    // grabs what the window shows of it; the state is undone after.
    const auto grab = [window](QAbstractButton* b, const Look& look) {
        if (look.hovered) {
            QTest::mouseMove(b, b->rect().center());
        }
        b->setDown(look.pressed);
        if (look.focused) {
            window->activateWindow();
            b->setFocus(Qt::OtherFocusReason);
            EXPECT_TRUE(b->hasFocus()) << look.name;
        }
        kit::processEvents();
        EXPECT_EQ(b->underMouse(), look.hovered) << look.name;
        const QImage image = testing::shownPixels(b);
        QTest::mouseMove(window, QPoint(1, 1));
        b->setDown(false);
        b->clearFocus();
        kit::processEvents();
        return image;
    };
    for (const Look& look : looks) {
        m_pager.setData(100, 10, look.page);
        const std::string name = look.button;
        auto* b = qobject_cast<QAbstractButton*>(
            kit::detail::reg().widget(name == "prev"   ? m_pager.prevButton()
                                      : name == "next" ? m_pager.nextButton()
                                                       : buttonWithText(name)));
        ASSERT_NE(b, nullptr) << look.name;
        EXPECT_EQ(qobject_cast<QPushButton*>(b), nullptr) << look.name << ": a push button";
        kit::enable(m_pager.root(), look.enabled);
        kit::processEvents();
        const QImage bars = grab(b, look);
        // The push button takes the bar's button's place in its row, as it was built.
        QPushButton reference(b->text(), b->parentWidget());
        reference.setProperty("class", b->property("class"));
        reference.setEnabled(b->isEnabled());
        reference.setCheckable(true);
        reference.setChecked(b->isChecked());
        reference.setFixedHeight(b->height());
        delete b->parentWidget()->layout()->replaceWidget(b, &reference);
        b->hide();
        reference.show();
        kit::processEvents();
        EXPECT_EQ(b->sizeHint(), reference.sizeHint()) << look.name;
        EXPECT_EQ(b->geometry(), reference.geometry()) << look.name;
        EXPECT_EQ(testing::differingPixels(bars, grab(&reference, look)), 0) << look.name;
        delete b->parentWidget()->layout()->replaceWidget(&reference, b);
        b->show();
        kit::enable(m_pager.root(), true);
        kit::processEvents();
    }
}

}  // namespace
}  // namespace kd
