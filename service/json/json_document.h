#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "service/json/json_node.h"

namespace kd {

// Result codes of parse, newDocument and mergeText.
enum JsonParseCode : int {
    jsonParseOk = 0,
    jsonBadArgument = -2,  // no text, or an empty text
    jsonOutOfMemory = -3,
    jsonObjectSyntax = -4,  // a container where no value may stand, or a bad key
    jsonUnclosed = -5,      // the text ended inside a container
    jsonValueSyntax = -6,   // not a string, number, true, false or null; or an open quote
};

// Orders two members or elements for sortWith: > 0 when the first belongs after the second.
using JsonCompare = int (*)(const JsonNode& first, const JsonNode& second, std::int32_t user);

// A handle on a tree of reference-counted JSON nodes. Copying a document shares its tree
// (a change through either copy is seen through both); clone and the operations that take
// another document make independent deep copies. Operations that return a document for a
// node inside the tree return a view: changes through it change this tree.
//
// Paths: "data.list[0].name"; "[n]" on an object is its n-th member in member order when
// reading, and turns the object into an array when writing. The empty path is the root.
// Readers never change the tree; writers create what the path needs.
//
// Texts are UTF-8 and pass through unchanged.
class JsonDocument final {
public:
    JsonDocument() noexcept = default;
    JsonDocument(const JsonDocument& other) noexcept;
    JsonDocument(JsonDocument&& other) noexcept;
    JsonDocument& operator=(const JsonDocument& other) noexcept;
    JsonDocument& operator=(JsonDocument&& other) noexcept;
    ~JsonDocument();

    // Lifecycle
    void destroy();               // releases the root, as clear
    JsonDocument assign() const;  // a second document on the same root
    bool newDocument();           // the root becomes a new empty object
    bool newDocument(std::string_view text, bool decodeUnicode = true, int* resultCode = nullptr,
                     std::int64_t* stopPosition = nullptr);
    void clear();
    JsonNode* rootNode() const noexcept { return m_root; }
    void attachRoot(JsonNode* node);

    // New single-value documents
    static JsonDocument newObject();
    static JsonDocument newArray();
    static JsonDocument newNull();
    static JsonDocument newBool(bool value);
    static JsonDocument newString(std::string_view text);
    static JsonDocument newNumber(double value);
    static JsonDocument newInt64(std::int64_t value);

    // Text in and out. parse keeps the root's place: a document with no root gets an object.
    bool parse(std::string_view text, bool decodeUnicode = true, int* resultCode = nullptr,
               std::int64_t* stopPosition = nullptr);
    std::string toJson(std::string_view path = {}, bool pretty = false, bool escape = true,
                       int firstSize = 1024) const;
    // A reply of the service: after an optional UTF-8 byte-order mark and blanks, the whole text
    // must be one object (parse also reads blanks alone as an empty object, and several values
    // in a row). False leaves an empty object.
    bool parseObject(std::string_view text, bool decodeUnicode = true);

    // Structure
    JsonType typeAt(std::string_view path = {}) const;
    JsonDocument parentOf(std::string_view path = {}) const;
    int count(std::string_view path = {}) const;
    void detach();
    bool removeMember(std::string_view path, std::string_view key);
    bool removeElement(std::string_view path, int index);
    void emptyAt(std::string_view path = {});

    // Members and elements (other documents are deep-copied in)
    bool setMember(std::string_view path, std::string_view key, const JsonDocument& other);
    JsonDocument getMember(std::string_view path, std::string_view key) const;
    std::string keyAt(std::string_view path = {}) const;
    bool appendCopy(std::string_view path, const JsonDocument& other);
    bool insertCopy(std::string_view path, int index, const JsonDocument& other);
    JsonDocument elementAt(std::string_view path, int index) const;
    bool setElement(std::string_view path, int index, const JsonDocument& other);
    bool exists(std::string_view path) const;
    JsonDocument nodeAt(std::string_view path = {});
    bool makeObject(std::string_view path = {});
    bool makeArray(std::string_view path = {});
    bool appendAll(std::string_view path, const JsonDocument& other);
    bool insertMember(std::string_view path, int position, std::string_view key,
                      const JsonDocument& other);

    // Typed values
    bool setText(std::string_view path, std::string_view text);
    bool setNull(std::string_view path = {});
    bool setBool(std::string_view path, bool value);
    bool setNumber(std::string_view path, double value);
    bool setInt64(std::string_view path, std::int64_t value);
    bool setInt(std::string_view path, std::int32_t value);
    std::string literalAt(std::string_view path = {}) const;
    std::string getText(std::string_view path = {}) const;
    bool getBool(std::string_view path = {}) const;
    double getNumber(std::string_view path = {}) const;
    std::int64_t getInt64(std::string_view path = {}) const;
    std::int32_t getInt(std::string_view path = {}) const;
    int memberNames(std::string_view path, std::vector<std::string>& names) const;
    int children(std::string_view path, std::vector<JsonDocument>& documents) const;

    // Copy, sort and merge
    JsonDocument clone(std::string_view path = {});
    bool sortByKey(std::string_view path = {}, bool descending = false);
    void sortWith(std::string_view path, JsonCompare routine, std::int32_t user = 0);
    bool mergeText(std::string_view path, std::string_view text, bool decodeUnicode = true,
                   bool addMissing = false);
    bool mergeObject(std::string_view path, const JsonDocument& other);

private:
    JsonNode* m_root = nullptr;
};

}  // namespace kd
