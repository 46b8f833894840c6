#pragma once
// The "info" that a text's import request carries: as its text ("[...]", "" when it carries
// none), and as a document {"info":[...]} ({} when none).

#include <string>
#include <string_view>

#include "service/import_lines.h"
#include "service/json/json_document.h"

namespace kd::testing {

inline std::string importInfoText(std::string_view text, const ImportLayout& layout) {
    const std::string request = importRequestText(R"({"data":{}})", text, layout);
    constexpr std::string_view head = R"({"data":{"info":)";
    if (!request.starts_with(head)) {
        return {};
    }
    return request.substr(head.size(), request.size() - head.size() - 2);
}

inline JsonDocument importInfo(std::string_view text, const ImportLayout& layout) {
    JsonDocument doc;
    doc.newDocument();
    if (const std::string info = importInfoText(text, layout); !info.empty()) {
        doc.parse("{\"info\":" + info + "}");
    }
    return doc;
}

}  // namespace kd::testing
