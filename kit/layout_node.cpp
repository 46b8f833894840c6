/*
 * Turns layout XML into a tree of Node values that many callers can share. parseLayout reads the
 * text with QXmlStreamReader and makes the first element the root; readNode walks each element's
 * subtree recursively. layoutText and layoutFile wrap parseLayout with process-wide caches.
 * layoutText caches by the exact text and layoutFile by absolute path, so repeated requests return
 * the same shared tree.
 */
#include "kit/layout_node.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <map>

namespace kd::kit::detail {
namespace {

// Called with the reader just past an element's start tag. It returns true at that element's own
// end tag, so each recursion consumes exactly one subtree.
bool readNode(QXmlStreamReader& xml, Node& node) {
    node.tag = xml.name().toString().toStdString();
    for (const QXmlStreamAttribute& a : xml.attributes()) {
        node.attrs.emplace_back(a.qualifiedName().toString().toUtf8().toStdString(),
                                a.value().toString().toUtf8().toStdString());
    }
    QString body;
    while (!xml.atEnd()) {
        const auto t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            Node child;
            if (!readNode(xml, child)) {
                return false;
            }
            node.children.push_back(std::move(child));
        } else if (t == QXmlStreamReader::Characters) {
            // Text pieces from between child elements are joined too; only the ends of the joined
            // body are trimmed.
            body += xml.text();
        } else if (t == QXmlStreamReader::EndElement) {
            node.body = body.trimmed().toUtf8().toStdString();
            return true;
        }
    }
    return !xml.hasError();
}

}  // namespace

std::shared_ptr<const LayoutDoc> parseLayout(std::string_view utf8, const QString& baseDir,
                                             std::string* error) {
    QXmlStreamReader xml(QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size())));
    auto doc = std::make_shared<LayoutDoc>();
    doc->baseDir = baseDir;
    while (!xml.atEnd()) {
        // Only the first element is read; anything after the root's end tag is never parsed.
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            if (!readNode(xml, doc->root)) {
                break;
            }
            doc->name = doc->root.attr("name");
            return doc;
        }
    }
    if (error != nullptr) {
        *error = xml.hasError() ? xml.errorString().toStdString() : "no root element";
    }
    return nullptr;
}

std::shared_ptr<const LayoutDoc> layoutText(std::string_view utf8) {
    // Generated layouts (list headers) come back with the same text at every opening of their
    // page. Texts that are made anew each time must not pile up: past this many, start over.
    constexpr std::size_t kKeptTexts = 64;
    // std::less<> lets find take the string_view without building a std::string.
    static std::map<std::string, std::shared_ptr<const LayoutDoc>, std::less<>> cache;
    if (const auto it = cache.find(utf8); it != cache.end()) {
        return it->second;
    }
    // A failed parse is cached as nullptr too, so the same malformed text is not parsed again.
    auto doc = parseLayout(utf8, QCoreApplication::applicationDirPath());
    // The map is emptied all at once. For example, the 65th distinct text clears all 64 and is
    // then the only one kept.
    if (cache.size() >= kKeptTexts) {
        cache.clear();
    }
    cache.emplace(std::string(utf8), doc);
    return doc;
}

std::shared_ptr<const LayoutDoc> layoutFile(const QString& path) {
    struct Entry {
        QDateTime modified;
        qint64 size = 0;
        std::shared_ptr<const LayoutDoc> doc;
    };
    static std::map<QString, Entry> cache;
    const QFileInfo info(path);
    if (!info.isFile()) {
        return nullptr;
    }
    const QString key = info.absoluteFilePath();
    auto it = cache.find(key);
    // The cached tree is reused only while both the modification time and the size match the file.
    if (it != cache.end() && it->second.modified == info.lastModified() &&
        it->second.size == info.size()) {
        return it->second.doc;
    }
    QFile f(key);
    if (!f.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    const QByteArray bytes = f.readAll();
    auto doc = parseLayout(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                           info.absolutePath());
    if (doc && doc->name.empty()) {
        // A layout without a name attribute takes its file name as its name table.
        auto named = std::make_shared<LayoutDoc>(*doc);
        named->name = info.completeBaseName().toUtf8().toStdString();
        doc = named;
    }
    cache[key] = Entry{info.lastModified(), info.size(), doc};
    return doc;
}

}  // namespace kd::kit::detail
