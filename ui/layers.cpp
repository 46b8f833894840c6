#include "ui/layers.h"

#include <deque>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "service/app_settings.h"
#include "service/codecs.h"
#include "ui/element_basics.h"

namespace kd {
namespace {

// The guard lives here, not in the layer's existence: a layout that fails to load (or a layer
// taken down with its parent) must not let a second request through. 0: no layer.
std::uint64_t g_loadingOwner = 0;
std::uint64_t g_lastTicket = 0;
kit::Handle g_loadingRoot = 0;
std::vector<std::function<void()>> g_afterLoading;

void runAfterLoading() {
    // Each waiter runs once; one that opens a new layer leaves the rest waiting for it.
    while (g_loadingOwner == 0 && !g_afterLoading.empty()) {
        std::function<void()> fn = std::move(g_afterLoading.front());
        g_afterLoading.erase(g_afterLoading.begin());
        fn();
    }
}

// 0 while waiting, -1 close or cancel, 1 confirm.
int g_confirmResult = 0;
bool g_confirmWaiting = false;
std::deque<ConfirmAnswer> g_nextAnswers;
std::function<void()> g_waitHook;
std::function<void(const std::string&)> g_confirmFault;

void reportConfirmFault(const std::string& fault) {
    if (const std::function<void(const std::string&)> report = g_confirmFault) {
        report(fault);
    }
}

std::string layerKind(bool messageOnly) {
    return messageOnly ? "a layer with only its OK button" : "a yes/no question";
}

// The answer the queue gives to the question on screen: 0 when the test answers the layer
// itself (or, outside a strict test, nobody queued one).
int takeQueuedAnswer(std::string_view message, bool messageOnly) {
    const std::string asked = "\"" + std::string(message) + "\"";
    if (g_nextAnswers.empty()) {
        if (g_confirmFault) {
            reportConfirmFault("asked " + asked + " with no answer queued (answered no)");
            return -1;
        }
        return 0;
    }
    const ConfirmAnswer answer = std::move(g_nextAnswers.front());
    g_nextAnswers.pop_front();
    if (answer.question != message) {
        reportConfirmFault("asked " + asked + ", the answer queued is for \"" + answer.question +
                           "\"");
    }
    if (answer.messageOnly != messageOnly) {
        reportConfirmFault(asked + " came as " + layerKind(messageOnly) + ", expected " +
                           layerKind(answer.messageOnly));
    }
    if (!answer.yes.has_value()) {
        return 0;
    }
    return *answer.yes ? 1 : -1;
}

void onConfirmLayerClick(kit::EventArgs& args) {
    const kit::Handle e = args.element;
    if (e == elementByName("@layerSure:out") || e == elementByName("@layerSure:cancel")) {
        g_confirmResult = -1;
    } else if (e == elementByName("@layerSure:oper")) {
        g_confirmResult = 1;
    }
}

}  // namespace

std::optional<LoadingTicket> openLoading(kit::Handle parent) {
    if (g_loadingOwner != 0) {
        return std::nullopt;
    }
    const LoadingTicket ticket{++g_lastTicket};
    g_loadingOwner = ticket.number;
    g_loadingRoot = 0;
    const kit::Handle target =
        parent != 0 && kit::isLive(parent) ? parent : kit::findByName("@main:body");
    if (target == 0) {
        return ticket;
    }
    const kit::Handle root = kit::loadLayout(appSettings().viewsDir + "layerLoad.xml", target);
    if (root == 0) {
        return ticket;
    }
    g_loadingRoot = root;
    kit::setTopmost(root, true);
    // Nothing beneath answers a key meanwhile, and Tab stays where it is: a window under the
    // layer keeps the focus, and nothing behind it takes what is typed.
    kit::setKeyButtons(root, 0, 0);
    kit::setModal(root, true);
    const kit::Handle spinner = kit::childById(kit::childById(root, 1), 1);
    if (spinner != 0) {
        kit::setImageFile(spinner, appSettings().programDir + "/image/common/loadIcon.gif");
    }
    // Laid out with the layer in it. Only what the layer covers is drawn again (the window
    // system draws a widget shown or gone): the layer comes and goes with every list request,
    // and a redraw of the whole window each time painted the side menu and all for nothing.
    if (kit::isLive(mainWindow())) {
        kit::adjustLayout(mainWindow());
    }
    return ticket;
}

void closeLoading(const LoadingTicket& ticket) {
    if (ticket.number == 0 || ticket.number != g_loadingOwner) {
        return;
    }
    closeLoading();
}

void whenLoadingCloses(std::function<void()> fn) {
    g_afterLoading.push_back(std::move(fn));
    runAfterLoading();
}

bool showLoading(kit::Handle parent) {
    return !openLoading(parent).has_value();
}

void closeLoading() {
    g_loadingOwner = 0;
    const kit::Handle root = std::exchange(g_loadingRoot, 0);
    if (root != 0 && kit::isLive(root)) {
        kit::destroy(root);  // what it covered is drawn again as it goes
    }
    runAfterLoading();
}

bool isLoading() {
    return g_loadingOwner != 0;
}

bool confirmLayer(std::string_view message, bool messageOnly) {
    if (g_confirmWaiting || kit::findByName("@layerSure:main") != 0) {
        return false;
    }
    kit::Handle root = 0;
    // Through loadView: a missing or broken layout is reported, and answers "no" at once
    // instead of waiting for a click that can never come.
    if (!loadView(elementByName("@main:body"), root, "layerSure.xml")) {
        return false;
    }
    const kit::Handle msg = elementByName("@layerSure:msg");
    kit::setText(msg, message);
    for (const char* name : {"@layerSure:out", "@layerSure:cancel", "@layerSure:oper"}) {
        kit::onEvent(elementByName(name), kit::Event::ButtonClick, onConfirmLayerClick);
    }
    if (messageOnly) {
        kit::show(elementByName("@layerSure:cancel"), false);
    }
    // Enter says yes; Esc closes, which says no (also when cancel is hidden).
    kit::setKeyButtons(root, elementByName("@layerSure:oper"), elementByName("@layerSure:out"));
    if (gbkLength(message) < 20) {
        kit::setLayoutWidth(msg, 200);
    }
    kit::setTopmost(root, true);
    kit::setModal(root, true);
    redrawMainWindow(true);
    // Laid out again once shown, then as tall as the wrapped message's lines at the width the
    // box got.
    kit::adjustLayout(root);
    kit::fitHeightToWidth(elementByName("@layerSure:box"));
    kit::adjustLayout(root);

    g_confirmResult = 0;
    g_confirmWaiting = true;
    // A copy: the hook may replace itself while it runs.
    if (const std::function<void()> hook = g_waitHook) {
        hook();
    }
    if (g_confirmResult == 0 && kit::isLive(root)) {
        g_confirmResult = takeQueuedAnswer(message, messageOnly);
    }
    // Also ends when the layer was taken down from elsewhere: nobody can answer it then.
    kit::waitUntil([root] { return g_confirmResult != 0 || !kit::isLive(root); });
    g_confirmWaiting = false;
    const bool confirmed = g_confirmResult == 1;
    g_confirmResult = 0;
    if (kit::isLive(root)) {
        kit::destroy(root);
    }
    redrawMainWindow();
    return confirmed;
}

void setNextConfirmAnswers(std::vector<ConfirmAnswer> answers) {
    for (const ConfirmAnswer& unused : g_nextAnswers) {
        reportConfirmFault("the answer queued for \"" + unused.question + "\" was never used");
    }
    g_nextAnswers.assign(std::make_move_iterator(answers.begin()),
                         std::make_move_iterator(answers.end()));
}

void setConfirmFaultReporter(std::function<void(const std::string&)> report) {
    g_confirmFault = std::move(report);
}

void setConfirmWaitHook(std::function<void()> hook) {
    g_waitHook = std::move(hook);
}

}  // namespace kd
