#include "ui/toasts.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <thread>

#include "kit/kit.h"
#include "service/app_settings.h"
#include "ui/element_basics.h"

namespace kd {
namespace {

// Each showTips starts a new generation; a worker whose generation is no longer current has
// been replaced and stops at its next step. Read and written on the UI thread only.
std::uint64_t& currentGeneration() {
    static std::uint64_t generation = 0;
    return generation;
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

// One animation step on the UI thread: false when the toast has been replaced or removed.
bool moveTipsChild(std::uint64_t generation, kit::Handle panel, int x, int y) {
    const auto step = [=]() -> std::intptr_t {
        if (generation != currentGeneration() || !kit::isLive(panel)) {
            return 0;
        }
        kit::move(panel, x, y);
        return 1;
    };
    return kit::callOnUiThread(step) == 1;
}

bool toastStillShown(std::uint64_t generation, kit::Handle panel) {
    const auto check = [=]() -> std::intptr_t {
        return generation == currentGeneration() && kit::isLive(panel) ? 1 : 0;
    };
    return kit::callOnUiThread(check) == 1;
}

void destroyTipsLayer(std::uint64_t generation, kit::Handle panel) {
    kit::callOnUiThread([=]() -> std::intptr_t {
        if (generation == currentGeneration() && kit::isLive(panel)) {
            kit::destroy(kit::parent(panel));
            redrawMainWindow();
        }
        return 0;
    });
}

// The worker only computes positions and sleeps; every element access goes through the
// synchronous hand-back, so a replaced toast or a closed window simply ends it.
void animateTips(std::uint64_t generation, kit::Handle panel, kit::Rect r, bool withIcon) {
    using namespace std::chrono_literals;
    const int first = withIcon ? 1 : 45;
    const int last = withIcon ? 60 : 80;
    for (int i = first; i <= last; ++i) {
        const double t = static_cast<double>(i - 1) / 60.0;
        int x = r.left;
        int y = r.top;
        if (withIcon) {
            y = static_cast<int>(elasticOut(t) * r.top);
        } else {
            x = static_cast<int>(elasticInOut(t) * r.left);
        }
        if (!moveTipsChild(generation, panel, x, y)) {
            return;
        }
        std::this_thread::sleep_for(10ms);
    }
    for (int i = 0; i < 20; ++i) {
        if (!toastStillShown(generation, panel)) {
            return;
        }
        waitWithEvents(100, 0);
    }
    destroyTipsLayer(generation, panel);
}

}  // namespace

void showTips(std::string_view message, TipsKind kind, bool withIcon) {
    ++currentGeneration();
    if (const kit::Handle old = kit::byName("@layerTips:main"); old != 0) {
        kit::destroy(old);
    }
    const kit::Handle body = kit::byName("@main:body");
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
    kit::setText(kit::childById(panel, 2), message);
    kit::setTopmost(root, true);
    redrawMainWindow(true);

    const kit::Rect r = kit::rect(panel);
    std::thread(animateTips, currentGeneration(), panel, r, withIcon).detach();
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
