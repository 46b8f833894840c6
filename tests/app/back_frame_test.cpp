// The back office: its menu built from the page table, and how it opens and leaves pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/back_frame.h"
#include "app/page_table.h"
#include "kit/registry.h"
#include "tests/support/own_sheet_look.h"
#include "tests/ui/layers/console_fixture.h"

namespace kd {
namespace {

using testing::ConsoleFixture;
using testing::toastText;

struct MenuItem {
    std::string text;
    bool enabled = false;
    bool checked = false;
    std::string jump;
};

std::vector<MenuItem> menuItems() {
    std::vector<MenuItem> items;
    const kit::Handle part = kit::byName("@back:menuPart");
    for (int i = 0; i < kit::childCount(part); ++i) {
        const kit::Handle item = kit::childAt(part, i);
        items.push_back({kit::text(item), kit::isEnabled(item), kit::isChecked(item),
                         kit::property(item, "jump")});
    }
    return items;
}

kit::Handle menuItem(const std::string& caption) {
    const kit::Handle part = kit::byName("@back:menuPart");
    for (int i = 0; i < kit::childCount(part); ++i) {
        if (kit::text(kit::childAt(part, i)) == caption) {
            return kit::childAt(part, i);
        }
    }
    return 0;
}

class BackFrameTest : public ConsoleFixture {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        clearPageTable();
        addPage(
            "main", "", "login", [this] { log.push_back("show login"); }, nullptr);
        addPage("main", "", "back", backFrame());
        page("主页", "home/dev");
        addPage("back", "项目管理", "", nullptr, nullptr);
        page("软件列表", "soft/appList");
        page("变量列表", "soft/appVarList");
    }
    void TearDown() override {
        backFrame().leave();
        clearPageTable();
        ConsoleFixture::TearDown();
    }

    // A back page with a real root in "@back:body", as the page helpers build theirs.
    void page(const char* caption, const std::string& route) {
        addPage(
            "back", caption, route,
            [this, route] {
                log.push_back("show " + route);
                kit::Handle root = 0;
                loadView(kit::byName("@back:body"), root, "layerLoad.xml");
                roots[route] = root;
            },
            [this, route] {
                log.push_back("leave " + route);
                if (kit::isLive(roots[route])) {
                    kit::destroy(roots[route]);
                    log.push_back("destroyed " + route);
                }
            });
    }

    std::vector<std::string> log;
    std::map<std::string, kit::Handle> roots;
};

TEST_F(BackFrameTest, TheMenuFollowsTheTableAndOpensTheFirstPage) {
    ASSERT_TRUE(navigateTo("main", "back", true));
    const std::vector<MenuItem> items = menuItems();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text, "主页");
    EXPECT_TRUE(items[0].checked);
    EXPECT_EQ(items[0].jump, "home/dev");
    EXPECT_EQ(items[1].text, "项目管理");
    EXPECT_FALSE(items[1].enabled) << "group headers never navigate";
    EXPECT_EQ(items[1].jump, "");
    EXPECT_EQ(items[2].jump, "soft/appList");
    EXPECT_FALSE(items[2].checked);
    EXPECT_EQ(items[3].text, "变量列表");
    // The home page is built while the frame is shown; leaving "login" runs nothing here.
    EXPECT_EQ(log, (std::vector<std::string>{"show home/dev", "leave soft/appList",
                                             "leave soft/appVarList"}));
    EXPECT_TRUE(kit::isLive(roots["home/dev"]));
}

// The brand and the menu's scroll view take their looks from the application's style sheet:
// the looks their style sheets of their own gave them, entries and all.
TEST_F(BackFrameTest, TheSideLooksAsItsOwnStyleSheetsDrewIt) {
    ASSERT_TRUE(navigateTo("main", "back", true));
    const std::pair<const char*, const char*> parts[] = {
        {"@back:brand",
         "QLabel{color:#FFFFFF;font-size:16px;font-weight:600;padding:4px 8px 10px 8px;}"},
        {"@back:menu",
         "QScrollArea{background:transparent;} "
         "QScrollArea > QWidget > QWidget{background:transparent;}"},
    };
    for (const auto& [name, ownSheet] : parts) {
        QWidget* w = kit::detail::reg().widget(kit::byName(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(testing::pixelsChangedByOwnSheet(w, QString::fromLatin1(ownSheet)), 0) << name;
    }
}

TEST_F(BackFrameTest, AMenuClickOpensItsPageAndLeavesTheOthers) {
    ASSERT_TRUE(navigateTo("main", "back", true));
    log.clear();
    kit::click(menuItem("变量列表"));
    EXPECT_EQ(log, (std::vector<std::string>{"show soft/appVarList", "leave home/dev",
                                             "destroyed home/dev", "leave soft/appList"}));
    EXPECT_TRUE(kit::isChecked(menuItem("变量列表")));
    EXPECT_FALSE(kit::isChecked(menuItem("主页")));

    log.clear();
    kit::click(menuItem("变量列表"));  // the page shown is built again
    EXPECT_EQ(log, (std::vector<std::string>{"show soft/appVarList", "leave home/dev",
                                             "leave soft/appList"}));
}

TEST_F(BackFrameTest, ThePageShownIsTheChosenEntryWhoeverNavigated) {
    ASSERT_TRUE(navigateTo("main", "back", true));
    // A page that opens another (a list row opening the end-user list) moves the choice too.
    for (const char* route : {"soft/appVarList", "home/dev", "soft/appList"}) {
        ASSERT_TRUE(navigateTo("back", route, true));
        for (const MenuItem& item : menuItems()) {
            EXPECT_EQ(item.checked, item.jump == route) << item.text << " after " << route;
        }
    }
}

TEST_F(BackFrameTest, AnEntryWithoutARouteDoesNothingAndAFailingRouteSaysSo) {
    ASSERT_TRUE(navigateTo("main", "back", true));
    log.clear();
    kit::setProperty(menuItem("软件列表"), "jump", "");
    kit::click(menuItem("软件列表"));
    EXPECT_TRUE(log.empty());
    kit::setProperty(menuItem("软件列表"), "jump", "soft/none");
    kit::click(menuItem("软件列表"));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(toastText(), "未匹配到欲载入的视图");
}

TEST_F(BackFrameTest, LeavingTheBackOfficeTakesItsPagesWithIt) {
    ASSERT_TRUE(navigateTo("main", "back", true));
    const kit::Handle home = roots["home/dev"];
    log.clear();
    ASSERT_TRUE(navigateTo("main", "login", true));
    EXPECT_EQ(backFrameRoot(), 0);
    EXPECT_FALSE(kit::isLive(home));
    // The pages' own leave routines find their roots gone with the frame.
    EXPECT_EQ(log, (std::vector<std::string>{"show login", "leave home/dev", "leave soft/appList",
                                             "leave soft/appVarList"}));
}

TEST_F(BackFrameTest, WithoutAnyBackPageTheFrameShowsOnlyItsHeaders) {
    clearPageTable();
    addPage("main", "", "back", backFrame());
    addPage("back", "项目管理", "", nullptr, nullptr);
    ASSERT_TRUE(navigateTo("main", "back", true));
    EXPECT_NE(backFrameRoot(), 0);
    ASSERT_EQ(menuItems().size(), 1u);
    EXPECT_EQ(toastText(), "");
}

TEST_F(BackFrameTest, ShowingTheFrameAgainRebuildsIt) {
    ASSERT_TRUE(navigateTo("main", "back", true));
    const kit::Handle first = backFrameRoot();
    ASSERT_TRUE(navigateTo("main", "back", true));
    EXPECT_FALSE(kit::isLive(first));
    EXPECT_NE(backFrameRoot(), 0);
    EXPECT_EQ(menuItems().size(), 4u);
}

// By keys: the arrows go through the menu's entries, each opening its page while the focus
// stays in the menu; Tab goes on into the page. A click on an entry leaves the cursor in the
// page's first field.
TEST_F(BackFrameTest, TheArrowsGoThroughTheMenuAndTheFocusStaysInIt) {
    clearPageTable();
    addPage("main", "", "back", backFrame());
    int layouts = 0;
    for (const auto& [caption, route] :
         {std::pair{"主页", "home/dev"}, std::pair{"软件列表", "soft/appList"},
          std::pair{"变量列表", "soft/appVarList"}}) {
        const std::string shown = route;
        if (shown == "soft/appList") {
            addPage("back", "项目管理", "", nullptr, nullptr);  // a group caption the arrows pass
        }
        addPage(
            "back", caption, route,
            [this, shown, &layouts] {
                // A page with a search box, which takes the cursor as a page does.
                const std::string name = "kfPage" + std::to_string(++layouts);
                roots[shown] = kit::loadLayoutFromText(
                    "<layout name=\"" + name + "\"><vbox><edit name=\"search\"/></vbox></layout>",
                    kit::byName("@back:body"));
                kit::focusFirstField(roots[shown]);
            },
            [this, shown] {
                if (kit::isLive(roots[shown])) {
                    kit::destroy(roots[shown]);
                }
            });
    }
    QWidget* window = kit::detail::reg().widget(mainWindow());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(navigateTo("main", "back", true));
    const auto widget = [](kit::Handle h) { return kit::detail::reg().widget(h); };
    const auto search = [&](const char* route) { return widget(kit::childAt(roots[route], 0)); };
    ASSERT_EQ(QApplication::focusWidget(), search("home/dev"));

    QWidget* entry = widget(menuItem("主页"));
    const QImage unfocused = entry->grab().toImage();
    kit::setFocus(menuItem("主页"));
    EXPECT_NE(entry->grab().toImage(), unfocused) << "the entry shows its focus";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(kit::isChecked(menuItem("软件列表")));
    EXPECT_TRUE(kit::isLive(roots["soft/appList"]));
    EXPECT_EQ(QApplication::focusWidget(), widget(menuItem("软件列表")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(kit::isLive(roots["soft/appVarList"]));
    EXPECT_EQ(QApplication::focusWidget(), widget(menuItem("变量列表")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), search("soft/appVarList"));

    // An entry the arrows only reached (they choose nothing from an entry not chosen): Enter
    // or Space on it opens its page, and the focus stays on the entry.
    for (const auto& [key, caption, route] :
         {std::tuple{Qt::Key_Return, "主页", "home/dev"},
          std::tuple{Qt::Key_Space, "变量列表", "soft/appVarList"}}) {
        kit::setFocus(menuItem(caption));
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_TRUE(kit::isChecked(menuItem(caption))) << caption;
        EXPECT_TRUE(kit::isLive(roots[route])) << caption;
        EXPECT_EQ(QApplication::focusWidget(), widget(menuItem(caption))) << caption;
    }

    QTest::mouseClick(widget(menuItem("软件列表")), Qt::LeftButton);
    EXPECT_TRUE(kit::isLive(roots["soft/appList"]));
    EXPECT_EQ(QApplication::focusWidget(), search("soft/appList"));
}

// The contrast of two colours, by their relative luminance in sRGB.
double contrast(QRgb a, QRgb b) {
    const auto luminance = [](QRgb c) {
        const auto linear = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Where the focus rests after a login, on the chosen entry's accent, it shows plainly: the
// pixels that change by a contrast of 3:1 at least are more than one and a half lines once
// around the entry. The faint pale line it had changed one ring of them: its edge, where the
// accent fades into the dark side (on the accent itself it stood out by about 2:1).
TEST_F(BackFrameTest, TheFocusOnTheChosenEntryShowsPlainly) {
    QWidget* window = kit::detail::reg().widget(mainWindow());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(navigateTo("main", "back", true));
    const kit::Handle home = menuItem("主页");
    QWidget* entry = kit::detail::reg().widget(home);
    ASSERT_TRUE(kit::isChecked(home));
    ASSERT_NE(QApplication::focusWidget(), entry);
    const QImage unfocused = testing::shownPixels(entry).convertToFormat(QImage::Format_RGB32);
    focusShownMenuEntry();
    ASSERT_EQ(QApplication::focusWidget(), entry);
    const QImage focused = testing::shownPixels(entry).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(focused.size(), unfocused.size());
    int plain = 0;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            plain += contrast(focused.pixel(x, y), unfocused.pixel(x, y)) >= 3.0 ? 1 : 0;
        }
    }
    const int around = 2 * (entry->width() + entry->height());
    EXPECT_GT(plain, around * 3 / 2)
        << "pixels changed by 3:1 on an entry of " << entry->width() << "x" << entry->height();
}

}  // namespace
}  // namespace kd
