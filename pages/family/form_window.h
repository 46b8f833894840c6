#pragma once
// An add/edit window over "@main:body" described by its fields in order: element, request path,
// kind, the key it is filled from, and its check with the message. Twin forms on one layout
// (add and edit, or more) are one FormSpec with several modes. A form opens from a row JSON,
// or after a fetch; its save stays off until its loads (the record and the dependent lists)
// have succeeded. Elements are looked up under the form's own root, so two open forms of one
// layout never mix. Everything runs on the UI thread. See docs/page-families.md.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/family/reference_combo.h"
#include "pages/family/view_slot.h"

namespace kd {

class FormWindow;

// A radio group or combo filled with a code that none of its choices has shows it as a choice
// of its own, sent back unchanged unless the user picks another.
enum class FieldKind {
    text,       // an edit's text
    multiLine,  // an edit that wraps its lines
    // The number kinds read the edit's whole text (service/amount_text.h); a text that is not
    // wholly such a number is null in the save's request and refused with the field's
    // `notNumber` where that field's checks stand: in field order, or where the form's own
    // checks (FormSpec::prepare) look at numberRead; nothing is sent.
    integer,          // an edit read as an integer within 32 bits
    int64,            // an edit read as a 64-bit integer
    twoDecimals,      // an edit read as a real; written back with exactly two decimals
    real,             // an edit read as a real; filled with the text as given
    integerOfAmount,  // an edit read as a real whose fraction is cut (12.75 is 12), 32 bits
    radioGroup,       // the element id of the checked child (0 when none)
    check,            // 1 ticked, 0 not
    comboId,          // the selected item's id
    held,             // no element: the integer held from the opening data (a record's id)
    heldText,         // no element: the text held from the opening data
};

// A check on the value as it stands in the request; nothing when it passes.
using FieldCheck =
    std::function<std::optional<std::string>(const JsonDocument& request, std::string_view path)>;

// Whether the save's request holds a number at `path`: false for a number field whose text
// is not wholly a number (see FieldKind). A form's own checks test it where that field's
// check stands, or set what is sent for a field they do not check.
bool numberRead(const JsonDocument& request, std::string_view path);
// The request's number at `path`; none when numberRead is false.
std::optional<std::int32_t> fieldInt(const JsonDocument& request, std::string_view path);
std::optional<std::int64_t> fieldInt64(const JsonDocument& request, std::string_view path);
std::optional<double> fieldNumber(const JsonDocument& request, std::string_view path);

// Byte lengths of the code-page-936 text.
FieldCheck bytesBetween(std::size_t low, std::size_t high, std::string message);
FieldCheck emptyOrBytesBetween(std::size_t low, std::size_t high, std::string message);
// A number between the bounds, with a slack of 1e-7 at either end.
FieldCheck numberBetween(double low, double high, std::string message);

struct FormField {
    std::string element;  // the element's name in the form ("" for held values)
    std::string path;     // where the request carries it ("data.name")
    FieldKind kind = FieldKind::text;
    std::string from;  // the opening data's key that fills it ("" : not filled)
    FieldCheck check;
    std::vector<std::string> modes;  // the modes that have it; empty: every mode
    bool readOnly = false;
    // A number kind: the message when the text is not wholly a number. Empty: the message
    // `check` gives for a value beyond either end of its range.
    std::string notNumber;
};

// Something the form fetches once it is open: its record or a dependent list. The save stays
// off until every load of the opening has succeeded.
struct FormLoad {
    std::string api;
    std::function<void(FormWindow& form, JsonDocument& request)> fields;  // after user, token
    // Success: fills the form from the reply (FormWindow::fillFrom(reply.doc, "data.")).
    std::function<void(FormWindow& form, ViewReply& reply)> onLoaded;
    // "data" is the record the form edits, with these members (what the form fills from it):
    // a success whose "data" is no object (an array, a number, missing) or holds none of them
    // with a value (holdsRecord) fills nothing and fails the load with the network message, so
    // no save writes blanks or zeros over the record. Empty: the reply is not checked.
    std::vector<std::string> recordMembers;
    bool nullIsEmptyText = false;  // a record of texts only: a null member is the empty text
};

struct FormMode {
    std::string name;         // "add", "edit", ...
    std::string title;        // "title" text; "" keeps the layout's
    std::string operCaption;  // "oper" caption; "" keeps the layout's
    std::string api;          // the save; "" for a window that only shows (it has no "oper")
    std::vector<FormLoad> loads;
    // A save whose repeat would create records or move money twice: the notice for a reply
    // lost after the request went out (what may have been done, where to look; UnsureChange).
    // The form then closes and onSaved runs with nothing read. Empty: the usual failure.
    std::string_view unsureNotice;
    // When the notice depends on what the request does: chosen from the request about to go
    // (a text that lives for the whole run), in place of unsureNotice.
    std::function<std::string_view(const JsonDocument& request)> unsureNoticeOf;
};

struct FormSpec {
    std::string layout;
    std::string file;  // the layout file (without ".xml") when not named after the name table
    // Top-level members the save request carries before "user" and the token.
    std::function<void(JsonDocument& request)> fieldsBefore;
    std::vector<FormField> fields;  // in request order
    std::vector<FormMode> modes;
    // Runs after the form is built and filled from the opening data, before its loads (fill
    // the reference combos here with fillCombo).
    std::function<void(FormWindow& form)> onOpened;
    // Runs on the save's request once the fields are read, before the field checks: it may
    // turn a value into what is sent (a head without its spaces) and gives the first failure
    // of checks that span fields or keep an order of their own; nothing when all pass. A number
    // field it does not read back (numberRead) is still refused by the field checks after it.
    std::function<std::optional<std::string>(FormWindow& form, JsonDocument& request)> prepare;
    // Runs once every check has passed, just before the save goes: the questions a mass change
    // asks. False (declined, or the form went away meanwhile) sends nothing.
    std::function<bool(FormWindow& form, const JsonDocument& request)> confirm;
    // Success of a save, before the form closes (as a rule: the owner list's reloadWhenIdle).
    // Also after a save that may have been carried out (see FormMode::unsureNotice): then
    // reply.ok is false and nothing of the reply was read.
    std::function<void(FormWindow& form, ViewReply& reply)> onSaved;
    // A save refused by the service, while the form is open: true when it has shown what the
    // status calls for (a message in the confirmation layer, another window); false leaves
    // the reply's message as a toast. Without it the message is the toast.
    std::function<bool(FormWindow& form, ViewReply& reply)> onRefused;
    // False: a successful save leaves the form open (the message is still shown).
    bool closeOnSave = true;
    // Runs when an open form closes, however it closes (its buttons, a save, a new opening):
    // the place to stop what the form started (drop targets, workers).
    std::function<void(FormWindow& form)> onClosed;
};

class FormWindow final {
public:
    explicit FormWindow(FormSpec spec);

    // Opens the form in a mode over "@main:body" (closing an open one of this object first),
    // filled from the opening data; then its loads. False when the layout did not load.
    bool open(std::string_view mode, std::string_view openingJson = "{}");
    // Fetches the opening data first, for `owner` (the list window or page that asked): on
    // success `toOpening` turns the reply into the opening data and the form opens. A reply
    // whose "data" is no record with `recordMembers` (holdsRecord) opens nothing (the network
    // message).
    void openAfterFetch(const ViewSlot& owner, std::string_view mode, std::string_view api,
                        const JsonDocument& request, std::vector<std::string> recordMembers,
                        std::function<std::string(ViewReply& reply)> toOpening);
    void close();

    bool isOpen() const { return m_view.isLive(); }
    const ViewSlot& view() const { return m_view; }
    const std::string& mode() const { return m_mode; }
    const JsonDocument& opening() const { return m_opening; }
    // True once every load of this opening has succeeded (and the save is on).
    bool isReady() const { return m_pendingLoads == 0 && !m_loadFailed && m_view.isLive(); }

    // Writes the fields of this mode whose `from` key the document holds under `base`.
    void fillFrom(const JsonDocument& doc, std::string_view base = "") const;
    // The request of this mode: "user", the token, then every field of the mode in order.
    JsonDocument request() const;
    // The first number field, in field order, whose text is not wholly a number: its message.
    std::optional<std::string> unreadableNumber() const;
    // The first failing check's message in field order (a number field's reading first, then
    // its check); nothing when all pass.
    std::optional<std::string> firstFailure(const JsonDocument& request) const;
    // Checks, then sends the save; success: onSaved, the message, the form closes. False when
    // nothing was sent.
    bool save();

    // Fills a reference combo of the form as one of its loads: the save waits for the list
    // (a failed dependent list falls back to its fixed items and the held choice).
    void fillCombo(ReferenceCombo& combo, std::int64_t owner = 0, HeldChoice held = {});

private:
    bool inMode(const FormField& field) const;
    bool heldIdsReadable() const;
    const FormMode* modeSpec() const;
    void startLoads();
    void setSaveEnabled(bool enabled) const;
    void loadEnded(std::uint64_t generation, bool ok);

    FormSpec m_spec;
    ViewSlot m_view;
    std::string m_mode;
    JsonDocument m_opening;
    int m_pendingLoads = 0;
    bool m_loadFailed = false;
    std::uint64_t m_generation = 0;  // one per opening
};

}  // namespace kd
