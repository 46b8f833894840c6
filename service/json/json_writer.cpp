/*
 * Serializes a JSON tree to text without recursion, keeping an explicit stack of open containers
 * and the index of each one's next child. writeJsonNode runs the same walk twice: first into
 * Measure, which only counts bytes, then into Emit, which writes into the space just added to out;
 * both passes must make the same put and fill calls for the sizes to agree. Pretty output breaks
 * lines and indents with tabs only inside objects; arrays stay on one line.
 */
#include "service/json/json_writer.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "service/json/json_number.h"
#include "service/json/json_tree.h"

namespace kd {

namespace {

// 0: plain; 2: \u00XX; else the character that follows the backslash.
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

// The text is measured first and then written into a buffer of exactly its size, so a large
// reply costs one allocation and no copying.
struct Measure {
    std::size_t size = 0;
    void put(char) { ++size; }
    void put(std::string_view text) { size += text.size(); }
    void fill(std::size_t count, char) { size += count; }
};

struct Emit {
    char* at;
    void put(char c) { *at++ = c; }
    void put(std::string_view text) {
        std::memcpy(at, text.data(), text.size());
        at += text.size();
    }
    void fill(std::size_t count, char c) {
        std::memset(at, c, count);
        at += count;
    }
};

struct Append {
    std::string& out;
    void put(char c) { out += c; }
    void put(std::string_view text) { out += text; }
    void fill(std::size_t count, char c) { out.append(count, c); }
};

template <typename Out>
void escapeInto(std::string_view text, Out& out, bool key) {
    static constexpr char hex[] = "0123456789abcdef";
    std::size_t run = 0;
    // Plain bytes are gathered into runs and put in one call. Example: "a\nb" gives "a", then a
    // backslash and n, then the rest "b".
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const char e = escapes[c];
        if (!e && !(key && c == '\'')) {
            continue;
        }
        out.put(text.substr(run, i - run));
        run = i + 1;
        if (e == 2 || c == '\'') {
            const char u[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            out.put(std::string_view(u, sizeof u));
        } else {
            out.put('\\');
            out.put(e);
        }
    }
    out.put(text.substr(run));
}

template <typename Out>
void writeText(std::string_view text, Out& out, bool escape, bool key) {
    out.put('"');
    if (escape) {
        escapeInto(text, out, key);
    } else {
        out.put(text);
    }
    out.put('"');
}

template <typename Out>
void writeScalar(const JsonNode* node, Out& out, bool escape) {
    switch (node->type) {
        case JsonType::null:
            out.put(std::string_view("null"));
            return;
        case JsonType::boolean:
            out.put(std::string_view(node->payload.scalar.boolean ? "true" : "false"));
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
                    out.put(std::string_view("null"));
                    return;
                }
            }
            if (!literal.empty()) {
                out.put(literal);
                return;
            }
            // A literal dropped by emptyAt: the value (0) keeps the text valid JSON.
            char text[jsonNumberTextSize];
            out.put(
                std::string_view(text, node->type == JsonType::number
                                           ? formatJsonNumber(node->payload.scalar.number, text)
                                           : formatJsonInt64(node->payload.scalar.integer, text)));
            return;
        }
        case JsonType::string:
            writeText(node->payload.string.view(), out, escape, false);
            return;
        // Containers never reach here, and any other type writes nothing.
        default:
            return;
    }
}

// One open container and the index of the next child to write.
struct Frame {
    const JsonNode* node;
    std::uint32_t next;
};

template <typename Out>
void writeTree(const JsonNode* node, Out& out, bool pretty, bool escape,
               std::vector<Frame>& stack) {
    if (!isContainer(node)) {
        writeScalar(node, out, escape);
        return;
    }
    auto open = [&](const JsonNode* container) {
        if (container->type == JsonType::object) {
            out.put('{');
            if (pretty) {
                out.put(std::string_view("\r\n"));
            }
        } else {
            out.put('[');
        }
        stack.push_back({container, 0});
    };
    // The stack is shared by both passes; clearing it keeps its capacity for the second.
    stack.clear();
    open(node);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const std::size_t depth = stack.size() - 1;
        const bool object = frame.node->type == JsonType::object;
        const auto& list = frame.node->payload.list;
        // Separators are written on coming back to a frame, so a comma goes only between children
        // and a container child's closing bracket comes before its comma.
        if (frame.next > 0) {
            // The child before has been written: its separator.
            if (frame.next < list.count) {
                out.put(',');
            }
            if (object && pretty) {
                out.put(std::string_view("\r\n"));
            }
        }
        // An empty object in pretty mode gives "{", CRLF, then its closing brace indented to its
        // depth (none for the root).
        if (frame.next >= list.count) {
            if (object) {
                if (pretty && depth > 0) {
                    out.fill(depth, '\t');
                }
                out.put('}');
            } else {
                out.put(']');
            }
            stack.pop_back();
            continue;
        }
        // Example, pretty: {"a":1,"b":[2]} comes out as "{", CRLF, tab, "a":1, comma, CRLF, tab,
        // "b":[2], CRLF, "}".
        const JsonNode* child = list.items[frame.next++];
        if (object) {
            if (pretty) {
                out.fill(depth + 1, '\t');
            }
            writeText(child->key.view(), out, escape, true);
            out.put(':');
        }
        // After open the loop goes back to the top and takes stack.back() afresh, so frame is not
        // read again.
        if (isContainer(child)) {
            open(child);  // frame may dangle from here on
        } else {
            writeScalar(child, out, escape);
        }
    }
}

}  // namespace

// Appends the escaped text to out without quotes.
void escapeJsonText(std::string_view text, std::string& out, bool key) {
    Append append{out};
    escapeInto(text, append, key);
}

void writeJsonNode(const JsonNode* node, std::string& out, bool pretty, bool escape) {
    // A null node appends nothing.
    if (!node) {
        return;
    }
    std::vector<Frame> stack;
    Measure measure;
    writeTree(node, measure, pretty, escape, stack);
    // What out already holds is kept; the text goes after it, into bytes that resize zero-fills
    // and Emit then overwrites in full.
    const std::size_t start = out.size();
    out.resize(start + measure.size);
    Emit emit{out.data() + start};
    writeTree(node, emit, pretty, escape, stack);
}

}  // namespace kd
