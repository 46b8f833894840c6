// Every layout in views/ loads with the real kit: a layout written by hand in a format slip
// (unknown tag, malformed XML) fails here, not on a user's screen.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontInfo>
#include <QPushButton>
#include <QtGlobal>

#include <cstdlib>
#include <map>
#include <string>

#include "kit/kit.h"
#include "kit/registry.h"
#include "tests/support/own_sheet_look.h"
#include "tests/support/source_dir.h"

namespace kit = kd::kit;

namespace {
QStringList g_kitWarnings;
void collect(QtMsgType, const QMessageLogContext&, const QString& msg) {
    if (msg.startsWith("kit:"))
        g_kitWarnings << msg;
}
}  // namespace

// The source tree's views/ (KD_TEST_SOURCE_DIR, else the tree the program was built from).
QDir sourceViews() {
    const char* src = std::getenv("KD_TEST_SOURCE_DIR");
    return QDir(
        QString::fromUtf8(src != nullptr && *src != '\0' ? src : kd::testing::builtSourceDir()) +
        "/views");
}

TEST(KitViews, EveryLayoutFileLoads) {
    const QDir views = sourceViews();
    const QStringList files = views.entryList({"*.xml"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << "no layouts in " << views.path().toStdString();
    const kit::Handle win = kit::loadLayoutFromText(
        "<layout name=\"ktViews\"><window width=\"1200\" height=\"800\"><vbox name=\"body\" "
        "height=\"fill\"/></window></layout>",
        0);
    ASSERT_NE(win, 0);
    const kit::Handle body = kit::byName("@ktViews:body");
    // The close glyph of every window: its pixel size, by layout file.
    std::map<std::string, int> closeGlyphs;
    for (const QString& f : files) {
        const std::string path = views.filePath(f).toStdString();
        g_kitWarnings.clear();
        const QtMessageHandler old = qInstallMessageHandler(collect);
        const kit::Handle h = kit::loadLayout(path, body);
        qInstallMessageHandler(old);
        EXPECT_NE(h, 0) << path;
        EXPECT_TRUE(g_kitWarnings.isEmpty())
            << path << ": " << g_kitWarnings.join("; ").toStdString();
        if (h != 0) {
            for (QPushButton* b :
                 static_cast<QWidget*>(kit::nativeWidget(h))->findChildren<QPushButton*>()) {
                if (b->text() == QStringLiteral("✕")) {
                    b->ensurePolished();
                    closeGlyphs[f.toStdString()] = QFontInfo(b->font()).pixelSize();
                }
            }
        }
        kit::destroy(h);
    }
    kit::destroy(win);
    // One size everywhere: the confirmation layer's.
    ASSERT_TRUE(closeGlyphs.contains("layerSure.xml"));
    for (const auto& [file, size] : closeGlyphs) {
        EXPECT_EQ(size, closeGlyphs["layerSure.xml"]) << file;
    }
}

// The interface documents' entries take their looks from the application's style sheet by their
// class: the looks their style sheets of their own gave them, in every state an entry shows.
TEST(KitViews, DocumentEntriesLookAsTheirOwnStyleSheetsDrewThem) {
    struct Look {
        const char* name;
        bool checked, hovered, focused;
    };
    const Look looks[] = {{"plain", false, false, false},
                          {"checked", true, false, false},
                          {"hovered", false, true, false},
                          {"checkedHovered", true, true, false},
                          {"focused", false, false, true},
                          {"checkedFocused", true, false, true},
                          {"checkedHoveredFocused", true, true, true}};
    const kit::Handle win = kit::loadLayoutFromText(
        "<layout name=\"ktEntries\"><window width=\"300\" height=\"200\"><vbox name=\"body\" "
        "width=\"240\" height=\"fill\"/></window></layout>",
        0);
    ASSERT_NE(win, 0);
    kit::showWindow(win);
    const std::string path = sourceViews().filePath("apiSlistTemp.xml").toStdString();
    for (const Look& look : looks) {
        const kit::Handle entry = kit::loadLayout(path, kit::byName("@ktEntries:body"));
        ASSERT_NE(entry, 0) << look.name;
        const kit::Handle button = kit::childAt(entry, 0);
        kit::setText(button, "getAppCardList 卡密列表");
        kit::setChecked(button, look.checked);
        QWidget* w = kit::detail::reg().widget(button);
        w->setAttribute(Qt::WA_UnderMouse, look.hovered);
        if (look.focused) {
            w->window()->activateWindow();
            w->setFocus(Qt::OtherFocusReason);
            EXPECT_TRUE(w->hasFocus()) << look.name;
        }
        EXPECT_EQ(kd::testing::pixelsChangedByOwnSheet(
                      w,
                      QStringLiteral("QPushButton{text-align:left;padding-left:12px;"
                                     "border-radius:6px;} QPushButton:checked{"
                                     "background:#DCE7FD;color:#1F2329;}"),
                      QStringLiteral("flat")),
                  0)
            << look.name;
        kit::destroy(entry);
    }
    kit::destroy(win);
}
