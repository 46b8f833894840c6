/*
 * Keeps one process-wide secret store: a desktop store made on first use, or whatever store a test
 * has put in its place through setSecretStore. The desktop store turns each call into one
 * qtkeychain job, then blocks in a local event loop until the job's finished signal or a timer
 * ends the loop, and copies the answer into a JobResult. Calls need a live QCoreApplication and
 * must come from its thread, or run refuses them.
 */
#include "platform/secret_store.h"

#include <qt6keychain/keychain.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QString>
#include <QThread>
#include <QTimer>

#include <map>

namespace kd::platform {
namespace {

const QString kServiceName = QStringLiteral("Kestrel Deck");

// Secrets are held in a map by key; a store constructed unavailable returns its failure value from
// every call without touching the map.
class MemorySecretStore final : public SecretStore {
public:
    explicit MemorySecretStore(bool available) : m_available(available) {}

    bool write(const std::string& key, const std::string& secret) override {
        if (!m_available) {
            return false;
        }
        m_secrets[key] = secret;
        return true;
    }

    std::optional<std::string> read(const std::string& key) override {
        if (!m_available) {
            return std::nullopt;
        }
        const auto it = m_secrets.find(key);
        if (it == m_secrets.end()) {
            return std::nullopt;
        }
        return it->second;
    }

    bool remove(const std::string& key) override {
        if (!m_available) {
            return false;
        }
        // Erasing an absent key changes nothing, so removing a key never written still returns
        // true.
        m_secrets.erase(key);
        return true;
    }

private:
    bool m_available;
    std::map<std::string, std::string> m_secrets;
};

// `error` starts as OtherError, so a result that no job answered reads as a failure.
struct JobResult {
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

class DesktopSecretStore final : public SecretStore {
public:
    explicit DesktopSecretStore(int timeoutMs) : m_timeoutMs(timeoutMs) {}

    bool write(const std::string& key, const std::string& secret) override {
        auto* job = new QKeychain::WritePasswordJob(kServiceName);
        job->setTextData(QString::fromStdString(secret));
        return run(job, key).error == QKeychain::NoError;
    }

    std::optional<std::string> read(const std::string& key) override {
        const JobResult result = run(new QKeychain::ReadPasswordJob(kServiceName), key);
        if (result.error != QKeychain::NoError) {
            return std::nullopt;
        }
        return result.text.toStdString();
    }

    bool remove(const std::string& key) override {
        const JobResult result = run(new QKeychain::DeletePasswordJob(kServiceName), key);
        // EntryNotFound counts as success: either way nothing is kept under the key afterwards.
        return result.error == QKeychain::NoError || result.error == QKeychain::EntryNotFound;
    }

private:
    // Runs one job and waits for it at most the time-out. A job that answers late deletes
    // itself; its answer is dropped with the loop it was connected to.
    JobResult run(QKeychain::Job* job, const std::string& key) const {
        JobResult result;
        job->setAutoDelete(true);
        // Never the plain-file fallback: without a real store nothing is kept.
        job->setInsecureFallback(false);
        job->setKey(QString::fromStdString(key));
        auto* app = QCoreApplication::instance();
        // The job is deleted before it starts, and the default result's OtherError makes the
        // caller fail.
        if (app == nullptr || QThread::currentThread() != app->thread()) {
            delete job;
            return result;
        }
        QEventLoop loop;
        // The loop is the connection's context, so the connection ends when the loop is destroyed
        // at the end of run.
        QObject::connect(job, &QKeychain::Job::finished, &loop,
                         [&result, &loop](QKeychain::Job* done) {
                             result.finished = true;
                             result.error = done->error();
                             if (auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(done)) {
                                 result.text = reader->textData();
                             }
                             loop.quit();
                         });
        QTimer::singleShot(m_timeoutMs, &loop, &QEventLoop::quit);
        job->start();
        // A job that finished inside start() has already called quit; exec would discard that and
        // wait the full time-out.
        if (!result.finished) {
            // Clicks and keys stay queued during the wait.
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        // No finished signal within m_timeoutMs: the call fails.
        if (!result.finished) {
            result.error = QKeychain::OtherError;
        }
        return result;
    }

    int m_timeoutMs;
};

std::unique_ptr<SecretStore>& currentStore() {
    static std::unique_ptr<SecretStore> store;
    return store;
}

}  // namespace

SecretStore& secretStore() {
    auto& store = currentStore();
    // An empty slot (first call, or after setSecretStore(nullptr)) gets a desktop store with the
    // default 3000 ms time-out.
    if (!store) {
        store = makeDesktopSecretStore();
    }
    return *store;
}

void setSecretStore(std::unique_ptr<SecretStore> store) {
    // The previous store is destroyed here, including one whose reference an earlier secretStore
    // call returned.
    currentStore() = std::move(store);
}

std::unique_ptr<SecretStore> makeMemorySecretStore(bool available) {
    return std::make_unique<MemorySecretStore>(available);
}

std::unique_ptr<SecretStore> makeDesktopSecretStore(int timeoutMs) {
    return std::make_unique<DesktopSecretStore>(timeoutMs);
}

}  // namespace kd::platform
