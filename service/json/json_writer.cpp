#include "service/json/json_writer.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "service/json/json_number.h"
#include "service/json/json_tree.h"

namespace kd {

namespace {

// 0: plain; 1: a character of its own after a backslash; 2: \u00XX.
constexpr std::array<char, 256> makeEscapes() {
    std::array<char, 256> table{};
    for (int c = 0; c < 0x20; ++c) {
        table[c] = 2;
    }
    table['\b'] = 'b';
    table['\t'] = 't';
    table['\n'] = 'n';
    table['\f'] = 'f';
    table['\r'] = 'r';
    table['"'] = '"';
    table['\\'] = '\\';
    table['/'] = '/';
    return table;
}
constexpr std::array<char, 256> escapes = makeEscapes();

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void writeScalar(const JsonNode* node, std::string& out, bool escape) {
    switch (node->type) {
        case JsonType::null:
            out += "null";
            return;
        case JsonType::boolean:
            out += node->payload.scalar.boolean ? "true" : "false";
            return;
        case JsonType::number:
        case JsonType::integer: {
            std::string_view literal = node->payload.scalar.literal.view();
            // The lenient reader can leave blanks in a literal ("1 2" gives "1 "); the value
            // was read only up to the first of them, and so is the text written.
            for (std::size_t i = 0; i < literal.size(); ++i) {
                if (isBlank(literal[i])) {
                    literal = literal.substr(0, i);
                    break;
                }
            }
            if (node->type == JsonType::number && !std::isfinite(node->payload.scalar.number)) {
                // Out of range or not a number: "inf" or "nan" made by the formatter is no
                // JSON, so it goes out as null (a parsed literal such as 1e999 stays as read).
                bool real = false;
                if (!isNumberText(literal, real)) {
                    out += "null";
                    return;
                }
            }
            if (!literal.empty()) {
                out += literal;
                return;
            }
            // A literal dropped by emptyAt: the value (0) keeps the text valid JSON.
            char text[jsonNumberTextSize];
            out.append(text, node->type == JsonType::number
                                 ? formatJsonNumber(node->payload.scalar.number, text)
                                 : formatJsonInt64(node->payload.scalar.integer, text));
            return;
        }
        case JsonType::string:
            out += '"';
            if (escape) {
                escapeJsonText(node->payload.string.view(), out);
            } else {
                out += node->payload.string.view();
            }
            out += '"';
            return;
        default:
            return;
    }
}

void appendTabs(std::string& out, std::size_t count) {
    out.append(count, '\t');
}

}  // namespace

void escapeJsonText(std::string_view text, std::string& out, bool key) {
    static constexpr char hex[] = "0123456789abcdef";
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const char e = escapes[c];
        if (!e && !(key && c == '\'')) {
            continue;
        }
        out.append(text.data() + run, i - run);
        run = i + 1;
        if (e == 2 || c == '\'') {
            const char u[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            out.append(u, sizeof u);
        } else {
            out += '\\';
            out += e;
        }
    }
    out.append(text.data() + run, text.size() - run);
}

void writeJsonNode(const JsonNode* node, std::string& out, bool pretty, bool escape) {
    if (!node) {
        return;
    }
    if (!isContainer(node)) {
        writeScalar(node, out, escape);
        return;
    }
    struct Frame {
        const JsonNode* node;
        std::uint32_t next;
    };
    std::vector<Frame> stack;
    auto open = [&](const JsonNode* container) {
        if (container->type == JsonType::object) {
            out += '{';
            if (pretty) {
                out += "\r\n";
            }
        } else {
            out += '[';
        }
        stack.push_back({container, 0});
    };
    open(node);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const std::size_t depth = stack.size() - 1;
        const bool object = frame.node->type == JsonType::object;
        const auto& list = frame.node->payload.list;
        if (frame.next > 0) {
            // The child before has been written: its separator.
            if (frame.next < list.count) {
                out += ',';
            }
            if (object && pretty) {
                out += "\r\n";
            }
        }
        if (frame.next >= list.count) {
            if (object) {
                if (pretty && depth > 0) {
                    appendTabs(out, depth);
                }
                out += '}';
            } else {
                out += ']';
            }
            stack.pop_back();
            continue;
        }
        const JsonNode* child = list.items[frame.next++];
        if (object) {
            if (pretty) {
                appendTabs(out, depth + 1);
            }
            out += '"';
            if (escape) {
                escapeJsonText(child->key.view(), out, true);
            } else {
                out += child->key.view();
            }
            out += "\":";
        }
        if (isContainer(child)) {
            open(child);  // frame may dangle from here on
        } else {
            writeScalar(child, out, escape);
        }
    }
}

}  // namespace kd
