#include <gtest/gtest.h>

#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "platform/script_run.h"
#include "tests/support/test_support.h"

namespace p = kd::platform;
using Kind = p::ScriptRunOutcome::Kind;

namespace {

// Runs and waits with the UI loop turning; nullopt when nothing came within the limit.
std::optional<p::ScriptRunOutcome> runAndWait(
    const std::string& code, const std::string& expression,
    std::chrono::milliseconds limit = kd::testing::kWaitCeiling) {
    std::optional<p::ScriptRunOutcome> outcome;
    p::runScript(code, expression, [&outcome](const p::ScriptRunOutcome& o) { outcome = o; });
    kd::testing::waitFor([&] { return outcome.has_value(); }, limit);
    return outcome;
}

class ScriptRun : public ::testing::Test {
protected:
    void TearDown() override { p::setScriptRunLimits({}); }
};

TEST_F(ScriptRun, ValuesAndErrorsOfTheCodeAndTheCall) {
    struct Case {
        const char* code;
        const char* expression;
        Kind kind;
        const char* text;
    };
    const Case cases[] = {
        {"function add (a, b) { return a + b; }", "add(1,2)", Kind::value, "3"},
        {"function hello(n) { return '你好,' + n; }", "hello('开发者')", Kind::value,
         "你好,开发者"},
        {"function none() {}", "none()", Kind::value, ""},
        {"function fail() { throw new Error('boom'); }", "fail()", Kind::error, "Error: boom"},
        {"function broken( { return 1; }", "broken()", Kind::error, ""},
        {"function add(a, b) { return a + b; }", "sub(1,2)", Kind::error,
         "ReferenceError: sub is not defined"},
        // Nothing of the host: no console, no Qt, no network, no modules.
        {"function host() { return [typeof console, typeof print, typeof Qt, typeof "
         "XMLHttpRequest, typeof require, typeof gc, typeof qsTr].join(); }",
         "host()", Kind::value,
         "undefined,undefined,undefined,undefined,undefined,undefined,undefined"},
        {"import x from 'file:///etc/hostname'; function f() { return 1; }", "f()", Kind::error,
         ""},
        {"function f() { return import('file:///etc/hostname'); }", "f()", Kind::error, ""},
    };
    for (const Case& c : cases) {
        const auto outcome = runAndWait(c.code, c.expression);
        ASSERT_TRUE(outcome) << c.code;
        EXPECT_EQ(outcome->kind, c.kind) << c.code << " -> " << outcome->text;
        if (*c.text != '\0' || c.kind == Kind::value) {
            EXPECT_EQ(outcome->text, c.text) << c.code;
        } else {
            EXPECT_NE(outcome->text, "") << c.code;
        }
    }
}

TEST_F(ScriptRun, EachRunGetsAFreshEngine) {
    ASSERT_EQ(runAndWait("var counter = 41; function next() { return ++counter; }", "next()")->text,
              "42");
    EXPECT_EQ(runAndWait("function next() { return typeof counter; }", "next()")->text,
              "undefined");
}

// In order: runScript returns before the run ends, the UI loop serves events while the code
// runs, a timer set to half the watchdog's time fires before the run ends (the watchdog gave it
// its time), and then the watchdog ends it. Both timers run on the one UI loop, which fires them
// in the order of their deadlines however busy the machine is.
TEST_F(ScriptRun, EndlessLoopEndsByTheWatchdogWhileTheWindowKeepsWorking) {
    std::vector<std::string> events;
    QTimer half;
    half.setSingleShot(true);
    half.setTimerType(Qt::PreciseTimer);
    QObject::connect(&half, &QTimer::timeout, [&events] { events.emplace_back("half the time"); });
    half.start(p::scriptRunLimits().timeoutMs / 2);
    std::optional<p::ScriptRunOutcome> outcome;
    p::runScript("function spin() { while (true) {} }", "spin()",
                 [&](const p::ScriptRunOutcome& o) {
                     outcome = o;
                     events.emplace_back("ended");
                 });
    events.emplace_back("started");
    QTimer::singleShot(0, [&events] { events.emplace_back("served"); });
    ASSERT_TRUE(kd::testing::waitFor([&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome->kind, Kind::timedOut);
    EXPECT_EQ(events, (std::vector<std::string>{"started", "served", "half the time", "ended"}));
}

TEST_F(ScriptRun, EndlessAllocationEndsAtTheMemoryBound) {
    // A watchdog far beyond the wait's ceiling, so only the memory bound can end it however
    // slow the machine.
    p::ScriptRunLimits limits;
    limits.timeoutMs = 600000;
    limits.memoryBytes = 160LL * 1024 * 1024;
    p::setScriptRunLimits(limits);
    const auto doubling =
        runAndWait("function grow() { var s = 'ab'; for (;;) s = s + s; }", "grow()");
    ASSERT_TRUE(doubling);
    EXPECT_EQ(doubling->kind, Kind::outOfMemory) << doubling->text;
    // The engine may also refuse a large piece itself, as an error of the run.
    const auto buffers = runAndWait(
        "function grow() { var a = []; for (;;) a.push(new ArrayBuffer(1e7)); }", "grow()");
    ASSERT_TRUE(buffers);
    EXPECT_EQ(buffers->kind, Kind::error);
    EXPECT_EQ(buffers->text, "RangeError: ArrayBuffer: out of memory");
    // No run ever grew past its bound.
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    EXPECT_LE(children.ru_maxrss * 1024, limits.memoryBytes);
}

TEST_F(ScriptRun, CancelledRunReportsNothing) {
    bool called = false;
    const auto id = p::runScript("function spin() { while (true) {} }", "spin()",
                                 [&called](const p::ScriptRunOutcome&) { called = true; });
    kd::testing::settle(std::chrono::milliseconds(100));
    p::cancelScriptRun(id);
    kd::testing::settle(std::chrono::milliseconds(1500));
    EXPECT_FALSE(called);
}

}  // namespace
