#pragma once
// One loaded view (a page in "@back:body" or a window over "@main:body") and the one road of
// every page request: a request is sent for a view, owns the loading layer it opened, and its
// reply reaches the page only while the same opening of that view is live. Non-JSON replies,
// failure statuses and the ended session (1001) are judged here, once, for every page.
// Everything runs on the UI thread. See docs/page-families.md.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/reply_status.h"
#include "kit/kit.h"
#include "service/amount_text.h"
#include "service/api_call.h"
#include "service/json/json_document.h"
#include "ui/link_hand_over.h"

namespace kd {

// A new request holding "user" and the session token.
JsonDocument sessionRequest();

// An id in a reply: an integer, or a text of decimal digits with an optional sign. A null, a
// missing member, a fraction and any other text are no id (never 0).
std::optional<std::int64_t> readId(const JsonDocument& doc, std::string_view path);

// A text in a reply: a null is an empty text, never "null" (shown, then saved back as that).
std::string readText(const JsonDocument& doc, std::string_view path);

// Whether a reply's "data" is the record a window loads: an object holding at least one of
// `members` with a value. An absent or null member carries none (a null text does with
// `nullIsEmptyText`: a record of texts only, where null is the empty text). A reply that
// carries none of the window's values fails the load: saved, the window would write zeros or
// blanks over the real record.
bool holdsRecord(const JsonDocument& reply, const std::vector<std::string>& members,
                 bool nullIsEmptyText = false);

// An action on a record whose id is null or no plain integer (a row's cell, a form's held id):
// refused with this, and nothing is sent.
inline constexpr std::string_view kUnreadableRowText = "错误的数据id,请刷新后重试.";

// A reply that reached its live view, judged by the console's one judge (app/reply_status).
using ViewReply = JudgedReply;
using ViewReplyRoutine = std::function<void(ViewReply& reply)>;

// What the road does with a reply whose status is not success.
enum class FailureToast {
    shown,    // the road shows "msg" (plain), then the routine runs while the view is live
    handler,  // the routine shows what it wants; when the view has gone (1001) the road shows "msg"
    none,     // nothing is shown (dependent lists that fall back silently); a reply that is not
              // JSON reaches the routine as a failure too (ok false, status 0)
};

// A request whose repeat would create records or move money twice (a creation, an import, a
// purchase, a balance change). Once the whole request has gone out, a reply that cannot be read
// (cut, late, past the reply bound, no JSON, an HTTP error status) may hide a change the service
// made: `settle` runs (the window closes, its list reloads) and `notice` (what may have been
// done and where to look) waits in the confirmation layer, so that the same click cannot send
// it again before it has been seen. A failure before the request went out is the usual one.
struct UnsureChange {
    std::string_view notice;
    std::function<void()> settle;
};

struct SendOptions {
    bool loading = true;          // open (and own) the loading layer; busy: nothing is sent
    kit::Handle loadingOver = 0;  // the layer's parent; 0: "@main:body"
    FailureToast failure = FailureToast::shown;
    std::optional<UnsureChange> unsure;
};


class ViewSlot final {
public:
    // `file`: the layout file (without ".xml") when it is not named after its name table.
    explicit ViewSlot(std::string layout, std::string file = {});

    // Loads layout + ".xml" from the views folder into the element at parentPath, after
    // closing this view when it is open. Reported: loadView's error toasts; quietly: none.
    enum class Report { shown, quiet };
    bool open(std::string_view parentPath, Report report = Report::shown);
    // Destroys the view when it is live and redraws the main window.
    void close(bool relayout = true);
    bool isLive() const;
    kit::Handle root() const;
    const std::string& layout() const { return m_layout; }

    // The element of that name inside this opening of the view ("@<layout>:<name>" under the
    // root): a missing name is a mistake (strict in tests). 0 when absent.
    kit::Handle element(std::string_view name) const;
    // The same for an element that may rightly be absent; never reported.
    kit::Handle findElement(std::string_view name) const;
    // True when `clicked` is the element of that name.
    bool is(kit::Handle clicked, std::string_view name) const;
    std::string text(std::string_view name) const;
    void setText(std::string_view name, std::string_view text) const;
    void onClick(std::initializer_list<std::string_view> names,
                 const std::function<void(kit::Handle)>& handler) const;

    // Sends the request for this opening of the view. Nothing is sent (false) when the view is
    // not live, or when options.loading is set and a loading layer is already shown. The reply
    // first closes the layer this request opened (never another's); a reply for a view that
    // has closed or been opened again since is dropped; a reply that is not JSON shows the
    // network toast; a failure status goes through checkReplyStatus (1001 ends the session)
    // and options.failure; then `then` runs while the view is live.
    bool send(std::string_view api, const JsonDocument& request, ViewReplyRoutine then,
              SendOptions options = {}) const;
    // The same for a request too large to write on the UI thread (an import's lines):
    // `writeRequest` makes its text on the request's worker, while the window goes on.
    bool send(std::string_view api, std::function<std::string()> writeRequest,
              ViewReplyRoutine then, SendOptions options = {}) const;

    // Runs `fn` while this opening of the view is live (a reply that came through another
    // road, a cached reference list). A dead view drops it.
    std::function<void(std::string)> forThisOpening(std::function<void(std::string)> fn) const;
    std::function<void(ApiReply)> forThisOpening(std::function<void(ApiReply)> fn) const;

    // One opening of the view, shared with the replies on their way (public for the session's
    // end, which closes every window's opening).
    struct Opening {
        kit::Handle root = 0;
        std::uint64_t generation = 0;  // every open and close makes a new one
    };

private:
    bool liveAt(std::uint64_t generation) const;
    // Tells whether this opening is still the live one (for routines that outlive the slot).
    std::function<bool()> openingTest() const;

    std::string m_layout;
    std::string m_file;
    std::shared_ptr<Opening> m_opening;
};

// Judges a reply as the road does, for a routine that holds its own liveness test: false after
// the network toast when it is not JSON; else status and ok are filled (1001 has ended the
// session when ok is false).
bool readViewReply(ApiReply reply, ViewReply& judged, FailureToast failure);

}  // namespace kd
