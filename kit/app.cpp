// Start, message loop, nested waits and the hand-back from workers to the UI thread.
#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QTimer>

#include <fontconfig/fontconfig.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "kit/guard.h"
#include "kit/kit.h"
#include "kit/modal_guard.h"
#include "kit/registry.h"
#include "kit/style.h"

namespace kd::kit {
namespace {

struct PendingCall {
    std::function<std::intptr_t()> fn;
    std::intptr_t result = 0;
    bool done = false;
};

struct HandBack {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::shared_ptr<PendingCall>> queue;
    bool ended = false;    // the loop has ended: nothing is served any more
    bool started = false;  // init has run
};

HandBack& handBack() {
    static HandBack h;
    return h;
}

std::thread::id g_uiThread;
QApplication* g_app = nullptr;
bool g_quitting = false;  // the loop is ending: nested waits give up, hand-backs are dropped
bool g_inLoop = false;
WaitLimit g_waitLimit;  // tests: a nested wait gives up after this long

// Runs every queued call on the UI thread.
void drain() {
    HandBack& hb = handBack();
    for (;;) {
        std::shared_ptr<PendingCall> call;
        {
            std::lock_guard lock(hb.mutex);
            if (hb.queue.empty() || hb.ended) {
                return;
            }
            call = hb.queue.front();
            hb.queue.pop_front();
        }
        std::intptr_t result = 0;
        detail::guarded("a routine handed to the UI thread",
                        [&result, &call] { result = call->fn(); });
        {
            std::lock_guard lock(hb.mutex);
            call->result = result;
            call->done = true;
        }
        hb.cv.notify_all();
    }
}

// Ends every hand-back: queued and future calls return 0 at once.
void endHandBacks() {
    HandBack& hb = handBack();
    {
        std::lock_guard lock(hb.mutex);
        hb.ended = true;
        for (auto& c : hb.queue) {
            c->result = 0;
            c->done = true;
        }
        hb.queue.clear();
    }
    hb.cv.notify_all();
}

// Ends the loop and, at once, every wait: nested loops unwind and workers are released.
void requestQuit() {
    g_quitting = true;
    endHandBacks();
    QCoreApplication::quit();
}

}  // namespace

void init(int& argc, char** argv) {
    if (g_app != nullptr) {
        return;
    }
    g_uiThread = std::this_thread::get_id();
    // Reading the font configuration is the slowest part of the first text layout; it runs
    // beside the application's own start and is ready when the first font is looked up.
    std::thread fontConfig([] { FcInit(); });
    g_app = new QApplication(argc, argv);
    fontConfig.join();
    // Outside runLoop (tests) closing windows never quits; runLoop watches them itself.
    QApplication::setQuitOnLastWindowClosed(false);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    g_app->setStyleSheet(detail::kitStyleSheet());
    g_app->installEventFilter(detail::ModalGuard::instance());
    QObject::connect(g_app, &QCoreApplication::aboutToQuit, [] {
        g_quitting = true;
        endHandBacks();
    });
    QObject::connect(g_app, &QGuiApplication::lastWindowClosed, [] {
        if (g_inLoop) {
            requestQuit();
        }
    });
    HandBack& hb = handBack();
    std::lock_guard lock(hb.mutex);
    hb.started = true;
    hb.ended = false;
}

void shutdown() {
    if (g_app == nullptr) {
        return;
    }
    endHandBacks();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (detail::reg().handleOf(w) != 0) {
            delete w;
        }
    }
    detail::reg().clear();
    delete g_app;
    g_app = nullptr;
}

int runLoop() {
    if (g_app == nullptr) {
        return -1;
    }
    {
        HandBack& hb = handBack();
        std::lock_guard lock(hb.mutex);
        hb.ended = false;
    }
    g_quitting = false;
    // The main window: the oldest top-level element still open.
    QMetaObject::Connection mainClosed;
    for (Handle h : detail::reg().all()) {
        QWidget* w = detail::reg().widget(h);
        if (w != nullptr && w->isWindow()) {
            mainClosed = QObject::connect(w, &QObject::destroyed, [] { requestQuit(); });
            break;
        }
    }
    QMetaObject::invokeMethod(
        g_app, [] { drain(); }, Qt::QueuedConnection);
    const int rc = QApplication::exec();
    QObject::disconnect(mainClosed);
    endHandBacks();
    return rc;
}

void quitLoop() {
    QCoreApplication::quit();
}

bool loopEnded() {
    HandBack& hb = handBack();
    std::lock_guard lock(hb.mutex);
    return hb.ended;
}

void resetLoopEnded() {
    HandBack& hb = handBack();
    std::lock_guard lock(hb.mutex);
    hb.ended = !hb.started;
    g_quitting = false;
}

bool isUiThread() {
    return g_app != nullptr && std::this_thread::get_id() == g_uiThread;
}

void processEvents() {
    if (g_app != nullptr) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        drain();
    }
}

WaitLimit setNestedWaitLimit(WaitLimit limit) {
    std::swap(g_waitLimit, limit);
    return limit;
}

void waitUntil(const std::function<bool()>& done, int pollMs) {
    if (g_app == nullptr || done()) {
        return;
    }
    QEventLoop loop;
    QTimer timer;
    bool byUs = false;
    const auto giveUpAt = std::chrono::steady_clock::now() + g_waitLimit.limit;
    timer.setInterval(pollMs < 1 ? 1 : pollMs);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        drain();
        if (done() || g_quitting) {
            byUs = true;
            loop.quit();
        } else if (g_waitLimit.limit.count() > 0 && std::chrono::steady_clock::now() >= giveUpAt) {
            byUs = true;
            loop.quit();
            if (const std::function<void()> expired = g_waitLimit.expired) {
                expired();
            }
        }
    });
    timer.start();
    loop.exec();
    if (!byUs && g_inLoop) {
        // The application is quitting (its loops are told to end): give up the wait.
        g_quitting = true;
        endHandBacks();
    }
}

std::intptr_t callOnUiThread(const std::function<std::intptr_t()>& fn) {
    if (isUiThread()) {
        return fn();
    }
    HandBack& hb = handBack();
    auto call = std::make_shared<PendingCall>();
    call->fn = fn;
    {
        std::unique_lock lock(hb.mutex);
        if (!hb.started || hb.ended || g_app == nullptr) {
            return 0;
        }
        hb.queue.push_back(call);
        QMetaObject::invokeMethod(
            g_app, [] { drain(); }, Qt::QueuedConnection);
        hb.cv.wait(lock, [&] { return call->done; });
    }
    return call->result;
}

}  // namespace kd::kit
