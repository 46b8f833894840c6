// Start-up: what the user is told when the console cannot start, and a real start and end.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/console_settings.h"
#include "app/page_table.h"
#include "app/start_console.h"
#include "kit/guard.h"
#include "tests/standin/standin_service.h"
#include "tests/ui/layers/console_fixture.h"
#include "ui/fault_toast.h"

extern char** environ;

namespace kd {
namespace {

namespace fs = std::filesystem;

class StartConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("kd-start-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        setStartupMessageSink([this](std::string_view title, std::string_view text) {
            messages.emplace_back(std::string(title) + "|" + std::string(text));
        });
    }
    void TearDown() override {
        setStartupMessageSink(nullptr);
        clearPageTable();
        appSettings() = AppSettings{};
        signingSecret().clear();
        fs::remove_all(dir);
    }
    void writeConfig(const std::string& baseUrl) {
        std::ofstream(dir / "config.ini") << "[root]\ndevUser=\n[service]\napiBaseUrl=" << baseUrl
                                          << "\nsigningSecret=test-secret\n";
    }

    fs::path dir;
    std::vector<std::string> messages;
};

TEST_F(StartConsoleTest, AMissingSettingIsToldAndEndsTheConsoleBeforeAnyPage) {
    std::ofstream(dir / "config.ini") << "[service]\nsigningSecret=test-secret\n";
    bool registered = false;
    const int rc = startConsole({dir.string(), [&registered] { registered = true; }, false});
    EXPECT_EQ(rc, kExitBadSettings);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with("信息：|")) << messages[0];
    EXPECT_NE(messages[0].find("apiBaseUrl"), std::string::npos);
    EXPECT_NE(messages[0].find((dir / "config.ini").string()), std::string::npos);
    EXPECT_EQ(messages[0].find("test-secret"), std::string::npos);
    EXPECT_FALSE(registered);
}

TEST_F(StartConsoleTest, AMissingMainLayoutIsToldAndNoWindowOpens) {
    writeConfig("http://127.0.0.1:9/");
    const int rc = startConsole({dir.string(), nullptr, false});
    EXPECT_EQ(rc, kExitMissingViews);
    EXPECT_EQ(messages, (std::vector<std::string>{"信息：|资源文件丢失,请重新下载."}));
    EXPECT_EQ(mainWindow(), 0);
    EXPECT_EQ(kit::findByName("@main:body"), 0);
}

TEST(StartConsoleRules, MaximisedOnlyBelow1440By900) {
    EXPECT_FALSE(needsMaximizedWindow({1440, 900}));
    EXPECT_FALSE(needsMaximizedWindow({1920, 1080}));
    EXPECT_TRUE(needsMaximizedWindow({1439, 900}));
    EXPECT_TRUE(needsMaximizedWindow({1440, 899}));
}

// Copies the real program with its files into a folder of its own (with a config.ini there),
// starts it offscreen from another current folder and waits for its end. Returns the exit
// status (-1 when it had to be killed at the ceiling).
struct RunResult {
    int exitCode = -1;
};

// Only tells a hang from a slow start: a loaded machine or a sanitized build starts slowly.
constexpr auto kProgramCeiling = std::chrono::seconds(60);

RunResult runRealProgram(const fs::path& dir, std::chrono::seconds limit) {
    const fs::path bin = programDirectory();
    EXPECT_TRUE(fs::exists(bin / "kestrel-deck")) << bin;
    fs::copy_file(bin / "kestrel-deck", dir / "kestrel-deck", fs::copy_options::overwrite_existing);
    fs::copy(testing::sourceDir() + "/views", dir / "views",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy(testing::sourceDir() + "/image", dir / "image",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);

    const std::string program = (dir / "kestrel-deck").string();
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "KD_EXIT_WHEN_SHOWN=1",
                                    "HOME=" + dir.string()};
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, fs::temp_directory_path().c_str());
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    RunResult result;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return result;
    }
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() - start > limit) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the console did not end";
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A routine that throws is cut short by the kit: the user is told with a toast, and the console
// goes on.
TEST_F(StartConsoleTest, AClickThatThrowsIsToldAsAToastAndTheConsoleGoesOn) {
    standin::StandinService service("test-secret");
    ASSERT_NE(service.start(), 0);
    writeConfig(service.baseUrl());
    fs::create_directory_symlink(testing::sourceDir() + "/views", dir / "views");
    std::vector<std::string> seen;
    ConsoleOptions options{
        dir.string(), nullptr, true, [&seen] {
            const kit::Handle b = kit::loadLayoutFromText(
                R"(<layout name="ktThrows"><button name="b" text="B"/></layout>)",
                kit::byName("@main:body"));
            kit::onEvent(b, kit::Event::ButtonClick,
                         [](kit::EventArgs&) { throw std::runtime_error("boom"); });
            kit::click(b);
            seen.push_back(testing::shownToast().text);
            seen.push_back(kit::isLive(b) ? "live" : "gone");
        }};
    EXPECT_EQ(startConsole(options), 0);
    kit::resetLoopEnded();
    EXPECT_EQ(seen, (std::vector<std::string>{std::string(kFaultMessage), "live"}));
    kit::setFaultHook(nullptr);
}

// It must find its files beside itself, not in the current folder, and end cleanly. Its log
// file is in the user's state folder (here under the test's HOME), readable by its owner only.
TEST_F(StartConsoleTest, TheRealProgramStartsOffscreenAndEndsCleanly) {
    standin::StandinService service("test-secret");
    ASSERT_NE(service.start(), 0);
    writeConfig(service.baseUrl());
    EXPECT_EQ(runRealProgram(dir, kProgramCeiling).exitCode, 0);
    const fs::path log = dir / ".local" / "state" / "kestrel-deck" / "console.log";
    ASSERT_TRUE(fs::exists(log));
    EXPECT_EQ(fs::status(log).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(log.parent_path()).permissions(), fs::perms::owner_all);
}

// Requests still waiting for the service do not hold the closed console open.
TEST_F(StartConsoleTest, ClosingEndsPromptlyWhileRequestsWait) {
    standin::StandinService service("test-secret");
    ASSERT_NE(service.start(), 0);
    standin::Reply later;
    later.body = R"({"status":200,"msg":"ok","data":{"ver":"2022.9.20"}})";
    // No reply comes while the console runs: one that waited for them would be killed at the
    // ceiling instead of ending by itself.
    for (const char* api : {"getClientInfo", "login", "getAppGroup"}) {
        service.reply(api, later);
        service.hold(api);
    }
    writeConfig(service.baseUrl());
    EXPECT_EQ(runRealProgram(dir, kProgramCeiling).exitCode, 0);
}

}  // namespace
}  // namespace kd
