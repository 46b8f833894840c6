#pragma once
// What the service is owed: every API the console sends, with the members of its request
// (the JSON inside the signed envelope) in the order they go out and each one's JSON type.
// One row per API, written down as the service's contract and not from what the pages happen
// to send; an API whose request has two shapes (a list with and without a stored filter) has
// one row per shape. conformanceProblems holds a captured request against its row.
//
// A row's members are separated by spaces: `name` is a text, `name:i` an integer, `name:n` a
// number (an integer on the wire is a number too), `name:a` an array of anything, `name:o` an
// object of anything; `name{...}` is an object with exactly those members, `name[{...}]` an
// array whose every element is such an object, and `name[{...}]?` the same with null elements
// allowed (the gaps that empty lines of an import file leave).

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/json.h"

namespace kd::testing {

struct ApiRow {
    std::string_view api;
    std::string_view members;
};

const std::vector<ApiRow>& apiTable();

// Whether the table has a row of that API.
bool inApiTable(std::string_view api);

// What is wrong with `request` as a request of `api`: a missing member, an extra one, one of
// the wrong JSON type or out of order, each as one line; empty when it conforms to a row of the
// API (with two shapes, the lines of the nearer one). An API without a row gives one line.
std::vector<std::string> conformanceProblems(std::string_view api,
                                             const nlohmann::ordered_json& request);

// A row's members that cannot be read (a mistake in the table), as lines; empty when fine.
std::vector<std::string> rowSyntaxProblems(const ApiRow& row);

}  // namespace kd::testing
