/*
 * Keeps reply texts in one process-wide list keyed by string, each with an expiry in whole seconds
 * read from a clock that can be replaced. loadThroughCache asks cacheGet first. A live entry that
 * parses goes back to the routine at once, with "cache" set to 1. Otherwise a request carrying the
 * session's user name and token, plus the caller's fields, goes out through callApi. Nothing here
 * stores a reply: calling cachePut is the routine's choice.
 */
#include "service/reference_cache.h"

#include "service/app_settings.h"
#include "service/json/json_document.h"

#include <chrono>

namespace kd {

namespace {

// Serves the key's live entry with "cache" = 1, or sends the request built by fill.
void loadThroughCache(std::string_view key, std::string apiName,
                      const std::function<void(JsonDocument&)>& fill, ReplyRoutine routine) {
    ApiReply cached;
    const std::string text = cacheGet(key);
    // An entry whose text does not parse falls through to a fresh request, as a missing or expired
    // one does.
    if (!text.empty() && cached.doc.parse(text)) {
        cached.doc.setInt("cache", 1);
        cached.text = cached.doc.toJson();
        // Only an object is a reply, as the road reads them.
        cached.json = cached.doc.typeAt() == JsonType::object;
        handBackReply(routine, std::move(cached));
        return;
    }
    JsonDocument request;
    request.newDocument();
    request.setText("user", session().userName);
    request.setText(appSettings().tokenKey, session().token);
    // fill adds the API's own fields after the session's; loadAppGroup adds none,
    // loadAppUserGroups adds "appid".
    fill(request);
    callApi(std::move(apiName), request.toJson(), std::move(routine));
}

}  // namespace

ReferenceCache::ReferenceCache() = default;

std::int64_t ReferenceCache::now() const {
    // A clock set with setClock replaces the system clock, so expiry can be driven with chosen
    // seconds.
    if (m_clock) {
        return m_clock();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool ReferenceCache::put(std::string_view key, std::string_view value, int seconds) {
    // Now 1000 and 3600 seconds give expiresAt 4600.
    const std::int64_t expiresAt = now() + seconds;
    // Keys stay unique: put overwrites a matching entry and appends only when none matches.
    for (CacheEntry& entry : m_entries) {
        if (entry.key == key) {
            entry.value = value;
            entry.expiresAt = expiresAt;
            return true;
        }
    }
    m_entries.push_back({std::string(key), std::string(value), expiresAt});
    return true;
}

std::string ReferenceCache::get(std::string_view key) const {
    for (const CacheEntry& entry : m_entries) {
        if (entry.key == key) {
            // Live means at least one second is left. With expiresAt 4600, now 4599 gives the
            // value and now 4600 gives "". Expired entries stay in the list until clear.
            return entry.expiresAt - now() >= 1 ? entry.value : std::string();
        }
    }
    return {};
}

bool ReferenceCache::expire(std::string_view keyPart) {
    const std::int64_t at = now();
    for (CacheEntry& entry : m_entries) {
        // A substring match: "groupid:" expires every software's user groups, and an empty keyPart
        // matches every key.
        if (entry.key.find(keyPart) != std::string::npos) {
            // Expiry set to now makes get's difference 0, below 1, so the entry reads as "" at
            // once.
            entry.expiresAt = at;
        }
    }
    return true;
}

void ReferenceCache::clear() {
    m_entries.clear();
}

void ReferenceCache::setClock(Clock clock) {
    m_clock = std::move(clock);
}

ReferenceCache& referenceCache() {
    static ReferenceCache cache;
    return cache;
}

bool cachePut(std::string_view key, std::string_view value, int seconds) {
    return referenceCache().put(key, value, seconds);
}

std::string cacheGet(std::string_view key) {
    return referenceCache().get(key);
}

bool cacheExpire(std::string_view keyPart) {
    return referenceCache().expire(keyPart);
}

void cacheClear() {
    referenceCache().clear();
}

std::string userGroupCacheKey(std::int64_t appId) {
    return "groupid:" + std::to_string(appId);
}

void loadAppGroup(ReplyRoutine routine) {
    loadThroughCache(
        kAppGroupKey, "getAppGroup", [](JsonDocument&) {}, std::move(routine));
}

void loadAppUserGroups(std::int64_t appId, ReplyRoutine routine) {
    loadThroughCache(
        userGroupCacheKey(appId), "getAppUserGroupInfo",
        [appId](JsonDocument& request) { request.setInt64("appid", appId); }, std::move(routine));
}

}  // namespace kd
