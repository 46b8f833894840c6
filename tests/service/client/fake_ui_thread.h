#pragma once
// A stand-in for the kit's UI thread: a thread that runs handed-back routines one at a time,
// synchronously for the caller, and drops them once it has been stopped.

#include "service/api_call.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kd::testing {

class FakeUiThread final {
public:
    FakeUiThread() : m_thread([this] { loop(); }) {
        setUiHandBack([this](const std::function<std::intptr_t()>& fn) { return run(fn); });
    }
    ~FakeUiThread() {
        stop();
        setUiHandBack(nullptr);
        // Workers still running when a test ends would talk to the next test's state.
        waitForServiceWorkers(std::chrono::seconds(30));
    }
    FakeUiThread(const FakeUiThread&) = delete;
    FakeUiThread& operator=(const FakeUiThread&) = delete;

    std::thread::id id() const { return m_thread.get_id(); }

    // Like the kit: at once on the UI thread, else queued and waited for; 0 once stopped.
    std::intptr_t run(const std::function<std::intptr_t()>& fn) {
        if (std::this_thread::get_id() == m_thread.get_id()) {
            return fn();
        }
        Task task{&fn};
        std::unique_lock lock(m_mutex);
        if (m_stopped) {
            return 0;
        }
        m_tasks.push_back(&task);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return task.done; });
        return task.result;
    }

    // Runs fn on the UI thread (like a click) and waits for it.
    void post(const std::function<void()>& fn) {
        run([&]() -> std::intptr_t {
            fn();
            return 0;
        });
    }

    void stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

private:
    struct Task {
        const std::function<std::intptr_t()>* fn;
        std::intptr_t result = 0;
        bool done = false;
    };

    void loop() {
        std::unique_lock lock(m_mutex);
        while (true) {
            m_changed.wait(lock, [&] { return m_stopped || !m_tasks.empty(); });
            if (m_stopped) {
                for (Task* dropped : m_tasks) {
                    dropped->done = true;  // dropped, as the kit drops calls after its loop
                }
                m_tasks.clear();
                m_changed.notify_all();
                return;
            }
            Task* task = m_tasks.front();
            m_tasks.pop_front();
            lock.unlock();
            const std::intptr_t result = (*task->fn)();
            lock.lock();
            task->result = result;
            task->done = true;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Task*> m_tasks;
    bool m_stopped = false;
    std::thread m_thread;
};

// Collects replies in the order their routines ran, and on which thread.
class ReplyLog final {
public:
    ReplyRoutine routine(std::string tag) {
        return [this, tag](ApiReply reply) {
            std::lock_guard lock(m_mutex);
            m_entries.push_back({tag, std::move(reply.text), reply.json, std::move(reply.doc),
                                 std::this_thread::get_id(), reply.requestSent, reply.httpStatus});
            m_changed.notify_all();
        };
    }
    struct Entry {
        std::string tag;
        std::string text;
        bool json = false;
        JsonDocument doc;  // as read on the worker
        std::thread::id thread;
        bool requestSent = false;
        int httpStatus = 0;
    };
    std::vector<Entry> waitFor(std::size_t count,
                               std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, limit, [&] { return m_entries.size() >= count; });
        return m_entries;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Entry> m_entries;
};

// A port on 127.0.0.1 where nothing listens.
int refusedPort();

}  // namespace kd::testing
