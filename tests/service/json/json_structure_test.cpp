/*
 * Exercises the lifetime and shape of JsonDocument trees: creating, clearing and replacing roots,
 * and moving, copying, removing and emptying nodes. A view is a JsonDocument that shares a node of
 * another document. It keeps that node alive after the node leaves its tree or after its source
 * gets a new root, and writes through it reach whatever tree still holds the node. Documents taken
 * in as members or elements are deep copies, so later changes do not flow between documents. The
 * parsed helper supplies documents from literal text.
 */
#include <gtest/gtest.h>

#include "service/json/json_document.h"
#include "tests/service/json/parsed_document.h"

namespace kd {
namespace {

// newDocument starts an empty object. A failed parse of empty text reports jsonBadArgument through
// its third argument yet leaves an empty object. A cut-off array given to newDocument reports
// jsonUnclosed.
TEST(JsonLifecycle, NewClearAndParse) {
    JsonDocument doc;
    EXPECT_TRUE(doc.newDocument());
    EXPECT_EQ(doc.toJson(), "{}");
    EXPECT_EQ(doc.typeAt(), JsonType::object);

    JsonDocument empty;
    int code = 0;
    EXPECT_FALSE(empty.parse("", true, &code));
    EXPECT_EQ(code, jsonBadArgument);
    EXPECT_EQ(empty.toJson(), "{}");

    EXPECT_TRUE(doc.newDocument(R"({"a":[1]})"));
    EXPECT_EQ(doc.toJson(), R"({"a":[1]})");
    EXPECT_FALSE(doc.newDocument("[1,", true, &code));
    EXPECT_EQ(code, jsonUnclosed);

    // clear runs twice in a row on purpose. Afterwards the document has no root, so toJson is
    // empty, count is 0 and the type is none.
    doc.clear();
    doc.clear();
    EXPECT_EQ(doc.toJson(), "");
    EXPECT_EQ(doc.count(), 0);
    EXPECT_EQ(doc.typeAt(), JsonType::none);
    // destroy is called on a document that is already cleared.
    doc.destroy();
}

// newDocument drops the document's own hold on the old tree. The view taken from it still holds
// the "data" object and can keep writing to it.
TEST(JsonLifecycle, NewDocumentReleasesTheOldTreeButNotItsViews) {
    JsonDocument doc = parsed(R"({"data":{"a":1}})");
    JsonDocument view = doc.getMember("", "data");
    doc.newDocument();
    EXPECT_EQ(doc.toJson(), "{}");
    EXPECT_EQ(view.toJson(), R"({"a":1})");
    view.setInt("b", 2);
    EXPECT_EQ(view.toJson(), R"({"a":1,"b":2})");
}

// attachRoot(nullptr) leaves the current root in place. Attaching another document's root makes
// the two share it, so writes through other show up in doc. Attaching a document's own root
// changes nothing.
TEST(JsonLifecycle, AttachRoot) {
    JsonDocument doc = parsed("[1]");
    doc.attachRoot(nullptr);
    EXPECT_EQ(doc.toJson(), "[1]");
    JsonDocument other;
    other.attachRoot(doc.rootNode());
    other.attachRoot(other.rootNode());
    other.setInt("[1]", 2);
    EXPECT_EQ(doc.toJson(), "[1,2]");
}

// Each factory builds a one-node document; literalAt on the null node returns its literal text.
TEST(JsonLifecycle, NewSingleValues) {
    EXPECT_EQ(JsonDocument::newBool(true).toJson(), "true");
    EXPECT_EQ(JsonDocument::newInt64(-7).toJson(), "-7");
    EXPECT_EQ(JsonDocument::newNumber(0.5).toJson(), "0.5");
    EXPECT_EQ(JsonDocument::newString("abc").toJson(), "\"abc\"");
    EXPECT_EQ(JsonDocument::newNull().toJson(), "null");
    EXPECT_EQ(JsonDocument::newObject().toJson(), "{}");
    EXPECT_EQ(JsonDocument::newArray().toJson(), "[]");
    EXPECT_EQ(JsonDocument::newNull().literalAt(), "null");
}

// count is the number of elements or members at the path, and 0 for a scalar or a missing node.
// typeAt of a missing node is none, not null.
TEST(JsonStructure, CountAndType) {
    const std::tuple<const char*, int, JsonType> cases[] = {
        {R"({"data":[1,2,3]})", 3, JsonType::array},
        {R"({"data":{"a":1}})", 1, JsonType::object},
        {R"({"data":"x"})", 0, JsonType::string},
        {R"({"other":1})", 0, JsonType::none},
    };
    for (const auto& [text, count, type] : cases) {
        const JsonDocument doc = parsed(text);
        EXPECT_EQ(doc.count("data"), count) << text;
        EXPECT_EQ(doc.typeAt("data"), type) << text;
    }
}

// parentOf gives a view of the containing node, so writing through it changes doc. The root and a
// missing path have no parent and give an empty view.
TEST(JsonStructure, ParentOfViewsTheParent) {
    JsonDocument doc = parsed(R"({"data":{"appid":1}})");
    JsonDocument parent = doc.parentOf("data.appid");
    parent.setInt("appid", 5);
    EXPECT_EQ(doc.getInt("data.appid"), 5);
    EXPECT_EQ(doc.parentOf("").rootNode(), nullptr);
    EXPECT_EQ(doc.parentOf("missing").rootNode(), nullptr);
}

TEST(JsonStructure, RemoveMemberAndElement) {
    JsonDocument doc = parsed(R"({"api":"x","call":1,"data":{}})");
    JsonDocument view = doc.getMember("", "api");
    // Removing a member unlinks it from its object, but the view taken before still reads its
    // value, now with no key and no parent.
    EXPECT_TRUE(doc.removeMember("", "api"));
    EXPECT_EQ(doc.toJson(), R"({"call":1,"data":{}})");
    EXPECT_FALSE(doc.removeMember("", "api"));
    EXPECT_EQ(view.getText(), "x");  // the removed member lives on in its view
    EXPECT_EQ(view.keyAt(), "");
    EXPECT_EQ(view.parentOf().rootNode(), nullptr);

    doc = parsed(R"({"data":[1,2,3]})");
    EXPECT_TRUE(doc.removeElement("data", 1));
    EXPECT_EQ(doc.toJson(), R"({"data":[1,3]})");
    // Index 2 is past the end of the two remaining elements, and -1 is below 0. On a missing path,
    // removeElement, like removeMember, first creates a null there.
    EXPECT_FALSE(doc.removeElement("data", 2));
    EXPECT_FALSE(doc.removeElement("data", -1));
    doc = parsed("{}");
    EXPECT_FALSE(doc.removeElement("x", 0));
    EXPECT_EQ(doc.toJson(), R"({"x":null})");
}

// emptyAt resets a node to the empty value of its own type (empty object, false, empty string,
// empty array) without moving it. The emptied object still accepts new members.
TEST(JsonStructure, EmptyAtKeepsTypeAndPlace) {
    JsonDocument doc = parsed(R"({"data":{"a":1},"f":true,"s":"t","l":[1,2]})");
    doc.emptyAt("data");
    EXPECT_EQ(doc.toJson(), R"({"data":{},"f":true,"s":"t","l":[1,2]})");
    doc.emptyAt("f");
    EXPECT_FALSE(doc.getBool("f"));
    doc.emptyAt("s");
    doc.emptyAt("l");
    EXPECT_EQ(doc.toJson(), R"({"data":{},"f":false,"s":"","l":[]})");
    doc.setInt("data.b", 2);
    EXPECT_EQ(doc.toJson("data"), R"({"b":2})");
}

// detach unlinks the view's node from its parent, whether that parent is an object or an array,
// leaving it the root of its own tree.
TEST(JsonStructure, DetachTakesTheViewOutOfItsTree) {
    JsonDocument doc = parsed(R"({"data":{"a":1},"b":2})");
    JsonDocument view = doc.getMember("", "data");
    view.detach();
    EXPECT_EQ(doc.toJson(), R"({"b":2})");
    EXPECT_EQ(view.toJson(), R"({"a":1})");
    view.detach();  // a root of its own: nothing happens
    EXPECT_EQ(view.toJson(), R"({"a":1})");

    doc = parsed("[1,2,3]");
    view = doc.elementAt("", 1);
    view.detach();
    EXPECT_EQ(doc.toJson(), "[1,3]");
}

// Each taking-in method copies the given document, so three can be taken in several times and
// stays unchanged.
TEST(JsonMembers, TakeInDeepCopies) {
    JsonDocument doc = parsed(R"({"a":1,"b":2})");
    const JsonDocument three = JsonDocument::newInt64(3);
    EXPECT_TRUE(doc.setMember("", "a", three));
    EXPECT_EQ(doc.toJson(), R"({"a":3,"b":2})");

    doc = parsed(R"({"s":"x"})");
    // The string at "s" is replaced by an object so that it can hold the new member.
    EXPECT_TRUE(doc.setMember("s", "k", three));
    EXPECT_EQ(doc.toJson(), R"({"s":{"k":3}})");
    // A source with no root is refused, but only after the path "new" was made as null.
    EXPECT_FALSE(doc.setMember("new", "k", JsonDocument()));
    EXPECT_EQ(doc.toJson(), R"({"s":{"k":3},"new":null})");

    doc = parsed("[1,2]");
    const JsonDocument c = JsonDocument::newString("c");
    EXPECT_TRUE(doc.insertCopy("", 0, c));
    EXPECT_EQ(doc.toJson(), R"(["c",1,2])");
    // Index 3 equals the count, which appends. 5 is past the count and -1 is below 0, so both are
    // refused and the array stays as it is.
    EXPECT_TRUE(doc.insertCopy("", 3, c));
    EXPECT_FALSE(doc.insertCopy("", 5, c));
    EXPECT_FALSE(doc.insertCopy("", -1, c));
    EXPECT_EQ(doc.toJson(), R"(["c",1,2,"c"])");
    EXPECT_TRUE(doc.appendCopy("", three));
    EXPECT_EQ(doc.toJson(), R"(["c",1,2,"c",3])");

    doc = parsed("[1]");
    // Setting index 3 of a one-element array pads positions 1 and 2 with null.
    EXPECT_TRUE(doc.setElement("", 3, c));
    EXPECT_EQ(doc.toJson(), R"([1,null,null,"c"])");
    doc = parsed("[1,2]");
    JsonDocument old = doc.elementAt("", 0);
    EXPECT_TRUE(doc.setElement("", 0, c));
    EXPECT_EQ(doc.toJson(), R"(["c",2])");  // the old element left, though a view holds it
    EXPECT_EQ(old.toJson(), "1");
    EXPECT_FALSE(doc.setElement("", -1, c));

    doc = parsed(R"({"a":1,"b":2})");
    EXPECT_TRUE(doc.insertMember("", 0, "c", three));
    EXPECT_EQ(doc.toJson(), R"({"c":3,"a":1,"b":2})");
    // Given a key that already exists, insertMember replaces the value where the member stands;
    // the index 0 is not applied.
    EXPECT_TRUE(doc.insertMember("", 0, "b", c));
    EXPECT_EQ(doc.toJson(), R"({"c":3,"a":1,"b":"c"})");
    // 4 is past the member count of 3, so nothing is inserted.
    EXPECT_FALSE(doc.insertMember("", 4, "d", c));
    EXPECT_EQ(doc.toJson(), R"({"c":3,"a":1,"b":"c"})");
}

// A copy is written out afresh from its values, so 1.50 and +1 lose their source literals in the
// copy while the source keeps them. Later changes to doc do not reach the copy.
TEST(JsonMembers, CopiesAreIndependentAndFormattedAnew) {
    JsonDocument doc = parsed(R"({"n":1.50,"p":+1})");
    JsonDocument other;
    other.newDocument();
    other.setMember("", "copy", doc);
    EXPECT_EQ(other.toJson(), R"({"copy":{"n":1.5,"p":1}})");
    EXPECT_EQ(doc.toJson(), R"({"n":1.50,"p":+1})");
    doc.setInt("n", 2);
    EXPECT_EQ(other.getText("copy.n"), "1.5");

    EXPECT_TRUE(doc.setMember("", "self", doc));  // the copy is whole before anything changes
    // "self" shows n as 2, from the setInt above, and p reformatted as 1, while the source member
    // keeps "+1".
    EXPECT_EQ(doc.toJson(), R"({"n":2,"p":+1,"self":{"n":2,"p":1}})");
}

// appendAll adds a copy of each element of an array. A non-array source is refused after the
// target path is made as null. An empty array still turns that null into an empty array.
TEST(JsonMembers, AppendAll) {
    JsonDocument doc = parsed(R"({"data":[{"id":1}]})");
    const JsonDocument rows = parsed(R"([{"id":2},{"id":3}])");
    EXPECT_TRUE(doc.appendAll("data", rows));
    EXPECT_EQ(doc.toJson(), R"({"data":[{"id":1},{"id":2},{"id":3}]})");
    EXPECT_FALSE(doc.appendAll("other", parsed(R"({"a":1})")));
    EXPECT_EQ(doc.typeAt("other"), JsonType::null);
    EXPECT_TRUE(doc.appendAll("other", parsed("[]")));
    EXPECT_EQ(doc.typeAt("other"), JsonType::array);
    // Appending the "data" array to itself gives 6 elements: each of the 3 is appended once.
    EXPECT_TRUE(doc.appendAll("data", doc.getMember("", "data")));
    EXPECT_EQ(doc.count("data"), 6);
}

// elementAt indexes an object's members by position too, giving a view that knows its key. Past
// the end, or for a missing member, the view is empty and reads as 0 and empty text. exists of the
// empty path is false even though the root is there.
TEST(JsonMembers, FindAndMake) {
    JsonDocument doc = parsed(R"({"x":1,"y":2,"s":"t","o":{"k":1}})");
    EXPECT_EQ(doc.elementAt("", 1).getInt(), 2);
    EXPECT_EQ(doc.elementAt("", 1).keyAt(), "y");
    EXPECT_EQ(doc.elementAt("", 4).rootNode(), nullptr);
    EXPECT_EQ(doc.getMember("", "missing").rootNode(), nullptr);
    EXPECT_EQ(doc.getMember("", "missing").count(), 0);
    EXPECT_EQ(doc.getMember("", "missing").getText(), "");
    EXPECT_FALSE(doc.exists(""));
    EXPECT_FALSE(doc.exists("s.a"));
    EXPECT_TRUE(doc.exists("o.k"));
    // [3] is the fourth member, "o", and [0] is its first member, "k".
    EXPECT_TRUE(doc.exists("[3][0]"));
    EXPECT_EQ(doc.keyAt(), "");
    EXPECT_EQ(doc.keyAt("o.k"), "k");

    // makeObject keeps an object already there and replaces a number with an empty object;
    // makeArray does the same for arrays.
    EXPECT_TRUE(doc.makeObject("o"));
    EXPECT_EQ(doc.toJson("o"), R"({"k":1})");
    EXPECT_TRUE(doc.makeObject("x"));
    EXPECT_EQ(doc.toJson("x"), "{}");
    EXPECT_TRUE(doc.makeArray("y"));
    EXPECT_EQ(doc.toJson("y"), "[]");
    // nodeAt creates the missing path "n.m" and returns a view of it, so setting its empty path
    // writes into doc.
    JsonDocument made = doc.nodeAt("n.m");
    made.setInt("", 4);
    EXPECT_EQ(doc.toJson("n"), R"({"m":4})");
    // With no root there is nothing to convert, so makeObject fails.
    EXPECT_FALSE(JsonDocument().makeObject());
}

}  // namespace
}  // namespace kd
