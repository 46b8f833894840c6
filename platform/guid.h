#pragma once
// Random (version 4) UUIDs.

#include <string>

namespace kd::platform {

// "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" in lower-case hexadecimal.
std::string newGuid();
// The same in upper case between braces: "{XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX}".
std::string newGuidBraced();

}  // namespace kd::platform
