/*
 * Builds the three settings windows of one software from one recipe: settingsSpec turns a
 * SettingsKind into a FormSpec with a single "edit" mode. That mode loads the values through
 * getAppInfo with the kind's infoType and saves them through the kind's own API. Each window is a
 * function-local static built on its first call. openWith reduces a list row to {"appId"} and
 * opens the window in edit mode. Each request starts with data.id taken from that appId, followed
 * by the kind's fields in the order given.
 */
#include "pages/software/app_settings_windows.h"

#include <cmath>
#include <limits>

#include "pages/family/form_window.h"
#include "pages/software/app_list_page.h"
#include "ui/element_basics.h"

namespace kd {

namespace {

// Above the bound is refused; nothing below it is.
FieldCheck atMost(double bound, std::string message) {
    // The returned check reads the number at the field's path and refuses only a value strictly
    // above the bound, so with kSixDigits, 999999 passes and 1000000 returns the message.
    return [bound, message = std::move(message)](
               const JsonDocument& request, std::string_view path) -> std::optional<std::string> {
        if (request.getNumber(path) > bound) {
            return message;
        }
        return std::nullopt;
    };
}

// Points: only the whole part counts, so 99999999.99 passes a bound of 99999999.
FieldCheck wholePartAtMost(double bound, std::string message) {
    return [bound, message = std::move(message)](
               const JsonDocument& request, std::string_view path) -> std::optional<std::string> {
        // std::trunc drops the fraction toward zero, so 100000000.00 is still refused against
        // kEightDigits while 99999999.99 is not.
        if (std::trunc(request.getNumber(path)) > bound) {
            return message;
        }
        return std::nullopt;
    };
}

// The element name and the reply member may differ, as "expireLogin" reading "expiredLogin" does;
// the request path always uses the member name.
FormField radio(const char* element, const char* key) {
    return {.element = element,
            .path = std::string("data.") + key,
            .kind = FieldKind::radioGroup,
            .from = key};
}
// Element, request path and reply member all use the key; with no check given, the field carries a
// default-constructed FieldCheck.
FormField integer(const char* key, FieldCheck check = {}) {
    return {.element = key,
            .path = std::string("data.") + key,
            .kind = FieldKind::integer,
            .from = key,
            .check = std::move(check)};
}
FormField points(const char* key, FieldCheck check) {
    return {.element = key,
            .path = std::string("data.") + key,
            .kind = FieldKind::twoDecimals,
            .from = key,
            .check = std::move(check)};
}

// One settings window's description: its layout, its title, the "type" value sent to getAppInfo (1
// login, 2 registration, 3 device check) and the API its save calls.
struct SettingsKind {
    const char* layout;
    const char* title;
    int infoType;
    const char* saveApi;
    std::vector<FormField> fields;  // after "data.id", in the order the service takes them
};

FormSpec settingsSpec(SettingsKind kind) {
    FormSpec spec;
    spec.layout = kind.layout;
    // The id is a held field fed from the opening data's "appId", so it never depends on an
    // element and always leads the request.
    spec.fields = {{.path = "data.id", .kind = FieldKind::held, .from = "appId"}};
    spec.fields.insert(spec.fields.end(), kind.fields.begin(), kind.fields.end());
    // Copied out so the load lambda captures a plain int rather than the parameter, which ends
    // with this call.
    const int infoType = kind.infoType;
    // The reply member names of the kind's fields, in field order, handed to the load as its
    // recordMembers.
    std::vector<std::string> members;
    for (const FormField& field : kind.fields) {
        members.push_back(field.from);
    }
    spec.modes = {
        {.name = "edit",
         .title = kind.title,
         .operCaption = "编辑",
         .api = kind.saveApi,
         .loads = {{.api = "getAppInfo",
                    .fields =
                        [infoType](FormWindow& form, JsonDocument& request) {
                            request.setInt("appId", form.opening().getInt("appId"));
                            request.setInt("type", infoType);
                        },
                    .onLoaded =
                        [fields = kind.fields](FormWindow& form, ViewReply& reply) {
                            // Fills the elements from the reply members under "data."; the loop
                            // below then covers the numeric members the reply does not contain.
                            form.fillFrom(reply.doc, "data.");
                            // A number the reply lacks reads as 0; a choice it lacks stays.
                            for (const FormField& field : fields) {
                                if (!reply.doc.exists("data." + field.from)) {
                                    if (field.kind == FieldKind::integer) {
                                        form.view().setText(field.element, "0");
                                    } else if (field.kind == FieldKind::twoDecimals) {
                                        form.view().setText(field.element, "0.00");
                                    }
                                }
                            }
                            redrawMainWindow(true);
                        },
                    .recordMembers = std::move(members)}}},
    };
    // A save changes values the software list shows, so the list page is asked to reload when
    // idle; the window itself is not reloaded.
    spec.onSaved = [](FormWindow&, ViewReply&) { appListPage().reloadWhenIdle(); };
    return spec;
}

// Largest six-digit value; atMost(kSixDigits) lets through every value up to 999999 and refuses
// 1000000.
constexpr double kSixDigits = 999999;
constexpr double kEightDigits = 99999999;
// No upper limit, so numberBetween with this bound only enforces its lower end.
constexpr double kNoBound = std::numeric_limits<double>::max();

// Only "appId" is taken from the row, so the window sees no other row member and loads the rest
// through getAppInfo.
void openWith(FormWindow& window, std::string_view rowJson) {
    JsonDocument row;
    row.parse(rowJson);
    JsonDocument opening;
    opening.newDocument();
    opening.setInt("appId", row.getInt("appId"));
    window.open("edit", opening.toJson());
}

}  // namespace

// Login settings (getAppInfo type 1): points must be 0 or more, and the default multi-open limit
// must be at least 1.
FormWindow& appLoginWindow() {
    static FormWindow window(settingsSpec(
        {"softAppLogin",
         "登录配置",
         1,
         "setAppLogin",
         {radio("charge", "charge"),
          points("tally", numberBetween(0, kNoBound, "扣点数量不能小于0.")),
          radio("expireLogin", "expiredLogin"), radio("crowdLogin", "crowdLogin"),
          radio("openType", "openType"),
          integer("open", numberBetween(1, kNoBound, "默认软件多开上限值不能小于1."))}}));
    return window;
}

// Registration settings (type 2): IP and machine limits are bounded to six digits, and the gift
// minutes and gift points to eight.
FormWindow& appRegWindow() {
    static FormWindow window(settingsSpec(
        {"softAppReg",
         "注册配置",
         2,
         "setAppReg",
         {radio("regType", "regType"), radio("regLimitTime", "regLimitTime"),
          integer("regLimitIp", atMost(kSixDigits, "请输入长度小于6位的限制ip注册次数.")),
          integer("regLimitMac", atMost(kSixDigits, "请输入长度小于6位的限制机器注册次数.")),
          integer("regGiveTime", atMost(kEightDigits, "请输入长度小于8位的赠送分钟.")),
          points("regGiveTally", wholePartAtMost(kEightDigits, "请输入长度小于8位的赠送点数."))}}));
    return window;
}

// Device-check settings (type 3): rebind counts are bounded to six digits, and the deducted
// minutes and points to eight.
FormWindow& appUnitWindow() {
    static FormWindow window(settingsSpec(
        {"softAppUnit",
         "设备校验",
         3,
         "setAppUnit",
         {radio("unitType", "unitType"), radio("unitMode", "unitMode"),
          radio("bindTime", "bindTime"),
          integer("bindCount", atMost(kSixDigits, "请输入长度小于6位的转绑次数.")),
          integer("bindFreeCount", atMost(kSixDigits, "请输入长度小于6位的免费次数.")),
          integer("bindDeductTime", atMost(kEightDigits, "请输入长度小于8位的转绑扣除时间.")),
          points("bindDeductTally",
                 wholePartAtMost(kEightDigits, "请输入长度小于8位的转绑扣除点数."))}}));
    return window;
}

// All three openers go through openWith; each opening reloads the software's values into the
// shared static window.
void openAppLoginWindow(std::string_view rowJson) {
    openWith(appLoginWindow(), rowJson);
}
void openAppRegWindow(std::string_view rowJson) {
    openWith(appRegWindow(), rowJson);
}
void openAppUnitWindow(std::string_view rowJson) {
    openWith(appUnitWindow(), rowJson);
}

}  // namespace kd
