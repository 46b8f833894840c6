#pragma once
// The start-up settings record and the logged-in session. Filled on the UI thread at start-up
// (settings, config.ini read once) and by a successful login (session); plain data so every
// layer can read it.

#include <chrono>
#include <cstddef>
#include <string>

#include "service/http_request.h"

namespace kd {

struct AppSettings {
    std::string programDir;  // folder of the program file, no trailing slash
    std::string configPath;  // programDir + "/config.ini"
    std::string viewsDir;    // programDir + "/views/" (ends with a slash)
    std::string appName = "Kestrel Deck";
    std::string windowTitle = "开发者后台管理系统";
    std::string apiBaseUrl;  // absolute, ends with "/"
    std::string clientVersion = "2022.9.20";
    int startPage = 1;  // 1 opens "login", anything else "back"
    std::string tokenKey = "token";
    std::string statusKey = "status";
    int successCode = 200;
    int sessionInvalidCode = 1001;
    std::string messageKey = "msg";
    std::string dataKey = "data";
    std::size_t maxReplyBytes = kDefaultMaxReplyBytes;  // a longer reply takes the network road
    // A reply not finished this long after its whole request went out takes the network road.
    std::chrono::milliseconds replyDeadline = kDefaultReplyDeadline;
    // A request that moves nothing this long while it goes out takes the network road.
    std::chrono::milliseconds stallLimit = kDefaultStallLimit;

    // Optional [service] keys of config.ini ("" when not set).
    std::string consoleDownloadUrl;     // the console's installer
    std::string aboutPageUrl;           // the maker's page
    std::string serviceAgreementUrl;    // the service agreement
    std::string monitorAppUrl;          // the monitor app
    std::string afterSalesGroupNumber;  // the after-sales group shown with it
    std::string legacyPwdXor;           // an older installation's password scrambler: a byte
    std::string legacyPwdKey;           // and the key of its check tag
};

AppSettings& appSettings();

// The request-signing secret: a setting beside AppSettings. Never shown or logged.
std::string& signingSecret();

// Words a software name may not contain, joined by "|": a setting beside AppSettings
// (config.ini, section "service", key forbiddenAppWords), with a default list.
std::string& forbiddenAppWords();
inline constexpr const char* kDefaultForbiddenAppWords =
    "赌博|博彩|彩票|六合彩|色情|外挂|私服|木马|病毒|钓鱼|刷单|洗钱|代孕|枪支|毒品";

struct Session {
    std::string userName;
    std::string token;
};

Session& session();

}  // namespace kd
