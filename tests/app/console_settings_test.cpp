// Start-up settings from config.ini: what is accepted, and what the user is told otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/console_settings.h"
#include "service/app_settings.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

class ConsoleSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("kd-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        appSettings() = AppSettings{};
        signingSecret().clear();
    }
    void writeConfig(const std::string& text) { std::ofstream(dir / "config.ini") << text; }

    fs::path dir;
};

TEST_F(ConsoleSettingsTest, ReadsBothSettingsAndThePathsBesideTheProgram) {
    writeConfig(
        "\xEF\xBB\xBF[root]\ndevUser=a\n\n[ Service ]\n; comment\nAPIBASEURL = "
        "\"https://api.example.com/v1/\"\nsigningSecret=s3cr=t\r\napiBaseUrl=http://later/\n");
    ASSERT_EQ(initAppSettings(dir.string()), std::nullopt);
    EXPECT_EQ(appSettings().apiBaseUrl, "https://api.example.com/v1/");
    EXPECT_EQ(signingSecret(), "s3cr=t");
    EXPECT_EQ(appSettings().programDir, dir.string());
    EXPECT_EQ(appSettings().configPath, dir.string() + "/config.ini");
    EXPECT_EQ(appSettings().viewsDir, dir.string() + "/views/");
}

TEST_F(ConsoleSettingsTest, AMissingOrMalformedSettingNamesTheFileAndKeyButNeverTheSecret) {
    struct Case {
        const char* config;
        const char* key;
    };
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
        fs::remove(dir / "config.ini");
        if (c.config) {
            writeConfig(c.config);
        }
        const std::optional<std::string> problem = initAppSettings(dir.string());
        ASSERT_TRUE(problem.has_value()) << (c.config ? c.config : "(no file)");
        EXPECT_NE(problem->find((dir / "config.ini").string()), std::string::npos) << *problem;
        EXPECT_NE(problem->find(c.key), std::string::npos) << *problem;
        EXPECT_EQ(problem->find("TOPSECRET"), std::string::npos) << *problem;
        EXPECT_TRUE(signingSecret().empty());
    }
}

}  // namespace
}  // namespace kd
