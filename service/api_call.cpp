#include "service/api_call.h"

#include "service/app_settings.h"
#include "service/request_envelope.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace kd {

namespace {

// Kept for the whole run, never destroyed: detached workers may still finish after main.
struct WorkerState {
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
    UiHandBack handBack;
};

WorkerState& state() {
    static auto* shared = new WorkerState();
    return *shared;
}

UiHandBack currentHandBack() {
    WorkerState& s = state();
    std::lock_guard lock(s.mutex);
    return s.handBack;
}

// Ends the text at its first NUL, as every reply reader of the console does.
std::string upToNul(std::string text) {
    const auto nul = text.find('\0');
    if (nul != std::string::npos) {
        text.erase(nul);
    }
    return text;
}

}  // namespace

void setUiHandBack(UiHandBack handBack) {
    WorkerState& s = state();
    std::lock_guard lock(s.mutex);
    s.handBack = std::move(handBack);
}

void handBackReply(const ReplyRoutine& routine, std::string replyText) {
    if (!routine) {
        return;
    }
    const std::function<std::intptr_t()> call = [&routine, &replyText]() -> std::intptr_t {
        routine(std::move(replyText));
        return 0;
    };
    const UiHandBack handBack = currentHandBack();
    if (handBack) {
        handBack(call);
    } else {
        call();
    }
}

bool startServiceWorker(std::function<void()> body) {
    WorkerState& s = state();
    {
        std::lock_guard lock(s.mutex);
        ++s.running;
    }
    auto finished = [&s] {
        std::lock_guard lock(s.mutex);
        --s.running;
        s.idle.notify_all();
    };
    try {
        std::thread([body = std::move(body), finished]() {
            try {
                body();
            } catch (...) {
                // A worker never takes the program down; its routine has had its call or not.
            }
            finished();
        }).detach();
        return true;
    } catch (const std::system_error&) {
        finished();
        return false;
    }
}

bool waitForServiceWorkers(std::chrono::milliseconds limit) {
    WorkerState& s = state();
    std::unique_lock lock(s.mutex);
    return s.idle.wait_for(lock, limit, [&s] { return s.running == 0; });
}

void callApi(std::string apiName, std::string requestJson, ReplyRoutine routine) {
    // Settings are fixed before the first request; copying them here keeps the worker off
    // program state that ends with main.
    std::string baseUrl = appSettings().apiBaseUrl;
    std::string secret = signingSecret();
    auto shared = std::make_shared<ReplyRoutine>(std::move(routine));
    const bool started = startServiceWorker(
        [apiName = std::move(apiName), requestJson = std::move(requestJson),
         baseUrl = std::move(baseUrl), secret = std::move(secret), shared]() mutable {
            std::string reply = buildSignedRequest(apiName, requestJson, baseUrl, secret);
            handBackReply(*shared, upToNul(std::move(reply)));
            // The routine and what it holds go with the worker.
            *shared = nullptr;
        });
    if (!started) {
        handBackReply(*shared, std::string(kRequestErrorText));
    }
}

}  // namespace kd
