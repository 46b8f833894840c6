#pragma once
// The desktop's secret store, where the console keeps the one secret it remembers between runs
// (the developer's password). The real store is the Secret Service (through qtkeychain); tests
// put an in-memory store in its place. There is no fallback: where no store answers, nothing
// is kept, and no secret is ever written to a file by this layer.
//
// UI thread only. A call on the desktop store waits at most its time-out; user input is held
// back meanwhile, so the wait cannot re-enter the page that asked.

#include <memory>
#include <optional>
#include <string>

namespace kd::platform {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // False when the store is unavailable, refused or did not answer in time: nothing is kept.
    virtual bool write(const std::string& key, const std::string& secret) = 0;
    // The secret, or nothing when absent, unavailable, refused or late.
    virtual std::optional<std::string> read(const std::string& key) = 0;
    // True when no secret is kept under the key afterwards (also when there never was one).
    virtual bool remove(const std::string& key) = 0;
};

// The store in use: the desktop's, unless a test has set another.
SecretStore& secretStore();
// Puts a store in place of the current one; nullptr brings the desktop's back.
void setSecretStore(std::unique_ptr<SecretStore> store);

// A store in memory for tests; an unavailable one refuses every call, like a desktop without
// a Secret Service.
std::unique_ptr<SecretStore> makeMemorySecretStore(bool available = true);
// The Secret Service through qtkeychain, entries under the service name "Kestrel Deck".
std::unique_ptr<SecretStore> makeDesktopSecretStore(int timeoutMs = 3000);

}  // namespace kd::platform
