// Timers bound to elements: a QTimer owned by the element's widget, so it dies with it.
#include <QPointer>
#include <QTimer>

#include <memory>
#include <unordered_map>

#include "kit/guard.h"
#include "kit/kit.h"
#include "kit/registry.h"

namespace kd::kit {
namespace {

std::unordered_map<TimerId, QPointer<QTimer>>& timers() {
    static std::unordered_map<TimerId, QPointer<QTimer>> all;
    return all;
}

TimerId g_lastTimer = 0;

}  // namespace

TimerId startTimer(Handle element, int intervalMs, std::function<bool()> tick) {
    QWidget* w = detail::reg().widget(element);
    if (w == nullptr || !tick) {
        return 0;
    }
    std::erase_if(timers(), [](const auto& entry) { return entry.second.isNull(); });
    const TimerId id = ++g_lastTimer;
    auto* timer = new QTimer(w);
    timer->setInterval(intervalMs < 1 ? 1 : intervalMs);
    // Shared: the tick may stop (and so delete) its own timer while it runs.
    auto fn = std::make_shared<std::function<bool()>>(std::move(tick));
    QObject::connect(timer, &QTimer::timeout, timer, [id, fn, element] {
        // Locals only: the tick may destroy the element, and with it this timer and this slot.
        const TimerId self = id;
        const std::shared_ptr<std::function<bool()>> keep = fn;
        // A destroyed element's widget goes a little later: its timer stops at once.
        bool again = false;
        if (!isLive(element) ||
            !detail::guarded("a timer's tick", [&again, &keep] { again = (*keep)(); }) || !again) {
            stopTimer(self);
        }
    });
    timers()[id] = timer;
    timer->start();
    return id;
}

void stopTimer(TimerId timer) {
    const auto it = timers().find(timer);
    if (it == timers().end()) {
        return;
    }
    QPointer<QTimer> t = it->second;
    timers().erase(it);
    if (!t.isNull()) {
        t->stop();
        t->deleteLater();
    }
}

bool timerRunning(TimerId timer) {
    const auto it = timers().find(timer);
    return it != timers().end() && !it->second.isNull() && it->second->isActive();
}

}  // namespace kd::kit
