#pragma once
// A parsed layout file: a small tree of tags and attributes, kept so that item templates are
// parsed once and instantiated many times.

#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kd::kit::detail {

struct Node {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> attrs;
    std::string body;  // text inside the tag (trimmed), used when no text attribute is given
    std::vector<Node> children;

    const std::string* find(std::string_view key) const {
        for (const auto& [k, v] : attrs) {
            if (k == key) {
                return &v;
            }
        }
        return nullptr;
    }
    std::string attr(std::string_view key, std::string_view fallback = {}) const {
        const std::string* v = find(key);
        return v ? *v : std::string(fallback);
    }
};

struct LayoutDoc {
    std::string name;  // the name table ("" when the root has none)
    Node root;         // the <layout> tag itself; its element children are the content
    QString baseDir;   // folder of the file, for relative picture paths
};

// Parses layout text; nullptr with a reason on malformed XML.
std::shared_ptr<const LayoutDoc> parseLayout(std::string_view utf8, const QString& baseDir,
                                             std::string* error = nullptr);
// Parses a layout file once; later calls return the cached tree while the file is unchanged.
std::shared_ptr<const LayoutDoc> layoutFile(const QString& path);
// Parses a layout text once (relative pictures from the program's folder); later calls with
// the same text return the cached tree. Nullptr on malformed XML.
std::shared_ptr<const LayoutDoc> layoutText(std::string_view utf8);

}  // namespace kd::kit::detail
