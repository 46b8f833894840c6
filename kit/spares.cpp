#include "kit/spares.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <map>
#include <utility>

#include "kit/builder.h"
#include "kit/list_box.h"
#include "kit/registry.h"

namespace kd::kit::detail {
namespace {

// A tree built and let go by the registry: its widgets, in build order, and the copies of the
// layouts its elements were loaded with.
struct Spare {
    std::shared_ptr<const LayoutDoc> doc;
    std::vector<BuiltElement> elems;
    QPointer<QWidget> root;
    struct Inner {
        std::size_t at = 0;  // the element of elems it waits in
        std::unique_ptr<Spare> spare;
    };
    std::vector<Inner> inner;
};

// A copy waiting under a live element.
struct Ready {
    Handle parent = 0;
    std::unique_ptr<Spare> spare;
};

// A container whose loads are prepared again.
struct Wanted {
    Handle container = 0;
    std::shared_ptr<const LayoutDoc> doc;
};

// The layouts loaded into the element a node builds, and the file holding that node.
struct Loads {
    std::shared_ptr<const LayoutDoc> owner;
    std::vector<std::shared_ptr<const LayoutDoc>> docs;
};

struct RowsOf {
    std::shared_ptr<const LayoutDoc> owner;
    RowWish wish;
};

// A node that was loaded into with many layouts (radios made from texts) is no place to keep
// them: the oldest goes.
constexpr std::size_t kLoadsPerNode = 4;
// Loads inside loads inside a page: enough for a header in a page, never a loop.
constexpr int kDeepest = 4;
// The pages a user goes between: copies of more would only hold memory.
constexpr std::ptrdiff_t kCopiesPerContainer = 8;
// After the last load: the page has had its reply and is drawn before the work starts.
constexpr int kIdleDelayMs = 30;

// A list of a copy being made that still lacks spare rows.
struct RowTask {
    QPointer<KitListBox> list;
    RowWish wish;
};

// A copy on its way.
struct Job {
    Handle container = 0;
    std::unique_ptr<Spare> spare;
    std::vector<RowTask> rows;
};

struct State {
    std::unique_ptr<Job> job;  // the copy being made
    std::vector<Ready> ready;
    std::vector<Wanted> wanted;
    std::map<const Node*, Loads> loads;
    std::map<const Node*, RowsOf> rows;
    QPointer<QTimer> timer;
    bool stepQueued = false;
};

State& state() {
    static State s;
    return s;
}

bool holdsSpares(const ElementRec& r) {
    const std::string* v = r.node != nullptr ? r.node->find("spares") : nullptr;
    return v != nullptr && *v == "true";
}

void dropGone() {
    State& s = state();
    std::erase_if(s.ready,
                  [](const Ready& r) { return r.spare->root.isNull() || !reg().isLive(r.parent); });
    std::erase_if(s.wanted, [](const Wanted& w) { return !reg().isLive(w.container); });
}

bool isReady(Handle parent, const LayoutDoc* doc) {
    return std::any_of(state().ready.begin(), state().ready.end(), [&](const Ready& r) {
        return r.parent == parent && r.spare->doc.get() == doc;
    });
}

// The next container that lacks the copy of one of its layouts; null when none does.
const Wanted* nextWanted() {
    for (const Wanted& w : state().wanted) {
        if (!isReady(w.container, w.doc.get())) {
            return &w;
        }
    }
    return nullptr;
}

std::unique_ptr<Spare> build(const std::shared_ptr<const LayoutDoc>& doc, QWidget* parentWidget,
                             QWidget* host, int depth, std::vector<RowTask>& rows) {
    const Node* content = contentOf(*doc);
    if (content == nullptr) {
        return nullptr;
    }
    auto spare = std::make_unique<Spare>();
    spare->doc = doc;
    BuildContext ctx;
    ctx.table = doc->name;
    ctx.baseDir = doc->baseDir;
    ctx.doc = doc;
    ctx.built = &spare->elems;
    ctx.hiddenRoot = true;
    if (buildElementIn(*content, 0, parentWidget, host, ctx) == 0 || spare->elems.empty()) {
        return nullptr;
    }
    spare->root = spare->elems.front().widget;
    State& s = state();
    for (std::size_t i = 0; i < spare->elems.size(); ++i) {
        const BuiltElement& e = spare->elems[i];
        if (e.kind == Kind::List) {
            if (auto it = s.rows.find(e.node); it != s.rows.end()) {
                rows.push_back({static_cast<KitListBox*>(e.widget), it->second.wish});
            }
        }
        auto loads = s.loads.find(e.node);
        if (loads == s.loads.end() || depth >= kDeepest) {
            continue;
        }
        const ElementRec* r = reg().find(e.handle);
        QWidget* into = r != nullptr ? containerOf(*r) : e.widget;
        // A copy: building may note loads of its own.
        const std::vector<std::shared_ptr<const LayoutDoc>> docs = loads->second.docs;
        for (const auto& inner : docs) {
            if (auto made = build(inner, e.widget, into, depth + 1, rows)) {
                spare->inner.push_back({i, std::move(made)});
            }
        }
    }
    reg().remove(spare->elems.front().handle);
    for (BuiltElement& e : spare->elems) {
        e.handle = 0;
    }
    return spare;
}

// Rows made in one step: a few, so that input waits little.
constexpr int kRowsPerStep = 3;

// A copy on its way: built, then its rows, then polished; offered once whole.
bool workOnJob() {
    State& s = state();
    if (!s.job) {
        return false;
    }
    Job& job = *s.job;
    if (job.spare->root.isNull() || !reg().isLive(job.container)) {
        s.job.reset();  // its container has gone, and the copy with it
        return true;
    }
    if (!job.rows.empty()) {
        RowTask& task = job.rows.back();
        if (task.list.isNull() || task.list->prepareRows(task.wish, kRowsPerStep)) {
            job.rows.pop_back();
        }
        return true;
    }
    const bool wanted = std::any_of(s.wanted.begin(), s.wanted.end(), [&](const Wanted& w) {
        return w.container == job.container && w.doc == job.spare->doc;
    });
    if (!wanted) {
        delete job.spare->root.data();  // given up while it was being made
    } else {
        // Polished now, hidden: its first showing only lays it out and draws it.
        job.spare->root->ensurePolished();
        s.ready.push_back({job.container, std::move(job.spare)});
    }
    s.job.reset();
    return true;
}

// One small piece of work per step, so that input waits at most that long: a tree's build, a
// few of its rows, its polish.
void step() {
    State& s = state();
    s.stepQueued = false;
    dropGone();
    if (!workOnJob()) {
        if (const Wanted* w = nextWanted()) {
            const Wanted wanted = *w;
            ElementRec* container = reg().find(wanted.container);
            auto job = std::make_unique<Job>();
            job->container = wanted.container;
            job->spare = container != nullptr ? build(wanted.doc, container->widget,
                                                      containerOf(*container), 0, job->rows)
                                              : nullptr;
            if (job->spare == nullptr) {
                // Not buildable: not wanted again.
                std::erase_if(s.wanted, [&](const Wanted& x) {
                    return x.container == wanted.container && x.doc == wanted.doc;
                });
            } else {
                s.job = std::move(job);
            }
        }
    }
    if ((s.job || nextWanted() != nullptr) && !s.stepQueued) {
        s.stepQueued = true;
        QTimer::singleShot(0, [] { step(); });
    }
}

// A copy no longer wanted goes at once: hidden and unregistered, nothing else refers to it.
void dropCopy(Handle parent, const LayoutDoc* doc) {
    State& s = state();
    for (auto it = s.ready.begin(); it != s.ready.end(); ++it) {
        if (it->parent == parent && it->spare->doc.get() == doc) {
            delete it->spare->root.data();
            s.ready.erase(it);
            return;
        }
    }
}

void scheduleStep() {
    State& s = state();
    if (s.timer.isNull()) {
        s.timer = new QTimer(QCoreApplication::instance());
        s.timer->setSingleShot(true);
        s.timer->setInterval(kIdleDelayMs);
        QObject::connect(s.timer, &QTimer::timeout, [] { step(); });
    }
    s.timer->start();  // again from now: a page still building has not drawn yet
}

void registerTree(Spare& spare, Handle parent, const std::string& table) {
    const std::vector<std::string> tables = nameTables(spare.elems, table);
    for (std::size_t i = 0; i < spare.elems.size(); ++i) {
        BuiltElement& e = spare.elems[i];
        const Handle up =
            e.parentIndex < 0 ? parent : spare.elems[static_cast<size_t>(e.parentIndex)].handle;
        e.handle = registerWidget(e.widget, e.kind, up, tables[i], e.node->attr("name"),
                                  qs(e.node->attr("id", "0")).toInt());
        recordNode(e.handle, *e.node, spare.doc);
    }
}

}  // namespace

Handle adoptSpare(const std::shared_ptr<const LayoutDoc>& doc, Handle parent) {
    State& s = state();
    if (s.ready.empty()) {
        return 0;
    }
    dropGone();
    const auto it = std::find_if(s.ready.begin(), s.ready.end(), [&](const Ready& r) {
        return r.parent == parent && r.spare->doc == doc;
    });
    ElementRec* pr = reg().find(parent);
    if (it == s.ready.end() || pr == nullptr) {
        return 0;
    }
    std::unique_ptr<Spare> spare = std::move(it->spare);
    s.ready.erase(it);
    registerTree(*spare, parent, doc->name);
    placeRoot(spare->root, *spare->elems.front().node, pr->widget, containerOf(*pr));
    // The copies of its inner loads wait under their elements, now registered.
    for (Spare::Inner& inner : spare->inner) {
        s.ready.push_back({spare->elems[inner.at].handle, std::move(inner.spare)});
    }
    return spare->elems.front().handle;
}

void noteLoad(const std::shared_ptr<const LayoutDoc>& doc, Handle parent) {
    const ElementRec* r = parent != 0 ? reg().find(parent) : nullptr;
    if (r == nullptr || doc == nullptr || r->node == nullptr) {
        return;
    }
    State& s = state();
    Loads& loads = s.loads[r->node];
    loads.owner = r->doc;
    if (std::find(loads.docs.begin(), loads.docs.end(), doc) == loads.docs.end()) {
        if (loads.docs.size() == kLoadsPerNode) {
            loads.docs.erase(loads.docs.begin());
        }
        loads.docs.push_back(doc);
    }
    if (holdsSpares(*r)) {
        // The layouts opened last come last; beyond a few, the one opened longest ago gives
        // its copy up.
        std::erase_if(s.wanted,
                      [&](const Wanted& w) { return w.container == parent && w.doc == doc; });
        s.wanted.push_back({parent, doc});
        const auto mine = [parent](const Wanted& w) { return w.container == parent; };
        if (std::count_if(s.wanted.begin(), s.wanted.end(), mine) > kCopiesPerContainer) {
            const auto oldest = std::find_if(s.wanted.begin(), s.wanted.end(), mine);
            dropCopy(parent, oldest->doc.get());
            s.wanted.erase(oldest);
        }
        scheduleStep();
    }
}

void noteRows(Handle list, const RowWish& wish) {
    const ElementRec* r = list != 0 ? reg().find(list) : nullptr;
    if (r == nullptr || r->node == nullptr) {
        return;
    }
    RowsOf& rows = state().rows[r->node];
    const int most = std::max(rows.wish.rows, wish.rows);
    rows.owner = r->doc;
    rows.wish = wish;
    rows.wish.rows = most;
}

void forEachWidgetBelow(QWidget* w, const std::function<void(QWidget*)>& fn) {
    const std::vector<Ready>& ready = state().ready;
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (c == nullptr || std::any_of(ready.begin(), ready.end(),
                                        [c](const Ready& r) { return r.spare->root == c; })) {
            continue;
        }
        fn(c);
        forEachWidgetBelow(c, fn);
    }
}

}  // namespace kd::kit::detail

namespace kd::kit {

bool sparesPending() {
    detail::dropGone();
    return detail::state().job != nullptr || detail::nextWanted() != nullptr;
}

void prepareSpares() {
    while (sparesPending()) {
        detail::step();
    }
}

}  // namespace kd::kit
