#include "ui/toasts.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <thread>

#include "kit/kit.h"
#include "service/app_settings.h"
#include "ui/display_text.h"
#include "ui/element_basics.h"

namespace kd {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kStep = 10ms;      // one animation step
constexpr auto kLinger = 2000ms;  // shown at rest before it goes

std::function<Clock::time_point()>& tipsClock() {
    static std::function<Clock::time_point()> clock;
    return clock;
}

Clock::time_point now() {
    return tipsClock() ? tipsClock()() : Clock::now();
}

const char* iconFile(TipsKind kind) {
    switch (kind) {
        case TipsKind::Ok:
            return "okIcon.png";
        case TipsKind::Error:
            return "errorIcon.png";
        case TipsKind::Warning:
            return "warnIcon.png";
        case TipsKind::Info:
            return "tipsIcon.png";
    }
    return nullptr;
}

double elasticOut(double p) {
    return std::sin(-6.5 * std::numbers::pi * (p + 1.0)) * std::pow(2.0, -10.0 * p) + 1.0;
}

double elasticInOut(double p) {
    if (p < 0.5) {
        return 0.5 * std::sin(6.5 * std::numbers::pi * 2.0 * p) *
               std::pow(2.0, 10.0 * (2.0 * p - 1.0));
    }
    return 0.5 *
           (std::sin(-6.5 * std::numbers::pi * 2.0 * p) * std::pow(2.0, -10.0 * (2.0 * p - 1.0)) +
            2.0);
}

// One toast on screen: the plain one wobbles sideways into its place (steps 45 to 80 of the
// elastic in-and-out curve), the one with an icon drops in from the top (steps 1 to 60 of the
// elastic out curve); each step is 10 ms, then the toast rests two seconds and goes.
struct TipsAnimation {
    kit::Handle panel = 0;
    kit::Rect rest;  // the panel's laid-out place in the layer
    bool withIcon = false;
    Clock::time_point start;

    int firstStep() const { return withIcon ? 1 : 45; }
    int lastStep() const { return withIcon ? 60 : 80; }

    // False once the toast has gone.
    bool tick() const {
        const auto elapsed = now() - start;
        const int steps = lastStep() - firstStep() + 1;
        const int done = static_cast<int>(elapsed / kStep);
        if (done < steps) {
            const double t = static_cast<double>(firstStep() + done - 1) / 60.0;
            int x = rest.left;
            int y = rest.top;
            if (withIcon) {
                y = static_cast<int>(elasticOut(t) * rest.top);
            } else {
                x = static_cast<int>(elasticInOut(t) * rest.left);
            }
            kit::move(panel, x, y);
            return true;
        }
        if (elapsed < steps * kStep + kLinger) {
            kit::move(panel, rest.left, rest.top);
            return true;
        }
        kit::destroy(kit::parent(panel));
        redrawMainWindow();
        return false;
    }
};

// A toast shows at most this many characters: a reply's message can be any length.
constexpr std::size_t kToastTextLimit = 300;

}  // namespace

void setTipsClock(std::function<std::chrono::steady_clock::time_point()> clock) {
    tipsClock() = std::move(clock);
}

void showTips(std::string_view message, TipsKind kind, bool withIcon) {
    if (const kit::Handle old = kit::findByName("@layerTips:main"); old != 0) {
        kit::destroy(old);  // its timer goes with it
    }
    const kit::Handle body = kit::findByName("@main:body");  // none before the main window
    if (body == 0) {
        return;
    }
    // Loaded without loadView's error toasts: a toast never calls for another toast.
    const std::string path = appSettings().viewsDir + "layerTips.xml";
    if (!fileExists(path)) {
        return;
    }
    const kit::Handle root = kit::loadLayout(path, body);
    if (root == 0) {
        return;
    }
    const kit::Handle panel = kit::childById(root, withIcon ? 1 : 2);
    if (!kit::isLive(panel)) {
        kit::destroy(root);
        return;
    }
    kit::show(panel, true);
    if (withIcon) {
        if (const char* file = iconFile(kind)) {
            kit::setImageFile(kit::childById(panel, 1),
                              appSettings().programDir + "/image/common/" + file);
        }
    }
    kit::setText(kit::childById(panel, 2), clipText(message, kToastTextLimit));
    kit::setTopmost(root, true);
    // Laid out at the size of the shown panel and kept at it: the animation moves the panel by
    // hand, which takes it out of the layer's box.
    kit::adjustLayout(root);
    const kit::Rect size = kit::rect(root);
    kit::setSize(root, size.width(), size.height());
    redrawMainWindow(true);

    const TipsAnimation animation{panel, kit::rect(panel), withIcon, now()};
    animation.tick();
    kit::startTimer(panel, static_cast<int>(kStep.count()),
                    [animation] { return animation.tick(); });
}

bool waitWithEvents(long long amount, int unit) {
    long long perUnit = 1;
    switch (unit) {
        case 0:
            perUnit = 1;
            break;
        case 1:
            perUnit = 1000;
            break;
        case 2:
            perUnit = 60000;
            break;
        case 3:
            perUnit = 3600000;
            break;
        default:
            perUnit = unit;
            break;
    }
    const auto duration = std::chrono::milliseconds(amount * perUnit);
    if (!kit::isUiThread()) {
        std::this_thread::sleep_for(duration);
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + duration;
    kit::waitUntil([deadline] { return std::chrono::steady_clock::now() >= deadline; });
    return true;
}

}  // namespace kd
