#pragma once
// Start-up settings: the program's folder and the installation's service settings read from
// config.ini beside the program, once (section "service": apiBaseUrl and signingSecret, and the
// optional links and legacy keys of AppSettings and the forbidden software-name words).

#include <optional>
#include <string>

namespace kd {

// The folder of the running program file (symlinks resolved), without a trailing slash.
std::string programDirectory();

// Fills AppSettings and the signing secret for a program living in `programDir`. Returns the
// message to show when a setting is missing or malformed; it names the file and the key and
// never contains the secret.
std::optional<std::string> initAppSettings(const std::string& programDir);

bool isValidApiBaseUrl(const std::string& url);

}  // namespace kd
