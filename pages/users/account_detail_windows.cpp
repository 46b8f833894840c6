/*
 * Builds the detail windows of an account and of a single code from one set of spec builders
 * parameterised by DetailValues. The windows are data text, device text, password (account only)
 * and a read-only details view. The edit windows fetch their current value through infoLoad, which
 * sends appId, the id under idKey and a type; the saves carry appid and the id from recordFields.
 * Each window is a static opened with the list row's JSON, which supplies "appId" and the idKey
 * member.
 */
#include "pages/users/account_detail_windows.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "ui/element_basics.h"

namespace kd {

namespace {

// What tells the account windows from their single-code twins.
struct DetailValues {
    std::string infoApi;      // the fetch: "getAppUserInfo"
    std::string idKey;        // of the row JSON and the fetch: "userId"
    std::string idPath;       // of the saves: "data.userid"
    std::string dataApi;      // "setAppUserData"
    std::string deviceApi;    // "setAppUserMac"
    // The upper bound given to bytesBetween for the device field: 50 for accounts, 32 for single
    // codes.
    std::size_t deviceLimit;  // bytes
    std::string deviceMessage;
    std::string infoTitle;  // "" keeps the layout's
    // The reply's keys of the three creation details ("createdTime", ... or "lifeTime", ...).
    std::array<const char*, 3> firstDetails;
    // Their captions as the edit window names them; "" keeps the layout's.
    std::array<const char*, 3> firstCaptions;
};

// Empty infoTitle and captions keep the layout's own texts for the account windows.
const DetailValues& accountValues() {
    static const DetailValues values{
        .infoApi = "getAppUserInfo",
        .idKey = "userId",
        .idPath = "data.userid",
        .dataApi = "setAppUserData",
        .deviceApi = "setAppUserMac",
        .deviceLimit = 50,
        .deviceMessage = "请输入长度小于50的设备数据.",
        .infoTitle = "",
        .firstDetails = {"createdTime", "createdSite", "createdIp"},
        .firstCaptions = {"", "", ""},
    };
    return values;
}

const DetailValues& singleCodeValues() {
    static const DetailValues values{
        .infoApi = "getAppCdkeyInfo",
        .idKey = "cdkeyId",
        .idPath = "data.cdkeyid",
        .dataApi = "setAppCdkeyData",
        .deviceApi = "setAppCdkeyMac",
        .deviceLimit = 32,
        .deviceMessage = "请输入长度小于32的设备数据.",
        .infoTitle = "单码详情",
        .firstDetails = {"lifeTime", "lifeSite", "lifeIp"},
        // A code's first use is its activation.
        .firstCaptions = {"激活时间", "激活地点", "激活IP"},
    };
    return values;
}

// What the fetch's "type" selects.
constexpr int kDataText = 1;
constexpr int kDetails = 2;
constexpr int kDevice = 3;

// The record of each fetch holds texts only (a null one is empty); one that holds none of the
// window's is no record.
FormLoad infoLoad(const DetailValues& values, int type, std::vector<std::string> members,
                  std::function<void(FormWindow&, ViewReply&)> onLoaded) {
    // The request is built when the fetch runs, from the current opening, so each opening fetches
    // the record it was opened with.
    return {.api = values.infoApi,
            .fields =
                [&values, type](FormWindow& form, JsonDocument& request) {
                    request.setInt64("appId", form.opening().getInt64("appId"));
                    request.setInt64(values.idKey, form.opening().getInt64(values.idKey));
                    request.setInt("type", type);
                },
            .onLoaded = std::move(onLoaded),
            .recordMembers = std::move(members),
            .nullIsEmptyText = true};
}

// The two held values every save sends: the app id and the record's id, both from the opening.
std::vector<FormField> recordFields(const DetailValues& values) {
    return {{.path = "data.appid", .kind = FieldKind::held, .from = "appId"},
            {.path = values.idPath, .kind = FieldKind::held, .from = values.idKey}};
}

// The save stays off until the text has come: a failed fetch never saves an empty text over
// the record's.
FormSpec dataSpec(const DetailValues& values) {
    FormSpec spec;
    spec.layout = "userSlistData";
    spec.fields = recordFields(values);
    // Unlike the device text, the data field has no "from": its text comes only from the fetch's
    // onLoaded.
    spec.fields.push_back({.element = "data",
                           .path = "data.data",
                           .kind = FieldKind::multiLine,
                           .check = bytesBetween(0, 400, "请输入长度小于400的用户数据.")});
    spec.modes = {
        {.name = "edit",
         .api = values.dataApi,
         .loads = {infoLoad(values, kDataText, {"data"}, [](FormWindow& form, ViewReply& reply) {
             setEditText(form.view().element("data"), readText(reply.doc, "data.data"));
         })}}};
    return spec;
}

FormSpec deviceSpec(const DetailValues& values) {
    FormSpec spec;
    spec.layout = "userSlistMac";
    spec.fields = recordFields(values);
    spec.fields.push_back({.element = "mac",
                           .path = "data.mac",
                           .check = bytesBetween(0, values.deviceLimit, values.deviceMessage)});
    spec.modes = {
        {.name = "edit",
         .api = values.deviceApi,
         .loads = {infoLoad(values, kDevice, {"mac"}, [](FormWindow& form, ViewReply& reply) {
             setEditText(form.view().element("mac"), readText(reply.doc, "data.mac"));
         })}}};
    return spec;
}

FormSpec passwordSpec() {
    FormSpec spec;
    spec.layout = "userSlistPwd";
    // Only accounts have a password window, so it always uses the account values.
    spec.fields = recordFields(accountValues());
    spec.fields.push_back({.path = "data.type", .kind = FieldKind::held, .from = "type"});
    spec.fields.push_back({.element = "pwd",
                           .path = "data.pwd",
                           .check = bytesBetween(6, 16, "请输入6-16位的用户密码.")});
    spec.modes = {{.name = "edit", .api = "setAppUserPwd"}};
    spec.onOpened = [](FormWindow& form) {
        // An opening "type" of 1 retitles the window; the same type is sent with the save as
        // "data.type".
        if (form.opening().getInt("type") == 1) {
            form.view().setText("title", "修改安全密码");
        }
    };
    return spec;
}

// Shows only: no save. The edits become read-only once the details have come.
std::array<const char*, 6> detailKeys(const DetailValues& values) {
    return {values.firstDetails[0],
            values.firstDetails[1],
            values.firstDetails[2],
            "loginTime",
            "loginSite",
            "loginIp"};
}

std::vector<std::string> detailMembers(const DetailValues& values) {
    const std::array<const char*, 6> keys = detailKeys(values);
    return {keys.begin(), keys.end()};
}

FormSpec infoSpec(const DetailValues& values) {
    FormSpec spec;
    spec.layout = "userSlistInfo";
    // Only non-empty captions replace the layout's; for a single code all three become the
    // activation captions.
    spec.onOpened = [&values](FormWindow& form) {
        const std::array<const char*, 3> captions = {"createdTimeCaption", "createdSiteCaption",
                                                     "createdIpCaption"};
        for (std::size_t i = 0; i < captions.size(); ++i) {
            if (*values.firstCaptions[i] != '\0') {
                form.view().setText(captions[i], values.firstCaptions[i]);
            }
        }
    };
    spec.modes = {{.name = "view",
                   .title = values.infoTitle,
                   .loads = {infoLoad(
                       values, kDetails, detailMembers(values),
                       [&values](FormWindow& form, ViewReply& reply) {
                           // The edit names are fixed while the keys vary, so for a single code
                           // the "createdTime" edit shows "data.lifeTime".
                           const std::array<const char*, 6> edits = {"createdTime", "createdSite",
                                                                     "createdIp",   "loginTime",
                                                                     "loginSite",   "loginIp"};
                           for (const char* name : edits) {
                               kit::setReadOnly(form.view().element(name), true);
                           }
                           const std::array<const char*, 6> keys = detailKeys(values);
                           for (std::size_t i = 0; i < edits.size(); ++i) {
                               setEditText(form.view().element(edits[i]),
                                           readText(reply.doc, std::string("data.") + keys[i]));
                           }
                       })}}};
    return spec;
}

}  // namespace

// Each window is its own static, so account and single-code windows of one layout can be open
// together.
FormWindow& userDataWindow() {
    static FormWindow form(dataSpec(accountValues()));
    return form;
}

FormWindow& userDeviceWindow() {
    static FormWindow form(deviceSpec(accountValues()));
    return form;
}

FormWindow& userPasswordWindow() {
    static FormWindow form(passwordSpec());
    return form;
}

FormWindow& userInfoWindow() {
    static FormWindow form(infoSpec(accountValues()));
    return form;
}

FormWindow& singleCodeDataWindow() {
    static FormWindow form(dataSpec(singleCodeValues()));
    return form;
}

FormWindow& singleCodeDeviceWindow() {
    static FormWindow form(deviceSpec(singleCodeValues()));
    return form;
}

FormWindow& singleCodeInfoWindow() {
    static FormWindow form(infoSpec(singleCodeValues()));
    return form;
}

// The edit windows open in "edit" mode, the only mode their specs define; the info windows open in
// "view".
void openUserDataWindow(std::string_view rowJson) {
    userDataWindow().open("edit", rowJson);
}
void openUserDeviceWindow(std::string_view rowJson) {
    userDeviceWindow().open("edit", rowJson);
}
void openUserPasswordWindow(std::string_view rowJson) {
    userPasswordWindow().open("edit", rowJson);
}
void openUserInfoWindow(std::string_view rowJson) {
    userInfoWindow().open("view", rowJson);
}
void openSingleCodeDataWindow(std::string_view rowJson) {
    singleCodeDataWindow().open("edit", rowJson);
}
void openSingleCodeDeviceWindow(std::string_view rowJson) {
    singleCodeDeviceWindow().open("edit", rowJson);
}
void openSingleCodeInfoWindow(std::string_view rowJson) {
    singleCodeInfoWindow().open("view", rowJson);
}

}  // namespace kd
