#pragma once
// The remembered login in config.ini, section "root": devCheck (remember the password),
// devUser (the user name of the last login attempt sent) and devPwd (the remembered password).
//
// devPwd never holds the password itself: it holds the marker "keyring:" and the name under
// which the desktop's secret store keeps it. Where no store is available the password is not
// remembered. A value in the legacy scrambled form is still read when its two settings are
// configured (section "service": legacyPwdXor, a byte in decimal or 0x hex, and legacyPwdKey,
// the key text of its check tag); the next login sent with the box ticked replaces it.

#include <optional>
#include <string>
#include <string_view>

namespace kd {

struct RememberedLogin {
    bool remember = false;
    std::string userName;
    std::string password;  // only when remember is set, and only when it can be read
};

// What the login page fills in when shown.
RememberedLogin loadRememberedLogin();
// The remember box was clicked: devCheck "1" or "0". Unticking also forgets the stored
// password (devPwd emptied and the secret removed from the store).
void saveRememberChoice(bool remember);
// A login attempt passed the checks and is about to be sent: devUser.
void saveLoginAttempt(const std::string& userName);
// The service accepted the login: devPwd while the box was ticked. A password the service
// refused is never remembered (an earlier remembered one stays).
void saveAcceptedPassword(const std::string& password, bool remember);

// The text to write as devPwd for the password: the protected form, or "" when the secret
// store did not keep it.
std::string storeRememberedPassword(const std::string& password);
// The password a devPwd value stands for; "" when it cannot be read.
std::string readRememberedPassword(const std::string& value);

bool isProtectedPasswordValue(std::string_view value);

struct LegacyScrambler {
    unsigned char constant = 0;
    std::string key;
};
// The legacy form's two settings (read from config.ini at start-up); nothing unless both are
// set and valid.
std::optional<LegacyScrambler> legacyScrambler();
// The 9-character check tag of the legacy form for the key.
std::string legacyCheckTag(const std::string& key);
// The UTF-8 password of a legacy value; nothing when its tag, digits or text are wrong.
std::optional<std::string> decodeLegacyPassword(std::string_view value,
                                                const LegacyScrambler& scrambler);

}  // namespace kd
