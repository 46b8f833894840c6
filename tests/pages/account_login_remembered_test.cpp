// The remembered login in config.ini: when the box ticks, what devUser and devPwd hold, that the
// password itself never reaches the file, and the legacy scrambled form.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/console_settings.h"
#include "pages/account/remembered_login.h"
#include "platform/ini_file.h"
#include "platform/secret_store.h"
#include "service/app_settings.h"
#include "service/codecs.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

class AccountLoginRemembered : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name includes the process id and the test name, so parallel runs and separate
        // tests never share a config.ini.
        m_dir = fs::temp_directory_path() /
                ("kd-remembered-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes whatever a crashed earlier run with the same name left behind.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // The global settings and the signing secret are saved here and restored in TearDown,
        // because tests change both.
        m_savedSettings = appSettings();
        m_savedSecret = signingSecret();
        appSettings().configPath = (m_dir / "config.ini").string();
        // An in-memory store keeps passwords in this process and out of any desktop keyring.
        platform::setSecretStore(platform::makeMemorySecretStore());
    }
    void TearDown() override {
        appSettings() = m_savedSettings;
        signingSecret() = m_savedSecret;
        // A fresh store drops every entry that was written, so no password outlives the test.
        platform::setSecretStore(platform::makeMemorySecretStore());
        fs::remove_all(m_dir);
    }

    void writeConfig(const std::string& text) {
        // The stream is opened in binary mode, so the bytes land exactly as given, with no newline
        // or encoding translation.
        std::ofstream(appSettings().configPath, std::ios::binary) << text;
    }
    // Writes config.ini and reads its settings as start-up does.
    void startWith(const std::string& text) {
        writeConfig(text);
        // The saved settings go back first so that values read by an earlier startWith cannot
        // survive into this read.
        appSettings() = m_savedSettings;
        initAppSettings(m_dir.string());
    }
    std::string configText() const {
        std::ifstream in(appSettings().configPath, std::ios::binary);
        std::string text;
        char buffer[4096];
        // The loop also runs after a short final read, because gcount is still positive then. This
        // picks up the file's last partial buffer.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            text.append(buffer, static_cast<std::size_t>(in.gcount()));
        }
        return text;
    }
    std::string rootValue(const std::string& key) const {
        // "<missing>" marks a key that is absent. This keeps it apart from a key that is present
        // but empty.
        return platform::iniFind(appSettings().configPath, "root", key).value_or("<missing>");
    }

    fs::path m_dir;
    AppSettings m_savedSettings;
    std::string m_savedSecret;
};

// The legacy form as the old console wrote it: each byte xor the constant, upper-case hex,
// then characters 3..11 of the key's MD5, upper-cased.
std::string legacyValue(const std::string& gbkPassword, unsigned char constant,
                        const std::string& key) {
    std::string scrambled;
    for (const char c : gbkPassword) {
        scrambled.push_back(static_cast<char>(static_cast<unsigned char>(c) ^ constant));
    }
    // The tag is upper-cased whatever case md5Hex returns. For six password bytes the value is 12
    // hex digits followed by 9 tag characters.
    std::string tag = md5Hex(key).substr(2, 9);
    for (char& c : tag) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return bytesToHex(scrambled) + tag;
}

// These settings have neither legacyPwdXor nor legacyPwdKey, so legacy values cannot be read with
// them. kLegacySettings adds both.
constexpr const char* kServiceSettings =
    "[service]\napiBaseUrl=https://api.example.com/\nsigningSecret=s\n";
constexpr const char* kLegacySettings =
    "[service]\napiBaseUrl=https://api.example.com/\nsigningSecret=s\nlegacyPwdXor=0x5A\n"
    "legacyPwdKey=kestrel-legacy\n";

TEST_F(AccountLoginRemembered, FreshStartRemembersNothing) {
    // The test folder starts empty, so there is no config.ini and nothing is remembered.
    const RememberedLogin login = loadRememberedLogin();
    EXPECT_FALSE(login.remember);
    EXPECT_EQ(login.userName, "");
    EXPECT_EQ(login.password, "");
}

// The user name goes into config.ini as code page 936 and comes back as it was sent, also one
// whose code page 936 bytes happen to be valid UTF-8 ("楼台" is C2A5 CCA8), beside a service
// section that is UTF-8 or code page 936 and stays readable; a file with a UTF-8 mark keeps
// UTF-8 throughout.
TEST_F(AccountLoginRemembered, TheUserNameComesBackAsItWasSent) {
    const std::string words = "forbiddenAppWords=赌博|外挂\n";
    struct Case {
        const char* name;
        std::string before;  // "" : no file yet
        std::string nameBytes;
    };
    // The code page 936 bytes of the name, two characters repeated twice. This is what devUser
    // should hold in the cases written as code page 936.
    const std::string gbkName = "\xC2\xA5\xCC\xA8\xC2\xA5\xCC\xA8";
    const Case cases[] = {
        {"no file", "", gbkName},
        {"UTF-8 service section", std::string(kServiceSettings) + words, gbkName},
        {"code page 936 service section", utf8ToGbk(std::string(kServiceSettings) + words),
         gbkName},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + std::string(kServiceSettings) + words, "楼台楼台"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts either with no file or with its own contents before, never with the
        // previous case's file.
        fs::remove(appSettings().configPath);
        if (!c.before.empty()) {
            writeConfig(c.before);
        }
        saveLoginAttempt("楼台楼台");
        EXPECT_NE(configText().find("devUser=" + c.nameBytes), std::string::npos);
        EXPECT_EQ(loadRememberedLogin().userName, "楼台楼台");
        saveLoginAttempt("楼台楼台");  // written back unchanged, not garbled
        EXPECT_EQ(loadRememberedLogin().userName, "楼台楼台");
        if (!c.before.empty()) {
            // Writing devUser must leave the service section's words readable in whichever
            // encoding that section used.
            EXPECT_EQ(platform::iniFind(appSettings().configPath, "service", "forbiddenAppWords"),
                      "赌博|外挂");
        }
    }
}

TEST_F(AccountLoginRemembered, DevCheckReadsAsAnInteger) {
    // This gives devPwd=keyring:k a stored entry to resolve to.
    ASSERT_TRUE(platform::secretStore().write("k", "pw-12345"));
    const struct {
        const char* devCheck;
        bool ticked;
    } cases[] = {{"1", true},  {"2", true}, {"-1", true},   {" 7", true},
                 {"0", false}, {"", false}, {"abc", false}, {"0x1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.devCheck);
        writeConfig(std::string("[root]\ndevCheck=") + c.devCheck +
                    "\ndevUser=kestrel\ndevPwd=keyring:k\n");
        const RememberedLogin login = loadRememberedLogin();
        EXPECT_EQ(login.remember, c.ticked);
        EXPECT_EQ(login.userName, "kestrel");
        // The password is filled in only while the box ticks.
        EXPECT_EQ(login.password, c.ticked ? "pw-12345" : "");
    }
}

TEST_F(AccountLoginRemembered, ALoginWithTheBoxTickedKeepsThePasswordOutOfTheFile) {
    saveRememberChoice(true);
    EXPECT_EQ(rootValue("devCheck"), "1");
    saveLoginAttempt("kestrel");
    // The second argument is the box state. It is ticked here, so the accepted password is kept.
    saveAcceptedPassword("s3cret-密码", true);

    EXPECT_EQ(rootValue("devUser"), "kestrel");
    const std::string stored = rootValue("devPwd");
    EXPECT_TRUE(isProtectedPasswordValue(stored)) << stored;
    // The file may hold neither the password text nor its hex spelling. devPwd holds only a
    // protected reference.
    EXPECT_EQ(configText().find("s3cret"), std::string::npos);
    EXPECT_EQ(configText().find(bytesToHex("s3cret")), std::string::npos);

    const RememberedLogin login = loadRememberedLogin();
    EXPECT_TRUE(login.remember);
    EXPECT_EQ(login.userName, "kestrel");
    EXPECT_EQ(login.password, "s3cret-密码");
}

TEST_F(AccountLoginRemembered, WithoutASecretStoreOnlyTheUserNameIsRemembered) {
    // With this store the password cannot be kept anywhere, so devPwd is written empty while the
    // name and the tick are still saved.
    platform::setSecretStore(platform::makeMemorySecretStore(false));
    saveRememberChoice(true);
    saveLoginAttempt("kestrel");
    saveAcceptedPassword("s3cret-1", true);

    EXPECT_EQ(rootValue("devUser"), "kestrel");
    EXPECT_EQ(rootValue("devPwd"), "");
    EXPECT_EQ(configText().find("s3cret"), std::string::npos);
    const RememberedLogin login = loadRememberedLogin();
    EXPECT_TRUE(login.remember);
    EXPECT_EQ(login.userName, "kestrel");
    EXPECT_EQ(login.password, "");
}

TEST_F(AccountLoginRemembered, UntickingForgetsTheStoredPassword) {
    saveRememberChoice(true);
    saveLoginAttempt("kestrel");
    saveAcceptedPassword("s3cret-1", true);
    const std::string stored = rootValue("devPwd");
    ASSERT_TRUE(isProtectedPasswordValue(stored));

    saveRememberChoice(false);
    EXPECT_EQ(rootValue("devCheck"), "0");
    EXPECT_EQ(rootValue("devPwd"), "");
    // The protected value has the form prefix:key, like keyring:k. The key after the first colon
    // must be gone from the store as well as from the file.
    EXPECT_FALSE(platform::secretStore().read(stored.substr(stored.find(':') + 1)).has_value());
    EXPECT_EQ(rootValue("devUser"), "kestrel");

    // Ticking again remembers nothing until the next login.
    saveRememberChoice(true);
    // The password was deleted on unticking, so ticking again does not bring it back.
    EXPECT_EQ(loadRememberedLogin().password, "");
}

TEST_F(AccountLoginRemembered, ALoginWithTheBoxUntickedLeavesDevPwdAlone) {
    saveRememberChoice(false);
    saveLoginAttempt("other");
    saveAcceptedPassword("s3cret-1", false);
    EXPECT_EQ(rootValue("devUser"), "other");
    // A login with the box unticked never writes devPwd at all, so the key stays absent rather
    // than empty.
    EXPECT_EQ(rootValue("devPwd"), "<missing>");
}

TEST_F(AccountLoginRemembered, LegacyValuesAreReadWithTheirTwoSettings) {
    const std::string six = legacyValue("abc123", 0x5A, "kestrel-legacy");
    // 21 characters: 6 bytes as 12 hex digits plus the 9-character tag.
    ASSERT_EQ(six.size(), 21u);
    // The tag of this key is "69021EB5F": one letter's case changed makes it wrong.
    std::string wrongCase = six;
    // Index size-4 falls on the tag's "E", so only the letter's case changes.
    wrongCase[wrongCase.size() - 4] = 'e';
    const std::string chinese = legacyValue(utf8ToGbk("密码abc"), 0x5A, "kestrel-legacy");

    LegacyScrambler scrambler{0x5A, "kestrel-legacy"};
    EXPECT_EQ(decodeLegacyPassword(six, scrambler), "abc123");
    EXPECT_EQ(decodeLegacyPassword(chinese, scrambler), "密码abc");
    // Dropping the first character leaves 11 hex digits before the tag, an odd number that cannot
    // form bytes.
    EXPECT_FALSE(decodeLegacyPassword(six.substr(1), scrambler).has_value());  // odd digits
    EXPECT_FALSE(decodeLegacyPassword("ABCDEF12", scrambler).has_value());     // too short
    // The tag of another key does not match, so decoding gives no value.
    EXPECT_FALSE(decodeLegacyPassword(legacyValue("abc123", 0x5A, "other"), scrambler));
    // A bare tag with no digits decodes to an empty password rather than to no value.
    EXPECT_EQ(decodeLegacyPassword(legacyCheckTag("kestrel-legacy"), scrambler), "");

    // Through config.ini: read only with both settings, replaced at the next login.
    startWith(std::string(kLegacySettings) + "[root]\ndevCheck=1\ndevUser=old\ndevPwd=" + six +
              "\n");
    EXPECT_EQ(loadRememberedLogin().password, "abc123");
    // With a wrong tag the value is not decoded, and the page gets no password.
    startWith(std::string(kLegacySettings) + "[root]\ndevCheck=1\ndevPwd=" + wrongCase + "\n");
    EXPECT_EQ(loadRememberedLogin().password, "");
    // Without the legacy settings, even a valid legacy value is not read.
    startWith(std::string(kServiceSettings) + "[root]\ndevCheck=1\ndevPwd=" + six + "\n");
    EXPECT_EQ(loadRememberedLogin().password, "");
    // Only legacyPwdXor is present here; legacyPwdKey is missing, so the value is still not read.
    startWith(std::string(kServiceSettings) +
              "legacyPwdXor=0x5A\n[root]\ndevCheck=1\ndevPwd=" + six + "\n");
    EXPECT_EQ(loadRememberedLogin().password, "");

    // The next ticked login replaces the legacy value with a protected one, and the old text
    // leaves the file.
    startWith(std::string(kLegacySettings) + "[root]\ndevCheck=1\ndevPwd=" + six + "\n");
    saveLoginAttempt("old");
    saveAcceptedPassword("abc123", true);
    EXPECT_TRUE(isProtectedPasswordValue(rootValue("devPwd")));
    EXPECT_EQ(configText().find(six), std::string::npos);
    EXPECT_EQ(loadRememberedLogin().password, "abc123");
}

TEST_F(AccountLoginRemembered, DesktopStoreWithoutASecretServiceKeepsNothing) {
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string savedValue = saved != nullptr ? saved : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (m_dir / "no-bus").string()).c_str(), 1);
    // Each call ends by itself (within the store's own bound), with nothing kept.
    auto store = platform::makeDesktopSecretStore(2000);
    EXPECT_FALSE(store->write("kd-test", "s3cret-1"));
    EXPECT_FALSE(store->read("kd-test").has_value());
    // Puts the session bus variable back the way it was, or removes it if it was unset, for the
    // rest of the process.
    if (saved != nullptr) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", savedValue.c_str(), 1);
    } else {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}

}  // namespace
}  // namespace kd
