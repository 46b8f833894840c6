#include "service/api_call.h"

#include "service/app_settings.h"
#include "service/json/json_document.h"
#include "service/log.h"
#include "service/request_envelope.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace kd {

namespace {

// A worker that has finished its call waits a while for the next one: starting a thread costs
// more than the rest of the road on a busy machine. Every call still has a worker of its own
// for its whole exchange, and there is no limit on how many run at once.
struct ParkedWorker {
    std::condition_variable wake;
    std::function<void()> task;
};

constexpr auto kParkedFor = std::chrono::seconds(30);

// Kept for the whole run, never destroyed: detached workers may still finish after main.
struct WorkerState {
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;  // calls started and not yet finished
    std::vector<ParkedWorker*> parked;
    UiHandBack handBack;
};

WorkerState& state() {
    static auto* shared = new WorkerState();
    return *shared;
}

void workerLoop(std::function<void()> task);

// A spare parks at once, so that the next call finds a worker waiting even while the last
// one is still handing its reply over. Without a thread the next call just starts its own.
void startSpare() {
    try {
        std::thread(workerLoop, std::function<void()>()).detach();
    } catch (const std::system_error&) {
    }
}

void workerLoop(std::function<void()> task) {
    WorkerState& s = state();
    ParkedWorker self;
    while (true) {
        std::unique_lock lock(s.mutex);
        if (task) {
            const bool spareNeeded = s.parked.empty();
            lock.unlock();
            if (spareNeeded) {
                startSpare();
            }
            try {
                task();
            } catch (const std::exception& error) {
                // A worker never takes the program down; its routine has had its call or not.
                logLine("worker",
                        std::string("a service worker ended with an exception: ") + error.what());
            } catch (...) {
                logLine("worker", "a service worker ended with an exception");
            }
            task = nullptr;  // what the call held goes before it counts as finished
            lock.lock();
            --s.running;
            s.idle.notify_all();
        }
        s.parked.push_back(&self);
        if (!self.wake.wait_for(lock, kParkedFor, [&self] { return self.task != nullptr; })) {
            s.parked.erase(std::find(s.parked.begin(), s.parked.end(), &self));
            return;
        }
        task = std::move(self.task);
        self.task = nullptr;
    }
}

UiHandBack currentHandBack() {
    WorkerState& s = state();
    std::lock_guard lock(s.mutex);
    return s.handBack;
}

// Ends the text at its first NUL, as every reply reader of the console does.
void cutAtNul(std::string& text) {
    const auto nul = text.find('\0');
    if (nul != std::string::npos) {
        text.erase(nul);
    }
}

}  // namespace

void setUiHandBack(UiHandBack handBack) {
    WorkerState& s = state();
    std::lock_guard lock(s.mutex);
    s.handBack = std::move(handBack);
}

void handBackReply(const ReplyRoutine& routine, ApiReply reply) {
    if (!routine) {
        return;
    }
    const std::function<std::intptr_t()> call = [&routine, &reply]() -> std::intptr_t {
        routine(std::move(reply));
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
        if (!s.parked.empty()) {
            ParkedWorker* worker = s.parked.back();
            s.parked.pop_back();
            worker->task = std::move(body);
            worker->wake.notify_one();
            return true;
        }
    }
    try {
        std::thread(workerLoop, std::move(body)).detach();
        return true;
    } catch (const std::system_error&) {
        std::lock_guard lock(s.mutex);
        --s.running;
        s.idle.notify_all();
        return false;
    }
}

bool waitForServiceWorkers(std::chrono::milliseconds limit) {
    WorkerState& s = state();
    std::unique_lock lock(s.mutex);
    return s.idle.wait_for(lock, limit, [&s] { return s.running == 0; });
}

ApiReply parsedReply(std::string text) {
    ApiReply reply;
    reply.json = reply.doc.parseObject(text);
    if (reply.json && text.starts_with("\xEF\xBB\xBF")) {
        text.erase(0, 3);
    }
    reply.text = std::move(text);
    return reply;
}

ApiReply replyOf(std::string_view where, std::string body) {
    cutAtNul(body);
    if (body == kRequestErrorText) {
        return ApiReply{std::move(body)};  // the transport has logged why
    }
    ApiReply reply = parsedReply(std::move(body));
    if (!reply.json) {
        logLine("api", std::string(where) + ": the reply is not one JSON object (" +
                           std::to_string(reply.text.size()) + " bytes)");
        reply.text = std::string(kRequestErrorText);
    }
    return reply;
}

ApiReply replyOf(std::string_view where, HttpReply exchange) {
    // A failed exchange (past the reply bound too) has no body.
    ApiReply reply = replyOf(
        where, exchange.body.empty() ? std::string(kRequestErrorText) : std::move(exchange.body));
    reply.requestSent = exchange.requestSent;
    reply.httpStatus = exchange.status;
    return reply;
}

void callApi(std::string apiName, std::string requestJson, ReplyRoutine routine) {
    callApi(
        std::move(apiName), [text = std::move(requestJson)]() mutable { return std::move(text); },
        std::move(routine));
}

void callApi(std::string apiName, std::function<std::string()> writeRequest, ReplyRoutine routine) {
    // Settings are fixed before the first request; copying them here keeps the worker off
    // program state that ends with main.
    std::string baseUrl = appSettings().apiBaseUrl;
    std::string secret = signingSecret();
    const ExchangeLimits limits = settingsLimits();
    auto shared = std::make_shared<ReplyRoutine>(std::move(routine));
    const bool started = startServiceWorker(
        [apiName = std::move(apiName), writeRequest = std::move(writeRequest),
         baseUrl = std::move(baseUrl), secret = std::move(secret), limits, shared]() mutable {
            HttpReply reply;
            try {
                reply = sendSignedRequest(apiName, writeRequest(), baseUrl, secret, limits);
            } catch (const std::exception&) {
                reply = HttpReply{};  // out of memory for a large request: a failed exchange
            }
            writeRequest = nullptr;  // what it holds goes here, not on the UI thread
            handBackReply(*shared, replyOf(apiName, std::move(reply)));
            // The routine and what it holds go with the worker.
            *shared = nullptr;
        });
    if (!started) {
        handBackReply(*shared, ApiReply{std::string(kRequestErrorText)});
    }
}

}  // namespace kd
