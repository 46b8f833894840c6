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
#include "tests/support/source_dir.h"

namespace kit = kd::kit;

namespace {
QStringList g_kitWarnings;
void collect(QtMsgType, const QMessageLogContext&, const QString& msg) {
    if (msg.startsWith("kit:"))
        g_kitWarnings << msg;
}
}  // namespace

TEST(KitViews, EveryLayoutFileLoads) {
    const char* src = std::getenv("KD_TEST_SOURCE_DIR");
    // Without the variable: the source tree the program was built from.
    const QString root =
        QString::fromUtf8(src != nullptr && *src != '\0' ? src : kd::testing::builtSourceDir());
    const QDir views(root + "/views");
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
