/*
 * Holds the request shapes of every service API as compact rows, turns a row into a tree of
 * members, and checks a JSON request against it for kind, order, extra members and missing
 * members. A row's text is read by readMembers into Member values, and checkObject and checkMember
 * walk the request alongside that tree and collect messages rather than stopping at the first.
 * Some APIs have two rows: conformanceProblems tries each row of the name and returns the shortest
 * list of problems, so a request needs to match only one of them. rowSyntaxProblems checks a row
 * by itself, for syntax errors and repeated top-level names.
 */
#include "tests/pages/conformance/api_table.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace kd::testing {
namespace {

using nlohmann::ordered_json;

// The session's two members that nearly every request starts with.
#define SESSION "user token "
// A list request's paging.
#define PAGING " curr:i limit:i"

// Each row gives an API and its members in the order they must be sent. A bare name is a text, and
// ":i", ":n", ":t", ":a" and ":o" make it an integer, a number, a text, an array or an object.
// "name{...}" is an object whose members are listed, "name[{...}]" is an array of such objects,
// and a trailing "?" lets its elements be null. SESSION ends with a blank and PAGING starts with
// one, so the pieces join into blank-separated names.
const std::vector<ApiRow> kTable = {
    // The console itself: the version check and the account pages before login.
    {"getClientInfo", "ver"},
    {"login", "user pwd code"},
    {"getRegMsg", "user pwd qq phone code"},
    {"getRetMsg", "user pwd phone code"},
    {"userReg", "user pwd qq phone mgeCode"},
    {"userRet", "user pwd phone mgeCode"},

    // The developer's account.
    {"getHomeInfo", SESSION},
    {"getHomeList", SESSION},
    {"addHomeRenew", SESSION "data{type:i money:n}"},
    {"getHomePack", SESSION},
    {"getHomePrice", SESSION "data{id:i time:i}"},
    {"addHomepack", SESSION "data{id:i time:i}"},
    {"getPersonalInfo", SESSION},
    {"setPersonalInfo", SESSION "data{key qq}"},
    {"setPersonalPwd", SESSION "data{pwd pwdn pwds}"},
    {"setPersonalPos", SESSION "data{agentfee:n}"},
    {"setPersonalStore", SESSION "data{name qq notice type:i alipay:i wxpay:i}"},
    {"getChargeLog", SESSION "order" PAGING},
    {"getConsumeLog", SESSION PAGING},
    {"getMattersLog", SESSION PAGING},
    {"setChargePay", SESSION "orderid"},
    {"setChargelog", SESSION "orderid"},

    // Software, its versions and settings.
    {"getAppGroup", SESSION},
    {"getAppList", SESSION "name" PAGING},
    {"getAppInfo", SESSION "appId:i type:i"},
    {"setAppInfo", SESSION "data{id:i name state:i notice data}"},
    {"addAppList", SESSION "data{name state:i notice data}"},
    {"delAppList", SESSION "data[{id:i}]"},
    {"getAppVersionList", SESSION "appid:i" PAGING},
    {"delAppVersionList", SESSION "appid:i data[{id:i appId:i version}]"},
    {"getAppVersionInfo", SESSION "appid:i verid:i type:i"},
    {"setAppVersionUp", SESSION "data{appid:i verid:i version upstate:i target upUrl upLog}"},
    {"setAppVersionList", SESSION "data{appid:i verid:i version md5 state:i data upUrl upLog}"},
    {"addAppVersionList", SESSION "data{appid:i version md5 state:i data upUrl upLog}"},
    {"autherAppVersionUpload", SESSION "appId:i verId:i upfile"},
    {"getAppMessageList", SESSION "appid:i" PAGING},
    {"delAppMessageList", SESSION "data[{id:i}]"},
    {"setAppFunc", SESSION "data{id:i code codeCount:i}"},
    {"setAppLogin",
     SESSION "data{id:i charge:i tally:n expiredLogin:i crowdLogin:i openType:i open:i}"},
    {"setAppReg", SESSION "data{id:i regType:i regLimitTime:i regLimitIp:i regLimitMac:i "
                          "regGiveTime:i regGiveTally:n}"},
    {"setAppUnit", SESSION "data{id:i unitType:i unitMode:i bindTime:i bindCount:i "
                           "bindFreeCount:i bindDeductTime:i bindDeductTally:n}"},
    {"getAppCensus", SESSION "data{appid:i}"},
    {"getAppInletList", SESSION},
    {"getAppInletInfo", SESSION "inletid:i"},
    {"getAppVariableList", SESSION "appid:i name" PAGING},
    {"setAppVariableList", SESSION "data{varid:i appid:i name data remarks}"},
    {"addAppVariableList", SESSION "data{appid:i name data remarks}"},
    {"delAppVariableList", SESSION "data[{id:i appId:i name}]"},
    {"getAppReferralList", SESSION "appid:i" PAGING},
    {"setAppReferralList", SESSION "data{referid:i appid:i cardsid:i type:i refTime:i "
                                   "refTally:n recTime:i recTally:n}"},
    {"addAppReferralList",
     SESSION "data{appid:i cardsid:i type:i refTime:i refTally:n recTime:i recTally:n}"},
    {"delAppReferralList", SESSION "data[{id:i}]"},
    {"getAppBlackList", SESSION "appid:i" PAGING},
    {"addAppBlackList", SESSION "data{appid:i type:i data remarks}"},
    {"setAppBlackList", SESSION "data{blackid:i appid:i type:i data remarks}"},
    {"delAppBlackList", SESSION "data[{id:i appId:i data}]"},
    {"getAppAlgoList", SESSION "appid:i" PAGING},
    {"getAppAlgoGroup", SESSION},
    {"addAppAlgoList", SESSION "data{appid:i inletid:i algoid:i}"},
    {"delAppAlgoList", SESSION "data[{id:i appId:i inletId:i}]"},
    {"getAppAlgoCode", SESSION "algoid:i"},

    // Card types and card keys.
    {"getAppCardsList", SESSION "appid:i" PAGING},
    {"setAppCardsList", SESSION "data{cardsid:i appid:i groupid:i time:i open:i tally:n "
                                "price:n name remarks}"},
    {"addAppCardsList",
     SESSION "data{appid:i groupid:i time:i open:i tally:n price:n name remarks}"},
    {"delAppCardsList", SESSION "data[{id:i}]"},
    {"getAppCardsGroup", SESSION "appid:i"},
    {"getAppUserGroupInfo", SESSION "appid:i"},
    {"getAppAgnetGroupInfo", SESSION},
    {"getAppCardList", SESSION "appid:i cdkey agentid:i groupid:i cardsid:i state:i" PAGING},
    {"getAppCardList", SESSION "appid:i agentid:i groupid:i cardsid:i state:i cdkey timeType:i "
                               "createdTime createdTimes tallyType:i tally remarks" PAGING},
    {"setAppCardList", SESSION "data{cardid:i type:i}"},
    {"delAppCardList", SESSION "data[{id:i}]"},
    {"setAppCardState", SESSION "state:i data[{id:i appId:i cdkey}]"},
    {"addAppCardList", SESSION "data{appid:i cardsid:i head count:i pay:i remarks}"},
    {"addAppCardLmport", SESSION "data{appid:i cardsid:i pay:i info[{cdkey time:i tally:n}]?}"},
    {"setAppCardTime", SESSION "data{appid:i agentid:i type:i}"},
    {"getAppCardLog", SESSION "appid:i cdkey userName cardsid:i agentid:i" PAGING},
    {"getAppCardLog", SESSION "appid:i agentid:i cardsid:i cdkey userName lifeType:i lifeTime "
                              "lifeTimes remarks" PAGING},
    {"getAppCardAdd", "api call:i " SESSION "appid:i" PAGING},
    {"getAppCardInfo", SESSION "id:i"},
    {"delAppCardAdd", SESSION "data[{id:i}]"},
    {"getAppCardBatch", SESSION "data{appid:i type:i info[{cdkey}]?}"},

    // End users, single codes, online sessions and user groups.
    {"getAppUserList", SESSION "appid:i agentid:i groupid:i state:i userName" PAGING},
    {"getAppUserList",
     SESSION "appid:i agentid:i groupid:i state:i userName timeType:i expireTime expireTimes "
             "tallyType:i tally mac email phone qq open remarks" PAGING},
    {"setAppUserState", SESSION "state:i data[{id:i appId:i user}]"},
    {"delAppUserList", SESSION "data[{id:i appId:i user}]"},
    {"getAppCdkeyList", SESSION "appid:i cdkey agentid:i groupid:i cardsid:i state:i" PAGING},
    {"getAppCdkeyList",
     SESSION "appid:i agentid:i groupid:i cardsid:i state:i cdkey lifeType:i lifeTime lifeTimes "
             "timeType:i expireTime expireTimes tallyType:i tally mac open remarks" PAGING},
    {"setAppCdkeyState", SESSION "state:i data[{id:i appId:i cdkey}]"},
    {"delAppCdkeyList", SESSION "data[{id:i appId:i cdkey}]"},
    {"getAppOnlineList", SESSION "appid:i type:i userName" PAGING},
    {"delAppOnlineList", SESSION "data[{id:i appId:i user token}]"},
    {"getAppUserInfo", SESSION "appId:i userId:i type:i"},
    {"setAppUserInfos", SESSION "data{appid:i userid:i groupid:i userName state:i tally:n open:i "
                                "email phone qq expireTime pwd pwds mac data remarks}"},
    {"getAppCdkeyInfo", SESSION "appId:i cdkeyId:i type:i"},
    {"setAppCdkeyInfos", SESSION "data{appid:i cdkeyid:i groupid:i cdkey state:i tally:n open:i "
                                 "expireTime mac data remarks}"},
    {"addAppUserList", SESSION "data{appid:i state:i tally:n open:i userName pwd pwds email "
                               "phone qq expireTime remarks}"},
    {"addAppCdkeyList", SESSION "data{appid:i groupid:i cardsid:i state:i tally:i open:i cdkey "
                                "expireTime remarks}"},
    {"addAppUserLmport", SESSION "data{appid:i info[{user pwd pwds expireTime tally:n mac}]?}"},
    {"addAppCdkeyLmport", SESSION "data{appid:i cardsid:i info[{cdkey expireTime tally:n mac}]?}"},
    {"setAppUserTime", SESSION "data{appid:i scope:i type:i timeType:i time:i tally:n}"},
    {"setAppCdkeyTime", SESSION "data{appid:i scope:i type:i timeType:i time:i tally:n}"},
    {"getAppUserLogs", SESSION "userid:i appid:i type:i" PAGING},
    {"getAppCdkeyLogs", SESSION "cdkeyid:i appid:i type:i" PAGING},
    {"setAppUserData", SESSION "data{appid:i userid:i data}"},
    {"setAppUserMac", SESSION "data{appid:i userid:i mac}"},
    {"setAppUserPwd", SESSION "data{appid:i userid:i type:i pwd}"},
    {"setAppCdkeyData", SESSION "data{appid:i cdkeyid:i data}"},
    {"setAppCdkeyMac", SESSION "data{appid:i cdkeyid:i mac}"},
    {"getAppUserGroupList", SESSION "appid:i name" PAGING},
    {"setAppUserGroupList", SESSION "data{appid:i groupid:i name remarks}"},
    {"addAppUserGroupList", SESSION "data{appid:i name remarks}"},
    {"delAppUserGroupList", SESSION "data[{id:i}]"},
    {"getAppUserGroupPower", SESSION "appid:i groupid:i" PAGING},
    {"setAppUserGroupPower", SESSION "data{appid:i groupid:i powerid:i name mark remarks}"},
    {"addAppUserGroupPower", SESSION "data{appid:i groupid:i name mark remarks}"},
    {"delAppUserGroupPower", SESSION "data[{id:i}]"},

    // Agents.
    {"getAppAgentList", SESSION "name" PAGING},
    {"delAppAgentList", SESSION "data{agentid:i username}"},
    {"setAppAgentList", SESSION "data{agentid:i username name state:i qq phone remarks}"},
    {"addAppAgentList", SESSION "data{name userName pwd state:i qq phone remarks}"},
    {"setAppAgentPrice", SESSION "data{agentid:i price:n remarks}"},
    {"setAppAgentPower", SESSION "agentid:i username power{agent:i msg:i userData:i mac:i pwd:i "
                                 "pwds:i online:i renew:i userDel:i outCard:i}"},
    {"setAppAgentPwd", SESSION "data{agentid:i username pwd}"},
    {"getAppAgentEmpower", SESSION "agentid:i" PAGING},
    {"setAppAgentEmpower", SESSION "data{agentid:i appid:i state:i}"},
    {"getAppAgentCardsPrice", SESSION "agentid:i appid:i" PAGING},
    {"setAppAgentCardsPrice",
     "api call:i " SESSION "data{agentid:i appid:i cardsid:i price:n state:i}"},
    {"getAppAgentCensusList", SESSION "appid:i agentid:i time times sub:i"},
    {"getAppAgentRecordList", SESSION "appid:i agentid:i" PAGING},
    {"getAppAgentRenewList", SESSION "agentid:i" PAGING},
    {"getAppAgentRecordInfo", SESSION "id:i agentid:i"},
    {"getAgnetCardList", SESSION "appid:i cdkey" PAGING},
    {"setAgnetCardList", SESSION "data{cardid:i type:i}"},
    {"delAgnetCardList", SESSION "data[{id:i}]"},
    {"addAgnetCardList", SESSION "data{price:n count:i remarks}"},

    // Shop and payments.
    {"getMallClassList", SESSION "name" PAGING},
    {"setMallClassList", SESSION "data{classid:i name state:i sort:i remarks}"},
    {"addMallClassList", SESSION "data{name state:i sort:i remarks}"},
    {"delMallClassList", SESSION "data[{id:i}]"},
    {"getMallGoodsList", SESSION "classid:i" PAGING},
    {"setMallGoodsList", SESSION "data{classid:i goodsid:i appid:i cardsid:i state:i name "
                                 "price:n count:i sort:i remarks}"},
    {"addMallGoodsList", SESSION "data{classid:i appid:i cardsid:i state:i name price:n count:i "
                                 "sort:i remarks}"},
    {"delMallGoodsList", SESSION "classid:i data[{id:i}]"},
    {"getMallOrderList", SESSION "mentid:i type:i state:i name" PAGING},
    {"setMallOrderList", SESSION "data{orderid:i}"},
    {"getMallOrderInfo", SESSION "data{orderid:i}"},
    {"delMallOrderList", SESSION "data[{id:i}]"},
    {"getPayMentList", SESSION "name" PAGING},
    {"addPayMentList", SESSION "data{name type:i state:i count:i price:n code remarks}"},
    {"setPayMentList", SESSION "data{id:i name type:i state:i count:i price:n code remarks}"},
    {"delPayMentList", SESSION "data[{id:i}]"},
    {"getPayCodeList", SESSION "mentid:i" PAGING},
    {"addPayCodeList", SESSION "data{mentid:i state:i money:n code remarks}"},
    {"setPayCodeList", SESSION "data{mentid:i codeid:i state:i money:n code remarks}"},
    {"delPayCodeList", SESSION "mentid:i data[{id:i}]"},
    {"getPayRecordList", SESSION "type:i name" PAGING},
    {"delPayRecordList", SESSION "data[{id:i}]"},
};

#undef SESSION
#undef PAGING

// With no ":" suffix a member stays text, so most names in the table check as strings.
enum class Kind { text, integer, number, array, object };

struct Member {
    std::string name;
    Kind kind = Kind::text;
    bool fixed = false;         // an object or array whose members the row gives
    bool nullElements = false;  // an array whose elements may be null
    // The listed members of a fixed object or array element, kept in row order. checkObject treats
    // that order as the order the request must follow.
    std::vector<Member> members;
};

// Reads the members of one level up to the closing `close` (or the end); a syntax mistake goes
// into `error`.
std::vector<Member> readMembers(std::string_view text, std::size_t& at, char close,
                                std::string& error) {
    // `at` is a cursor shared with recursive calls, so on return it sits just past what this level
    // consumed. A close of 0 marks the top level, where reaching the end of the text is normal.
    // Reading stops as soon as `error` is set, and the members read so far are still returned.
    std::vector<Member> out;
    while (at < text.size() && error.empty()) {
        // Blanks only separate names and carry no meaning.
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        // The closing mark is consumed here, so the caller continues after the "}" of the nested
        // level.
        if (text[at] == close) {
            ++at;
            return out;
        }
        Member member;
        // A name runs up to a blank or a structural mark. For "tally:n" it stops at ":", and for
        // "data{" it stops at "{".
        while (at < text.size() && std::string_view(" :{[}]").find(text[at]) == std::string::npos) {
            member.name += text[at++];
        }
        // This happens when a mark stands where a name should begin, such as a stray "}" at the
        // top level or a "[" left unread by the branch below. The message gives the cursor
        // position.
        if (member.name.empty()) {
            error = "a member without a name at " + std::to_string(at);
            return out;
        }
        // The kind letter directly follows the colon. A colon at the very end reads as ' ', which
        // is reported as an unknown type. Skipping two characters moves past both, so "curr:i
        // limit:i" resumes at the blank.
        if (at < text.size() && text[at] == ':') {
            const char kind = at + 1 < text.size() ? text[at + 1] : ' ';
            at += 2;
            switch (kind) {
                case 'i':
                    member.kind = Kind::integer;
                    break;
                case 'n':
                    member.kind = Kind::number;
                    break;
                case 't':
                    member.kind = Kind::text;
                    break;
                case 'a':
                    member.kind = Kind::array;
                    break;
                case 'o':
                    member.kind = Kind::object;
                    break;
                default:
                    error = "unknown type of " + member.name;
                    return out;
            }
        } else if (at < text.size() && text[at] == '{') {
            ++at;
            member.kind = Kind::object;
            member.fixed = true;
            member.members = readMembers(text, at, '}', error);
        } else if (at + 1 < text.size() && text[at] == '[' && text[at + 1] == '{') {
            at += 2;
            member.kind = Kind::array;
            member.fixed = true;
            member.members = readMembers(text, at, '}', error);
            if (at >= text.size() || text[at] != ']') {
                error = "the array " + member.name + " is not closed";
                return out;
            }
            ++at;
            // For example, "info[{cdkey time:i tally:n}]?" accepts an info array that holds nulls
            // beside its objects.
            if (at < text.size() && text[at] == '?') {
                member.nullElements = true;
                ++at;
            }
        }
        out.push_back(std::move(member));
    }
    // The end of the text with an unclosed "{" reaches this point. The check on `error` keeps an
    // earlier, more precise message from being replaced.
    if (close != 0 && error.empty()) {
        error = "an object or array is not closed";
    }
    return out;
}

// The whole row is one top-level list read to its end, so a "}" there has no level to close.
std::vector<Member> parseRow(const ApiRow& row, std::string& error) {
    std::size_t at = 0;
    return readMembers(row.members, at, 0, error);
}

// Gives the wording for kind mismatches, with text as the fallthrough phrase.
const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::integer:
            return "an integer";
        case Kind::number:
            return "a number";
        case Kind::array:
            return "an array";
        case Kind::object:
            return "an object";
        case Kind::text:
            break;
    }
    return "a text";
}

// Integer needs a JSON integer, so 1440 passes ":i" but 1440.0, parsed as a float, does not.
// Number accepts both kinds, so "price":30 and "tally":1.5 both pass ":n". A null value matches no
// kind.
bool hasKind(const ordered_json& value, Kind kind) {
    switch (kind) {
        case Kind::integer:
            return value.is_number_integer();
        case Kind::number:
            return value.is_number();
        case Kind::array:
            return value.is_array();
        case Kind::object:
            return value.is_object();
        case Kind::text:
            return value.is_string();
    }
    // Reached only for a value outside the enumerators.
    return false;
}

// Declared ahead because checkMember and checkObject call each other for nested levels.
void checkObject(const std::vector<Member>& members, const ordered_json& object,
                 const std::string& where, std::vector<std::string>& problems);

// A wrong kind gives one problem and stops there, so a member of the wrong kind is not searched
// for further problems inside it. Members declared as ":a" or ":o" are not fixed, so any contents
// pass.
void checkMember(const Member& member, const ordered_json& value, const std::string& path,
                 std::vector<std::string>& problems) {
    if (!hasKind(value, member.kind)) {
        problems.push_back(path + " is " + value.dump() + ", not " + kindName(member.kind));
        return;
    }
    if (!member.fixed) {
        return;
    }
    if (member.kind == Kind::object) {
        checkObject(member.members, value, path + ".", problems);
        return;
    }
    // Only a fixed array gets here. Paths name each element, as "data[0].id", and an empty array
    // gives no problems.
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string element = path + "[" + std::to_string(i) + "]";
        if (value[i].is_null() && member.nullElements) {
            continue;
        }
        if (!value[i].is_object()) {
            problems.push_back(element + " is " + value[i].dump() + ", not an object");
            continue;
        }
        checkObject(member.members, value[i], element + ".", problems);
    }
}

// The keys are walked in the order the request holds them, which ordered_json keeps as inserted,
// so the check sees the members as sent. `where` is the path prefix, empty at the top level and
// like "data." below it.
void checkObject(const std::vector<Member>& members, const ordered_json& object,
                 const std::string& where, std::vector<std::string>& problems) {
    // expectedAt is one past the furthest row position seen so far. For the row "user token …" and
    // a request starting {"token",…,"user"}, token sets it to 2. Then user, at position 0, is
    // reported as coming after token.
    std::size_t expectedAt = 0;
    for (const auto& [key, value] : object.items()) {
        const auto found = std::find_if(members.begin(), members.end(),
                                        [&](const Member& m) { return m.name == key; });
        // An unknown key is reported but does not move the order mark, so it cannot cause later
        // keys to be reported as out of order.
        if (found == members.end()) {
            problems.push_back("extra member " + where + key);
            continue;
        }
        const auto position = static_cast<std::size_t>(found - members.begin());
        if (position < expectedAt) {
            problems.push_back(where + key + " comes after " + where +
                               members[expectedAt - 1].name + ", not before it");
        }
        // The max keeps an out-of-order key from lowering the mark, so the keys after it are still
        // compared with the furthest one.
        expectedAt = std::max(expectedAt, position + 1);
        checkMember(*found, value, where + key, problems);
    }
    // Missing members are found by name after the walk, so a member that is present but out of
    // order is not also reported as missing.
    for (const Member& member : members) {
        if (!object.contains(member.name)) {
            problems.push_back("missing member " + where + member.name);
        }
    }
}

}  // namespace

// The table has static lifetime, so the reference stays valid for callers.
const std::vector<ApiRow>& apiTable() {
    return kTable;
}

// Matches on the API name alone and does not look at a row's members.
bool inApiTable(std::string_view api) {
    return std::any_of(kTable.begin(), kTable.end(),
                       [&](const ApiRow& row) { return row.api == api; });
}

// The rows are parsed again on each call. Each row of this name yields its own list of problems,
// and the shortest one wins. On a tie the earlier row stays, because the comparison is strict.
std::vector<std::string> conformanceProblems(std::string_view api, const ordered_json& request) {
    std::optional<std::vector<std::string>> nearest;
    for (const ApiRow& row : kTable) {
        if (row.api != api) {
            continue;
        }
        std::string error;
        const std::vector<Member> members = parseRow(row, error);
        std::vector<std::string> problems;
        // A syntax error in the row counts as a single problem, just like one found in the
        // request.
        if (!error.empty()) {
            problems.push_back("the table's row of " + std::string(api) + ": " + error);
        } else if (!request.is_object()) {
            problems.push_back("the request is " + request.dump() + ", not an object");
        } else {
            checkObject(members, request, "", problems);
        }
        // An empty list means the request fits that row, and no later row can then replace it.
        if (!nearest || problems.size() < nearest->size()) {
            nearest = std::move(problems);
        }
    }
    // With no row of that name, the answer is a single message, not an empty list, so the request
    // is never taken as conforming.
    if (!nearest) {
        return {std::string(api) + " has no row in the API table"};
    }
    return *nearest;
}

// Only top-level names are compared for repeats; nested levels are not. Each pair is reported, so
// a name given three times gives three messages.
std::vector<std::string> rowSyntaxProblems(const ApiRow& row) {
    std::string error;
    const std::vector<Member> members = parseRow(row, error);
    std::vector<std::string> problems;
    if (!error.empty()) {
        problems.push_back(error);
    }
    // After a syntax error the members read before it are still compared, so both kinds of problem
    // can come back together.
    for (std::size_t i = 0; i < members.size(); ++i) {
        for (std::size_t j = i + 1; j < members.size(); ++j) {
            if (members[i].name == members[j].name) {
                problems.push_back("member " + members[i].name + " twice");
            }
        }
    }
    return problems;
}

}  // namespace kd::testing
