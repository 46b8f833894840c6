/*
 * Builds a tree in a target node from JSON text read leniently: keys and values may be unquoted or
 * single-quoted, and empty list elements and trailing commas are passed over. Parser::loop walks
 * the text and hands each value to readElement or readMember, depending on the open container.
 * These scan the raw span of one value or member (quotes, escapes, plain runs), and makeValue
 * turns that span into a node. Meanwhile openContainer and closeContainer keep a stack of frames
 * whose state says what may come next. parseJsonText clears the target first and again on failure,
 * and returns 0 or a negative code with the position where reading stopped.
 */
#include "service/json/json_parser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <vector>

#include "service/json/json_number.h"
#include "service/json/json_tree.h"

namespace kd {

namespace {

// A frame's state. An object frame starts at expectKey and moves to expectValue at its colon,
// while a list frame stays at expectValue. A parent gets afterChild when a nested container
// closes; readElement and readMember then accept an optional comma, but openContainer refuses it,
// so two containers in a row need a comma between them.
enum FrameState : int { expectKey = 1, expectValue = 2, afterChild = 3 };

int hexDigit(char c) noexcept {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The code of "\uXXXX" at text[i], or -1 when it is not one.
long readUnicodeEscape(std::string_view text, std::size_t i) noexcept {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') {
        return -1;
    }
    long code = 0;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
        const int d = hexDigit(text[k]);
        if (d < 0) {
            return -1;
        }
        code = code * 16 + d;
    }
    return code;
}

// Writes one to four bytes, for which the caller must have room; code points here reach at most
// 0x10FFFF, from a surrogate pair.
std::size_t putUtf8(char* out, unsigned long c) noexcept {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// Gives the parsed node's content to the target, which keeps its key, parent and place.
void adoptContent(JsonNode* target, JsonNode* node) noexcept {
    freeContent(target);
    target->type = node->type;
    std::memcpy(static_cast<void*>(&target->payload), &node->payload, sizeof node->payload);
    std::memset(static_cast<void*>(&node->payload), 0, sizeof node->payload);
    node->type = JsonType::null;
    releaseNode(node);
}

// Characters with a meaning of their own outside quotes.
constexpr std::array<bool, 256> makeStructural() {
    std::array<bool, 256> table{};
    for (const char c : {' ', '\t', '\n', '\r', '"', '\'', '\\', ':', ',', '{', '}', '[', ']'}) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}
constexpr std::array<bool, 256> structural = makeStructural();

// Drives the fast scan inside a quoted key, where either quote character or a backslash ends a
// run.
constexpr std::array<bool, 256> makeQuoteOrBackslash() {
    std::array<bool, 256> table{};
    table['"'] = table['\''] = table['\\'] = true;
    return table;
}
constexpr std::array<bool, 256> quoteOrBackslash = makeQuoteOrBackslash();

class Parser {
public:
    Parser(JsonNode* target, std::string_view text, bool decode, bool oneValue)
        : m_target(target),
          m_s(text.data()),
          m_len(text.size()),
          m_decode(decode),
          m_oneValue(oneValue) {}

    // Running out of memory anywhere while reading gives -3 with the position reached; makeValue
    // releases its half-made node before the exception arrives here.
    int run() {
        try {
            return loop();
        } catch (const std::bad_alloc&) {
            m_error = m_pos;
            return -3;
        }
    }

    std::size_t errorPosition() const { return m_error; }

private:
    struct Frame {
        JsonNode* node;
        int state;
    };

    // Runs through m_len inclusive and reads a NUL there, so the end is always reached; NUL bytes
    // and blanks between values are passed over. Each handler leaves m_pos on the last character
    // it used, and the ++ at the bottom steps past it. Text that ends with a container still open
    // gives -5 at one past the end.
    int loop() {
        while (m_pos <= m_len) {
            const char c = m_pos < m_len ? m_s[m_pos] : '\0';
            int result = 0;
            switch (c) {
                case '\0':
                case '\t':
                case '\n':
                case '\r':
                case ' ':
                    break;
                case '{':
                    result = openContainer(JsonType::object);
                    break;
                case '[':
                    result = openContainer(JsonType::array);
                    break;
                default:
                    result = readValue();
                    break;
            }
            if (result) {
                return result;
            }
            ++m_pos;
        }
        if (!m_stack.empty()) {
            m_error = m_len + 1;
            return -5;
        }
        return 0;
    }

    // Gives the key straight from the input when it has no escapes. Otherwise the key is unescaped
    // into m_scratch, and the view points there until the next call. Unescaping never lengthens
    // text, so raw.size() bytes suffice.
    std::string_view pendingKey() {
        const std::string_view raw(m_s + m_keyStart, m_keyLen);
        if (!m_keyEscaped) {
            return raw;
        }
        m_scratch.resize(raw.size());
        m_scratch.resize(unescapeJsonText(raw, m_scratch.data(), m_decode));
        return m_scratch;
    }

    int openContainer(JsonType type) {
        // A new object waits for a key, a new list for a value.
        const int state = type == JsonType::object ? expectKey : expectValue;
        // With no container open, the target itself becomes the root container; with oneValue, a
        // second top-level container is refused.
        if (m_stack.empty()) {
            if (m_oneValue && m_rootRead) {
                m_error = m_pos;
                return -6;
            }
            m_rootRead = true;
            if (type == JsonType::object) {
                makeNodeObject(m_target);
            } else {
                makeNodeArray(m_target);
            }
            m_stack.push_back({m_target, state});
            return 0;
        }
        const Frame top = m_stack.back();
        // Inside a container a nested one may stand only where a value is due: after a member's
        // colon or in a list, never right after another child.
        if (top.state != expectValue) {
            m_error = m_pos;
            return -4;
        }
        // A member container needs a key before it; m_keyStart is -1 once a member has been
        // finished.
        if (top.node->type == JsonType::object && (m_keyStart < 0 || m_keyLen == 0)) {
            m_error = m_pos;
            return -4;
        }
        // List children are element nodes, without the key fields; members are keyed nodes.
        const JsonSlot slot =
            top.node->type == JsonType::array ? JsonSlot::element : JsonSlot::keyed;
        JsonNode* node = type == JsonType::object ? newObjectNode(slot) : newArrayNode(slot);
        if (top.node->type == JsonType::array) {
            // Rows of a list look alike: room for as many members as the row before had.
            const auto& siblings = top.node->payload.list;
            // The previous sibling is taken before appendChild makes the new node the last one.
            // For example, after an object of 12 members, the next object in the list gets room
            // for 12 children at once.
            const JsonNode* before = siblings.count ? siblings.items[siblings.count - 1] : nullptr;
            appendChild(top.node, node);
            if (before && before->type == type) {
                reserveChildren(node, before->payload.list.count);
            }
        } else {
            setMemberNode(top.node, pendingKey(), node);
        }
        m_stack.push_back({node, state});
        return 0;
    }

    // The container on top is complete: its parent goes on after a child.
    void closeContainer() {
        // The parent's state becomes afterChild, so a comma may follow before its next child.
        m_stack.pop_back();
        if (!m_stack.empty()) {
            m_stack.back().state = afterChild;
        }
    }

    // A backslash takes the character after it; "\u" takes five.
    void skipEscape(std::size_t& counted, bool& escaped) noexcept {
        escaped = true;
        std::size_t k = m_pos + 1 < m_len && m_s[m_pos + 1] == 'u' ? 6 : 2;
        k = std::min(k, m_len - m_pos);
        m_pos += k;
        counted += k;
    }

    // Outside quotes: the run of characters that are part of a value or key as they stand.
    std::size_t scanPlain() noexcept {
        // The first character is taken whatever it is. So a character the caller's switch does not
        // handle, such as ':' in a list or ']' in an object, becomes part of the value.
        const std::size_t start = m_pos;
        do {
            ++m_pos;
        } while (m_pos < m_len && !structural[static_cast<unsigned char>(m_s[m_pos])]);
        return m_pos - start;
    }

    // Inside a quote only its own quote character and a backslash matter.
    void scanQuoted(char& quote, std::size_t& counted, bool& escaped) noexcept {
        // Stops at the matching quote, which it consumes while clearing quote, or at a backslash,
        // which takes its escape; the other quote character is ordinary here. At the end of the
        // text quote stays set, and the caller reports an unclosed string.
        const std::size_t start = m_pos;
        while (m_pos < m_len && m_s[m_pos] != quote && m_s[m_pos] != '\\') {
            ++m_pos;
        }
        counted += m_pos - start;
        if (m_pos >= m_len) {
            return;
        }
        if (m_s[m_pos] == quote) {
            quote = 0;
            ++m_pos;
            ++counted;
        } else {
            skipEscape(counted, escaped);
        }
    }

    int readValue() {
        // With no container open, the rest of the text, trailing blanks included, goes to
        // makeValue. A number still reads with trailing blanks, since isNumberText passes them
        // over, but a quoted string or a literal word does not. The result replaces the target's
        // content through adoptContent, and m_rootRead stays unset.
        if (m_stack.empty()) {
            // With no container open the rest of the text is one value.
            if (m_oneValue && m_rootRead) {
                m_error = m_pos;
                return -6;
            }
            const std::size_t start = m_pos;
            m_pos = m_len;
            const std::string_view text(m_s + start, m_len - start);
            JsonNode* node = makeValue(text, std::memchr(text.data(), '\\', text.size()));
            if (!node) {
                m_error = start;
                return -6;
            }
            adoptContent(m_target, node);
            return 0;
        }
        if (m_stack.back().node->type == JsonType::array) {
            return readElement();
        }
        return readMember();
    }

    int readElement() {
        Frame& top = m_stack.back();
        JsonNode* array = top.node;
        // Back at a list after a nested container: a comma is simply used up, and any other
        // character starts the next element.
        if (top.state == afterChild) {
            top.state = expectValue;
            if (m_s[m_pos] == ',') {
                return 0;
            }
        }
        if (top.state != expectValue) {
            m_error = m_pos;
            return -6;
        }
        // p is where the element's text starts and q is its length in raw characters. Blanks
        // before the text move p, and blanks after it are not counted, so they fall outside the
        // span.
        std::size_t p = m_pos;
        std::size_t q = 0;
        char quote = 0;
        bool escaped = false;
        while (m_pos < m_len) {
            if (quote) {
                scanQuoted(quote, q, escaped);
                continue;
            }
            const char c = m_s[m_pos];
            switch (c) {
                case ' ':
                case '\t':
                case '\n':
                case '\r':
                    ++m_pos;
                    if (q == 0) {
                        p = m_pos;
                    }
                    continue;
                case '"':
                case '\'':
                    quote = c;
                    ++m_pos;
                    ++q;
                    continue;
                case '\\':
                    skipEscape(q, escaped);
                    continue;
                case '{':
                case '[':
                    // A container may open only before any text of the element, so "[1[" is an
                    // error at the element's start.
                    if (q == 0) {
                        return openContainer(c == '{' ? JsonType::object : JsonType::array);
                    }
                    m_error = p;
                    return -6;
                case ']':
                    // The list closes. Text before the bracket is still added as the last element,
                    // through the saved array pointer, since the frame is gone.
                    closeContainer();
                    if (q == 0) {
                        return 0;
                    }
                    break;
                case ',':
                    break;
                default:
                    q += scanPlain();
                    continue;
            }
            break;
        }
        // A quote still open at the end of the text is an error at the element's start.
        if (quote) {
            m_error = p;
            return -6;
        }
        if (q == 0) {
            return 0;  // an empty element is skipped
        }
        // escaped tells makeValue whether the span has escapes to undo.
        JsonNode* node = makeValue(std::string_view(m_s + p, q), escaped, JsonSlot::element);
        if (!node) {
            m_error = p;
            return -6;
        }
        appendChild(array, node);
        return 0;
    }

    int readMember() {
        Frame& top = m_stack.back();
        JsonNode* object = top.node;
        // Back after a nested member container: a comma is used up, and anything else begins the
        // next key.
        if (top.state == afterChild) {
            top.state = expectKey;
            if (m_s[m_pos] == ',') {
                return 0;
            }
        }
        if (top.state != expectKey) {
            m_error = m_pos;
            return -4;
        }
        // The key starts here unless blanks or an opening quote move m_keyStart on; m_keyLen
        // counts its raw characters.
        m_keyStart = static_cast<std::ptrdiff_t>(m_pos);
        m_keyLen = 0;
        m_keyEscaped = false;
        bool escaped = false;
        std::size_t p = 0;
        std::size_t q = 0;
        bool keyClosed = false;
        bool readingKey = true;
        bool endedByComma = false;
        char quote = 0;
        while (m_pos < m_len) {
            const char c = m_s[m_pos];
            if (quote) {
                if (!readingKey) {
                    scanQuoted(quote, q, escaped);
                    continue;
                }
                // Inside a quoted key, ordinary characters are taken in one run up to the next
                // quote or backslash.
                if (!keyClosed && c != '"' && c != '\'' && c != '\\') {
                    const std::size_t start = m_pos;
                    while (m_pos < m_len &&
                           !quoteOrBackslash[static_cast<unsigned char>(m_s[m_pos])]) {
                        ++m_pos;
                    }
                    m_keyLen += m_pos - start;
                    continue;
                }
                if (c == '"' || c == '\'') {
                    // Either quote character ends a quoted key; only its own closes the quote.
                    if (c == quote) {
                        quote = 0;
                    }
                    ++m_pos;
                    keyClosed = true;
                } else if (c == '\\') {
                    skipEscape(m_keyLen, m_keyEscaped);
                } else if (keyClosed) {
                    m_error = m_pos;
                    return -4;
                } else {
                    ++m_pos;
                    ++m_keyLen;
                }
                continue;
            }
            switch (c) {
                case ' ':
                case '\t':
                case '\n':
                case '\r':
                    ++m_pos;
                    // Blanks before a key move its start, and blanks after it are not counted;
                    // blanks before a value move p the same way.
                    if (readingKey) {
                        if (m_keyLen == 0) {
                            m_keyStart = static_cast<std::ptrdiff_t>(m_pos);
                        }
                    } else if (q == 0) {
                        p = m_pos;
                    }
                    continue;
                case '"':
                case '\'':
                    quote = c;
                    ++m_pos;
                    if (readingKey) {
                        // A quote after unquoted key text, as in a"b", is refused.
                        if (m_keyLen > 0) {
                            m_error = m_pos;
                            return -4;
                        }
                        m_keyStart = static_cast<std::ptrdiff_t>(m_pos);
                    } else {
                        ++q;
                    }
                    continue;
                case '\\':
                    if (readingKey) {
                        skipEscape(m_keyLen, m_keyEscaped);
                    } else {
                        skipEscape(q, escaped);
                    }
                    continue;
                case ':':
                    // The colon ends the key, which must not be empty, and the value span starts
                    // just after it; a colon inside a value counts as part of it.
                    if (readingKey) {
                        if (m_keyLen == 0) {
                            m_error = m_pos;
                            return -4;
                        }
                        ++m_pos;
                        p = m_pos;
                        q = 0;
                        readingKey = false;
                        m_stack.back().state = expectValue;
                    } else {
                        ++m_pos;
                        ++q;
                    }
                    continue;
                case '{':
                case '[':
                    // A nested container as the member's value opens under the pending key. Text
                    // before it, or a container where a key is due, is an error.
                    if (q == 0) {
                        return openContainer(c == '{' ? JsonType::object : JsonType::array);
                    }
                    m_error = p;
                    return -6;
                case '}':
                    // The object closes. If a key was read, its member is still added below
                    // through the saved object pointer; a close with no key, as in {} or after a
                    // trailing comma, ends here.
                    closeContainer();
                    if (m_keyLen == 0) {
                        return 0;
                    }
                    break;
                case ',':
                    endedByComma = true;
                    break;
                default:
                    if (readingKey) {
                        if (keyClosed) {
                            m_error = m_pos;
                            return -4;
                        }
                        m_keyLen += scanPlain();
                    } else {
                        q += scanPlain();
                    }
                    continue;
            }
            break;
        }
        // A key with nothing after it, as in {"a"} or {"a":}, is refused. With neither key nor
        // value, as in {,}, makeValue gets empty text and fails.
        if (m_keyLen != 0 && q == 0) {
            m_error = p;  // a key with no value
            return -6;
        }
        JsonNode* node = makeValue(std::string_view(m_s + p, q), escaped);
        if (!node) {
            m_error = p;
            return -6;
        }
        // After a comma the object waits for its next key. After '}' the frame has already been
        // popped and is left alone.
        if (endedByComma) {
            m_stack.back().state = expectKey;
        }
        // The key is fetched only now, after the value, because m_keyStart and m_keyLen still
        // describe it; they are then reset so no key is pending.
        setMemberNode(object, pendingKey(), node);
        m_keyStart = -1;
        m_keyLen = 0;
        return 0;
    }

    // A node for the text of one value, or none when the text is no value.
    JsonNode* makeValue(std::string_view text, bool escaped, JsonSlot slot = JsonSlot::keyed) {
        if (text.empty()) {
            return nullptr;
        }
        const char first = text.front();
        // A quoted string must end in the same quote character it starts with.
        if (first == '"' || first == '\'') {
            if (text.size() < 2 || text.back() != first) {
                return nullptr;
            }
            JsonNode* node = newStringNode({}, slot);
            JsonText& value = node->payload.string;
            if (!escaped) {
                value.assign(text.substr(1, text.size() - 2));
                return node;
            }
            // The whole text, quotes included, has its escapes undone; the string is what
            // then stands between the first and the last character.
            try {
                // text.size() bytes are always enough, since unescaping never lengthens text.
                // Example: "a\nb" with its quotes is 6 raw bytes and unescapes to 5, quote, a,
                // newline, b, quote; the 3 between the quotes are then moved to the front.
                char* out = value.prepare(text.size());
                const std::size_t n = unescapeJsonText(text, out, m_decode);
                const std::size_t inner = n >= 2 ? n - 2 : 0;
                std::memmove(out, out + 1, inner);
                value.shrink(inner);
            } catch (...) {
                releaseNode(node);
                throw;
            }
            return node;
        }
        // Plain integers, the most common literal, are read in one go.
        {
            // At most 18 digits keep the value below 10^18, so it cannot overflow int64. A lone
            // "-", a longer number or any non-digit falls through to classifyLiteral. The text
            // goes in as the literal, so "007" keeps its form while reading as 7.
            std::size_t i = first == '-' ? 1 : 0;
            const std::size_t digits = text.size() - i;
            if (digits > 0 && digits <= 18) {
                std::int64_t value = 0;
                for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
                    value = value * 10 + (text[i] - '0');
                }
                if (i == text.size()) {
                    return newInt64Node(first == '-' ? -value : value, text, slot);
                }
            }
        }
        // The codes match JsonType values. A real number reads through readDecimalText. An integer
        // the fast path refused, such as one with a '+' sign or 19 digits or more, reads through
        // the saturating readInt64Text.
        switch (classifyLiteral(text)) {
            case 0:
                return newNullNode(slot);
            case 3:
                return newBoolNode(text == "true", slot);
            case 1:
                return newNumberNode(readDecimalText(text), text, slot);
            case 2:
                return newInt64Node(readInt64Text(text), text, slot);
            default:
                return nullptr;
        }
    }

    JsonNode* m_target;
    const char* m_s;
    std::size_t m_len;
    bool m_decode;
    bool m_oneValue;
    bool m_rootRead = false;  // a top-level container has been opened
    // Open containers. A deque grows in small blocks: a vector's doubling would at times hold
    // three times the frames of deep input.
    std::deque<Frame> m_stack;
    std::size_t m_pos = 0;
    // -1 when no key is pending; otherwise the offset of the key's first raw character.
    std::ptrdiff_t m_keyStart = -1;
    std::size_t m_keyLen = 0;
    bool m_keyEscaped = false;
    // The position errorPosition reports on failure.
    std::size_t m_error = 0;
    // Storage for an unescaped key; the view pendingKey returns points into it.
    std::string m_scratch;
};

}  // namespace

std::size_t unescapeJsonText(std::string_view text, char* out, bool decodeUnicode) noexcept {
    const std::size_t n = text.size();
    const char* in = text.data();
    std::size_t i = 0;
    std::size_t o = 0;
    while (i < n) {
        // Each run without a backslash is copied in one move.
        const void* found = std::memchr(in + i, '\\', n - i);
        const std::size_t at =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - in) : n;
        std::memmove(out + o, in + i, at - i);
        o += at - i;
        i = at;
        if (i >= n) {
            break;
        }
        if (i + 1 >= n) {
            out[o++] = '\\';  // a backslash at the very end stays
            break;
        }
        const char e = in[i + 1];
        char plain = 0;
        switch (e) {
            case '\\':
                plain = '\\';
                break;
            case '/':
                plain = '/';
                break;
            case '"':
                plain = '"';
                break;
            case 'b':
                plain = '\b';
                break;
            case 't':
                plain = '\t';
                break;
            case 'r':
                plain = '\r';
                break;
            case 'f':
                plain = '\f';
                break;
            case 'n':
                plain = '\n';
                break;
            case 'u': {
                const long code = decodeUnicode ? readUnicodeEscape(text, i) : -1;
                if (code < 0) {
                    // Kept as written: undecoded escapes whole, a malformed one its "\u".
                    const std::size_t k = std::min<std::size_t>(decodeUnicode ? 2 : 6, n - i);
                    std::memmove(out + o, in + i, k);
                    o += k;
                    i += k;
                    continue;
                }
                i += 6;
                unsigned long c = static_cast<unsigned long>(code);
                if (c >= 0xD800 && c <= 0xDBFF) {
                    const long low = readUnicodeEscape(text, i);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        c = 0x10000 + ((c - 0xD800) << 10) +
                            (static_cast<unsigned long>(low) - 0xDC00);
                        i += 6;
                    } else {
                        c = 0xFFFD;  // a lone surrogate has no UTF-8 form
                    }
                } else if (c >= 0xDC00 && c <= 0xDFFF) {
                    c = 0xFFFD;
                }
                o += putUtf8(out + o, c);
                continue;
            }
            default:
                // Unknown escapes stay as written, backslash and character.
                out[o++] = '\\';
                // An escaped single quote is among these, so 'it\'s' keeps its backslash.
                out[o++] = e;
                i += 2;
                continue;
        }
        out[o++] = plain;
        i += 2;
    }
    return o;
}

// Returns 0 on success, -2 for a null target or empty text, -3 when memory runs out, -4 for
// misplaced structure or a bad key, -5 for a container left open, and -6 for a bad or extra value.
int parseJsonText(JsonNode* target, std::string_view text, bool decodeUnicode,
                  std::int64_t& stopPosition, bool oneValue) {
    stopPosition = 0;
    if (!target || text.empty()) {
        return -2;
    }
    int result = 0;
    std::size_t error = 0;
    try {
        Parser parser(target, text, decodeUnicode, oneValue);
        // The target's old content goes before reading, and it is cleared again below if reading
        // fails, so a failed parse leaves it empty.
        clearContent(target);
        result = parser.run();
        error = parser.errorPosition();
    } catch (const std::bad_alloc&) {
        return -3;  // the stack could not be made; the target is untouched
    }
    if (result) {
        clearContent(target);
        // stopPosition is the error position, one past the end for an unclosed container; it stays
        // 0 on success.
        stopPosition = static_cast<std::int64_t>(error);
    }
    return result;
}

}  // namespace kd
