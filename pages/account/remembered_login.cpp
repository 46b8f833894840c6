/*
 * Keeps the login page's remember choice, last user name and password in the config file's "root"
 * section, with the password itself placed in the secret store under a name derived from the
 * config path. Loading reads the choice first and decodes the password only when it is ticked,
 * either from the store or, for a value in the legacy form, by undoing its byte scrambling with
 * the two settings of the service section. The save functions follow the login flow: the choice on
 * each click, the user name before a request is sent, the password only after the service accepts
 * it.
 */
#include "pages/account/remembered_login.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/ini_file.h"
#include "platform/secret_store.h"
#include "service/app_settings.h"
#include "service/codecs.h"

namespace kd {
namespace {

constexpr std::string_view kSection = "root";
constexpr std::string_view kCheckKey = "devCheck";
constexpr std::string_view kUserKey = "devUser";
constexpr std::string_view kPasswordKey = "devPwd";
constexpr std::string_view kProtectedMarker = "keyring:";

// The ini layer keeps these values in code page 936, unless the file has a byte-order mark.
std::string readRoot(std::string_view key) {
    return platform::iniRead(appSettings().configPath, kSection, key);
}

// Failed writes are not reported: the login goes on without them.
void writeRoot(std::string_view key, const std::string& value) {
    platform::iniWrite(appSettings().configPath, kSection, key, value);
}

// devCheck is read as an integer: leading blanks, one sign, digits up to the first other
// character; anything else (or nothing) counts as 0.
bool readsAsTicked(const std::string& text) {
    // Examples: " +0012" and "-3" are ticked; "0", "-0", "" and "x1" are not. Only the first run
    // of digits counts.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i) {
        if (text[i] != '0') {
            return true;
        }
    }
    return false;
}

// The secret store's entry for this installation's config.ini.
std::string secretName() {
    // The name depends only on the config path, so each save overwrites the same secret, and
    // installations with different paths do not share one.
    return "devPwd-" + md5Hex(appSettings().configPath).substr(0, 16);
}

std::optional<unsigned char> parseScramblerConstant(std::string text) {
    // Spaces anywhere are dropped first, and "0x" needs at least one digit after it. Examples:
    // "0x1F" gives 31 and "200" gives 200; "256" and "0x" give nothing.
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    int base = 10;
    std::string_view digits = text;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    unsigned value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        value > 255) {
        return std::nullopt;
    }
    return static_cast<unsigned char>(value);
}

}  // namespace

bool isProtectedPasswordValue(std::string_view value) {
    return value.starts_with(kProtectedMarker);
}

std::string storeRememberedPassword(const std::string& password) {
    const std::string name = secretName();
    // When the store refuses, "" is returned and becomes the devPwd value.
    if (!platform::secretStore().write(name, password)) {
        return {};
    }
    return std::string(kProtectedMarker) + name;
}

std::string readRememberedPassword(const std::string& value) {
    if (isProtectedPasswordValue(value)) {
        const std::string name = value.substr(kProtectedMarker.size());
        if (name.empty()) {
            return {};
        }
        return platform::secretStore().read(name).value_or(std::string());
    }
    // Any value without the marker, an empty one included, goes through the legacy form and reads
    // as "" when no scrambler is configured.
    const auto scrambler = legacyScrambler();
    if (!scrambler) {
        return {};
    }
    return decodeLegacyPassword(value, *scrambler).value_or(std::string());
}

std::optional<LegacyScrambler> legacyScrambler() {
    const auto constant = parseScramblerConstant(appSettings().legacyPwdXor);
    std::string key = appSettings().legacyPwdKey;
    if (!constant || key.empty()) {
        return std::nullopt;
    }
    return LegacyScrambler{*constant, std::move(key)};
}

std::string legacyCheckTag(const std::string& key) {
    // Characters 2 to 10 of the MD5 hex of the key's GBK bytes, upper-cased.
    std::string tag = md5Hex(utf8ToGbk(key)).substr(2, 9);
    std::transform(tag.begin(), tag.end(), tag.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return tag;
}

std::optional<std::string> decodeLegacyPassword(std::string_view value,
                                                const LegacyScrambler& scrambler) {
    constexpr std::size_t kTagLength = 9;
    // A legacy value is hex digit pairs followed by the 9-character tag of the configured key; a
    // wrong tag rejects the whole value.
    if (value.size() < kTagLength ||
        value.substr(value.size() - kTagLength) != legacyCheckTag(scrambler.key)) {
        return std::nullopt;
    }
    const std::string_view digits = value.substr(0, value.size() - kTagLength);
    if (digits.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = hexDigitValue(digits[i]);
        const int low = hexDigitValue(digits[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // Each pair is one byte XORed with the constant: "41" with constant 1 gives 65 ^ 1 = 64.
        // The bytes are GBK text, converted to UTF-8 last.
        bytes.push_back(static_cast<char>((high * 16 + low) ^ scrambler.constant));
    }
    return gbkToUtf8(bytes);
}

RememberedLogin loadRememberedLogin() {
    RememberedLogin login;
    login.remember = readsAsTicked(readRoot(kCheckKey));
    login.userName = readRoot(kUserKey);
    if (login.remember) {
        login.password = readRememberedPassword(readRoot(kPasswordKey));
    }
    return login;
}

void saveRememberChoice(bool remember) {
    writeRoot(kCheckKey, remember ? "1" : "0");
    if (remember) {
        return;
    }
    // Unticking removes the secret that devPwd names, then empties devPwd, skipping the write when
    // it is already empty.
    const std::string stored = readRoot(kPasswordKey);
    if (isProtectedPasswordValue(stored)) {
        const std::string name = stored.substr(kProtectedMarker.size());
        if (!name.empty()) {
            platform::secretStore().remove(name);
        }
    }
    if (!stored.empty()) {
        writeRoot(kPasswordKey, "");
    }
}

void saveLoginAttempt(const std::string& userName) {
    writeRoot(kUserKey, userName);
}

void saveAcceptedPassword(const std::string& password, bool remember) {
    if (remember) {
        // Each accepted login rewrites devPwd; if the store refuses, devPwd becomes "" and the
        // earlier password is no longer read.
        writeRoot(kPasswordKey, storeRememberedPassword(password));
    }
}

}  // namespace kd
