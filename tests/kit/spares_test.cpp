// Prepared copies of layouts in a container marked spares="true": made while the loop is idle,
// hidden and found by no name until a load adopts them; an adopted copy is a fresh build (never
// the tree used before), and the loads made into its elements find copies of their own.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/list_box.h"
#include "kit/registry.h"
#include "kit/spares.h"
#include "tests/support/screen_frames.h"

namespace kit = kd::kit;

namespace {

constexpr const char* kPage =
    "<layout name=\"ksPage\"><vbox name=\"root\"><edit name=\"field\" text=\"as laid out\"/>"
    "<check name=\"tick\" text=\"tick\"/><vbox name=\"slot\"/></vbox></layout>";
constexpr const char* kInner =
    "<layout name=\"ksInner\"><hbox name=\"bar\"><button name=\"go\" text=\"go\"/></hbox></layout>";

QWidget* widgetOf(kit::Handle h) {
    return static_cast<QWidget*>(kit::detail::reg().widget(h));
}

// The unregistered children of an element's widget named `name`: copies waiting there.
std::vector<QWidget*> waiting(kit::Handle parent, const char* name) {
    std::vector<QWidget*> found;
    for (QObject* o : widgetOf(parent)->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w != nullptr && w->objectName() == QLatin1String(name) &&
            kit::detail::reg().handleOf(w) == 0) {
            found.push_back(w);
        }
    }
    return found;
}

class KitSpares : public ::testing::Test {
protected:
    void SetUp() override {
        dropDeleted();  // what tests before left: the first idle step here is this test's
        m_window = kit::loadLayoutFromText(
            "<layout name=\"ksWin\"><window width=\"600\" height=\"400\"><vbox name=\"body\" "
            "height=\"fill\" spares=\"true\"/><vbox name=\"plain\" height=\"fill\"/></window>"
            "</layout>",
            0);
        ASSERT_NE(m_window, 0);
        kit::showWindow(m_window);
        m_body = kit::byName("@ksWin:body");
    }
    void TearDown() override {
        kit::destroy(m_window);
        dropDeleted();
    }
    // The pages left go, as the loop and the idle steps would delete them.
    static void dropDeleted() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kit::disposeDestroyed();
    }
    // Opens the page, changes what a user would, and leaves it.
    kit::Handle openUseAndLeave() {
        const kit::Handle page = kit::loadLayoutFromText(kPage, m_body);
        EXPECT_NE(page, 0);
        kit::setText(kit::byNameUnder(page, "@ksPage:field"), "typed");
        kit::click(kit::byNameUnder(page, "@ksPage:tick"));
        kit::destroy(page);
        dropDeleted();
        return page;
    }

    kit::Handle m_window = 0;
    kit::Handle m_body = 0;
};

TEST_F(KitSpares, ACopyIsFoundByNoNameUntilALoadAdoptsItAsAFreshBuild) {
    const kit::Handle first = openUseAndLeave();
    ASSERT_TRUE(kit::sparesPending());
    kit::prepareSpares();
    EXPECT_FALSE(kit::sparesPending());

    // Waiting: hidden, no handle, no name, not a child of the body.
    const std::vector<QWidget*> copies = waiting(m_body, "root");
    ASSERT_EQ(copies.size(), 1u);
    QWidget* copy = copies.front();
    EXPECT_TRUE(copy->isHidden());
    for (const char* name : {"@ksPage:root", "@ksPage:field", "@ksPage:tick", "@ksPage:slot"}) {
        EXPECT_EQ(kit::findByName(name), 0) << name;
    }
    for (QWidget* w : copy->findChildren<QWidget*>()) {
        EXPECT_EQ(kit::detail::reg().handleOf(w), 0) << w->objectName().toStdString();
    }
    EXPECT_EQ(kit::childCount(m_body), 0);

    // Adopted: the copy itself, shown, under new handles, as its layout gave it.
    const kit::Handle again = kit::loadLayoutFromText(kPage, m_body);
    ASSERT_NE(again, 0);
    EXPECT_EQ(widgetOf(again), copy);
    EXPECT_GT(again, first);
    EXPECT_TRUE(kit::isShown(again));
    EXPECT_EQ(kit::childCount(m_body), 1);
    EXPECT_EQ(kit::byName("@ksPage:root"), again);
    const kit::Handle field = kit::byNameUnder(again, "@ksPage:field");
    EXPECT_EQ(kit::text(field), "as laid out");
    EXPECT_FALSE(kit::isChecked(kit::byNameUnder(again, "@ksPage:tick")));
    // Its elements raise their events to handlers bound now.
    int clicks = 0;
    const kit::Handle tick = kit::byNameUnder(again, "@ksPage:tick");
    kit::onEvent(tick, kit::Event::ButtonClick, [&clicks](kit::EventArgs&) { ++clicks; });
    kit::click(tick);
    EXPECT_EQ(clicks, 1);

    // The next copy is another tree; the adopted one is never offered again.
    ASSERT_TRUE(kit::sparesPending());
    kit::prepareSpares();
    const std::vector<QWidget*> next = waiting(m_body, "root");
    ASSERT_EQ(next.size(), 1u);
    EXPECT_NE(next.front(), copy);
}

TEST_F(KitSpares, LoadsIntoACopysElementsWaitInsideItForTheSameLoads) {
    const kit::Handle page = kit::loadLayoutFromText(kPage, m_body);
    ASSERT_NE(kit::loadLayoutFromText(kInner, kit::byNameUnder(page, "@ksPage:slot")), 0);
    kit::destroy(page);
    dropDeleted();
    kit::prepareSpares();

    const kit::Handle again = kit::loadLayoutFromText(kPage, m_body);
    const kit::Handle slot = kit::byNameUnder(again, "@ksPage:slot");
    // The inner copy waits in the slot, unnamed, until the page loads it there.
    const std::vector<QWidget*> inner = waiting(slot, "bar");
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(kit::findByName("@ksInner:go"), 0);
    EXPECT_EQ(kit::childCount(slot), 0);
    const kit::Handle bar = kit::loadLayoutFromText(kInner, slot);
    EXPECT_EQ(widgetOf(bar), inner.front());
    EXPECT_EQ(kit::childCount(slot), 1);
    EXPECT_NE(kit::byNameUnder(again, "@ksInner:go"), 0);
}

TEST_F(KitSpares, AContainerKeepsCopiesOfTheEightLayoutsOpenedLast) {
    std::vector<std::string> layouts;
    for (int i = 0; i < 9; ++i) {
        layouts.push_back("<layout name=\"ksMany" + std::to_string(i) + "\"><vbox name=\"root" +
                          std::to_string(i) + "\"/></layout>");
    }
    // The first is opened again before the last: the second is the one opened longest ago.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 0, 8}) {
        kit::destroy(kit::loadLayoutFromText(layouts[static_cast<size_t>(i)], m_body));
        dropDeleted();
    }
    kit::prepareSpares();
    for (int i = 0; i < 9; ++i) {
        const std::string root = "root" + std::to_string(i);
        EXPECT_EQ(waiting(m_body, root.c_str()).size(), i == 1 ? 0u : 1u) << root;
    }
    // Opened again, it is built anew, and its copy is made again.
    ASSERT_NE(kit::loadLayoutFromText(layouts[1], m_body), 0);
    EXPECT_TRUE(kit::sparesPending());
}

// A page far larger than one idle step builds: its copy is made over several steps.
std::string largePage() {
    std::string xml = "<layout name=\"ksLarge\"><vbox name=\"root\">";
    for (int i = 0; i < 150; ++i) {
        const std::string n = std::to_string(i);
        xml += "<hbox name=\"row" + n + "\"><button name=\"go" + n +
               "\" text=\"go\"/><edit name=\"in" + n + "\"/></hbox>";
    }
    return xml + "</vbox></layout>";
}

TEST_F(KitSpares, ALargeCopyIsMadeInStepsAndIsNeitherFoundNorPolishedNorOfferedMeanwhile) {
    const std::string page = largePage();
    kit::destroy(kit::loadLayoutFromText(page, m_body));
    dropDeleted();
    ASSERT_TRUE(kit::sparesPending());

    kit::prepareSparesStep();
    ASSERT_TRUE(kit::sparesPending());  // one step made only a part of it
    // The loop runs what waits between steps: Qt's own polish requests of the new widgets
    // must not polish the part made (its root would polish it whole, in one go).
    QCoreApplication::processEvents();
    // The part made: the body's only child of that name (no page is open).
    const QList<QWidget*> partial =
        widgetOf(m_body)->findChildren<QWidget*>("root", Qt::FindDirectChildrenOnly);
    ASSERT_EQ(partial.size(), 1);
    EXPECT_TRUE(partial.front()->isHidden());
    EXPECT_FALSE(partial.front()->testAttribute(Qt::WA_WState_Polished));
    for (const char* name : {"@ksLarge:root", "@ksLarge:go0", "@ksLarge:in0"}) {
        EXPECT_EQ(kit::findByName(name), 0) << name;
    }
    // Opened meanwhile: built afresh, not the part made.
    const kit::Handle fresh = kit::loadLayoutFromText(page, m_body);
    ASSERT_NE(fresh, 0);
    EXPECT_NE(widgetOf(fresh), partial.front());
    EXPECT_NE(kit::byNameUnder(fresh, "@ksLarge:go149"), 0);
    kit::destroy(fresh);
    dropDeleted();

    int steps = 1;
    while (kit::sparesPending()) {
        kit::prepareSparesStep();
        ++steps;
    }
    EXPECT_GT(steps, 2);
    const std::vector<QWidget*> whole = waiting(m_body, "root");
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_TRUE(whole.front()->testAttribute(Qt::WA_WState_Polished));
    const kit::Handle again = kit::loadLayoutFromText(page, m_body);
    EXPECT_EQ(widgetOf(again), whole.front());
    EXPECT_EQ(kit::text(kit::byNameUnder(again, "@ksLarge:go149")), "go");
}

// A page left is not taken apart at the next turn of the loop, while the next page opens, but
// in idle steps from its last element; meanwhile it is hidden and no name finds it.
TEST_F(KitSpares, APageLeftIsDeletedInIdleStepsFromItsLastElement) {
    std::string page = "<layout name=\"ksLeft\"><vbox name=\"root\">";
    for (int i = 0; i < 300; ++i) {
        page += "<hbox><button name=\"go" + std::to_string(i) + "\"/><edit/></hbox>";
    }
    page += "</vbox></layout>";
    const kit::Handle plain = kit::byName("@ksWin:plain");  // keeps no copy: only the deletion
    const kit::Handle left = kit::loadLayoutFromText(page, plain);
    ASSERT_NE(left, 0);
    const QPointer<QWidget> root = widgetOf(left);
    const QPointer<QWidget> first = widgetOf(kit::byNameUnder(left, "@ksLeft:go0"));
    const QPointer<QWidget> last = widgetOf(kit::byNameUnder(left, "@ksLeft:go299"));
    kit::destroy(left);
    // What the next turn of the loop deletes (the idle steps wait until the console is quiet).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(root.isNull());
    EXPECT_TRUE(root->isHidden());
    EXPECT_EQ(kit::findByName("@ksLeft:root"), 0);
    EXPECT_EQ(kit::findByName("@ksLeft:go0"), 0);
    EXPECT_EQ(kit::childCount(plain), 0);
    ASSERT_TRUE(kit::sparesPending());

    // A step on a busy machine may end before it reaches the page: the order is what counts.
    while (!last.isNull() && kit::sparesPending()) {
        kit::prepareSparesStep();
    }
    EXPECT_TRUE(last.isNull());
    EXPECT_FALSE(first.isNull());
    EXPECT_FALSE(root.isNull());
    while (kit::sparesPending()) {
        kit::prepareSparesStep();
    }
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(root.isNull());
}

// A list left is the largest piece of a page: its rows go a row at a time before the list, one
// piece of an idle step each, and the list makes or places no row meanwhile, whatever reaches it
// between the steps.
TEST_F(KitSpares, AListLeftGoesARowAtATimeBeforeTheList) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString rowTemplate = dir.filePath("ksRowTemp.xml");
    QFile f(rowTemplate);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<layout name="ksRowTemp"><hbox height="20">
      <button id="1" layout.width="40" class="tick"/>
      <button id="2" layout.width="fill" class="cell" bind="id"/>
      <button id="3" layout.width="fill" class="cell" bind="name"/>
      <hbox layout.width="80"><button id="4" class="link" text="x"/></hbox>
    </hbox></layout>)");
    f.close();
    const kit::Handle plain = kit::byName("@ksWin:plain");
    const kit::Handle page = kit::loadLayoutFromText(
        "<layout name=\"ksList\"><vbox name=\"root\"><list name=\"list\" height=\"fill\"/>"
        "</vbox></layout>",
        plain);
    ASSERT_NE(page, 0);
    const kit::Handle list = kit::byNameUnder(page, "@ksList:list");
    kit::listSetItemTemplate(list, rowTemplate.toStdString());
    kit::listSetRowHeight(list, 20);
    const auto fill = [list](int rows) {
        kit::listSetColumns(list, {"id", "name"});
        for (int r = 0; r < rows; ++r) {
            kit::listSetCell(list, kit::listAddRow(list), 0, std::to_string(r));
        }
        kit::listBuiltRows(list);
    };
    // Rows in sight and rows waiting in the list's pool.
    fill(40);
    fill(3);
    auto* box = dynamic_cast<kit::detail::KitListBox*>(widgetOf(list));
    ASSERT_NE(box, nullptr);
    const QPointer<QWidget> viewport = box->viewport();
    const auto rowsLeft = [&viewport] {
        return viewport.isNull()
                   ? 0
                   : static_cast<int>(
                         viewport->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size());
    };
    const int rows = rowsLeft();
    ASSERT_GT(rows, 3);
    const QPointer<QWidget> listWidget = box;

    kit::setIdleStepBudget(std::chrono::nanoseconds(0));
    kit::destroy(page);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::vector<int> left;  // the rows still there after each step while the list is
    while (!listWidget.isNull() && kit::sparesPending()) {
        kit::prepareSparesStep();
        if (listWidget.isNull()) {
            break;
        }
        left.push_back(rowsLeft());
        // What may reach it between steps: a new look asked for, a scroll, what it posted to
        // itself. Not the idle steps' own timers: on a slow machine one comes due here and
        // runs a step the test does not count.
        box->refresh();
        box->scrollToRow(1);
        QCoreApplication::sendPostedEvents();
    }
    kit::setIdleStepBudget(std::chrono::nanoseconds(-1));
    EXPECT_TRUE(listWidget.isNull());
    ASSERT_FALSE(left.empty());
    // Its rows one a step, from the last element of the page on; the list itself after them.
    std::vector<int> expected;
    for (int n = rows - 1; n >= 0; --n) {
        expected.push_back(n);
    }
    EXPECT_EQ(left, expected);
    while (kit::sparesPending()) {
        kit::prepareSparesStep();
    }
}

// The copies waiting in a tree left (the pages a user went between, when the frame holding them
// goes) are deleted an element at a time too, not in one piece with the element they wait in.
TEST_F(KitSpares, TheCopiesInATreeLeftGoAnElementAtATime) {
    const kit::Handle frame = kit::loadLayoutFromText(
        "<layout name=\"ksFrame\"><vbox name=\"frame\"><vbox name=\"pages\" spares=\"true\"/>"
        "</vbox></layout>",
        kit::byName("@ksWin:plain"));
    ASSERT_NE(frame, 0);
    const kit::Handle pages = kit::byNameUnder(frame, "@ksFrame:pages");
    kit::destroy(kit::loadLayoutFromText(kPage, pages));
    dropDeleted();
    kit::prepareSpares();
    const std::vector<QWidget*> copies = waiting(pages, "root");
    ASSERT_EQ(copies.size(), 1u);
    const QPointer<QWidget> copy = copies.front();
    const QPointer<QWidget> field = copy->findChild<QWidget*>("field");
    ASSERT_FALSE(field.isNull());
    const QPointer<QWidget> frameWidget = widgetOf(frame);

    kit::setIdleStepBudget(std::chrono::nanoseconds(0));
    kit::destroy(frame);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    while (!field.isNull() && kit::sparesPending()) {
        kit::prepareSparesStep();
    }
    EXPECT_TRUE(field.isNull());
    EXPECT_FALSE(copy.isNull()) << "the copy went whole";
    EXPECT_FALSE(frameWidget.isNull());
    while (kit::sparesPending()) {
        kit::prepareSparesStep();
    }
    kit::setIdleStepBudget(std::chrono::nanoseconds(-1));
    EXPECT_TRUE(copy.isNull());
    EXPECT_TRUE(frameWidget.isNull());
}

// A tree let go is hidden when it goes out of sight: deleting it later, in the idle steps, must
// not paint its shown container again (Qt repaints where a child stood when it is deleted,
// hidden or not; a page's place is most of the window).
TEST_F(KitSpares, ATreeDeletedOutOfSightPaintsNothingAgain) {
    const auto openAndLeave = [](const std::string& layout, kit::Handle into) {
        kit::destroy(kit::loadLayoutFromText(layout, into));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    struct Case {
        const char* what;
        std::function<void()> before;  // run and drawn before paints are counted
        std::function<void()> deletion;
    };
    const kit::Handle plain = kit::byName("@ksWin:plain");
    const std::vector<Case> cases = {
        {"a page left", [&] { openAndLeave(kPage, plain); }, [] { kit::disposeDestroyed(); }},
        {"a copy no longer wanted",
         [&] {
             for (int i = 0; i < 8; ++i) {
                 const std::string n = std::to_string(i);
                 openAndLeave("<layout name=\"ksGone" + n + "\"><vbox name=\"root" + n +
                                  "\"><edit/></vbox></layout>",
                              m_body);
                 dropDeleted();
             }
             kit::prepareSpares();
             ASSERT_EQ(waiting(m_body, "root0").size(), 1u);
         },
         // A ninth layout loaded (itself hidden): the copy of the first goes.
         [&] {
             ASSERT_NE(kit::loadLayoutFromText(
                           "<layout name=\"ksHidden\"><vbox visible=\"false\"/></layout>", m_body),
                       0);
             EXPECT_TRUE(waiting(m_body, "root0").empty());
         }},
    };
    QWidget* window = widgetOf(m_window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));  // painted at all
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        window->repaint();
        kd::testing::PaintCounter paints;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (w->isVisible()) {
                w->installEventFilter(&paints);
            }
        }
        window->installEventFilter(&paints);
        c.deletion();
        // What the window's next frame paints.
        QEvent frame(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(window, &frame);
        EXPECT_EQ(paints.count, 0);
    }
}

TEST_F(KitSpares, OnlyAMarkedContainerKeepsCopies) {
    const kit::Handle plain = kit::byName("@ksWin:plain");
    kit::destroy(kit::loadLayoutFromText(kPage, plain));
    dropDeleted();
    EXPECT_FALSE(kit::sparesPending());
    EXPECT_TRUE(waiting(plain, "root").empty());
}

}  // namespace
