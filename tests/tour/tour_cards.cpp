// The card pages: card types and their forms, the card-key list with its filter, creation,
// import and software-wide operation, the usage log and its filter, the creation records and
// the batch query.
#include <filesystem>
#include <fstream>

#include "pages/cards/card_key_pages.h"
#include "pages/cards/card_log_pages.h"
#include "service/app_settings.h"
#include "tests/tour/tour.h"
#include "ui/date_layer.h"
#include "ui/open_file_dialog.h"

namespace kd::tour {
namespace {

// A row button of a list (template id) in row `row`.
void clickRowButton(std::string_view list, int row, int id) {
    const kit::Handle listElement = element(list);
    kit::listScrollToRow(listElement, row);
    kit::click(kit::listTemplateObject(listElement, row, id));
}

// A user's pick of the item at `index` in the named combo.
void pick(std::string_view combo, int index) {
    kit::sendInput(element(combo), kit::Event::ComboSelected, index);
}

// The card-key creation window with a software, a card type and five keys chosen.
void fillCardKeyAddWindow() {
    openCardKeyAddWindow();
    waitReplies();
    pick("@cardSlistAdd:software", 1);
    waitReplies();
    pick("@cardSlistAdd:cards", 2);
    type("@cardSlistAdd:count", "5");
}

std::function<void()> clickOut(std::string_view window) {
    return [window] { click(window); };
}

// A file to import: two good keys, an empty line, and a line whose key is too short and
// whose points are out of range, so the report is offered.
std::string importFile() {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "kd-tour-cardkeys.txt";
    std::ofstream(path, std::ios::binary) << "7A7FFDBC57A4BD621E6911E75CB673A0#?#1440#?#0\r\n"
                                             "58D60203257CF494B5A6377ECB07CBD3#?#10080#?#1.5\r\n"
                                             "\r\n"
                                             "SHORTKEY#?#60#?#123456789012\r\n";
    return path.string();
}

void chooseImportFile() {
    const std::string path = importFile();
    setOpenFileDialogHook(
        [path](const std::string&, std::string_view, std::string_view) { return path; });
    click("@cardSlistLmport:opt");
    setOpenFileDialogHook({});
}

// A stored filter with every field set and the creation time as a range.
constexpr const char* kStoredFilter =
    R"({"appid":1,"agentid":7,"groupid":3,"cardsid":12,"state":2,)"
    R"("cdkey":"7A7FFDBC","timeType":4,"createdTime":"2026-12-01 00:00:00",)"
    R"("createdTimes":"2026-12-10 23:59:59","tallyType":2,"tally":"10",)"
    R"("remarks":"首批导入的周卡"})";

constexpr const char* kStoredLogFilter =
    R"({"appid":1,"agentid":-1,"cardsid":11,"cdkey":"","userName":"player01","lifeType":4,)"
    R"("lifeTime":"2026-12-01 00:00:00","lifeTimes":"2026-12-10 23:59:59","remarks":""})";

constexpr const char* kBatchKeys =
    "125A4DCB08C9937870544C77E5F29645\n"
    "086FF485B8175552F314DF90654E65C6\n"
    "3133760A787D49003B8A6A4042A1DC5E\n"
    "36D3F1DB7E3D9775DEC383C722BBCB13\n";

const Area kCardSteps(
    40, {
            {.name = "cards-types", .show = [] { go("card/cards"); }},
            {.name = "cards-type-add",
             .show = [] { click("@cardsSlist:add"); },
             .close = clickOut("@cardsSlistForm:out")},
            {.name = "cards-type-edit", .show = [] { clickRowButton("@cardsSlist:list", 2, 101); }},
            {.name = "cards-type-converter",
             .show = [] { click("@cardsSlistForm:rec"); },
             .close =
                 [] {
                     click("@layerTime:cancel");
                     click("@cardsSlistForm:out");
                 }},
            {.name = "cards-type-delete-question",
             .show = [] { clickRowButton("@cardsSlist:list", 0, 102); },
             .close = closeLayers},
            {.name = "cards-keys", .show = [] { go("card/card"); }},
            // Tab reaches the last row's lock button, right of the list's width at 1024x768:
            // the list scrolls it into sight.
            {.name = "cards-keys-tab-to-last-lock",
             .show = [] { tabToRowButton("@cardSlist:list", 9, 101); }},
            {.name = "cards-keys-delete-question",
             .show = [] { clickRowButton("@cardSlist:list", 0, 102); },
             .close = closeLayers},
            {.name = "cards-keys-filter",
             .show = [] { click("@cardSlist:screen"); },
             .close = clickOut("@cardSlistScreen:out")},
            {.name = "cards-keys-filter-stored",
             .show =
                 [] {
                     cardKeyPage().setStoredFilter(kStoredFilter);
                     waitReplies();
                     click("@cardSlist:screen");
                 }},
            {.name = "cards-keys-filter-date",
             .show =
                 [] {
                     const kit::Handle edit = element("@cardSlistScreen:createdTime");
                     kit::setFocus(edit);
                     openDateLayer(edit);
                 },
             .close =
                 [] {
                     click("@layerDate:cancel");
                     click("@cardSlistScreen:cancel");
                 }},
            {.name = "cards-keys-add",
             .show =
                 [] {
                     click("@cardSlist:add");
                     waitReplies();
                     type("@cardSlistAdd:count", "5");
                     type("@cardSlistAdd:head", "VIP");
                 }},
            {.name = "cards-keys-created",
             .show =
                 [] {
                     // The software and its card types, then the service's new keys.
                     fillCardKeyAddWindow();
                     click("@cardSlistAdd:oper");
                 },
             .close = clickOut("@cardSlistData:out")},
            {.name = "cards-keys-created-reply-lost",
             .show =
                 [] {
                     // The keys' reply passes a bound made small for the picture: they may
                     // exist, and the notice says where to look.
                     fillCardKeyAddWindow();
                     appSettings().maxReplyBytes = 64;  // copied as the request goes
                     click("@cardSlistAdd:oper");
                     appSettings().maxReplyBytes = kDefaultMaxReplyBytes;
                     waitReplies();  // the notice is pictured while it waits
                 }},
            {.name = "cards-keys-import", .show = [] { click("@cardSlist:lmport"); }},
            {.name = "cards-keys-import-bad-file",
             .show = chooseImportFile,
             .close = clickOut("@cardSlistLmport:out")},
            {.name = "cards-keys-global",
             .show = [] { click("@cardSlist:oper"); },
             .close = clickOut("@cardSlistOvertime:out")},
            {.name = "cards-log", .show = [] { go("card/cardLog"); }},
            {.name = "cards-log-filter",
             .show = [] { click("@cardSlistEmploy:screen"); },
             .close = clickOut("@cardSlistEmployScreen:out")},
            {.name = "cards-log-filter-stored",
             .show =
                 [] {
                     cardLogPage().setStoredFilter(kStoredLogFilter);
                     waitReplies();
                     click("@cardSlistEmploy:screen");
                 },
             .close = clickOut("@cardSlistEmployScreen:cancel")},
            {.name = "cards-records", .show = [] { go("card/cardRecord"); }},
            {.name = "cards-record-keys",
             .show = [] { clickRowButton("@cardSlistRecord:list", 0, 101); },
             .close = clickOut("@cardSlistData:out")},
            {.name = "cards-batch", .show = [] { go("card/cardSlistBatch"); }},
            {.name = "cards-batch-bad-lines",
             .show =
                 [] {
                     pick("@cardSlistBatch:software", 1);
                     type("@cardSlistBatch:cdkey", std::string(kBatchKeys) + "TOO-SHORT\n");
                     click("@cardSlistBatch:search");
                 },
             .close = closeLayers},
            {.name = "cards-batch-result",
             .show =
                 [] {
                     type("@cardSlistBatch:cdkey", kBatchKeys);
                     click("@cardSlistBatch:search");
                 },
             .close = closeLayers},
        });

}  // namespace
}  // namespace kd::tour
