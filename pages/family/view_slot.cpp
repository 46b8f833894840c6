/*
 * Loads one view into a parent element and runs its requests so that nothing reaches a view that
 * has since closed or been opened again. Each slot keeps one shared Opening record whose
 * generation rises at every open and close. Replies and wrapped routines hold a weak pointer plus
 * the generation they started under, and they drop themselves once either no longer matches. Views
 * opened over "@main:body" are listed in a static registry that a session-end hook empties. send
 * keeps a fixed order: close its own loading layer, test liveness, settle an unsure change, judge
 * the reply, apply the failure mode, run the routine.
 */
#include "pages/family/view_slot.h"

#include <optional>
#include <utility>
#include <vector>

#include "app/reply_status.h"
#include "app/session_end.h"
#include "service/api_call.h"
#include "service/app_settings.h"
#include "ui/element_basics.h"
#include "ui/layers.h"
#include "ui/row_data.h"
#include "ui/toasts.h"

namespace kd {

// The member name of the token comes from the app settings, not from a fixed key.
JsonDocument sessionRequest() {
    JsonDocument request;
    request.newDocument();
    request.setText("user", session().userName);
    request.setText(appSettings().tokenKey, session().token);
    return request;
}

// Each JSON type is handled on its own; null, a missing member, booleans, arrays and objects all
// fall to the default and give no id.
std::optional<std::int64_t> readId(const JsonDocument& doc, std::string_view path) {
    switch (doc.typeAt(path)) {
        case JsonType::integer:
            return doc.getInt64(path);
        case JsonType::number: {
            // For example 42.0 gives 42 and 42.5 gives none, because casting it back yields 42.0,
            // which is not equal to it; the bound stays under 2^63 so the cast itself is defined.
            const double value = doc.getNumber(path);
            // Within ±2^63, and whole.
            if (value >= -9.2e18 && value <= 9.2e18 &&
                value == static_cast<double>(static_cast<std::int64_t>(value))) {
                return static_cast<std::int64_t>(value);
            }
            return std::nullopt;
        }
        case JsonType::string: {
            std::int64_t value = 0;
            // Sign and digits are checked by readIdText; any text it rejects gives no id rather
            // than 0.
            if (!readIdText(doc.getText(path), value)) {
                return std::nullopt;
            }
            return value;
        }
        default:
            return std::nullopt;
    }
}

std::string readText(const JsonDocument& doc, std::string_view path) {
    // Only a null is mapped; a missing member still goes to getText.
    return doc.typeAt(path) == JsonType::null ? std::string() : doc.getText(path);
}

// With members {"name","price"}: data {"price":0} holds a record; data {"name":null} holds one
// only with nullIsEmptyText; a "data" that is absent or not an object never does.
bool holdsRecord(const JsonDocument& reply, const std::vector<std::string>& members,
                 bool nullIsEmptyText) {
    if (reply.typeAt("data") != JsonType::object) {
        return false;
    }
    for (const std::string& member : members) {
        const JsonType type = reply.typeAt("data." + member);
        if (type != JsonType::none && (type != JsonType::null || nullIsEmptyText)) {
            return true;
        }
    }
    return false;
}

bool readViewReply(ApiReply reply, ViewReply& judged, FailureToast failure) {
    // readReply is told whether the failure mode is none, which is what makes a silent fallback
    // silent.
    return readReply(std::move(reply), judged, failure == FailureToast::none);
}

// The Opening is made once and lives as long as the slot, so every weak pointer taken from it
// stays valid until the slot itself is destroyed.
ViewSlot::ViewSlot(std::string layout, std::string file)
    : m_layout(std::move(layout)),
      m_file(file.empty() ? m_layout : std::move(file)),
      m_opening(std::make_shared<Opening>()) {}

namespace {

// The reply of a request that went out whole could not be read (an HTTP error status counts,
// whatever its body): the service may have carried it out.
bool replyLostAfterSending(const ApiReply& reply) {
    // A status of 0 counts as no HTTP error. For example, a sent request answered 502 is lost, and
    // so is one answered 200 whose body is no JSON; nothing that was never sent is.
    const bool httpError =
        reply.httpStatus != 0 && (reply.httpStatus < 200 || reply.httpStatus > 299);
    return reply.requestSent && (!reply.json || httpError);
}

// The views opened over "@main:body": the windows of the session (and the pages of "main",
// which the navigation to the login page shows anew or leaves anyway).
std::vector<std::weak_ptr<ViewSlot::Opening>>& mainBodyOpenings() {
    // The registry is a function-local static, so it exists before the first window is tracked.
    static std::vector<std::weak_ptr<ViewSlot::Opening>> openings;
    return openings;
}

void closeMainBodyOpenings() {
    for (const std::weak_ptr<ViewSlot::Opening>& weak : mainBodyOpenings()) {
        const std::shared_ptr<ViewSlot::Opening> opening = weak.lock();
        if (!opening) {
            continue;
        }
        // The root is cleared and the generation raised before destroying, so any reply still on
        // its way fails its test against this opening.
        const kit::Handle root = std::exchange(opening->root, 0);
        ++opening->generation;
        if (root != 0 && kit::isLive(root)) {
            kit::destroy(root);
        }
    }
    // Expired entries are pruned only after the loop, which keeps the iteration over the vector
    // valid.
    std::erase_if(mainBodyOpenings(), [](const auto& weak) { return weak.expired(); });
    redrawMainWindow(true);
}

// No window of an ended session stays over the login page.
void trackMainBodyOpening(const std::shared_ptr<ViewSlot::Opening>& opening) {
    // The session-end hook is added once, on the first view tracked over the main body.
    static const bool hooked = [] {
        addSessionEndHook(closeMainBodyOpenings);
        return true;
    }();
    (void)hooked;
    // A slot opened many times is listed only once.
    for (const std::weak_ptr<ViewSlot::Opening>& weak : mainBodyOpenings()) {
        if (weak.lock() == opening) {
            return;
        }
    }
    mainBodyOpenings().push_back(opening);
}

}  // namespace

bool ViewSlot::open(std::string_view parentPath, Report report) {
    if (isLive()) {
        close(false);
    }
    // The root is cleared and the generation raised even when loading fails below, so replies to
    // the earlier opening are dropped either way.
    m_opening->root = 0;
    ++m_opening->generation;
    if (parentPath == "@main:body") {
        trackMainBodyOpening(m_opening);
    }
    const kit::Handle parent = kit::findByName(parentPath);
    // A quiet open fails without a message when the parent is missing; a reported one leaves its
    // errors to loadView.
    if (report == Report::quiet) {
        if (parent == 0) {
            return false;
        }
        m_opening->root = kit::loadLayout(appSettings().viewsDir + m_file + ".xml", parent);
    } else {
        kit::Handle root = 0;
        if (!loadView(parent, root, m_file + ".xml")) {
            return false;
        }
        m_opening->root = root;
    }
    // A quiet load that returns no root also fails.
    if (m_opening->root == 0) {
        return false;
    }
    // A view over the main body is a window: Enter clicks its "oper", Esc its close "out"; one
    // laid over the page keeps the keyboard and the pointer until it closes.
    if (parentPath == "@main:body") {
        kit::setKeyButtons(m_opening->root, findElement("oper"), findElement("out"));
        kit::setModal(m_opening->root, kit::isOverlay(m_opening->root));
    }
    // The cursor waits in the first field, so the first keystrokes are not lost.
    kit::focusFirstField(m_opening->root);
    return true;
}

void ViewSlot::close(bool relayout) {
    // The root is swapped out first, so isLive is already false while the view is destroyed, and
    // the main window is redrawn only when something was actually destroyed.
    const kit::Handle root = std::exchange(m_opening->root, 0);
    ++m_opening->generation;
    if (root != 0 && kit::isLive(root)) {
        kit::destroy(root);
        redrawMainWindow(relayout);
    }
}

bool ViewSlot::isLive() const {
    return m_opening->root != 0 && kit::isLive(m_opening->root);
}

kit::Handle ViewSlot::root() const {
    return m_opening->root;
}

bool ViewSlot::liveAt(std::uint64_t generation) const {
    return m_opening->generation == generation && isLive();
}

kit::Handle ViewSlot::element(std::string_view name) const {
    // For example, layout "cardSlistScreen" and name "oper" look up "@cardSlistScreen:oper" under
    // this opening's root.
    std::string path = "@" + m_layout + ":";
    path += name;
    return kit::byNameUnder(m_opening->root, path);
}

kit::Handle ViewSlot::findElement(std::string_view name) const {
    std::string path = "@" + m_layout + ":";
    path += name;
    return kit::findByNameUnder(m_opening->root, path);
}

bool ViewSlot::is(kit::Handle clicked, std::string_view name) const {
    // The zero test matters: without it, a clicked handle of 0 would match an element that is
    // absent, since both are 0.
    return clicked != 0 && clicked == findElement(name);
}

std::string ViewSlot::text(std::string_view name) const {
    return kit::text(element(name));
}

void ViewSlot::setText(std::string_view name, std::string_view text) const {
    const kit::Handle h = element(name);
    if (h != 0) {
        kit::setText(h, text);
    }
}

void ViewSlot::onClick(std::initializer_list<std::string_view> names,
                       const std::function<void(kit::Handle)>& handler) const {
    // Each binding copies the handler with its own handle; names with no element are skipped.
    for (std::string_view name : names) {
        const kit::Handle h = element(name);
        if (h != 0) {
            kit::onEvent(h, kit::Event::ButtonClick, [handler, h](kit::EventArgs&) { handler(h); });
        }
    }
}

std::function<bool()> ViewSlot::openingTest() const {
    std::weak_ptr<Opening> opening = m_opening;
    // The generation is captured when the test is made, so it fails after any later open or close,
    // and also once the slot is gone.
    return [opening, generation = m_opening->generation] {
        const std::shared_ptr<Opening> live = opening.lock();
        return live && live->generation == generation && live->root != 0 && kit::isLive(live->root);
    };
}

std::function<void(std::string)> ViewSlot::forThisOpening(
    std::function<void(std::string)> fn) const {
    return [alive = openingTest(), fn = std::move(fn)](std::string text) {
        if (alive()) {
            fn(std::move(text));
        }
    };
}

std::function<void(ApiReply)> ViewSlot::forThisOpening(std::function<void(ApiReply)> fn) const {
    return [alive = openingTest(), fn = std::move(fn)](ApiReply reply) {
        if (alive()) {
            fn(std::move(reply));
        }
    };
}

// The document is serialized now, on the UI thread, and only for a live view; the mutable lambda
// hands that text over without copying it.
bool ViewSlot::send(std::string_view api, const JsonDocument& request, ViewReplyRoutine then,
                    SendOptions options) const {
    if (!isLive()) {
        return false;
    }
    return send(
        api, [text = request.toJson()]() mutable { return std::move(text); }, std::move(then),
        options);
}

bool ViewSlot::send(std::string_view api, std::function<std::string()> writeRequest,
                    ViewReplyRoutine then, SendOptions options) const {
    if (!isLive()) {
        return false;
    }
    std::optional<LoadingTicket> ticket;
    if (options.loading) {
        // When a loading layer is already shown, no ticket is returned and nothing is sent.
        ticket = openLoading(options.loadingOver);
        if (!ticket) {
            return false;
        }
    }
    callApi(std::string(api), std::move(writeRequest),
            [alive = openingTest(), ticket, options, then = std::move(then)](ApiReply replyRead) {
                // The layer this request opened is closed before any liveness test, so it never
                // outlives a view that closed.
                if (ticket) {
                    closeLoading(*ticket);
                }
                if (!alive()) {
                    return;
                }
                // An unsure change ends here: settle runs and the notice waits in the confirmation
                // layer, while the routine is not called.
                if (options.unsure && replyLostAfterSending(replyRead)) {
                    if (options.unsure->settle) {
                        options.unsure->settle();
                    }
                    confirmLayer(options.unsure->notice, true);
                    return;
                }
                ViewReply reply;
                if (!readViewReply(std::move(replyRead), reply, options.failure)) {
                    if (options.failure == FailureToast::none) {
                        then(reply);  // a silent fallback hears of it as a failure
                    }
                    return;
                }
                if (!reply.ok) {
                    // Liveness is tested again here because judging a failure status (1001) may
                    // have ended the session and closed this opening; with the handler mode the
                    // road then shows the message itself.
                    const bool live = alive();
                    if (options.failure == FailureToast::shown ||
                        (options.failure == FailureToast::handler && !live)) {
                        showTips(reply.message());
                    }
                    if (!live) {
                        return;  // 1001 has left the view
                    }
                }
                // Reached for successes, and for failures whose view is still live.
                then(reply);
            });
    return true;
}

}  // namespace kd
