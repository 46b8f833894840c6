#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "service/json/json_node.h"

namespace kd {

struct JsonPathStep {
    std::string_view name;  // member steps
    std::int32_t index;     // index steps
    bool isIndex;
};

// The steps of one path such as "data.list[0].name". A backslash before ".", "[", "]" or a
// backslash makes that character part of a name.
class JsonPath final {
public:
    explicit JsonPath(std::string_view path);
    JsonPath(const JsonPath&) = delete;
    JsonPath& operator=(const JsonPath&) = delete;

    std::size_t size() const noexcept { return m_count; }
    const JsonPathStep& operator[](std::size_t i) const noexcept {
        return i < inlineSteps ? m_inline[i] : m_more[i - inlineSteps];
    }

private:
    static constexpr std::size_t inlineSteps = 8;
    void add(const JsonPathStep& step);

    std::string m_text;  // the path with its escaping backslashes taken out, when it had any
    JsonPathStep m_inline[inlineSteps];
    std::vector<JsonPathStep> m_more;
    std::size_t m_count = 0;
};

// Only looks: the node at the path, or none. "[n]" on an object is its n-th member.
JsonNode* findNodeByPath(JsonNode* start, std::string_view path) noexcept;
// Creates and converts what the path needs: a member step makes its node an object (adding
// the member as null), an index step makes it an array (padding it with nulls).
JsonNode* makeNodeByPath(JsonNode* start, std::string_view path);

}  // namespace kd
