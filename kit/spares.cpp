#include "kit/spares.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <deque>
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
// After the last load or list fill: the page has had its reply and is drawn before the work
// starts.
constexpr int kIdleDelayMs = 30;
// The work of one idle step: it ends after the piece (an element, a row, a polish) that
// passes this, so that input waits at most about that long.
constexpr qint64 kStepBudgetNs = 2'000'000;
qint64 g_stepBudgetNs = kStepBudgetNs;  // tests set their own (setIdleStepBudget)

// A list of a copy being made that still lacks spare rows.
struct RowTask {
    QPointer<KitListBox> list;
    RowWish wish;
};

// A tree of a copy still to be built: the page's own, or one loaded into an element of a tree
// built before it.
struct TreeTask {
    std::shared_ptr<const LayoutDoc> doc;
    QPointer<QWidget> parentWidget;
    QPointer<QWidget> host;
    int depth = 0;
    Spare* into = nullptr;  // null: the page's own tree
    std::size_t at = 0;     // the element of `into` it waits in
};

// A tree being built, a few elements a step.
struct Walk {
    TreeTask task;
    std::unique_ptr<Spare> spare = std::make_unique<Spare>();
    BuildContext ctx;
    std::unique_ptr<TreeBuild> build;
};

// A copy on its way: its trees built (the page's, then those loaded into its elements), its
// lists' spare rows made, then every element polished; offered once whole.
struct Job {
    Handle container = 0;
    std::shared_ptr<const LayoutDoc> doc;
    std::unique_ptr<Spare> spare;
    std::deque<TreeTask> trees;
    std::unique_ptr<Walk> walk;
    std::vector<Spare*> built;  // every tree built, in build order
    std::vector<RowTask> rows;
    std::vector<QPointer<QWidget>> unpolished;  // in build order, polished from the last
    bool treesDone = false;
};

// A destroyed element's tree: its elements in build order, deleted from the last. A list box's
// rows are not among them: it deletes them itself, a row at a time, before it goes.
struct Disposal {
    std::vector<QPointer<QWidget>> elements;
};

struct State {
    std::deque<Disposal> disposals;
    std::unique_ptr<Job> job;  // the copy being made
    std::vector<Ready> ready;
    std::vector<Wanted> wanted;
    std::map<const Node*, Loads> loads;
    std::map<const Node*, RowsOf> rows;
    QPointer<QTimer> timer;
    bool stepQueued = false;
    QElapsedTimer sinceActivity;  // since the last load or list fill
};

State& state() {
    static State s;
    return s;
}

// Deletes a widget of a tree let go. Qt paints again the place a child widget stood in its
// parent when it goes, shown or hidden: a hidden page or copy in a shown container would have
// the whole container painted again for nothing anyone saw. Out of its parent's sight first,
// it goes unnoticed.
void deleteUnseen(QWidget* w) {
    if (w == nullptr) {
        return;
    }
    QWidget* parent = w->parentWidget();
    if (parent != nullptr && !w->isWindow() && !w->isVisible() && parent->isVisible()) {
        w->move(parent->width(), parent->height());
    }
    delete w;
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

bool isWanted(Handle container, const std::shared_ptr<const LayoutDoc>& doc) {
    const std::vector<Wanted>& wanted = state().wanted;
    return std::any_of(wanted.begin(), wanted.end(),
                       [&](const Wanted& w) { return w.container == container && w.doc == doc; });
}

// Starts the next tree of the job: nameless, hidden, into the widgets its task names.
bool startWalk(Job& job) {
    while (!job.trees.empty()) {
        TreeTask task = std::move(job.trees.front());
        job.trees.pop_front();
        const Node* content = contentOf(*task.doc);
        if (content == nullptr || task.parentWidget.isNull() || task.host.isNull()) {
            if (task.into == nullptr) {
                return false;  // the page itself cannot be built
            }
            continue;
        }
        auto walk = std::make_unique<Walk>();
        walk->task = std::move(task);
        walk->spare->doc = walk->task.doc;
        walk->ctx.table = walk->task.doc->name;
        walk->ctx.baseDir = walk->task.doc->baseDir;
        walk->ctx.doc = walk->task.doc;
        walk->ctx.built = &walk->spare->elems;
        walk->ctx.hiddenRoot = true;
        // Registered while it is built (its elements find their records), under no name.
        walk->ctx.registerNames = false;
        walk->build = std::make_unique<TreeBuild>(*content, 0, walk->task.parentWidget.data(),
                                                  walk->task.host.data(), walk->ctx);
        job.walk = std::move(walk);
        return true;
    }
    job.treesDone = true;
    return true;
}

// A tree is whole: kept in the copy, its lists noted for rows and its elements' loads queued.
bool endWalk(Job& job) {
    std::unique_ptr<Walk> walk = std::move(job.walk);
    Spare* spare = walk->spare.get();
    if (spare->elems.empty()) {
        return walk->task.into != nullptr;  // an inner tree is left out; the page fails
    }
    if (walk->task.into == nullptr) {
        job.spare = std::move(walk->spare);
    } else {
        walk->task.into->inner.push_back({walk->task.at, std::move(walk->spare)});
    }
    job.built.push_back(spare);
    State& s = state();
    for (std::size_t i = 0; i < spare->elems.size(); ++i) {
        const BuiltElement& e = spare->elems[i];
        if (e.kind == Kind::List) {
            if (auto it = s.rows.find(e.node); it != s.rows.end()) {
                job.rows.push_back({static_cast<KitListBox*>(e.widget), it->second.wish});
            }
        }
        auto loads = s.loads.find(e.node);
        if (loads == s.loads.end() || walk->task.depth + 1 >= kDeepest) {
            continue;
        }
        const ElementRec* r = reg().find(e.handle);
        QWidget* into = r != nullptr ? containerOf(*r) : e.widget;
        for (const auto& inner : loads->second.docs) {
            job.trees.push_back({inner, e.widget, into, walk->task.depth + 1, spare, i});
        }
    }
    return true;
}

// Every tree is built: its elements let go of their records, to be polished from the last.
void releaseTrees(Job& job) {
    for (Spare* spare : job.built) {
        reg().remove(spare->elems.front().handle);
        for (BuiltElement& e : spare->elems) {
            e.handle = 0;
            job.unpolished.emplace_back(e.widget);
        }
    }
}

// One piece of the job's work; false when the copy cannot be made.
bool workOnJob(Job& job, const std::function<bool()>& goOn) {
    if (!job.treesDone) {
        if (job.walk == nullptr) {
            if (!startWalk(job)) {
                return false;
            }
            if (job.treesDone) {
                releaseTrees(job);
            }
            return true;
        }
        Spare& spare = *job.walk->spare;
        const bool started = !spare.elems.empty();
        const bool whole = job.walk->build->advance(goOn);
        if (!spare.elems.empty()) {
            if (!started) {
                spare.root = spare.elems.front().widget;  // watched from its first element on
            }
            holdPolish(spare.elems.front().widget);
        }
        return whole ? endWalk(job) : true;
    }
    if (!job.rows.empty()) {
        RowTask& task = job.rows.back();
        if (task.list.isNull() || task.list->prepareRows(task.wish, goOn)) {
            job.rows.pop_back();
        }
        return true;
    }
    // Elements after their own elements: each polish is one element's, not a whole branch's.
    while (!job.unpolished.empty()) {
        const QPointer<QWidget> w = job.unpolished.back();
        job.unpolished.pop_back();
        if (!w.isNull()) {
            w->ensurePolished();
            if (!goOn()) {
                return true;
            }
        }
    }
    return true;
}

bool jobDone(const Job& job) {
    return job.treesDone && job.rows.empty() && job.unpolished.empty();
}

// Drops the job and what it has built.
void dropJob() {
    State& s = state();
    if (s.job && s.job->spare && !s.job->spare->root.isNull()) {
        deleteUnseen(s.job->spare->root.data());
    } else if (s.job && s.job->walk && !s.job->walk->spare->root.isNull()) {
        deleteUnseen(s.job->walk->spare->root.data());  // the page's tree, half built
    }
    s.job.reset();
}

bool startJob() {
    State& s = state();
    const Wanted* w = nextWanted();
    if (w == nullptr) {
        return false;
    }
    const Wanted wanted = *w;
    ElementRec* container = reg().find(wanted.container);
    if (container == nullptr) {
        return false;
    }
    auto job = std::make_unique<Job>();
    job->container = wanted.container;
    job->doc = wanted.doc;
    job->trees.push_back({wanted.doc, container->widget, containerOf(*container), 0, nullptr, 0});
    s.job = std::move(job);
    return true;
}

// Gives up a copy that cannot be made: not wanted again.
void giveUp(Handle container, const std::shared_ptr<const LayoutDoc>& doc) {
    dropJob();
    std::erase_if(state().wanted,
                  [&](const Wanted& x) { return x.container == container && x.doc == doc; });
}

void scheduleStep();

// Deletes elements of the oldest tree left until the step's budget is spent; a list box's rows
// go a row at a time before it.
void workOnDisposal(const std::function<bool()>& goOn) {
    std::vector<QPointer<QWidget>>& elements = state().disposals.front().elements;
    while (!elements.empty()) {
        const QPointer<QWidget> w = elements.back();
        auto* list = dynamic_cast<KitListBox*>(w.data());
        if (list == nullptr || !list->deleteARow()) {
            elements.pop_back();
            if (w.isNull()) {
                continue;
            }
            deleteUnseen(w.data());
        }
        if (!goOn()) {
            break;
        }
    }
    if (elements.empty()) {
        state().disposals.pop_front();
    }
}

// Idle work for one step: pieces of the copy on its way until the step's budget is spent. The
// loop runs what waits (input, replies, paints) between steps; a load or a list fill puts the
// work off until the console has been quiet for a moment again.
void step(bool now) {
    State& s = state();
    s.stepQueued = false;
    if (!now && s.sinceActivity.isValid() && s.sinceActivity.elapsed() < kIdleDelayMs) {
        scheduleStep();
        return;
    }
    dropGone();
    QElapsedTimer clock;
    clock.start();
    const auto goOn = [&clock] { return clock.nsecsElapsed() < g_stepBudgetNs; };
    do {
        if (!s.disposals.empty()) {
            workOnDisposal(goOn);
            continue;
        }
        if (s.job && !reg().isLive(s.job->container)) {
            dropJob();  // its container has gone, and the copy with it
        }
        if (!s.job && !startJob()) {
            break;
        }
        Job& job = *s.job;
        if (!workOnJob(job, goOn)) {
            giveUp(job.container, job.doc);
            continue;
        }
        if (jobDone(job)) {
            std::unique_ptr<Job> done = std::move(s.job);
            if (!isWanted(done->container, done->doc)) {
                deleteUnseen(done->spare->root.data());  // given up while it was being made
            } else {
                s.ready.push_back({done->container, std::move(done->spare)});
            }
        }
    } while (goOn());
    if ((!s.disposals.empty() || s.job || nextWanted() != nullptr) && !s.stepQueued) {
        s.stepQueued = true;
        // A pause between steps: the loop turns at least once, so input and timers waiting
        // run before the next step, not after two.
        QTimer::singleShot(1, Qt::PreciseTimer, [] { step(false); });
    }
}

// A copy no longer wanted goes at once: hidden and unregistered, nothing else refers to it.
void dropCopy(Handle parent, const LayoutDoc* doc) {
    State& s = state();
    for (auto it = s.ready.begin(); it != s.ready.end(); ++it) {
        if (it->parent == parent && it->spare->doc.get() == doc) {
            deleteUnseen(it->spare->root.data());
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
        QObject::connect(s.timer, &QTimer::timeout, [] { step(false); });
    }
    if (!s.timer->isActive()) {
        s.timer->start();
    }
}

// A page is being built or filled: the idle work waits until it is drawn.
void noteActivity() {
    state().sinceActivity.start();
    scheduleStep();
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

// A copy's widgets onto a disposal: parents before their elements, a copy loaded into one of
// its elements after that element.
void appendSpare(Disposal& d, const Spare& spare) {
    for (const BuiltElement& e : spare.elems) {
        d.elements.emplace_back(e.widget);
    }
    for (const Spare::Inner& inner : spare.inner) {
        appendSpare(d, *inner.spare);
    }
}

}  // namespace

void disposeLater(Handle root) {
    const ElementRec* r = reg().find(root);
    if (r == nullptr) {
        return;
    }
    QWidget* top = r->widget;
    Disposal d;
    // Parents before their elements; only widgets inside the tree (a window of its own would
    // not have gone with it either).
    std::vector<Handle> walk = {root};
    while (!walk.empty()) {
        const ElementRec* e = reg().find(walk.back());
        walk.pop_back();
        if (e == nullptr || (e->widget != top && !top->isAncestorOf(e->widget))) {
            continue;
        }
        d.elements.emplace_back(e->widget);
        if (e->kind != Kind::List) {
            walk.insert(walk.end(), e->children.rbegin(), e->children.rend());
        }
        // The copies waiting in it go with it, an element at a time too (they are all the
        // pages a user went between: deleted with it in one piece, they held the loop for ms).
        std::vector<Ready>& ready = state().ready;
        for (auto it = ready.begin(); it != ready.end();) {
            if (it->parent == e->handle) {
                appendSpare(d, *it->spare);
                it = ready.erase(it);
            } else {
                ++it;
            }
        }
    }
    state().disposals.push_back(std::move(d));
    noteActivity();
}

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
    }
    noteActivity();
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
    noteActivity();
}

bool isCopyRoot(const QWidget* w) {
    const State& s = state();
    if (s.job) {
        if (s.job->spare && s.job->spare->root == w) {
            return true;
        }
        if (s.job->walk && !s.job->walk->spare->elems.empty() &&
            s.job->walk->spare->elems.front().widget == w) {
            return true;
        }
    }
    return std::any_of(s.ready.begin(), s.ready.end(),
                       [w](const Ready& r) { return r.spare->root == w; });
}

// A destroyed tree waiting for its deletion: nothing is done to it any more.
bool isDisposed(const QWidget* w) {
    const std::deque<Disposal>& disposals = state().disposals;
    return std::any_of(disposals.begin(), disposals.end(), [w](const Disposal& d) {
        return !d.elements.empty() && d.elements.front() == w;
    });
}

void forEachWidgetBelow(QWidget* w, const std::function<void(QWidget*)>& fn) {
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (c == nullptr || isCopyRoot(c) || isDisposed(c)) {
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
    return !detail::state().disposals.empty() || detail::state().job != nullptr ||
           detail::nextWanted() != nullptr;
}

void prepareSpares() {
    while (sparesPending()) {
        detail::step(true);
    }
}

void prepareSparesStep() {
    detail::step(true);
}

void setIdleStepBudget(std::chrono::nanoseconds budget) {
    detail::g_stepBudgetNs =
        budget.count() < 0 ? detail::kStepBudgetNs : static_cast<qint64>(budget.count());
}

void disposeDestroyed() {
    while (!detail::state().disposals.empty()) {
        detail::workOnDisposal([] { return true; });
    }
}

}  // namespace kd::kit
