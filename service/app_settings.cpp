/*
 * Each accessor returns one function-local static, built on first call and shared by every caller
 * for the whole run.
 */
#include "service/app_settings.h"

namespace kd {

AppSettings& appSettings() {
    static AppSettings settings;
    return settings;
}

std::string& signingSecret() {
    static std::string secret;
    return secret;
}

std::string& forbiddenAppWords() {
    static std::string words = kDefaultForbiddenAppWords;
    return words;
}

Session& session() {
    static Session current;
    return current;
}

}  // namespace kd
