#include "service/import_lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "service/codecs.h"
#include "service/json/json_number.h"
#include "service/json/json_writer.h"
#include "service/text_checks.h"
#include "service/text_file.h"

namespace kd {

namespace {

constexpr std::string_view kSeparator = "#?#";
constexpr std::string_view kMaskedField = "******";
constexpr double kSlack = 1e-7;

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

std::size_t codePage936Length(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') {
            return gbkLength(text);
        }
    }
    return text.size();  // ASCII: one byte each
}

struct CheckedField {
    std::string_view value;  // as sent and reported: the field as read, or `normalized`
    std::string normalized;
    const std::string* message = nullptr;
    std::int32_t integer = 0;
    double number = 0;
};

void checkField(std::string_view field, const ImportField& spec, CheckedField& out) {
    out.message = nullptr;
    out.integer = 0;
    out.number = 0;
    if (spec.normalize) {
        out.normalized = spec.normalize(field);
        out.value = out.normalized;
    } else {
        out.value = field;
    }
    if (spec.secret && !spec.maskedMessage.empty() && out.value == kMaskedField) {
        out.message = &spec.maskedMessage;
        return;
    }
    switch (spec.type) {
        case ImportValue::Text:
            if (spec.accepts && !spec.accepts(out.value)) {
                out.message = &spec.message;
            }
            break;
        case ImportValue::Integer:
        case ImportValue::Number: {
            std::optional<double> value;
            if (trimBlanks(out.value).empty()) {
                value = 0.0;
            } else if (spec.type == ImportValue::Integer) {
                if (const auto n = wholeIntegerText(out.value)) {
                    out.integer = *n;
                    value = *n;
                }
            } else {
                value = wholeNumberText(out.value);
            }
            if (!value) {
                out.message =
                    spec.notNumberMessage.empty() ? &spec.message : &spec.notNumberMessage;
                break;
            }
            out.number = *value;
            if ((spec.minimum && *value < *spec.minimum - kSlack) ||
                (spec.maximum && *value > *spec.maximum + kSlack)) {
                out.message = &spec.message;
            }
            break;
        }
    }
}

}  // namespace

std::function<bool(std::string_view)> importBytesBetween(std::size_t least, std::size_t most) {
    return [least, most](std::string_view field) {
        const std::size_t length = codePage936Length(field);
        return length >= least && length <= most;
    };
}

std::function<bool(std::string_view)> importCardKeyText() {
    return [](std::string_view field) {
        const std::size_t length = codePage936Length(field);
        // A first byte below 0x80 already says "not only double-byte characters".
        return length >= 32 && length <= 36 &&
               !(static_cast<unsigned char>(field.front()) >= 0x80 && isChineseText(field, 0));
    };
}

namespace {

void splitFieldsInto(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t at = line.find(kSeparator, start);
        if (at == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return;
        }
        fields.push_back(line.substr(start, at - start));
        start = at + kSeparator.size();
    }
}

}  // namespace

std::vector<std::string_view> splitImportFields(std::string_view line) {
    std::vector<std::string_view> fields;
    splitFieldsInto(line, fields);
    return fields;
}

std::optional<std::int32_t> wholeIntegerText(std::string_view text) {
    text = trimBlanks(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);  // from_chars takes "-" only
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> wholeNumberText(std::string_view text) {
    text = trimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Digits and a point first: no second sign, no "inf", "nan" or hexadecimal.
    if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.')) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

namespace {

// The lines of a text one after another, as splitTextLines cuts them, without a list of them all.
class LineReader {
public:
    explicit LineReader(std::string_view text)
        : m_at(text.data()), m_end(text.data() + text.size()), m_lf(find(m_at, m_end, '\n')) {}

    bool next(std::string_view& line) {
        if (m_at >= m_end) {
            return false;
        }
        // The next LF is looked for once for all the lines before it: a file of CR line ends
        // is read in one pass, not one per line.
        if (m_lf < m_at) {
            m_lf = find(m_at, m_end, '\n');
        }
        const char* stop = find(m_at, m_lf, '\r');  // a CR before the LF ends the line
        const bool cr = stop != m_lf;
        line = std::string_view(m_at, static_cast<std::size_t>(stop - m_at));
        m_at = stop == m_end ? m_end : stop + 1;
        if (cr && m_at < m_end && *m_at == '\n') {
            ++m_at;  // CR LF
        }
        return true;
    }

private:
    static const char* find(const char* from, const char* to, char c) {
        const void* at = std::memchr(from, c, static_cast<std::size_t>(to - from));
        return at != nullptr ? static_cast<const char*>(at) : to;
    }

    const char* m_at;
    const char* m_end;
    const char* m_lf;  // the next LF at or after m_at, or m_end
};

constexpr std::string_view kInfoOpen = "{\"info\":[";
constexpr std::string_view kInfoClose = "]}";

// One pass over the lines. Without `withReport` it gives up (false) at the first bad line, so
// that a good file, the usual one, builds no report; the caller then reads it again with one.
// With `info` the elements of "info" are appended to it (a file without a bad line).
bool parseLines(std::string_view text, const ImportLayout& layout, std::string_view lineEnd,
                std::size_t maxInfoBytes, bool withReport, std::string* info, ImportParse& out) {
    const std::size_t fieldCount = layout.fields.size();
    std::vector<CheckedField> checked(fieldCount);
    std::vector<std::string_view> fields;
    std::string messages;
    std::string element;
    // The key of each field as it is written, quotes and colon included.
    std::vector<std::string> keys(fieldCount);
    for (std::size_t f = 0; f < fieldCount; ++f) {
        keys[f] = f > 0 ? ",\"" : "{\"";
        escapeJsonText(layout.fields[f].key, keys[f], true);
        keys[f] += "\":";
    }
    std::size_t elements = 0;  // elements of "info" so far, nulls included
    std::size_t infoSize = kInfoOpen.size() + kInfoClose.size();
    char number[jsonNumberTextSize];
    LineReader reader(text);
    std::string_view line;
    for (std::size_t n = 0; reader.next(line); ++n) {
        if (line.empty()) {
            continue;
        }
        ++out.lineCount;
        splitFieldsInto(line, fields);
        messages.clear();
        for (std::size_t f = 0; f < fieldCount; ++f) {
            if (f < fields.size()) {
                checkField(fields[f], layout.fields[f], checked[f]);
                if (checked[f].message != nullptr) {
                    messages += *checked[f].message;
                }
            } else {
                checked[f].value = {};
                checked[f].message = nullptr;
                checked[f].integer = 0;
                checked[f].number = 0;
            }
        }
        if (!messages.empty() && !withReport) {
            return false;
        }
        element.clear();
        for (std::size_t f = 0; f < fieldCount; ++f) {
            element += keys[f];
            switch (layout.fields[f].type) {
                case ImportValue::Text:
                    element += '"';
                    escapeJsonText(checked[f].value, element);
                    element += '"';
                    break;
                case ImportValue::Integer:
                    element.append(number, formatJsonInt64(checked[f].integer, number));
                    break;
                case ImportValue::Number:
                    element.append(number, formatJsonNumber(checked[f].number, number));
                    break;
            }
        }
        element += '}';
        // The nulls of the empty lines before it, the element, and a comma before each.
        const std::size_t nulls = n - elements;
        infoSize += nulls * 5 + element.size() + 1 - (elements == 0 ? 1 : 0);
        if (infoSize > maxInfoBytes) {
            const int fit = out.lineCount - 1;
            out = ImportParse{};
            out.tooLarge = true;
            out.linesThatFit = fit;
            return true;
        }
        if (!messages.empty()) {
            out.hasBadLine = true;
        }
        if (info != nullptr) {
            for (; elements < n; ++elements) {
                *info += elements == 0 ? "null" : ",null";
            }
            if (elements > 0) {
                *info += ',';
            }
            *info += element;
        }
        elements = n + 1;
        if (withReport) {
            for (std::size_t f = 0; f < fieldCount; ++f) {
                if (f > 0) {
                    out.report += kSeparator;
                }
                const bool masked = layout.fields[f].secret && !checked[f].value.empty();
                out.report += masked ? std::string_view(kMaskedField) : checked[f].value;
            }
            if (!messages.empty()) {
                out.report += '{';
                out.report += messages;
                out.report += '}';
            }
            out.report += lineEnd;
        }
    }
    return true;
}

}  // namespace

ImportParse parseImportText(std::string_view text, const ImportLayout& layout,
                            std::string_view lineEnd, std::size_t maxInfoBytes) {
    ImportParse out;
    if (!parseLines(text, layout, lineEnd, maxInfoBytes, false, nullptr, out)) {
        out = ImportParse{};
        parseLines(text, layout, lineEnd, maxInfoBytes, true, nullptr, out);
    }
    return out;
}

std::string importRequestText(std::string request, std::string_view text,
                              const ImportLayout& layout) {
    // The request ends with "data" and its own closing brace: "...,"data":{...}}".
    if (request.size() < 2 || !request.ends_with("}}")) {
        return request;
    }
    const std::size_t head = request.size() - 2;
    // Room for it all at once: grown step by step, a large request is copied again and again
    // into memory never touched before, which costs more than writing it. Each line gains its
    // members' keys, quotes and separators.
    std::size_t perLine = 3;
    for (const ImportField& field : layout.fields) {
        perLine += field.key.size() + 6;
    }
    std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    if (lines == 0) {
        lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r'));
    }
    std::string out;
    reserveLarge(out, head + text.size() + (lines + 1) * perLine + 64);
    out.append(request, 0, head);
    out += request[head - 1] == '{' ? "\"info\":[" : ",\"info\":[";
    const std::size_t first = out.size();
    ImportParse parse;
    if (!parseLines(text, layout, "\n", std::numeric_limits<std::size_t>::max(), false, &out,
                    parse) ||
        out.size() == first) {
        return request;  // a bad line or none: there is no "info" to send
    }
    out += "]}}";
    return out;
}

}  // namespace kd
