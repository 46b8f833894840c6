/*
 * Checks the platform layer against the running desktop session: clipboard text survives a write
 * and a read, generated GUIDs are random version-4 values, URL and file opening go through a
 * replaceable shell hook only for targets that pass the platform's checks, and the screen and
 * folder queries give usable values. The hook tests install recordOpen so nothing is really
 * launched, and each sets the hook back to null before it ends.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <regex>
#include <set>
#include <string>

#include "platform/clipboard.h"
#include "platform/guid.h"
#include "platform/shell.h"
#include "platform/system_info.h"

namespace p = kd::platform;

namespace {
// Last target the hook was given; it is cleared before each call, so an empty value means the
// shell was never asked.
std::string g_opened;
// Records the target and always reports success, so a false result from openUrl or openFile can
// only come from the platform's own checks.
bool recordOpen(const std::string& target) {
    g_opened = target;
    return true;
}
}  // namespace

TEST(Platform, ClipboardRoundTrip) {
    // Mixed CJK and ASCII text with an embedded newline checks that multi-byte characters and line
    // breaks come back byte for byte.
    ASSERT_TRUE(p::setClipboardText("卡密 ABC-123\n第二行"));
    EXPECT_EQ(p::clipboardText(), "卡密 ABC-123\n第二行");
}

TEST(Platform, GuidsAreRandomVersion4) {
    // The fixed 4 is the version nibble and [89ab] holds the variant bits of a random RFC 4122
    // GUID.
    const std::regex plain("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    const std::regex braced(
        "^\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}$");
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string g = p::newGuid();
        EXPECT_TRUE(std::regex_match(g, plain)) << g;
        seen.insert(g);
    }
    // Fifty distinct values from fifty calls; a generator that repeats itself would leave fewer in
    // the set.
    EXPECT_EQ(seen.size(), 50u);
    EXPECT_TRUE(std::regex_match(p::newGuidBraced(), braced));
}

TEST(Platform, OpenUrlOnlyForWebAddresses) {
    p::setShellOpenHook(&recordOpen);
    struct Case {
        const char* url;
        bool opens;
    };
    // Only http and https, in any letter case and with a host, are opened; other schemes, bare
    // paths, a scheme with no host and empty text are refused.
    const Case cases[] = {
        {"https://example.com/pay?id=1", true},
        {"http://example.com", true},
        {"HTTPS://example.com/x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"ftp://example.com", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases) {
        g_opened.clear();
        EXPECT_EQ(p::openUrl(c.url), c.opens) << c.url;
        // The hook is checked as well, so a refused URL that still reaches the shell, or an
        // accepted one that never does, fails the case.
        EXPECT_EQ(!g_opened.empty(), c.opens) << c.url;
    }
    p::setShellOpenHook(nullptr);
}

TEST(Platform, OpenFileNeedsAnExistingFile) {
    p::setShellOpenHook(&recordOpen);
    QTemporaryDir dir;
    const QString path = dir.path() + "/report.txt";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    g_opened.clear();
    EXPECT_TRUE(p::openFile(path.toStdString()));
    EXPECT_EQ(g_opened, path.toStdString());
    EXPECT_FALSE(p::openFile((dir.path() + "/missing.txt").toStdString()));
    // The folder exists, so this fails only because openFile also requires a regular file.
    EXPECT_FALSE(p::openFile(dir.path().toStdString()));  // a folder is not a file
    p::setShellOpenHook(nullptr);
}

TEST(Platform, SystemFacts) {
    const p::ScreenSize s = p::primaryScreenSize();
    EXPECT_GT(s.width, 0);
    EXPECT_GT(s.height, 0);
    EXPECT_FALSE(p::programFolder().empty());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(p::programFolder())));
    EXPECT_FALSE(p::desktopFolder().empty());
    // Holds only while nobody presses Ctrl during the run.
    EXPECT_FALSE(p::isCtrlKeyDown());
}

TEST(Platform, UserDataFolderFollowsXdgAndTheTestSeam) {
    QTemporaryDir dir;
    // Both the flag and the old value are kept: at the end the variable is unset if it was absent,
    // because an empty value is not the same as an unset one.
    const bool had = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    EXPECT_EQ(p::userDataFolder(), dir.path().toStdString() + "/kestrel-deck");
    p::setUserDataFolder("/tmp/elsewhere");
    EXPECT_EQ(p::userDataFolder(), "/tmp/elsewhere");
    // An empty override clears the seam, and the XDG-based folder returns.
    p::setUserDataFolder({});
    EXPECT_EQ(p::userDataFolder(), dir.path().toStdString() + "/kestrel-deck");
    if (had) {
        qputenv("XDG_DATA_HOME", old);
    } else {
        qunsetenv("XDG_DATA_HOME");
    }
}
