#include "platform/file_drop.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace kd::platform {

namespace {

bool hasLocalFiles(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return false;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            return true;
        }
    }
    return false;
}

// One hook per window: it sees every drag over the window and its children, and hands the
// dropped files to the latest started target on that window.
class DropHook final : public QObject {
public:
    explicit DropHook(QWidget* window) : m_window(window) {
        m_acceptedBefore = window->acceptDrops();
        window->setAcceptDrops(true);
        qApp->installEventFilter(this);
        // The window may go first: then the hook only goes quiet and follows it.
        connect(window, &QObject::destroyed, this, [this] {
            m_window = nullptr;
            deleteLater();
        });
    }
    ~DropHook() override {
        qApp->removeEventFilter(this);
        if (m_window != nullptr) {
            m_window->setAcceptDrops(m_acceptedBefore);
        }
    }

    bool hasWindow() const { return m_window != nullptr; }
    void add(std::uint64_t token, DropCallback callback) {
        m_targets.emplace_back(token, std::move(callback));
    }
    bool remove(std::uint64_t token) {
        std::erase_if(m_targets, [token](const auto& t) { return t.first == token; });
        return m_targets.empty();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || m_window == nullptr || widget->window() != m_window) {
            return false;
        }
        auto* drop = static_cast<QDropEvent*>(event);
        if (!hasLocalFiles(drop->mimeData())) {
            return false;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (type == QEvent::Drop && !m_targets.empty()) {
            // The callback may stop its target: keep a copy while it runs.
            const DropCallback callback = m_targets.back().second;
            for (const QUrl& url : drop->mimeData()->urls()) {
                if (url.isLocalFile() && callback) {
                    callback(url.toLocalFile().toStdString());
                }
            }
        }
        return true;
    }

private:
    QWidget* m_window = nullptr;
    bool m_acceptedBefore = false;
    std::vector<std::pair<std::uint64_t, DropCallback>> m_targets;
};

// Both tables outlive every static: a drop target held by a static object (a form's) stops at
// exit, maybe after this file's statics would have gone.
std::map<QWidget*, QPointer<DropHook>>& hooks() {
    static auto* table = new std::map<QWidget*, QPointer<DropHook>>();
    return *table;
}
std::map<std::uint64_t, QWidget*>& owners() {
    static auto* table = new std::map<std::uint64_t, QWidget*>();
    return *table;
}

bool g_dropsEndWithTheApplication = false;

// The hooks go with the application they filter, while it is still whole: a target still started
// then (a static form's, stopped at exit) finds its token unknown and does nothing.
void dropHooks() {
    for (const auto& [window, hook] : hooks()) {
        delete hook.data();
    }
    hooks().clear();
    owners().clear();
    g_dropsEndWithTheApplication = false;
}

}  // namespace

std::uint64_t startFileDrop(void* window, DropCallback callback) {
    auto* widget = static_cast<QWidget*>(window);
    if (widget == nullptr) {
        return 0;
    }
    widget = widget->window();
    static std::uint64_t lastToken = 0;
    const std::uint64_t token = ++lastToken;
    QPointer<DropHook>& entry = hooks()[widget];
    DropHook* hook = entry.data();
    if (hook == nullptr || !hook->hasWindow()) {
        hook = new DropHook(widget);
        entry = hook;
        if (!std::exchange(g_dropsEndWithTheApplication, true)) {
            qAddPostRoutine(dropHooks);
        }
    }
    hook->add(token, std::move(callback));
    owners()[token] = widget;
    return token;
}

void stopFileDrop(std::uint64_t token) {
    const auto owner = owners().find(token);
    if (owner == owners().end()) {
        return;
    }
    QWidget* widget = owner->second;
    owners().erase(owner);
    const auto hook = hooks().find(widget);
    if (hook == hooks().end()) {
        return;
    }
    DropHook* h = hook->second.data();
    if (h == nullptr) {
        hooks().erase(hook);  // the window has gone, and its hook with it
        return;
    }
    if (h->remove(token)) {
        hooks().erase(hook);
        delete h;
    }
}

}  // namespace kd::platform
