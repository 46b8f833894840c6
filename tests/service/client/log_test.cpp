#include "service/log.h"
#include "service/api_call.h"
#include "service/app_settings.h"
#include "service/codecs.h"
#include "service/request_envelope.h"
#include "tests/service/client/fake_ui_thread.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace kd {
namespace {

constexpr const char* kSecret = "S3cr3t!";
constexpr const char* kNonce = "A1B2C3D4-0E1F-4a5b-8C9D-0E1F2A3B4C5D";

// Collects what reaches the sink while it lives.
class CapturedLog final {
public:
    CapturedLog() {
        setLogSink([this](const std::string& line) {
            std::lock_guard lock(m_mutex);
            m_lines.push_back(line);
        });
    }
    ~CapturedLog() { setLogSink(nullptr); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::string text() {
        EXPECT_TRUE(flushLog(std::chrono::seconds(5)));
        std::lock_guard lock(m_mutex);
        std::string all;
        for (const std::string& line : m_lines) {
            all += line + "\n";
        }
        return all;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// Whatever a line quotes (a request, an envelope, a sign input, a settings line, a form), the
// password fields, the token, the secret, the envelope's data and its sign never reach the log.
TEST(Log, RedactsSecretsWhereverTheyStand) {
    forbidInLog(kSecret);
    const std::string request = R"({"user":"dev01","pwd":"p@ss w0rd","token":"tok-123"})";
    const std::string envelope = requestEnvelopeText(request, kNonce, 1600000000, kSecret);
    const std::string data = bytesToHex(request);
    struct Case {
        std::string text;
        std::vector<std::string> gone;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"request " + request, {"p@ss", "w0rd", "tok-123"}, {"dev01", "\"pwd\":\"***\""}},
        {"envelope " + envelope, {data, data.substr(0, 40), "sign\":\"0"}, {kNonce, "1600000000"}},
        {std::string("sign input ") + kNonce + kSecret + "1600000000" + data,
         {kSecret, data.substr(0, 40)},
         {"sign input"}},
        {std::string("config signingSecret=") + kSecret + "; legacyPwdKey = k3y",
         {kSecret, "k3y"},
         {"config"}},
        {"form user=dev01&pwd=xyz&pwds=abc&token=t0k", {"xyz", "abc", "t0k"}, {"user=dev01"}},
        {R"({'PWD' : 'Secret1', "data":{"pwd":"x1","list":[1,2]}, "userkey":"uk9"})",
         {"Secret1", "x1", "uk9", "list"},
         {"'PWD' : '***'"}},
        {"POST http://127.0.0.1:80/user/login: curl 7: Couldn't connect to server",
         {},
         {"POST http://127.0.0.1:80/user/login: curl 7: Couldn't connect to server"}},
    };
    for (const Case& c : cases) {
        const std::string line = redactForLog(c.text);
        for (const std::string& gone : c.gone) {
            EXPECT_EQ(line.find(gone), std::string::npos) << gone << " in " << line;
        }
        for (const std::string& kept : c.kept) {
            EXPECT_NE(line.find(kept), std::string::npos) << kept << " not in " << line;
        }
    }
}

// A worker that throws leaves a line naming the exception, redacted like every other.
TEST(Log, AWorkersExceptionIsLoggedWithoutItsSecrets) {
    forbidInLog(kSecret);
    CapturedLog log;
    ASSERT_TRUE(startServiceWorker([] {
        throw std::runtime_error(std::string("bad envelope {\"pwd\":\"hunter2\",\"sign\":\"") +
                                 kSecret + "\"}");
    }));
    ASSERT_TRUE(waitForServiceWorkers(std::chrono::seconds(10)));
    const std::string text = log.text();
    EXPECT_NE(text.find("worker: a service worker ended with an exception: bad envelope"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
    EXPECT_EQ(text.find(kSecret), std::string::npos) << text;
}

// A failed exchange leaves its reason; a reply that is not JSON its size, never its text.
TEST(Log, FailuresOfTheRoadLeaveTheirReason) {
    CapturedLog log;
    testing::FakeUiThread ui;
    testing::ReplyLog replies;
    const std::string url = "http://127.0.0.1:" + std::to_string(testing::refusedPort()) + "/";
    appSettings().apiBaseUrl = url;
    ui.post([&] {
        callApi("login", R"({"user":"dev01","pwd":"hunter2"})", replies.routine("refused"));
    });
    ASSERT_EQ(replies.waitFor(1).size(), 1u);
    appSettings().apiBaseUrl.clear();
    EXPECT_EQ(replyOf("getAppList", "<html>token=tok-9</html>").text, "请求错误");
    const std::string text = log.text();
    EXPECT_NE(text.find("http: POST " + url + "user/login: curl 7: "), std::string::npos) << text;
    EXPECT_NE(text.find("api: getAppList: the reply is not one JSON object (24 bytes)"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
    EXPECT_EQ(text.find("tok-9"), std::string::npos) << text;
}

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

unsigned modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777U;
}

// A throw-away folder, and no log file once the test ends.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("kd-log-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        setLogFile({});
        EXPECT_TRUE(flushLog(std::chrono::seconds(5)));
        fs::remove_all(m_dir);
    }
    // A log file that cannot be used: the terminal says why, once, and still gets every line.
    static void expectToldWhy(const fs::path& file, const std::string& why) {
        CapturedLog terminal;
        setLogFile(file.string());
        logLine("ui", "still told");
        const std::string lines = terminal.text();
        setLogFile({});
        ASSERT_TRUE(flushLog(std::chrono::seconds(5)));
        const std::string told =
            "log: the log file " + file.string() + " is not written: " + why + "\n";
        const std::size_t at = lines.find(told);
        EXPECT_NE(at, std::string::npos) << lines;
        EXPECT_EQ(lines.find(told, at + 1), std::string::npos) << lines;
        EXPECT_NE(lines.find("ui: still told"), std::string::npos) << lines;
    }
    fs::path m_dir;
};

// The file gets the terminal's lines, redacted alike, in folders and a file only its owner can
// read; once it would pass its bound it becomes ".1" and a new one begins, so at most two files
// of about the bound stay.
TEST_F(LogFileTest, TheFileKeepsTheRedactedLinesOwnerOnlyAndBounded) {
    forbidInLog(kSecret);
    CapturedLog terminal;
    const fs::path file = m_dir / "state" / "kestrel-deck" / "console.log";
    constexpr std::uintmax_t kBound = 600;
    setLogFile(file.string(), kBound);
    ASSERT_TRUE(flushLog(std::chrono::seconds(5)));
    // Opened at once, before any line.
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(modeOf(m_dir / "state"), 0700U);
    EXPECT_EQ(modeOf(m_dir / "state" / "kestrel-deck"), 0700U);
    EXPECT_EQ(modeOf(file), 0600U);

    for (int i = 0; i < 12; ++i) {
        logLine("api",
                "line " + std::to_string(i) + R"( {"pwd":"hunter2","token":"tok-9"} )" + kSecret);
    }
    ASSERT_TRUE(flushLog(std::chrono::seconds(5)));
    const std::string now = fileText(file);
    const std::string older = fileText(file.string() + ".1");
    EXPECT_LE(now.size(), kBound);
    EXPECT_LE(older.size(), kBound);
    EXPECT_FALSE(older.empty());
    EXPECT_EQ(modeOf(file.string() + ".1"), 0600U);
    for (const std::string& text : {now, older}) {
        EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
        EXPECT_EQ(text.find("tok-9"), std::string::npos) << text;
        EXPECT_EQ(text.find(kSecret), std::string::npos) << text;
    }
    // The newest line is in the file as the terminal has it.
    const std::string lines = terminal.text();
    const std::size_t last = lines.rfind("line 11");
    ASSERT_NE(last, std::string::npos) << lines;
    const std::string lastLine = lines.substr(lines.rfind('\n', last) + 1);
    EXPECT_TRUE(now.ends_with(lastLine)) << now;
    EXPECT_NE(now.find("\"pwd\":\"***\""), std::string::npos) << now;
}

// A log the console cannot use for another reason than a link is left out too, and the terminal
// says why. What stands in its way fails for root as well.
TEST_F(LogFileTest, AFileOrFolderInTheWayIsTold) {
    struct Case {
        const char* name;
        fs::path inTheWay;
        bool folder;  // else a file
        fs::path file;
        int reason;
    };
    const Case cases[] = {
        {"a file at the state folder's place", m_dir / "state", false,
         m_dir / "state" / "kestrel-deck" / "console.log", ENOTDIR},
        {"a file at the log folder's place", m_dir / "kestrel-deck", false,
         m_dir / "kestrel-deck" / "console.log", ENOTDIR},
        {"a folder at the log file's place", m_dir / "kestrel-deck" / "console.log", true,
         m_dir / "kestrel-deck" / "console.log", EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir / "state");
        fs::remove_all(m_dir / "kestrel-deck");
        if (c.folder) {
            fs::create_directories(c.inTheWay);
        } else {
            std::ofstream(c.inTheWay) << "not a folder";
        }
        expectToldWhy(c.file, std::strerror(c.reason));
        EXPECT_EQ(fs::is_directory(c.inTheWay), c.folder);
    }
}

// A folder the console may not write or change: root may do both, so only another user sees
// these.
TEST_F(LogFileTest, AFolderItMayNotWriteOrChangeIsTold) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write and change any folder";
    }
    const fs::path locked = m_dir / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms(0500));
    {
        SCOPED_TRACE("a folder it may not write");
        expectToldWhy(locked / "kestrel-deck" / "console.log", std::strerror(EACCES));
        EXPECT_FALSE(fs::exists(locked / "kestrel-deck"));
    }
    fs::permissions(locked, fs::perms(0700));

    // The shared temporary folder (another user's, open to all): the log may not make it its own.
    const fs::path shared = m_dir.parent_path();
    struct stat info {};
    ASSERT_EQ(::stat(shared.c_str(), &info), 0);
    if (info.st_uid != ::geteuid()) {
        SCOPED_TRACE("a folder of another user");
        const fs::path file = shared / (m_dir.filename().string() + ".log");
        expectToldWhy(file, std::strerror(EPERM));
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(modeOf(shared), info.st_mode & 07777U);
    }
}

// A log file and a folder that were there before, wider than their owner's, become his alone:
// the folder that holds the file (not the one above it), the file, and after a rotation both
// the new file and the ".1" it became.
TEST_F(LogFileTest, AFileAndFolderThatWereThereBecomeOwnerOnly) {
    const fs::path above = m_dir / "state";
    const fs::path folder = above / "kestrel-deck";
    const fs::path file = folder / "console.log";
    const fs::path older = file.string() + ".1";
    fs::create_directories(folder);
    std::ofstream(file) << "an earlier run\n";
    fs::permissions(above, fs::perms(0755));
    fs::permissions(folder, fs::perms(0755));
    fs::permissions(file, fs::perms(0644));

    CapturedLog terminal;
    constexpr std::uintmax_t kBound = 200;
    setLogFile(file.string(), kBound);
    ASSERT_TRUE(flushLog(std::chrono::seconds(5)));
    struct Mode {
        fs::path path;
        unsigned mode;
    };
    for (const Mode& m : {Mode{above, 0755U}, Mode{folder, 0700U}, Mode{file, 0600U}}) {
        EXPECT_EQ(modeOf(m.path), m.mode)
            << "opened: " << m.path << " " << std::oct << modeOf(m.path);
    }

    // The second line passes the bound: one rotation.
    for (int i = 0; i < 2; ++i) {
        logLine("api", "line " + std::to_string(i) + std::string(60, 'x'));
    }
    ASSERT_TRUE(flushLog(std::chrono::seconds(5)));
    ASSERT_TRUE(fileText(older).starts_with("an earlier run")) << fileText(older);
    for (const Mode& m : {Mode{file, 0600U}, Mode{older, 0600U}}) {
        EXPECT_EQ(modeOf(m.path), m.mode)
            << "rotated: " << m.path << " " << std::oct << modeOf(m.path);
    }
}

// A link at the log's place, or at its folder's, is never followed: what it points at keeps its
// text and mode, no file is written, and the terminal says why, once, and still gets every line.
TEST_F(LogFileTest, ALogPathThroughASymbolicLinkIsRefused) {
    struct Case {
        const char* name;
        fs::path link;     // where the link stands
        fs::path target;   // a file or folder of the test's
        fs::path watched;  // what must not change
    };
    const fs::path folder = m_dir / "kestrel-deck";
    const Case cases[] = {
        {"the file", folder / "console.log", m_dir / "target.txt", m_dir / "target.txt"},
        {"its folder", folder, m_dir / "elsewhere", m_dir / "elsewhere" / "console.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::remove_all(c.target);
        fs::create_directories(c.link.parent_path());
        fs::create_directories(c.watched.parent_path());
        std::ofstream(c.watched) << "not the log's\n";
        fs::permissions(c.watched, fs::perms(0644));
        fs::create_symlink(c.target, c.link);

        expectToldWhy(folder / "console.log", "its path is a symbolic link");
        EXPECT_EQ(fileText(c.watched), "not the log's\n");
        EXPECT_EQ(modeOf(c.watched), 0644U);
    }
}

TEST(LogFilePlace, UnderTheStateFolderOfTheUser) {
    struct Case {
        const char* state;  // nullptr: unset
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/x/state", "/home/u", "/x/state/kestrel-deck/console.log"},
        {nullptr, "/home/u", "/home/u/.local/state/kestrel-deck/console.log"},
        // Only an absolute state folder counts.
        {"relative/state", "/home/u", "/home/u/.local/state/kestrel-deck/console.log"},
        {"", "/home/u", "/home/u/.local/state/kestrel-deck/console.log"},
        {nullptr, "", ""},
    };
    const char* oldState = std::getenv("XDG_STATE_HOME");
    const std::string savedState = oldState != nullptr ? oldState : "";
    const std::string savedHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    for (const Case& c : cases) {
        if (c.state != nullptr) {
            ::setenv("XDG_STATE_HOME", c.state, 1);
        } else {
            ::unsetenv("XDG_STATE_HOME");
        }
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(defaultLogFilePath(), c.expected) << (c.state ? c.state : "(unset)");
    }
    if (oldState != nullptr) {
        ::setenv("XDG_STATE_HOME", savedState.c_str(), 1);
    } else {
        ::unsetenv("XDG_STATE_HOME");
    }
    ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace kd
