/*
 * Implements the form window: field checks, reading typed numbers, opening, loading, filling and
 * saving. An opening bumps a generation counter, fills the edits from the opening JSON, runs
 * onOpened and starts the mode's loads. Each load and each fillCombo adds a pending load and turns
 * the save button off. loadEnded counts a load down only for the current generation. save reads
 * every field with request(), where unreadable numbers become null, then runs prepare, the field
 * checks in order and confirm before it sends. Closing also bumps the generation, so replies from
 * an earlier opening change nothing.
 */
#include "pages/family/form_window.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "service/amount_text.h"
#include "service/app_settings.h"
#include "service/codecs.h"
#include "service/json/json_number.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"
#include "ui/toasts.h"

namespace kd {

// Both bounds are inclusive: with low 1 and high 20, a length of 20 passes and 21 is refused.
FieldCheck bytesBetween(std::size_t low, std::size_t high, std::string message) {
    return [low, high, message = std::move(message)](
               const JsonDocument& request, std::string_view path) -> std::optional<std::string> {
        const std::size_t length = gbkLength(request.getText(path));
        if (length < low || length > high) {
            return message;
        }
        return std::nullopt;
    };
}

// An empty text passes before any length is measured, so `low` only applies to a text that holds
// something.
FieldCheck emptyOrBytesBetween(std::size_t low, std::size_t high, std::string message) {
    FieldCheck inner = bytesBetween(low, high, std::move(message));
    return
        [inner](const JsonDocument& request, std::string_view path) -> std::optional<std::string> {
            if (request.getText(path).empty()) {
                return std::nullopt;
            }
            return inner(request, path);
        };
}

FieldCheck numberBetween(double low, double high, std::string message) {
    return [low, high, message = std::move(message)](
               const JsonDocument& request, std::string_view path) -> std::optional<std::string> {
        const double value = request.getNumber(path);
        if (value < low - 1e-7 || value > high + 1e-7) {
            return message;
        }
        return std::nullopt;
    };
}

namespace {

// These are the kinds request() may write as null. Every other kind always writes a value.
bool isNumberKind(FieldKind kind) {
    return kind == FieldKind::integer || kind == FieldKind::int64 ||
           kind == FieldKind::twoDecimals || kind == FieldKind::real ||
           kind == FieldKind::integerOfAmount;
}

// Cuts the fraction toward zero, then refuses a value outside 32 bits. NaN fails both comparisons,
// so the negated test refuses it too. Examples: -3.9 gives -3, and 3e9 gives nothing.
std::optional<std::int32_t> inInt32(double value) {
    const double whole = std::trunc(value);
    if (!(whole >= std::numeric_limits<std::int32_t>::min() &&
          whole <= std::numeric_limits<std::int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(whole);
}

// Example: "12.75" reads as 12.75 and becomes 12. A text that readTypedAmount refuses gives
// nothing.
std::optional<std::int32_t> typedWholeOfAmount(std::string_view text) {
    const std::optional<double> amount = readTypedAmount(text);
    return amount ? inInt32(*amount) : std::nullopt;
}

// A value beyond 32 bits is refused rather than cut: "3000000000" gives nothing.
std::optional<std::int32_t> typedInt32(std::string_view text) {
    const std::optional<std::int64_t> value = readTypedInteger(text);
    if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
        *value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*value);
}

// A JSON null stands where the text was no number, so numberRead can tell it apart from a typed
// zero.
void setOrNull(JsonDocument& request, std::string_view path, std::optional<std::int32_t> value) {
    value ? request.setInt(path, *value) : request.setNull(path);
}
void setOrNull(JsonDocument& request, std::string_view path, std::optional<std::int64_t> value) {
    value ? request.setInt64(path, *value) : request.setNull(path);
}
void setOrNull(JsonDocument& request, std::string_view path, std::optional<double> value) {
    value ? request.setNumber(path, *value) : request.setNull(path);
}

}  // namespace

bool numberRead(const JsonDocument& request, std::string_view path) {
    return request.typeAt(path) != JsonType::null;
}

std::optional<std::int32_t> fieldInt(const JsonDocument& request, std::string_view path) {
    return numberRead(request, path) ? std::optional(request.getInt(path)) : std::nullopt;
}

std::optional<std::int64_t> fieldInt64(const JsonDocument& request, std::string_view path) {
    return numberRead(request, path) ? std::optional(request.getInt64(path)) : std::nullopt;
}

std::optional<double> fieldNumber(const JsonDocument& request, std::string_view path) {
    return numberRead(request, path) ? std::optional(request.getNumber(path)) : std::nullopt;
}

// m_spec is declared before m_view, so it is already moved in when m_view reads its layout and
// file.
FormWindow::FormWindow(FormSpec spec)
    : m_spec(std::move(spec)), m_view(m_spec.layout, m_spec.file) {}

// A field with no modes belongs to every mode; otherwise m_mode must equal one of them exactly.
bool FormWindow::inMode(const FormField& field) const {
    return field.modes.empty() ||
           std::find(field.modes.begin(), field.modes.end(), m_mode) != field.modes.end();
}

// The first mode with the name wins. With no such mode, open keeps the layout's texts, binds no
// save and starts no loads.
const FormMode* FormWindow::modeSpec() const {
    for (const FormMode& mode : m_spec.modes) {
        if (mode.name == m_mode) {
            return &mode;
        }
    }
    return nullptr;
}

// Closing first runs onClosed for the old opening and makes its pending replies stale. The
// counters then restart at zero. Opening data that does not parse becomes an empty document, so
// fillFrom finds no keys.
bool FormWindow::open(std::string_view mode, std::string_view openingJson) {
    close();
    m_mode = std::string(mode);
    ++m_generation;
    m_pendingLoads = 0;
    m_loadFailed = false;
    if (!m_opening.parse(openingJson)) {
        m_opening.newDocument();
    }
    // A layout that fails to load returns before any handler, fill or load, with the new mode and
    // generation already set.
    if (!m_view.open("@main:body")) {
        return false;
    }
    const FormMode* spec = modeSpec();
    if (spec != nullptr && !spec->title.empty()) {
        m_view.setText("title", spec->title);
    }
    if (spec != nullptr && !spec->operCaption.empty()) {
        m_view.setText("oper", spec->operCaption);
    }
    redrawMainWindow(true);
    m_view.onClick({"out", "cancel"}, [this](kit::Handle) { close(); });
    // Only a mode with a save api gets a click handler on "oper".
    if (spec != nullptr && !spec->api.empty()) {
        m_view.onClick({"oper"}, [this](kit::Handle) { save(); });
    }
    for (const FormField& field : m_spec.fields) {
        if (!inMode(field) || field.element.empty()) {
            continue;
        }
        const kit::Handle h = m_view.element(field.element);
        if (field.kind == FieldKind::multiLine) {
            kit::setAutoWrap(h, true);
        }
        if (field.readOnly) {
            kit::setReadOnly(h, true);
        }
    }
    // The edits are filled before onOpened, so the hook can override them. Loads start only
    // afterwards, so a load's reply can overwrite both.
    fillFrom(m_opening);
    if (m_spec.onOpened) {
        m_spec.onOpened(*this);
    }
    startLoads();
    redrawMainWindow(false);
    // Reports whether the view is still live after onOpened and the start of the loads.
    return m_view.isLive();
}

// The fetch goes out through the owner's view. A failed reply opens nothing and shows nothing more
// here; a reply without the record shows the network message.
void FormWindow::openAfterFetch(const ViewSlot& owner, std::string_view mode, std::string_view api,
                                const JsonDocument& request, std::vector<std::string> recordMembers,
                                std::function<std::string(ViewReply& reply)> toOpening) {
    owner.send(api, request,
               [this, mode = std::string(mode), members = std::move(recordMembers),
                toOpening = std::move(toOpening)](ViewReply& reply) {
                   if (!reply.ok) {
                       return;
                   }
                   if (!holdsRecord(reply.doc, members)) {
                       showTips(kNetworkFailedText);
                       return;
                   }
                   open(mode, toOpening(reply));
               });
}

// The generation is bumped before closing, so loadEnded drops replies still on the way. onClosed
// runs only when a live view was closed, so a second close does not call it again.
void FormWindow::close() {
    ++m_generation;
    const bool wasOpen = m_view.isLive();
    m_view.close(false);
    if (wasOpen && m_spec.onClosed) {
        m_spec.onClosed(*this);
    }
}

// findElement gives 0 when "oper" is not there, and then nothing changes.
void FormWindow::setSaveEnabled(bool enabled) const {
    if (const kit::Handle oper = m_view.findElement("oper"); oper != 0) {
        kit::enable(oper, enabled);
    }
}

// Each load starts from a fresh session request plus its own fields. It is counted before it is
// sent, so the save stays off until every reply is in.
void FormWindow::startLoads() {
    const FormMode* spec = modeSpec();
    if (spec == nullptr) {
        return;
    }
    for (const FormLoad& load : spec->loads) {
        JsonDocument request = sessionRequest();
        if (load.fields) {
            load.fields(*this, request);
        }
        ++m_pendingLoads;
        setSaveEnabled(false);
        const std::uint64_t generation = m_generation;
        const bool sent =
            m_view.send(load.api, request, [this, &load, generation](ViewReply& reply) {
                bool ok = reply.ok;
                // A successful reply without the record counts as failed, so no save can write
                // blanks over the record.
                if (ok && !load.recordMembers.empty() &&
                    !holdsRecord(reply.doc, load.recordMembers, load.nullIsEmptyText)) {
                    showTips(kNetworkFailedText);
                    ok = false;
                }
                if (ok && load.onLoaded) {
                    load.onLoaded(*this, reply);
                }
                loadEnded(generation, ok);
            });
        // A request that never went out still ends its load, as failed, so the count does not stay
        // above zero.
        if (!sent) {
            loadEnded(generation, false);
        }
    }
}

// The generation is taken now, so a fill that finishes after the form reopened or closed changes
// nothing.
void FormWindow::fillCombo(ReferenceCombo& combo, std::int64_t owner, HeldChoice held) {
    ++m_pendingLoads;
    setSaveEnabled(false);
    const std::uint64_t generation = m_generation;
    // A dependent list that failed still leaves a choice to save: the held one.
    combo.fill(m_view, owner, std::move(held),
               [this, generation](bool) { loadEnded(generation, true); });
}

// Replies from a stale generation are ignored, and the count never drops below zero. One failure
// keeps the save off for the rest of the opening. Example: with two loads where one fails, the
// count goes 2, 1, 0, but isReady stays false.
void FormWindow::loadEnded(std::uint64_t generation, bool ok) {
    if (generation != m_generation) {
        return;
    }
    m_pendingLoads = std::max(0, m_pendingLoads - 1);
    m_loadFailed = m_loadFailed || !ok;
    setSaveEnabled(isReady());
}

// Each key is base plus `from`: with base "data.", a field filled from "name" reads "data.name". A
// key the document lacks leaves that element as it was.
void FormWindow::fillFrom(const JsonDocument& doc, std::string_view base) const {
    for (const FormField& field : m_spec.fields) {
        if (!inMode(field) || field.from.empty() || field.element.empty()) {
            continue;
        }
        const std::string key = std::string(base) + field.from;
        if (!doc.exists(key)) {
            continue;
        }
        const kit::Handle h = m_view.element(field.element);
        switch (field.kind) {
            case FieldKind::text:
            case FieldKind::multiLine:
                setEditText(h, readText(doc, key));
                break;
            case FieldKind::integer:
            case FieldKind::int64:
            case FieldKind::integerOfAmount:
                setEditText(h, std::to_string(doc.getInt64(key)));
                break;
            case FieldKind::twoDecimals:
                setEditText(h, twoDecimals(doc.getNumber(key)));
                break;
            // real shows the stored text as it is. twoDecimals rewrites the value with exactly two
            // decimals instead.
            case FieldKind::real:
                setEditText(h, readText(doc, key));
                break;
            // A code the form has no choice for is shown and kept as a choice of its own.
            case FieldKind::radioGroup:
                radioCheckCode(h, doc.getInt(key));
                break;
            case FieldKind::check:
                kit::setChecked(h, doc.getInt64(key) != 0);
                break;
            case FieldKind::comboId:
                comboSelectCode(h, doc.getInt64(key));
                break;
            // Held kinds have no element; request() reads them from m_opening.
            case FieldKind::held:
            case FieldKind::heldText:
                break;
        }
    }
}

// fieldsBefore runs first, so its members come before "user" and the token. A field without an
// element gets handle 0; the held kinds never use it because they read m_opening.
JsonDocument FormWindow::request() const {
    JsonDocument request;
    request.newDocument();
    if (m_spec.fieldsBefore) {
        m_spec.fieldsBefore(request);
    }
    request.setText("user", session().userName);
    request.setText(appSettings().tokenKey, session().token);
    for (const FormField& field : m_spec.fields) {
        if (!inMode(field)) {
            continue;
        }
        const kit::Handle h = field.element.empty() ? 0 : m_view.element(field.element);
        switch (field.kind) {
            case FieldKind::text:
                request.setText(field.path, getEditText(h));
                break;
            case FieldKind::multiLine:
                // Back as it came while untouched; typed line breaks as CR LF.
                request.setText(field.path, kit::multiLineText(h));
                break;
            // A text that is no number is null: its field's check refuses it (numberRead).
            case FieldKind::integer:
                setOrNull(request, field.path, typedInt32(getEditText(h)));
                break;
            case FieldKind::int64:
                setOrNull(request, field.path, readTypedInteger(getEditText(h)));
                break;
            case FieldKind::twoDecimals:
            case FieldKind::real:
                setOrNull(request, field.path, readTypedAmount(getEditText(h)));
                break;
            case FieldKind::integerOfAmount:
                setOrNull(request, field.path, typedWholeOfAmount(getEditText(h)));
                break;
            case FieldKind::radioGroup:
                request.setInt(field.path, radioCheckedId(h, 0));
                break;
            case FieldKind::check:
                request.setInt(field.path, kit::isChecked(h) ? 1 : 0);
                break;
            case FieldKind::comboId:
                request.setInt64(field.path, comboSelectedId(h));
                break;
            case FieldKind::held:
                // A held id the opening lacks goes as 0. One the opening holds but readId cannot
                // read is stopped earlier by heldIdsReadable in save.
                request.setInt64(field.path, readId(m_opening, field.from).value_or(0));
                break;
            case FieldKind::heldText:
                request.setText(field.path, readText(m_opening, field.from));
                break;
        }
    }
    return request;
}

bool FormWindow::heldIdsReadable() const {
    for (const FormField& field : m_spec.fields) {
        // A held id the opening lacks goes as 0, as it always has; one it holds must be an id.
        if (inMode(field) && field.kind == FieldKind::held && m_opening.exists(field.from) &&
            !readId(m_opening, field.from)) {
            return false;
        }
    }
    return true;
}

namespace {

// The message of a number field whose text is no number: its own `notNumber`, else what its
// range check says of a value beyond either end.
std::string notNumberMessage(const FormField& field) {
    if (!field.notNumber.empty()) {
        return field.notNumber;
    }
    if (field.check) {
        // Probes the check with the kind's extreme values, high first, and takes the first
        // message. For example, a numberBetween(1, 100) check answers the high probe. A check that
        // passes both probes falls through to the generic message.
        for (const bool high : {true, false}) {
            JsonDocument probe;
            probe.newDocument();
            if (field.kind == FieldKind::integer || field.kind == FieldKind::integerOfAmount) {
                probe.setInt(field.path, high ? std::numeric_limits<std::int32_t>::max()
                                              : std::numeric_limits<std::int32_t>::min());
            } else if (field.kind == FieldKind::int64) {
                probe.setInt64(field.path, high ? std::numeric_limits<std::int64_t>::max()
                                                : std::numeric_limits<std::int64_t>::min());
            } else {
                probe.setNumber(field.path, high ? 1e300 : -1e300);
            }
            if (auto message = field.check(probe, field.path)) {
                return *message;
            }
        }
    }
    return "请输入正确的数值.";
}

}  // namespace

// Builds the whole request only to test the number fields; the first unreadable one in field order
// wins.
std::optional<std::string> FormWindow::unreadableNumber() const {
    const JsonDocument doc = request();
    for (const FormField& field : m_spec.fields) {
        if (inMode(field) && isNumberKind(field.kind) && !numberRead(doc, field.path)) {
            return notNumberMessage(field);
        }
    }
    return std::nullopt;
}

// An unreadable number returns before its field's check runs, so a check never sees that field as
// null.
std::optional<std::string> FormWindow::firstFailure(const JsonDocument& request) const {
    for (const FormField& field : m_spec.fields) {
        if (!inMode(field)) {
            continue;
        }
        // A number that could not be read fails where its field's check stands.
        if (isNumberKind(field.kind) && !numberRead(request, field.path)) {
            return notNumberMessage(field);
        }
        if (field.check) {
            if (auto message = field.check(request, field.path)) {
                return message;
            }
        }
    }
    return std::nullopt;
}

// Steps in order: ready, a mode with an api, readable held ids, prepare (which may rewrite the
// request), field checks, confirm, send. A form that is not ready, a mode without an api and a
// declined confirm return false without a message.
bool FormWindow::save() {
    if (!isReady()) {
        return false;
    }
    const FormMode* spec = modeSpec();
    if (spec == nullptr || spec->api.empty()) {
        return false;
    }
    if (!heldIdsReadable()) {
        showTips(kUnreadableRowText);
        return false;
    }
    JsonDocument doc = request();
    if (m_spec.prepare) {
        if (const auto message = m_spec.prepare(*this, doc)) {
            showTips(*message);
            return false;
        }
    }
    if (const auto message = firstFailure(doc)) {
        showTips(*message);
        return false;
    }
    if (m_spec.confirm && !m_spec.confirm(*this, doc)) {
        return false;
    }
    SendOptions options;
    // unsureNoticeOf, when set, is used instead of unsureNotice. An empty notice leaves the usual
    // failure handling.
    const std::string_view unsureNotice =
        spec->unsureNoticeOf ? spec->unsureNoticeOf(doc) : spec->unsureNotice;
    if (!unsureNotice.empty()) {
        // If the reply is lost after the request went out, settle treats the save as done: onSaved
        // gets an unread reply and the form closes.
        options.unsure = UnsureChange{.notice = unsureNotice, .settle = [this] {
                                          ViewReply unread;
                                          if (m_spec.onSaved) {
                                              m_spec.onSaved(*this, unread);
                                          }
                                          close();
                                      }};
    }
    // With onRefused set, showing a refusal is left to the reply handler below.
    if (m_spec.onRefused) {
        options.failure = FailureToast::handler;
    }
    // Returns whether the request went out, not whether the service accepted it.
    return m_view.send(
        spec->api, doc,
        [this](ViewReply& reply) {
            if (!reply.ok) {
                // The form keeps what was typed; the road has shown the message unless the
                // form tells the status apart.
                if (m_spec.onRefused && !m_spec.onRefused(*this, reply)) {
                    showTips(reply.message());
                }
                return;
            }
            if (m_spec.onSaved) {
                m_spec.onSaved(*this, reply);
            }
            // The message appears after onSaved. With closeOnSave false, the form stays open with
            // what was typed.
            showTips(reply.message());
            if (m_spec.closeOnSave) {
                close();
            }
        },
        options);
}

}  // namespace kd
