#pragma once
// Replies of the rarely changing reference lists (the developer's software, the user groups of
// one software), kept for an hour so opening a window does not always cost a request.
// UI thread only.

#include "service/api_call.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

class ReferenceCache final {
public:
    using Clock = std::function<std::int64_t()>;  // whole seconds

    ReferenceCache();

    // Stores the value, live for `seconds` from now; an entry with the key is overwritten.
    bool put(std::string_view key, std::string_view value, int seconds);
    // The value while its entry is live (at least one whole second before expiry), else "".
    std::string get(std::string_view key) const;
    // Every entry whose key contains keyPart (case-sensitive) is expired from now on.
    bool expire(std::string_view keyPart);
    // Forgets every entry (log-out, session end, a new login).
    void clear();

    void setClock(Clock clock);

private:
    struct CacheEntry {
        std::string key;
        std::string value;
        std::int64_t expiresAt = 0;
    };
    std::int64_t now() const;

    std::vector<CacheEntry> m_entries;
    Clock m_clock;
};

ReferenceCache& referenceCache();

inline constexpr int kReferenceCacheSeconds = 3600;
inline constexpr std::string_view kAppGroupKey = "appGroup";

bool cachePut(std::string_view key, std::string_view value, int seconds);
std::string cacheGet(std::string_view key);
bool cacheExpire(std::string_view keyPart);
void cacheClear();

// "groupid:" + software id, the key of one software's user groups.
std::string userGroupCacheKey(std::int64_t appId);

// Hands the developer's software list ("getAppGroup") to the routine: a live cache entry at once,
// before returning, with "cache" = 1 added; otherwise from the service (no "cache" member).
// Storing a fresh reply with cachePut is the routine's choice.
void loadAppGroup(ReplyRoutine routine);

// The same for the user groups of one software ("getAppUserGroupInfo", key "groupid:<id>").
void loadAppUserGroups(std::int64_t appId, ReplyRoutine routine);

}  // namespace kd
