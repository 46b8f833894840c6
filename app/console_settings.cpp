/*
 * Finds the program's folder through /proc/self/exe and fills the application settings and the
 * signing secret from the [service] section of config.ini in that folder. When apiBaseUrl or
 * signingSecret is missing or malformed, it returns a message that names the file, the section and
 * the key, and the caller shows it. Optional keys are copied as they are found. The [qrIntake]
 * keys are checked one by one, and an unusable one is reported on stderr and skipped without
 * stopping start-up. Key lookup ignores letter case and takes the first match.
 */
#include "app/console_settings.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/ini_file.h"
#include "platform/shell.h"
#include "service/app_settings.h"
#include "service/log.h"
#include "service/qr_intake_settings.h"

namespace kd {
namespace {

// Bytes are cast to unsigned char so that the bytes of multi-byte UTF-8 text (0x80 and up) are not
// taken as negative values below 0x20, which would wrongly count them as control characters.
bool hasControlCharacter(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

constexpr const char* kSection = "service";

// The message reads as file, section, key and then `what`, which completes the sentence.
std::string problem(const std::string& file, const char* key, const char* what) {
    return "配置文件 " + file + " 的 [" + kSection + "] " + key + " " + what;
}

using IniEntries = std::vector<std::pair<std::string, std::string>>;

// The value of a key of a section (letter case does not count); nothing when it is missing.
std::optional<std::string> valueOf(const IniEntries& entries, std::string_view key) {
    // The first entry whose name matches wins. The two-range std::equal also requires equal
    // lengths, so "apiBaseUrlX" does not match "apiBaseUrl", while "APIBASEURL" does.
    for (const auto& [name, value] : entries) {
        if (std::equal(name.begin(), name.end(), key.begin(), key.end(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return value;
        }
    }
    return std::nullopt;
}

// The payment-code intake's optional settings. A value that cannot be used (an address that is
// not a web address, a control character that would break a header line) is left out with a
// line on the terminal: the intake then works without it, as when it is not set.
void readQrIntakeSettings(const std::string& file) {
    constexpr const char* kQrSection = "qrIntake";
    const IniEntries entries = platform::iniSection(file, kQrSection);
    QrIntakeSettings settings;
    // Each name reaches its field through a pointer to member. `address` marks the values that
    // must also pass platform::isWebAddress.
    struct Key {
        const char* name;
        std::string QrIntakeSettings::*field;
        bool address;
    };
    const Key keys[] = {
        {"manualDecodePageUrl", &QrIntakeSettings::manualDecodePageUrl, true},
        {"alipayCodeMarker", &QrIntakeSettings::alipayCodeMarker, false},
        {"uploadServiceUploadUrl", &QrIntakeSettings::uploadServiceUploadUrl, true},
        {"uploadServiceStoreUrl", &QrIntakeSettings::uploadServiceStoreUrl, false},
        {"uploadServiceDecodeUrl", &QrIntakeSettings::uploadServiceDecodeUrl, true},
        {"tokenServicePageUrl", &QrIntakeSettings::tokenServicePageUrl, true},
        {"tokenServiceUploadUrl", &QrIntakeSettings::tokenServiceUploadUrl, true},
        {"browserUserAgent", &QrIntakeSettings::browserUserAgent, false},
    };
    for (const Key& key : keys) {
        const std::optional<std::string> value = valueOf(entries, key.name);
        // A missing or empty key leaves the field as a freshly built QrIntakeSettings has it.
        if (!value || value->empty()) {
            continue;
        }
        if (hasControlCharacter(*value) || (key.address && !platform::isWebAddress(*value))) {
            std::cerr << "配置文件 " << file << " 的 [" << kQrSection << "] " << key.name
                      << " 不可用, 已忽略.\n";
            continue;
        }
        settings.*key.field = *value;
    }
    // The whole struct replaces the global in one step, so a value from an earlier read that is
    // absent now does not survive.
    qrIntakeSettings() = std::move(settings);
}

}  // namespace

std::string programDirectory() {
    std::error_code ec;
    // The link names the running executable, so "/a/b/console" gives "/a/b". On failure ec is set
    // and no exception is thrown.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return {};  // never the current folder: the settings then name a file that is not there
    }
    return exe.parent_path().string();
}

bool isValidApiBaseUrl(const std::string& url) {
    std::string_view rest;
    // substr clamps the count, so a URL shorter than 8 characters lowers whole and simply fails
    // both prefix tests.
    std::string lower(url.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.starts_with("https://")) {
        rest = std::string_view(url).substr(8);
    } else if (lower.starts_with("http://")) {
        rest = std::string_view(url).substr(7);
    } else {
        return false;
    }
    const auto hostEnd = rest.find('/');
    const bool hasHost = hostEnd != 0 && hostEnd != std::string_view::npos;
    // url.back() is reached only when hasHost is true, and then the URL is not empty.
    return hasHost && url.back() == '/' && url.find(' ') == std::string::npos &&
           !hasControlCharacter(url);
}

// The three paths are set before any check, so they are filled even when a problem is returned.
// The first problem found, in key order, is the one returned.
std::optional<std::string> initAppSettings(const std::string& programDir) {
    AppSettings& settings = appSettings();
    settings.programDir = programDir;
    settings.configPath = programDir + "/config.ini";
    settings.viewsDir = programDir + "/views/";

    const std::string& file = settings.configPath;
    const IniEntries entries = platform::iniSection(file, kSection);
    const auto find = [&entries](std::string_view key) { return valueOf(entries, key); };
    const std::optional<std::string> url = find("apiBaseUrl");
    if (!url || url->empty()) {
        return problem(file, "apiBaseUrl", "未设置.");
    }
    if (!isValidApiBaseUrl(*url)) {
        return problem(file, "apiBaseUrl",
                       "格式不正确: 须为以 http:// 或 https:// 开头、以 / 结尾的地址.");
    }
    std::optional<std::string> secret = find("signingSecret");
    if (!secret || secret->empty()) {
        return problem(file, "signingSecret", "未设置.");
    }
    if (hasControlCharacter(*secret)) {
        return problem(file, "signingSecret", "格式不正确: 含有控制字符.");
    }
    // The URL and the secret are stored only after both have passed, so a failed start leaves
    // neither half-set.
    settings.apiBaseUrl = *url;
    forbidInLog(*secret);
    signingSecret() = std::move(*secret);
    // An optional link that is absent becomes "", which overwrites any earlier value.
    settings.consoleDownloadUrl = find("consoleDownloadUrl").value_or("");
    settings.aboutPageUrl = find("aboutPageUrl").value_or("");
    settings.serviceAgreementUrl = find("serviceAgreementUrl").value_or("");
    settings.monitorAppUrl = find("monitorAppUrl").value_or("");
    settings.afterSalesGroupNumber = find("afterSalesGroupNumber").value_or("");
    settings.legacyPwdXor = find("legacyPwdXor").value_or("");
    settings.legacyPwdKey = find("legacyPwdKey").value_or("");
    forbidInLog(settings.legacyPwdKey);
    // Optional: without it the default list stands.
    if (std::optional<std::string> words = find("forbiddenAppWords"); words && !words->empty()) {
        forbiddenAppWords() = std::move(*words);
    }
    // Read last, from the same file. Its problems only print a line and never fail start-up.
    readQrIntakeSettings(file);
    return std::nullopt;
}

}  // namespace kd
