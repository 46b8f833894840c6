/*
 * Splits a path into member and index steps and follows them through a tree. findNodeByPath only
 * reads and gives none at the first step that fails; makeNodeByPath converts and pads nodes so
 * every step succeeds unless an index is negative. Step names are views into the caller's path or
 * into m_text, so a JsonPath must not outlive the path text it was made from.
 */
#include "service/json/json_path.h"

#include <cstring>

#include "service/json/json_number.h"
#include "service/json/json_tree.h"

namespace kd {

JsonPath::JsonPath(std::string_view path) {
    std::string_view text = path;
    // escaped[k] marks that byte k of m_text came from a backslash pair, so the scan below takes
    // it as part of a name and never as a separator.
    std::vector<bool> escaped;
    if (std::memchr(path.data(), '\\', path.size())) {
        // Escaping backslashes are taken out; the character behind one is a plain character.
        m_text.reserve(path.size());
        for (std::size_t i = 0; i < path.size(); ++i) {
            const char c = path[i];
            if (c == '\\' && i + 1 < path.size()) {
                const char next = path[i + 1];
                if (next == '.' || next == '[' || next == ']' || next == '\\') {
                    m_text += next;
                    escaped.resize(m_text.size());
                    escaped.back() = true;
                    ++i;
                    continue;
                }
            }
            m_text += c;
        }
        escaped.resize(m_text.size());
        text = m_text;
    }
    const std::size_t n = text.size();
    std::size_t segment = 0;
    std::size_t bracket = 0;
    bool seenBracket = false;
    // The extra pass at j == n closes the last name. Example: "data.list[0].name" gives data at
    // the dot, list at "[", index 0 at "]", and name at the end; the dot after "]" adds nothing,
    // as empty segments make no step.
    for (std::size_t j = 0; j <= n; ++j) {
        if (j < n && !escaped.empty() && escaped[j]) {
            continue;
        }
        const char c = j < n ? text[j] : '\0';
        if (c == '.' || j == n) {
            if (j > segment) {
                add({text.substr(segment, j - segment), 0, false});
            }
            segment = j + 1;
        } else if (c == '[') {
            if (j > segment) {
                add({text.substr(segment, j - segment), 0, false});
            }
            seenBracket = true;
            segment = bracket = j + 1;
        } else if (c == ']') {
            // A "]" with no "[" anywhere before it makes no step.
            if (seenBracket) {
                add({{}, readIntText(text.substr(bracket, j - bracket)), true});
            }
            segment = j + 1;
        }
    }
}

void JsonPath::add(const JsonPathStep& step) {
    // The first inlineSteps steps live in the object itself; only longer paths allocate.
    if (m_count < inlineSteps) {
        m_inline[m_count] = step;
    } else {
        m_more.push_back(step);
    }
    ++m_count;
}

namespace {

JsonNode* childAt(JsonNode* node, std::int32_t index) noexcept {
    if (!isContainer(node) || index < 0 ||
        static_cast<std::uint32_t>(index) >= node->payload.list.count) {
        return nullptr;
    }
    return node->payload.list.items[index];
}

}  // namespace

JsonNode* findNodeByPath(JsonNode* start, std::string_view path) noexcept {
    if (!start || path.empty()) {
        return start;
    }
    // Building the steps can throw bad_alloc (the unescaped copy, the overflow vector); this
    // function is noexcept, so any throw becomes none.
    try {
        const JsonPath steps(path);
        JsonNode* node = start;
        for (std::size_t i = 0; i < steps.size() && node; ++i) {
            const JsonPathStep& step = steps[i];
            node = step.isIndex ? childAt(node, step.index) : findMember(node, step.name);
        }
        return node;
    } catch (...) {
        return nullptr;  // no memory for the steps
    }
}

JsonNode* makeNodeByPath(JsonNode* start, std::string_view path) {
    if (!start || path.empty()) {
        return start;
    }
    const JsonPath steps(path);
    JsonNode* node = start;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const JsonPathStep& step = steps[i];
        if (!step.isIndex) {
            makeNodeObject(node);
            JsonNode* member = findMember(node, step.name);
            if (!member) {
                member = newNullNode();
                appendNewMember(node, step.name, hashKey(step.name), member);
            }
            node = member;
            continue;
        }
        makeNodeArray(node);
        // The node has already been turned into an array here, even though the step then fails.
        if (step.index < 0) {
            return nullptr;
        }
        // Pads with element nulls up to and including the index: index 2 on an empty array appends
        // three nulls.
        while (node->payload.list.count <= static_cast<std::uint32_t>(step.index)) {
            appendChild(node, newNullNode(JsonSlot::element));
        }
        node = node->payload.list.items[step.index];
    }
    return node;
}

}  // namespace kd
