#pragma once
// An import's "info" as a document, as the request carries it: {"info":[...]}, or {} when the
// file gives none.

#include "service/import_lines.h"
#include "service/json/json_document.h"

namespace kd::testing {

inline JsonDocument importInfo(const ImportParse& parse) {
    JsonDocument doc;
    doc.newDocument();
    if (!parse.info.empty()) {
        doc.parse("{\"info\":" + parse.info + "}");
    }
    return doc;
}

}  // namespace kd::testing
