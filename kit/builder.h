#pragma once
// Builds elements from a parsed layout tree and registers them.

#include <QButtonGroup>
#include <QMargins>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kit/layout_node.h"
#include "kit/list_columns.h"
#include "kit/registry.h"

namespace kd::kit::detail {

// One element of a built tree, in build order (parents before children).
struct BuiltElement {
    QWidget* widget = nullptr;
    Kind kind = Kind::Element;
    const Node* node = nullptr;
    int parentIndex = -1;  // index in the same list; -1 for the root
    Handle handle = 0;
};

struct BuildContext {
    std::string table;  // the name table for names (empty: names are not registered)
    QString baseDir;
    bool registerNames = true;
    std::map<std::string, QButtonGroup*> radioGroups;
    std::vector<BuiltElement>* built = nullptr;  // when set, every element is recorded
    std::shared_ptr<const LayoutDoc> doc;        // the parsed file, kept by every element
    bool hiddenRoot = false;                     // a prepared copy: its root stays hidden
    // When set: makes the widget of an element its own way (null: the kit's usual widget).
    std::function<QWidget*(Kind, const Node&, QWidget* host)> makeWidget;
};

// Builds a node's tree a few elements at a time (a prepared copy is made in small idle steps);
// buildElement and buildElementIn build one whole at once the same way.
class TreeBuild final {
public:
    // As buildElementIn: `node` into the widgets given, registered under `parent` (0: none).
    // The context must outlive the build.
    TreeBuild(const Node& node, Handle parent, QWidget* parentWidget, QWidget* host,
              BuildContext& ctx);
    ~TreeBuild();
    TreeBuild(const TreeBuild&) = delete;
    TreeBuild& operator=(const TreeBuild&) = delete;

    // Makes elements while goOn() says so (asked after each); true once the tree is whole.
    bool advance(const std::function<bool()>& goOn);
    // The root's handle (0 until it is made, or when its tag is unknown).
    Handle root() const { return m_rootHandle; }

private:
    struct Frame;
    bool make(Frame& f);
    void finish(Frame& f);

    BuildContext& m_ctx;
    std::vector<Frame> m_stack;
    QWidget* m_root = nullptr;
    Handle m_rootHandle = 0;
};

// Qt asks every new widget to polish itself at the next turn of the loop, and a tree's root
// polishes its whole tree: a tree made in idle steps is polished a few elements a step instead.
void holdPolish(QWidget* root);

// Builds `node` (an element tag) as a child of element `parent` (0: top-level window).
// hostOverride, when set, is the widget the root goes into, outside any box layout.
Handle buildElement(const Node& node, Handle parent, BuildContext& ctx,
                    QWidget* hostOverride = nullptr);

// Builds `node` into the widgets given, registered under `parent` (0: none); with ctx.built set
// the root is not placed in `host`'s box (see placeRoot).
Handle buildElementIn(const Node& node, Handle parent, QWidget* parentWidget, QWidget* host,
                      BuildContext& ctx);
// Puts a root built with ctx.built into its parent as buildElement would have: into the box,
// over it, or at x/y; then shows it unless its layout hides it.
void placeRoot(QWidget* root, const Node& node, QWidget* parentWidget, QWidget* host);
// The element a layout file builds: the first child of <layout> that is no template item.
const Node* contentOf(const LayoutDoc& doc);
// The name table of each element of a built tree, in its order (a tree built by buildElement
// with `table` as the context's table).
std::vector<std::string> nameTables(const std::vector<BuiltElement>& built,
                                    const std::string& table);
// Sets what a record keeps of its node after (re-)registering (look, node, file).
void recordNode(Handle h, const Node& node, const std::shared_ptr<const LayoutDoc>& doc);

// Registers a widget made by buildElement again under a new handle (list rows).
Handle registerWidget(QWidget* w, Kind kind, Handle parent, const std::string& table,
                      const std::string& name, int id);

// Puts back the look and state the layout gave the element (rebuilt list rows).
void resetFromNode(QWidget* w, Kind kind, const Node& node, const QString& baseDir);

// The widget children go into (a scroll view's content), or the element's own widget.
QWidget* containerOf(const ElementRec& r);

// A template cell's width as the list's column geometry reads it.
ColumnSpec columnSpecOf(const Node& n);
// A box element's inner margins and spacing, as its layout has them.
QMargins boxMarginsOf(const Node& n);
int boxSpacingOf(const Node& n);

// Texts longer than this are shown cut (ending in "…"); kit::text still gives the whole text.
inline constexpr int kShownTextLimit = 1000;

// Attribute helpers shared with the element functions.
std::string textAttr(const Node& n);
QString resolvePath(const QString& path, const QString& baseDir);
// When an eliding element's new text is cut to its width: now, or by whoever places it next
// (a list row's cell, bound before it has its column's width: see KitListBox::placeCells).
enum class CutWhen { Now, Placed };
bool setElementText(ElementRec& r, const QString& text, CutWhen cut = CutWhen::Now);
// The text with every line longer than a line edit holds (32,767 characters) cut there.
QString linesCut(const QString& text);

}  // namespace kd::kit::detail
