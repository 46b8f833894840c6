// Start-up settings from config.ini: what is accepted, and what the user is told otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/console_settings.h"
#include "service/app_settings.h"
#include "service/codecs.h"
#include "service/request_envelope.h"
#include "service/qr_intake_settings.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

// Each test reads its config.ini from a fresh temporary folder, and TearDown puts back every
// process-wide setting that initAppSettings can change, so one test's file never decides another
// test's result.
class ConsoleSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the run's random seed and the test's name, so tests in the same
        // run do not share a folder and neither do runs with different seeds.
        dir = fs::temp_directory_path() /
              ("kd-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        appSettings() = AppSettings{};
        signingSecret().clear();
        // The forbidden words go back to their default, not to empty, because
        // ForbiddenSoftwareNameWordsAreASettingWithADefault compares against that default.
        forbiddenAppWords() = kDefaultForbiddenAppWords;
        qrIntakeSettings() = QrIntakeSettings{};
    }
    void writeConfig(const std::string& text) {
        // Binary mode writes the given bytes unchanged (byte order mark, \r\n, code page 936
        // bytes). The temporary stream is flushed and closed at the end of this statement, before
        // initAppSettings reads the file.
        std::ofstream(dir / "config.ini", std::ios::binary) << text;
    }

    fs::path dir;
};

TEST_F(ConsoleSettingsTest, ReadsBothSettingsAndThePathsBesideTheProgram) {
    // One file tests several reading rules: a leading byte order mark, a section name with spaces
    // and another case, a ';' comment line, a key in another case, a quoted value, a \r\n line
    // end, a value holding '=', and a repeated apiBaseUrl whose first value is the one kept.
    writeConfig(
        "\xEF\xBB\xBF[root]\ndevUser=a\n\n[ Service ]\n; comment\nAPIBASEURL = "
        "\"https://api.example.com/v1/\"\nsigningSecret=s3cr=t\r\napiBaseUrl=http://later/\n");
    // std::nullopt means nothing is wrong. The three paths are built from the folder passed in,
    // not from the current folder.
    ASSERT_EQ(initAppSettings(dir.string()), std::nullopt);
    EXPECT_EQ(appSettings().apiBaseUrl, "https://api.example.com/v1/");
    // The value is split at the first '=' only, so the '=' inside the secret stays.
    EXPECT_EQ(signingSecret(), "s3cr=t");
    EXPECT_EQ(appSettings().programDir, dir.string());
    EXPECT_EQ(appSettings().configPath, dir.string() + "/config.ini");
    EXPECT_EQ(appSettings().viewsDir, dir.string() + "/views/");
}

TEST_F(ConsoleSettingsTest, ForbiddenSoftwareNameWordsAreASettingWithADefault) {
    writeConfig("[service]\napiBaseUrl=https://api.example.com/\nsigningSecret=s\n");
    // Without the key the default stays. With the key, its value replaces the default word for
    // word, non-ASCII text and '|' included.
    ASSERT_EQ(initAppSettings(dir.string()), std::nullopt);
    EXPECT_EQ(forbiddenAppWords(), kDefaultForbiddenAppWords);
    writeConfig(
        "[service]\napiBaseUrl=https://api.example.com/\nsigningSecret=s\n"
        "forbiddenAppWords=外挂|Cheat\n");
    ASSERT_EQ(initAppSettings(dir.string()), std::nullopt);
    EXPECT_EQ(forbiddenAppWords(), "外挂|Cheat");
}

TEST_F(ConsoleSettingsTest, AMissingOrMalformedSettingNamesTheFileAndKeyButNeverTheSecret) {
    struct Case {
        // A null config means no file is written, which tests the missing-file case.
        const char* config;
        const char* key;
    };
    // Each case breaks one rule: no file, key absent, empty, no trailing slash, a scheme that is
    // not web, no host, no scheme, key in the wrong section, and a secret that is absent, blank or
    // an empty quoted string.
    const Case cases[] = {
        {nullptr, "apiBaseUrl"},  // no config.ini at all
        {"[service]\nsigningSecret=TOPSECRET\n", "apiBaseUrl"},
        {"[service]\napiBaseUrl=\nsigningSecret=TOPSECRET\n", "apiBaseUrl"},
        {"[service]\napiBaseUrl=https://api.example.com\nsigningSecret=TOPSECRET\n", "apiBaseUrl"},
        {"[service]\napiBaseUrl=ftp://api.example.com/\nsigningSecret=TOPSECRET\n", "apiBaseUrl"},
        {"[service]\napiBaseUrl=https:///\nsigningSecret=TOPSECRET\n", "apiBaseUrl"},
        {"[service]\napiBaseUrl=api.example.com/\nsigningSecret=TOPSECRET\n", "apiBaseUrl"},
        {"[other]\napiBaseUrl=https://a/\nsigningSecret=TOPSECRET\n", "apiBaseUrl"},
        {"[service]\napiBaseUrl=https://a/\n", "signingSecret"},
        {"[service]\napiBaseUrl=https://a/\nsigningSecret=  \n", "signingSecret"},
        {"[service]\napiBaseUrl=https://a/\nsigningSecret=\"\"\n", "signingSecret"},
    };
    for (const Case& c : cases) {
        // The file is removed first so a file left by the previous case cannot stand in for the
        // no-file case.
        fs::remove(dir / "config.ini");
        if (c.config) {
            writeConfig(c.config);
        }
        const std::optional<std::string> problem = initAppSettings(dir.string());
        ASSERT_TRUE(problem.has_value()) << (c.config ? c.config : "(no file)");
        // The message must give the full config path and the failing key, must not contain the
        // secret's value, and the failed load must leave signingSecret empty.
        EXPECT_NE(problem->find((dir / "config.ini").string()), std::string::npos) << *problem;
        EXPECT_NE(problem->find(c.key), std::string::npos) << *problem;
        EXPECT_EQ(problem->find("TOPSECRET"), std::string::npos) << *problem;
        EXPECT_TRUE(signingSecret().empty());
    }
}

// config.ini may be code page 936 or UTF-8: a non-ASCII secret signs alike either way, as the
// service hashes it (code page 936 bytes), and every [service] key is read at start-up.
TEST_F(ConsoleSettingsTest, BothEncodingsGiveTheSameSettingsAndSign) {
    const std::string config =
        "[service]\napiBaseUrl=https://api.example.com/\nsigningSecret=密钥-Kestrel\n"
        "consoleDownloadUrl=https://maker.example/下载/\naboutPageUrl=https://maker.example/\n"
        "serviceAgreementUrl=https://maker.example/协议\nmonitorAppUrl=https://app.example/\n"
        "afterSalesGroupNumber=售后 123\nlegacyPwdXor=0x5A\nlegacyPwdKey=旧钥\n";
    // The service hashes the secret as code page 936 bytes, so this one expected signature must
    // come out for all three file encodings.
    const std::string expectedSign =
        md5Hex("N" + utf8ToGbk("密钥-Kestrel") + "1600000000" + "7B7D");
    // The same settings are written as code page 936, as UTF-8 and as UTF-8 with a byte order
    // mark. Each must read back as the same UTF-8 values.
    for (const std::string& bytes : {utf8ToGbk(config), config, "\xEF\xBB\xBF" + config}) {
        // Cleared on each pass so values kept from an earlier encoding cannot make a later one
        // pass.
        appSettings() = AppSettings{};
        writeConfig(bytes);
        ASSERT_EQ(initAppSettings(dir.string()), std::nullopt);
        EXPECT_EQ(signingSecret(), "密钥-Kestrel");
        EXPECT_NE(requestEnvelopeText("{}", "N", 1600000000, signingSecret()).find(expectedSign),
                  std::string::npos);
        const AppSettings& s = appSettings();
        EXPECT_EQ(s.consoleDownloadUrl, "https://maker.example/下载/");
        EXPECT_EQ(s.aboutPageUrl, "https://maker.example/");
        EXPECT_EQ(s.serviceAgreementUrl, "https://maker.example/协议");
        EXPECT_EQ(s.monitorAppUrl, "https://app.example/");
        EXPECT_EQ(s.afterSalesGroupNumber, "售后 123");
        EXPECT_EQ(s.legacyPwdXor, "0x5A");
        EXPECT_EQ(s.legacyPwdKey, "旧钥");
    }
    // Read once: a later change of the file is not seen by the running console.
    writeConfig(config + "[service]\naboutPageUrl=https://other.example/\n");
    // initAppSettings is not called again, so the settings still in memory keep the first
    // aboutPageUrl.
    EXPECT_EQ(appSettings().aboutPageUrl, "https://maker.example/");
}

TEST_F(ConsoleSettingsTest, PaymentCodeIntakeSettingsAreOptionalAndChecked) {
    const std::string service = "[service]\napiBaseUrl=https://a/\nsigningSecret=s\n";
    writeConfig(service);
    ASSERT_EQ(initAppSettings(dir.string()), std::nullopt);
    // A default-built QrIntakeSettings gives the expected default user agent, so the test does not
    // copy its text.
    const QrIntakeSettings defaults;
    EXPECT_FALSE(qrIntakeSettings().uploadServiceConfigured());
    EXPECT_FALSE(qrIntakeSettings().tokenServiceConfigured());
    EXPECT_EQ(qrIntakeSettings().manualDecodePageUrl, "");
    EXPECT_EQ(qrIntakeSettings().alipayCodeMarker, "qr.alipay.com");
    EXPECT_EQ(qrIntakeSettings().browserUserAgent, defaults.browserUserAgent);

    // With a complete [qrIntake] section both services count as configured. The store address is
    // kept percent-encoded, as given.
    writeConfig(service +
                "[qrIntake]\nmanualDecodePageUrl=https://decode.example/\n"
                "uploadServiceUploadUrl=https://up.example/upload?client=7\n"
                "uploadServiceStoreUrl=https%3A%2F%2Fimg.example%2Ffree%2F\n"
                "uploadServiceDecodeUrl=https://up.example/decode\n"
                "tokenServicePageUrl=https://tk.example/\n"
                "tokenServiceUploadUrl=https://tk.example/upload?token=\n"
                "alipayCodeMarker=qr.alipay.example\nbrowserUserAgent=Mozilla/5.0 Test\n");
    ASSERT_EQ(initAppSettings(dir.string()), std::nullopt);
    const QrIntakeSettings& s = qrIntakeSettings();
    EXPECT_EQ(s.manualDecodePageUrl, "https://decode.example/");
    EXPECT_EQ(s.uploadServiceUploadUrl, "https://up.example/upload?client=7");
    EXPECT_EQ(s.uploadServiceStoreUrl, "https%3A%2F%2Fimg.example%2Ffree%2F");
    EXPECT_EQ(s.uploadServiceDecodeUrl, "https://up.example/decode");
    EXPECT_EQ(s.tokenServicePageUrl, "https://tk.example/");
    EXPECT_EQ(s.tokenServiceUploadUrl, "https://tk.example/upload?token=");
    EXPECT_EQ(s.alipayCodeMarker, "qr.alipay.example");
    EXPECT_EQ(s.browserUserAgent, "Mozilla/5.0 Test");
    EXPECT_TRUE(s.uploadServiceConfigured());
    EXPECT_TRUE(s.tokenServiceConfigured());

    // Addresses that are no web addresses, and a value that would break a header line, are
    // left out: the service they belong to is then not asked.
    writeConfig(service +
                "[qrIntake]\nuploadServiceUploadUrl=file:///etc/passwd\n"
                "uploadServiceStoreUrl=x\nuploadServiceDecodeUrl=https://up.example/decode\n"
                "tokenServicePageUrl=https://tk.example/\n"
                "tokenServiceUploadUrl=up.example/upload?token=\n"
                "browserUserAgent=Mozilla\x01Evil\n");
    // The file scheme and the address with no scheme are cleared, and the user agent holding a
    // control character goes back to its default. The upload service is then not configured even
    // with a valid decode address, and the token service is not configured even with a valid page
    // address.
    ASSERT_EQ(initAppSettings(dir.string()), std::nullopt);
    EXPECT_EQ(qrIntakeSettings().uploadServiceUploadUrl, "");
    EXPECT_FALSE(qrIntakeSettings().uploadServiceConfigured());
    EXPECT_FALSE(qrIntakeSettings().tokenServiceConfigured());
    EXPECT_EQ(qrIntakeSettings().browserUserAgent, defaults.browserUserAgent);
}

}  // namespace
}  // namespace kd
