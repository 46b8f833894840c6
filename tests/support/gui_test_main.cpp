// Test main for GUI tests: the kit runs on Qt's offscreen platform with the real layouts.
// No test can hang on a modal wait: a nested wait (a confirmation nobody answers) and a modal
// window (a dialog nobody closes) give up after a few seconds and fail the running test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/kit.h"
#include "tests/support/strict_lookup.h"

namespace {

constexpr auto kModalLimit = std::chrono::seconds(10);

// Closes a modal window that has stayed open too long; its exec() then returns.
class ModalWatchdog final {
public:
    ModalWatchdog() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { check(); });
        m_timer.start(250);
    }

private:
    void check() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != m_modal) {
            m_modal = modal;
            m_since = std::chrono::steady_clock::now();
            return;
        }
        if (modal == nullptr || std::chrono::steady_clock::now() - m_since < kModalLimit) {
            return;
        }
        ADD_FAILURE() << "a modal window stayed open for " << kModalLimit.count()
                      << " s: " << modal->windowTitle().toStdString();
        m_modal = nullptr;
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    }

    QTimer m_timer;
    QPointer<QWidget> m_modal;
    std::chrono::steady_clock::time_point m_since = std::chrono::steady_clock::now();
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    kd::kit::init(argc, argv);
    // A modal box would wait for a click that never comes: report it instead.
    kd::kit::setMessageBoxHook([](std::string_view title, std::string_view text) {
        std::fprintf(stderr, "message box: %s: %s\n", std::string(title).c_str(),
                     std::string(text).c_str());
    });
    // Mistakes are loud: a name that does not exist, or an element call on handle 0, fails the
    // test that made it (absence that is fine is asked with kit::findByName).
    kd::kit::setMissHook([](std::string_view what) {
        if (!kd::testing::missesAllowed()) {
            ADD_FAILURE() << "kit: " << what;
        }
    });
    kd::kit::setNestedWaitLimit({kModalLimit, [] {
                                     ADD_FAILURE()
                                         << "a nested wait (a confirmation nobody answered?) "
                                            "lasted "
                                         << kModalLimit.count() << " s";
                                 }});
    int rc = 0;
    {
        ModalWatchdog watchdog;
        rc = RUN_ALL_TESTS();
    }
    kd::kit::shutdown();
    return rc;
}
