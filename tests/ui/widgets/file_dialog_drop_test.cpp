// The open-file dialog (Qt's, answered from a timer as a user would) and the file drop target
// (a real drop event on the window).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>

#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/guard.h"
#include "ui/element_basics.h"
#include "ui/file_drop_target.h"
#include "ui/open_file_dialog.h"
#include "widgets_fixture.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

// Returns the process's working directory, or an empty string when getcwd fails. The dialog tests
// read it before and after a dialog to check that opening one leaves the working directory where
// it was.
std::string currentFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

// Runs `act` on the open-file dialog as soon as it is shown, as a user would, and again while
// the dialog stays open. One still open after a few seconds is cancelled and fails the test.
class WhenDialogShows final {
public:
    // The 20 ms timer runs on the event loop, so it only fires while the code under test spins
    // one, such as the modal loop of a shown dialog. The five-second deadline in m_giveUpAt is
    // fixed when the object is constructed, not when the dialog appears.
    explicit WhenDialogShows(std::function<void(QFileDialog*)> act) : m_act(std::move(act)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { step(); });
        m_timer.start(20);
    }

private:
    // Each tick acts only on the first visible QFileDialog among the top-level widgets, and does
    // nothing when none is shown. Before the deadline, act runs again on every tick while the
    // dialog stays open, so an act that does not close it is retried every 20 ms.
    void step() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (dialog == nullptr || !dialog->isVisible()) {
                continue;
            }
            if (std::chrono::steady_clock::now() < m_giveUpAt) {
                m_act(dialog);
                return;
            }
            // Past the deadline the test is failed and the timer stopped, and the dialog is
            // rejected so that the blocking openFileDialog call returns and the test can finish
            // rather than hang.
            ADD_FAILURE() << "the open-file dialog did not close";
            m_timer.stop();
            dialog->reject();
            return;
        }
    }

    // Called with the shown dialog on each tick until the dialog closes or the deadline passes.
    std::function<void(QFileDialog*)> m_act;
    // The timer is owned by this object, so polling ends when the WhenDialogShows goes out of
    // scope. A test that opens two dialogs has to end the first answerer before the second dialog
    // opens.
    QTimer m_timer;
    std::chrono::steady_clock::time_point m_giveUpAt =
        std::chrono::steady_clock::now() + std::chrono::seconds(5);
};

// Types the path into the dialog's name box and presses its open button, as a user does.
void chooseFile(QFileDialog* dialog, const std::string& path) {
    // The name box is looked up by the object name that Qt's built-in dialog gives it. A failing
    // ASSERT here returns only from chooseFile, not from the test. The dialog then stays open, and
    // WhenDialogShows keeps retrying until its deadline cancels it.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(path));
    // accept is virtual, so even through the QDialog pointer this runs QFileDialog's own accept,
    // which reads the typed name.
    static_cast<QDialog*>(dialog)->accept();  // as the open button does
}

class FileDialogDropTest : public testing::WidgetsFixture {
protected:
    // The folder name carries the process id, so test processes running at once do not share
    // files. "c d.zip" in a subfolder checks that a path with a space and a nested folder survives
    // the dialog and the URL round trip.
    void SetUp() override {
        WidgetsFixture::SetUp();
        m_dir = fs::temp_directory_path() / ("kd-widgets-" + std::to_string(getpid()));
        fs::create_directories(m_dir / "sub");
        for (const char* name : {"a.txt", "b.png", "sub/c d.zip"}) {
            std::FILE* f = std::fopen((m_dir / name).c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fclose(f);
        }
    }
    // Removes the whole temporary tree before the base fixture tears down the window.
    void TearDown() override {
        fs::remove_all(m_dir);
        WidgetsFixture::TearDown();
    }

    // Mimics a real drag: an enter event, then the drop, both with the same URLs and the copy
    // action at (5, 5). sendEvent delivers synchronously, so the stack-held QMimeData outlives
    // both events.
    static void drop(QWidget* target, const std::vector<QUrl>& urls) {
        QMimeData data;
        data.setUrls(QList<QUrl>(urls.begin(), urls.end()));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    QUrl local(const char* name) const {
        return QUrl::fromLocalFile(QString::fromStdString((m_dir / name).string()));
    }

    fs::path m_dir;
};

TEST_F(FileDialogDropTest, CancelGivesNothingWithTheDefaultTitleAndFilter) {
    const std::string before = currentFolder();
    QString title;
    QStringList filters;
    QString folder;
    const WhenDialogShows answer([&](QFileDialog* d) {
        title = d->windowTitle();
        filters = d->nameFilters();
        folder = d->directory().absolutePath();
        d->reject();
    });
    // openFileDialog blocks inside the dialog's event loop, and the answerer's timer reads the
    // dialog and cancels it from there. Cancelling gives an empty string.
    EXPECT_EQ(openFileDialog(mainWindow(), m_dir.string()), "");
    EXPECT_EQ(title.toStdString(), "打开文件");
    EXPECT_EQ(filters, QStringList{"所有文件(*.*) (*)"});
    EXPECT_EQ(folder.toStdString(), m_dir.string());
    EXPECT_EQ(currentFolder(), before);
}

TEST_F(FileDialogDropTest, ChosenFileAndTheRememberedFolder) {
    const std::string before = currentFolder();
    const std::string chosen = (m_dir / "sub" / "c d.zip").string();
    QStringList filters;
    {
        const WhenDialogShows answer([&](QFileDialog* d) {
            filters = d->nameFilters();
            chooseFile(d, chosen);
        });
        // The filter "caption|*.zip;*.rar" reaches Qt as "caption (*.zip *.rar)": the bar splits
        // the caption from the patterns, and the semicolons become spaces.
        EXPECT_EQ(
            openFileDialog(mainWindow(), m_dir.string(), "选择更新包", "压缩包|*.zip;*.rar", true),
            chosen);
    }
    EXPECT_EQ(filters, QStringList{"压缩包 (*.zip *.rar)"});
    EXPECT_EQ(currentFolder(), before);  // the process's folder never moves
    // The remembered folder is the chosen file's parent, not the start folder passed in.
    EXPECT_EQ(rememberedDialogFolder(), (m_dir / "sub").string());

    QString folder;
    const WhenDialogShows answer([&](QFileDialog* d) {
        folder = d->directory().absolutePath();
        d->reject();
    });
    // Called with no start folder, the dialog opens in the folder remembered from the previous
    // choice.
    EXPECT_EQ(openFileDialog(mainWindow()), "");
    EXPECT_EQ(folder.toStdString(), (m_dir / "sub").string());
}

TEST_F(FileDialogDropTest, ATestHookAnswersInsteadOfTheDialog) {
    std::string heard;
    setOpenFileDialogHook(
        [&heard](const std::string& start, std::string_view title, std::string_view filter) {
            // The hook receives the start folder, title and filter exactly as passed, with the
            // filter still in its bar form.
            heard = start + "|" + std::string(title) + "|" + std::string(filter);
            return std::string("/tmp/keys.txt");
        });
    bool shown = false;
    const WhenDialogShows answer([&shown](QFileDialog* d) {
        shown = true;
        d->reject();
    });
    EXPECT_EQ(openFileDialog(mainWindow(), "/tmp", "选择需要导入的卡密", "文本文件|*.txt"),
              "/tmp/keys.txt");
    EXPECT_EQ(heard, "/tmp|选择需要导入的卡密|文本文件|*.txt");
    // An empty function clears the hook. The next call then shows the real dialog, which the
    // answerer cancels and records in shown.
    setOpenFileDialogHook({});
    EXPECT_EQ(openFileDialog(mainWindow(), m_dir.string()), "");
    EXPECT_TRUE(shown);
}

TEST_F(FileDialogDropTest, DroppedFilesArriveInOrderAnywhereOnTheWindow) {
    // The loaded form gives the window child line edits, which take drops of their own.
    ASSERT_NE(kit::loadLayout(testing::fixtureViews() + "widgetForm.xml", body()), 0);
    kit::processEvents();
    auto* window = static_cast<QWidget*>(kit::nativeWidget(mainWindow()));
    ASSERT_NE(window, nullptr);
    const QList<QLineEdit*> edits = window->findChildren<QLineEdit*>();
    ASSERT_FALSE(edits.isEmpty());

    std::vector<std::string> paths;
    FileDropTarget target;
    target.start(mainWindow(), [&](const std::string& p) { paths.push_back(p); });
    EXPECT_TRUE(target.isStarted());

    // The https URL is not a local file and is skipped. The three local files arrive in the order
    // they were dropped, not sorted.
    drop(window, {local("b.png"), QUrl("https://example.invalid/x.txt"), local("a.txt"),
                  local("sub/c d.zip")});
    EXPECT_EQ(paths,
              (std::vector<std::string>{(m_dir / "b.png").string(), (m_dir / "a.txt").string(),
                                        (m_dir / "sub/c d.zip").string()}));
    paths.clear();
    drop(edits.front(), {local("a.txt")});  // on a child that takes drops of its own
    EXPECT_EQ(paths, std::vector<std::string>{(m_dir / "a.txt").string()});

    target.stop();
    paths.clear();
    drop(window, {local("a.txt")});
    EXPECT_TRUE(paths.empty());
    // Stopping also turns off acceptDrops on the window.
    EXPECT_FALSE(window->acceptDrops());
}

// A callback that throws is cut short for that file: the next files still arrive, the fault is
// told, and the console goes on.
TEST_F(FileDialogDropTest, ACallbackThatThrowsIsToldAndTheNextFilesStillArrive) {
    std::vector<std::string> heard;
    // setFaultHook returns the hook it replaces, which is put back at the end so later tests
    // report faults as before.
    const kit::FaultHook before =
        kit::setFaultHook([&heard](std::string_view what) { heard.emplace_back(what); });
    auto* window = static_cast<QWidget*>(kit::nativeWidget(mainWindow()));
    std::vector<std::string> paths;
    FileDropTarget target;
    target.start(mainWindow(), [&paths](const std::string& p) {
        // The exception thrown for b.png reaches the fault hook with its message. a.txt, dropped
        // after it in the same drop, is still delivered.
        if (p.ends_with("b.png")) {
            throw std::runtime_error("no room for " + p);
        }
        paths.push_back(p);
    });
    drop(window, {local("b.png"), local("a.txt")});
    EXPECT_EQ(paths, std::vector<std::string>{(m_dir / "a.txt").string()});
    EXPECT_EQ(heard, std::vector<std::string>{"no room for " + (m_dir / "b.png").string()});
    target.stop();
    kit::setFaultHook(before);
}

TEST_F(FileDialogDropTest, TheLatestStartedTargetOnAWindowReceives) {
    auto* window = static_cast<QWidget*>(kit::nativeWidget(mainWindow()));
    std::vector<std::string> first;
    std::vector<std::string> second;
    FileDropTarget edit;
    FileDropTarget add;
    // Both targets are on the same window. Only the one started last receives drops; stopping it
    // hands drops back to the earlier one.
    edit.start(mainWindow(), [&](const std::string& p) { first.push_back(p); });
    add.start(mainWindow(), [&](const std::string& p) { second.push_back(p); });
    drop(window, {local("a.txt")});
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second.size(), 1u);

    add.stop();
    drop(window, {local("b.png")});
    EXPECT_EQ(first.size(), 1u);

    // A target that stops itself from its own callback.
    edit.start(mainWindow(), [&](const std::string& p) {
        first.push_back(p);
        // Stopping from inside its own callback: the drop's remaining files are still delivered.
        edit.stop();
    });
    drop(window, {local("a.txt"), local("b.png")});
    // One file from the b.png drop plus a.txt and b.png from this drop: 1 + 2 = 3.
    EXPECT_EQ(first.size(), 3u);  // the rest of that drop still arrives
    EXPECT_FALSE(edit.isStarted());
}

TEST_F(FileDialogDropTest, AWindowThatGoesFirstLeavesTheTargetSafeToStop) {
    // A second window from inline layout text, so it can be destroyed while the target is still
    // attached.
    const kit::Handle other = kit::loadLayoutFromText(
        R"(<layout name="dropWindow"><window name="main" width="300" height="200"/></layout>)", 0);
    ASSERT_NE(other, 0);
    kit::showWindow(other);
    std::vector<std::string> paths;
    FileDropTarget target;
    target.start(other, [&](const std::string& p) { paths.push_back(p); });
    ASSERT_TRUE(target.isStarted());
    // The window is destroyed and events are processed so its deletion completes before stop runs.
    // stop must then cope with a window that no longer exists.
    kit::destroy(other);
    kit::processEvents();
    target.stop();
    EXPECT_FALSE(target.isStarted());

    // The main window still takes drops.
    target.start(mainWindow(), [&](const std::string& p) { paths.push_back(p); });
    drop(static_cast<QWidget*>(kit::nativeWidget(mainWindow())), {local("a.txt")});
    EXPECT_EQ(paths.size(), 1u);
}

}  // namespace
}  // namespace kd
