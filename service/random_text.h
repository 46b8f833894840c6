#pragma once
// Random digit names and HTTP date texts that the online image-decoding requests use to look
// like a browser upload.

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace kd {

// Length of a byte string; 0 for an empty one.
std::size_t bytesLength(std::string_view bytes);

// A random integer from low to high inclusive; high 0 means 2147483647. Each thread draws from
// its own generator, seeded from the system's random source.
int randomBetween(int low, int high);

// count random decimal digits: mode 0 any digit, mode 1 odd digits, other modes even digits.
// "" for a count of 0 or less.
std::string randomDigits(int count, int mode = 0);

// RFC 1123 date of HTTP ("Sun, 06 Nov 1994 08:49:37 GMT"). A given time is a local date-time
// (tm_wday and tm_yday are ignored) and is written as the GMT time it stands for; none: now.
// "" when the date cannot be formatted.
std::string httpDateText(std::optional<std::tm> localTime = std::nullopt);

}  // namespace kd
