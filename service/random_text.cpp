/*
 * Supplies random integers and digit strings from a 64-bit Mersenne Twister that each thread keeps
 * for itself, and formats HTTP dates. randomDigits draws every digit through randomBetween, so
 * both use the calling thread's generator. httpDateText turns a given local date-time into seconds
 * with mktime, or takes the current time. It then breaks the seconds down as UTC with gmtime_r and
 * writes them with fixed English day and month names.
 */
#include "service/random_text.h"

#include <array>
#include <climits>
#include <cstdio>
#include <random>

namespace kd {

namespace {

std::mt19937_64& generator() {
    // thread_local with a lambda initializer: each thread seeds its own engine once, on first use,
    // so threads share no generator state and need no lock.
    thread_local std::mt19937_64 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return engine;
}

}  // namespace

std::size_t bytesLength(std::string_view bytes) {
    return bytes.size();
}

int randomBetween(int low, int high) {
    // High 0 becomes INT_MAX before the order check, so randomBetween(5, 0) draws from 5 to
    // 2147483647.
    if (high == 0) {
        high = INT_MAX;
    }
    // uniform_int_distribution needs low <= high; an equal or reversed range returns low without
    // drawing.
    if (high <= low) {
        return low;
    }
    return std::uniform_int_distribution<int>(low, high)(generator());
}

std::string randomDigits(int count, int mode) {
    std::string digits;
    if (count <= 0) {
        return digits;
    }
    digits.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (mode == 0) {
            digits.push_back(static_cast<char>('0' + randomBetween(0, 9)));
        } else {
            const int step = randomBetween(1, 5);
            // A step of 1 to 5 maps to 1, 3, 5, 7, 9 in mode 1 (step 3 gives 5) and to 0, 2, 4, 6,
            // 8 otherwise (step 3 gives 4).
            const int digit = mode == 1 ? step * 2 - 1 : (step - 1) * 2;
            digits.push_back(static_cast<char>('0' + digit));
        }
    }
    return digits;
}

std::string httpDateText(std::optional<std::tm> localTime) {
    std::time_t when = 0;
    if (localTime) {
        std::tm local = *localTime;
        // With -1, mktime works out daylight saving itself and ignores the caller's field.
        local.tm_isdst = -1;
        when = std::mktime(&local);
        if (when == static_cast<std::time_t>(-1)) {
            return {};
        }
    } else {
        when = std::time(nullptr);
    }
    std::tm utc{};
    if (gmtime_r(&when, &utc) == nullptr) {
        return {};
    }
    static constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed",
                                                         "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> kMonths = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (utc.tm_wday < 0 || utc.tm_wday > 6 || utc.tm_mon < 0 || utc.tm_mon > 11) {
        return {};
    }
    std::array<char, 64> text{};
    const int length =
        std::snprintf(text.data(), text.size(), "%s, %02d %s %04d %02d:%02d:%02d GMT",
                      kDays[static_cast<std::size_t>(utc.tm_wday)], utc.tm_mday,
                      kMonths[static_cast<std::size_t>(utc.tm_mon)], utc.tm_year + 1900,
                      utc.tm_hour, utc.tm_min, utc.tm_sec);
    // snprintf returns the length it would have written; 64 or more means the text was cut, so it
    // is refused, not shortened.
    if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) {
        return {};
    }
    return std::string(text.data(), static_cast<std::size_t>(length));
}

}  // namespace kd
