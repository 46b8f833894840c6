#include "service/import_lines.h"

#include <charconv>
#include <cmath>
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
    std::string value;  // as sent and reported
    const std::string* message = nullptr;
    std::int32_t integer = 0;
    double number = 0;
};

CheckedField checkField(std::string_view field, const ImportField& spec) {
    CheckedField out;
    out.value = spec.normalize ? spec.normalize(field) : std::string(field);
    if (spec.secret && !spec.maskedMessage.empty() && out.value == kMaskedField) {
        out.message = &spec.maskedMessage;
        return out;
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
    return out;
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

ImportParse parseImportText(std::string_view text, const ImportLayout& layout,
                            std::string_view lineEnd, std::size_t maxInfoBytes) {
    ImportParse out;
    out.info.newDocument();
    const std::vector<std::string_view> lines = splitTextLines(text);
    const std::size_t fieldCount = layout.fields.size();
    std::vector<CheckedField> checked(fieldCount);
    std::vector<std::string_view> fields;
    std::string messages;
    std::string infoText = "{\"info\":[";
    std::string element;
    std::size_t elements = 0;                    // elements of "info" so far, nulls included
    std::size_t infoSize = 2 + infoText.size();  // of the whole "info" text with its closing "]}"
    char number[jsonNumberTextSize];
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string_view line = lines[n];
        if (line.empty()) {
            continue;
        }
        ++out.lineCount;
        splitFieldsInto(line, fields);
        messages.clear();
        for (std::size_t f = 0; f < fieldCount; ++f) {
            if (f < fields.size()) {
                checked[f] = checkField(fields[f], layout.fields[f]);
                if (checked[f].message != nullptr) {
                    messages += *checked[f].message;
                }
            } else {
                checked[f] = CheckedField{};
            }
        }
        // "info" is written as JSON text and parsed once: far cheaper than a path per value.
        element.assign(1, '{');
        for (std::size_t f = 0; f < fieldCount; ++f) {
            const ImportField& spec = layout.fields[f];
            if (f > 0) {
                element += ',';
            }
            element += '"';
            escapeJsonText(spec.key, element, true);
            element += "\":";
            switch (spec.type) {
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
            ImportParse refused;
            refused.info.newDocument();
            refused.tooLarge = true;
            refused.linesThatFit = out.lineCount - 1;
            return refused;
        }
        for (; elements < n; ++elements) {
            if (!out.hasBadLine) {
                infoText += elements == 0 ? "null" : ",null";
            }
        }
        if (!messages.empty()) {
            out.hasBadLine = true;
        }
        if (!out.hasBadLine) {
            if (elements > 0) {
                infoText += ',';
            }
            infoText += element;
        }
        ++elements;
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
    if (!out.hasBadLine && elements > 0) {
        infoText += "]}";
        out.info.parse(infoText);
    }
    return out;
}

}  // namespace kd
