/*
 * Runs a script in a helper executable beside the application and reports one outcome
 * asynchronously through a callback. runScript creates a self-deleting ScriptRun, registers it by
 * id and starts the child, which must print "ready\n" before it is sent the code. The outcome
 * comes from the child's first output byte ('V' value, 'E' error), from the watchdog, or from an
 * abnormal exit. The memory and start limits are read when a run starts, the run timeout when its
 * child reports ready.
 */
#include "platform/script_run.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <map>
#include <memory>

namespace kd::platform {

namespace {

// One set of limits shared by all runs, replaced by setScriptRunLimits.
ScriptRunLimits& limits() {
    static ScriptRunLimits current;
    return current;
}

class ScriptRun;
// Live runs by id; a QPointer turns null if its run is deleted while still listed, so
// cancelScriptRun does not call into a deleted object.
std::map<std::uint64_t, QPointer<ScriptRun>>& runs() {
    static std::map<std::uint64_t, QPointer<ScriptRun>> table;
    return table;
}

class ScriptRun final : public QObject {
public:
    ScriptRun(std::uint64_t id, ScriptRunDone done) : m_id(id), m_done(std::move(done)) {}

    void start(const std::string& code, const std::string& expression) {
        // The child gets the byte length of code on its own line, then code, then expression
        // without a separator: code "x=1" with expression "x" sends "3\nx=1x".
        m_input = std::to_string(code.size()) + "\n" + code + expression;
        const ScriptRunLimits bound = limits();
        const QString runner = QCoreApplication::applicationDirPath() + "/kd-script-run";
        // A missing runner is reported through the event loop, not at once, so the callback does
        // not run inside runScript before the caller has the id.
        if (!QFileInfo(runner).isExecutable()) {
            finishLater({ScriptRunOutcome::Kind::failedToStart, "kd-script-run"});
            return;
        }
        m_process.setProgram(runner);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardErrorFile(QProcess::nullDevice());
        const auto memory = static_cast<rlim_t>(bound.memoryBytes);
        // Runs in the child between fork and exec: system calls only.
        m_process.setChildProcessModifier([memory] {
            const rlimit space{memory, memory};
            ::setrlimit(RLIMIT_AS, &space);
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        });
        connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] { onOutput(); });
        connect(
            &m_process, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) { onFinished(exitCode, status); });
        // Only a failed start is handled here; crashes and kills arrive through finished.
        connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                finish({ScriptRunOutcome::Kind::failedToStart, "kd-script-run"});
            }
        });
        m_watchdog.setSingleShot(true);
        connect(&m_watchdog, &QTimer::timeout, this, [this] { onWatchdog(); });
        // This first period covers only the start, up to "ready".
        m_watchdog.start(bound.startMs);
        m_process.start(QIODevice::ReadWrite);
    }

    void cancel() {
        // With m_done cleared, a finish still queued by finishLater runs no callback; the object
        // deletes itself on a later event loop pass.
        m_done = nullptr;
        stopProcess();
        deleteLater();
    }

private:
    void onOutput() {
        m_output += m_process.readAllStandardOutput();
        // Output is accumulated because "ready\n" can arrive split across reads; removing its 6
        // bytes keeps any result bytes that came with it. Closing the write channel lets the child
        // see the end of its input.
        if (!m_ready && m_output.startsWith("ready\n")) {
            m_ready = true;
            m_output.remove(0, 6);
            // The run's own time starts now that the engine exists.
            m_watchdog.start(limits().timeoutMs);
            m_process.write(m_input.data(), static_cast<qint64>(m_input.size()));
            m_process.closeWriteChannel();
        }
    }

    void onWatchdog() {
        m_timedOut = true;
        stopProcess();
        // A timeout before "ready" counts as failedToStart, one after it as timedOut.
        finish({m_ready ? ScriptRunOutcome::Kind::timedOut : ScriptRunOutcome::Kind::failedToStart,
                {}});
    }

    void onFinished(int exitCode, QProcess::ExitStatus status) {
        if (m_timedOut) {
            return;
        }
        m_watchdog.stop();
        m_output += m_process.readAllStandardOutput();
        // Only a clean exit whose output starts with 'V' or 'E' gives a value or error text, the
        // rest of the output; other ends before "ready" are failed starts, and after it are
        // reported as outOfMemory.
        if (status == QProcess::NormalExit && exitCode == 0 && !m_output.isEmpty() &&
            (m_output[0] == 'V' || m_output[0] == 'E')) {
            finish(
                {m_output[0] == 'V' ? ScriptRunOutcome::Kind::value : ScriptRunOutcome::Kind::error,
                 m_output.mid(1).toStdString()});
        } else if (!m_ready) {
            finish({ScriptRunOutcome::Kind::failedToStart, {}});
        } else {
            finish({ScriptRunOutcome::Kind::outOfMemory, {}});
        }
    }

    void stopProcess() {
        m_watchdog.stop();
        // Disconnecting first keeps the kill from reaching onFinished or the error handler;
        // waitForFinished gives the child up to one second to be reaped.
        disconnect(&m_process, nullptr, this, nullptr);
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }

    void finishLater(ScriptRunOutcome outcome) {
        // The outcome is captured by value and delivered after start has returned.
        QTimer::singleShot(0, this, [this, outcome = std::move(outcome)] { finish(outcome); });
    }

    void finish(const ScriptRunOutcome& outcome) {
        if (m_finished) {
            return;
        }
        // m_finished makes the callback run at most once; the entry is erased and done moved out
        // before the call, so a cancelScriptRun with this id from inside the callback finds
        // nothing.
        m_finished = true;
        runs().erase(m_id);
        const ScriptRunDone done = std::move(m_done);
        m_done = nullptr;
        deleteLater();
        if (done) {
            done(outcome);
        }
    }

    std::uint64_t m_id;
    ScriptRunDone m_done;
    std::string m_input;
    QProcess m_process;
    QTimer m_watchdog;
    QByteArray m_output;
    bool m_ready = false;
    bool m_timedOut = false;
    bool m_finished = false;
};

}  // namespace

ScriptRunLimits scriptRunLimits() {
    return limits();
}

void setScriptRunLimits(const ScriptRunLimits& next) {
    limits() = next;
}

std::uint64_t runScript(const std::string& code, const std::string& expression,
                        ScriptRunDone done) {
    static std::uint64_t lastId = 0;
    // The first id is 1, and each call takes the next one.
    const std::uint64_t id = ++lastId;
    auto* run = new ScriptRun(id, std::move(done));
    // Registered before start, since start may already schedule finish, which erases this entry by
    // id.
    runs()[id] = run;
    run->start(code, expression);
    return id;
}

void cancelScriptRun(std::uint64_t id) {
    const auto it = runs().find(id);
    // Unknown or finished ids are ignored; erasing before cancel means an id can be cancelled only
    // once.
    if (it == runs().end()) {
        return;
    }
    QPointer<ScriptRun> run = it->second;
    runs().erase(it);
    if (run != nullptr) {
        run->cancel();
    }
}

}  // namespace kd::platform
