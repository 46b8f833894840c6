// Parse -> write -> parse -> write: whatever the parser accepts, the writer must give text that
// reads back to the same tree, so the second write equals the first. Nothing may crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "service/json/json_document.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& first, const std::string& second) {
    std::fprintf(stderr, "%s\nfirst:  %s\nsecond: %s\n", what, first.c_str(), second.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kd::JsonDocument doc;
    int code = 0;
    std::int64_t stop = 0;
    if (!doc.parse(text, true, &code, &stop)) {
        if (stop < 0 || static_cast<std::size_t>(stop) > size + 1) {
            fail("stop position outside the text", std::to_string(stop), std::to_string(size));
        }
        return 0;
    }
    const std::string first = doc.toJson();
    kd::JsonDocument again;
    if (!again.parse(first)) {
        fail("written text does not parse", first, "");
    }
    const std::string second = again.toJson();
    if (second != first) {
        fail("second write differs", first, second);
    }
    kd::JsonDocument pretty;
    if (!pretty.parse(doc.toJson("", true)) || pretty.toJson() != first) {
        fail("pretty text reads back differently", first, pretty.toJson());
    }
    // Copies, paths and views on the same tree must hold up as well.
    kd::JsonDocument copy = doc.clone();
    kd::JsonDocument copied;
    if (!copied.parse(copy.toJson()) || copied.toJson() != copy.toJson()) {
        fail("copy does not read back", copy.toJson(), copied.toJson());
    }
    std::vector<kd::JsonDocument> children;
    doc.children("", children);
    doc.clear();
    for (const kd::JsonDocument& child : children) {
        (void)child.toJson();
    }
    return 0;
}
