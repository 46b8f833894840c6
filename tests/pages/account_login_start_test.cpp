// The main road from the start of the console: start-up opens the login page with its captcha,
// the developer logs in and reaches the back office. Driven from a worker thread while the
// console's own message loop runs, as a user would drive it.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/start_console.h"
#include "tests/pages/console_fixture.h"

namespace kd::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Runs fn on the UI thread from the worker and gives its result.
bool onUi(const std::function<bool()>& fn) {
    return kit::callOnUiThread([&]() -> std::intptr_t { return fn() ? 1 : 0; }) == 1;
}

bool pollOnUi(const std::function<bool()>& fn, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (onUi(fn)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Runs this test program again with only the named test, in a process of its own.
// `caseName` (when given) is handed to the child as KD_LOGIN_START_CASE.
int runAlone(const std::string& test, const std::string& caseName = {}) {
    const std::string exe = fs::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=" + test;
    std::vector<char*> argv{const_cast<char*>(exe.c_str()), const_cast<char*>(filter.c_str()),
                            nullptr};
    std::vector<std::string> env{"KD_LOGIN_START_CHILD=1"};
    if (!caseName.empty()) {
        env.push_back("KD_LOGIN_START_CASE=" + caseName);
    }
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr const char* kSecret = "login-start-secret";

// Starts the console from a program folder of its own (config.ini naming the stand-in, plus
// `rootSection` as its remembered login; the real layouts and icons) and runs `user` on a worker
// while the console's own message loop runs; `user` ends the loop. Then cleans up.
void runFromStart(standin::StandinService& service, const std::string& rootSection,
                  const std::function<void(const fs::path& dir)>& user) {
    const fs::path dir =
        fs::temp_directory_path() / ("kd-login-start-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::create_directory_symlink(fs::path(sourceDir()) / "views", dir / "views");
    fs::create_directory_symlink(fs::path(sourceDir()) / "image", dir / "image");
    std::ofstream(dir / "config.ini")
        << "[service]\napiBaseUrl=" << service.baseUrl() << "\nsigningSecret=" << kSecret << "\n"
        << rootSection;
    platform::setSecretStore(platform::makeMemorySecretStore());

    std::atomic<bool> userDone{false};
    std::thread worker([&] {
        user(dir);
        onUi([] {
            kit::quitLoop();
            return true;
        });
        userDone = true;
    });

    ConsoleOptions options;
    options.programDir = dir.string();
    options.registerPages = [] {
        clearPageTable();
        addPage("main", "", "login", loginPage());
        addPage("main", "", "register", registerPage());
        addPage("main", "", "retrieve", retrievePage());
        addPage("main", "", "back", backFrame());
    };
    setStartupMessageSink([](std::string_view, std::string_view text) {
        ADD_FAILURE() << "start-up message: " << text;
    });
    EXPECT_EQ(startConsole(options), 0);
    // When start-up failed before the loop ran, the user's calls are served here.
    while (!userDone) {
        kit::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.join();
    kit::resetLoopEnded();  // so the clean-up below can still wait for the workers
    setStartupMessageSink(nullptr);

    for (const PageEntry& entry : pageTable()) {
        if (entry.leaveRoutine) {
            entry.leaveRoutine();
        }
    }
    waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); },
            std::chrono::seconds(10));
    clearPageTable();
    if (const kit::Handle window = kit::findByName("@main:main"); window != 0) {
        kit::destroy(window);
    }
    kit::processEvents();
    service.stop();
    session() = Session{};
    appSettings() = AppSettings{};
    fs::remove_all(dir);
}

TEST(AccountLoginStart, FromStartToTheBackOffice) {
    // Once the console's message loop has quit, Qt serves no nested loop in this process any
    // more: the road runs in a process of its own.
    if (std::getenv("KD_LOGIN_START_CHILD") == nullptr) {
        EXPECT_EQ(runAlone("AccountLoginStart.FromStartToTheBackOffice"), 0);
        return;
    }
    standin::StandinService service(kSecret, sourceDir() + "/tests/standin/fixtures");
    ASSERT_NE(service.start(), 0);
    service.reply("login", jsonReply({{"status", 200},
                                      {"msg", "登录成功"},
                                      {"data", {{"user", "kestrel"}, {"token", "tok-start"}}}}));

    bool sawLoginPage = false;
    bool sawPicture = false;
    bool reachedBack = false;
    std::string devUser;
    std::string sessionUser;
    std::string sessionToken;
    runFromStart(service, "", [&](const fs::path& dir) {
        sawLoginPage =
            pollOnUi([] { return kit::isLive(loginPageRoot()); }, std::chrono::seconds(10));
        sawPicture =
            pollOnUi([] { return loginCaptchaShownCount() > 0; }, std::chrono::seconds(10));
        onUi([] {
            type("@login:user", "kestrel");
            type("@login:pwd", "s3cret-1");
            type("@login:code", "ab12");
            click("@login:login");
            return true;
        });
        reachedBack =
            pollOnUi([] { return kit::isLive(backFrameRoot()); }, std::chrono::seconds(10));
        devUser = platform::iniFind((dir / "config.ini").string(), "root", "devUser")
                      .value_or("<missing>");
        onUi([&] {
            sessionUser = session().userName;
            sessionToken = session().token;
            return true;
        });
    });

    EXPECT_TRUE(sawLoginPage);
    EXPECT_TRUE(sawPicture);
    EXPECT_TRUE(reachedBack);
    const auto login = service.lastRequest("login");
    ASSERT_TRUE(login.has_value());
    EXPECT_EQ(login->data,
              ordered_json({{"user", "kestrel"}, {"pwd", "s3cret-1"}, {"code", "ab12"}}));
    EXPECT_NE(login->header("Cookie").find(service.captchaCookie()), std::string::npos);
    EXPECT_EQ(sessionUser, "kestrel");
    EXPECT_EQ(sessionToken, "tok-start");
    EXPECT_EQ(devUser, "kestrel");
}

// The first keys after start land in the login page: in the user name, or in the password when
// the name is remembered; Space types a space there and opens no menu.
TEST(AccountLoginStart, TheFirstKeysLandInTheLoginPage) {
    const struct {
        const char* name;
        const char* rootSection;
        const char* field;  // where the typed text lands
        const char* untouched;
    } cases[] = {
        {"nothing remembered", "", "@login:user", "@login:pwd"},
        {"the name remembered", "[root]\ndevUser=kestrel\n", "@login:pwd", "@login:code"},
    };
    const char* only = std::getenv("KD_LOGIN_START_CASE");
    for (const auto& c : cases) {
        if (only == nullptr) {
            EXPECT_EQ(runAlone("AccountLoginStart.TheFirstKeysLandInTheLoginPage", c.name), 0)
                << c.name;
            continue;
        }
        if (std::string(only) != c.name) {
            continue;
        }
        standin::StandinService service(kSecret, sourceDir() + "/tests/standin/fixtures");
        ASSERT_NE(service.start(), 0);
        std::string typed;
        std::string other;
        bool menuOpened = true;
        runFromStart(service, c.rootSection, [&](const fs::path&) {
            ASSERT_TRUE(
                pollOnUi([] { return loginCaptchaShownCount() > 0; }, std::chrono::seconds(10)));
            // Keys as the user gives them: to the control the window has made the focus.
            ASSERT_TRUE(pollOnUi([] { return QApplication::focusWidget() != nullptr; },
                                 std::chrono::seconds(10)));
            onUi([&] {
                QTest::keyClicks(QApplication::focusWidget(), "s3 t");
                typed = textOf(c.field);
                other = textOf(c.untouched);
                menuOpened = moreMenuLayer() != 0;
                return true;
            });
        });
        EXPECT_EQ(typed, "s3 t");
        EXPECT_EQ(other, "");
        EXPECT_FALSE(menuOpened) << "Space opened the main menu";
    }
}

}  // namespace
}  // namespace kd::testing
