// The function window: its load and save, the save's checks at their boundaries, and the local
// test run: a value, an exception, a loop that the watchdog ends, an allocation without end,
// and the refusals before anything runs.

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <string>
#include <vector>

#include "kit/registry.h"
#include "pages/family/form_window.h"
#include "pages/software/app_func_window.h"
#include "platform/script_run.h"
#include "tests/pages/software/software_fixture.h"

namespace kd::testing {
namespace {

class AppFuncTest : public SoftwareTest {
protected:
    void SetUp() override {
        SoftwareTest::SetUp();
        service().reply("getAppInfo",
                        jsonReply({{"status", 200},
                                   {"data",
                                    {{"code", "function add (a, b) {\n\treturn a + b;\n}"},
                                     {"codeCount", 5}}}}));
        openAppFuncWindow(R"({"appId":3})");
        EXPECT_TRUE(settled());
    }
    void TearDown() override {
        appFuncWindow().close();
        platform::setScriptRunLimits({});
        setConfirmWaitHook(nullptr);
        SoftwareTest::TearDown();
    }
    static kit::Handle element(const char* name) { return appFuncWindow().view().element(name); }
    // Runs the test with that function name and arguments; the toast, or "layer:" and the
    // confirmation layer's message.
    std::string run(const std::string& name, const std::string& arguments) {
        setEditText(element("func"), name);
        setEditText(element("para"), arguments);
        std::string layer;
        bool shown = false;
        if (const kit::Handle toast = kit::findByName("@layerTips:main"); toast != 0) {
            kit::destroy(toast);  // the last run's toast
        }
        // The outcome, when it comes as a layer, is closed with its OK button.
        setConfirmWaitHook([&] {
            layer = textOf("@layerSure:msg");
            shown = !kit::isShown(el("@layerSure:cancel"));
            click("@layerSure:oper");
        });
        kit::click(element("run"));
        waitFor([&] { return shown || !currentToast().empty(); });
        setConfirmWaitHook(nullptr);
        return shown ? "layer:" + layer : currentToast();
    }
    void setCode(const std::string& code) { setEditText(element("code"), code); }
};

TEST_F(AppFuncTest, LoadsAndSavesTheCodeAndItsCallCount) {
    EXPECT_EQ(waitForRequest("getAppInfo"),
              ojson::parse(R"({"user":"demo","token":"tok-1","appId":3,"type":4})"));
    EXPECT_EQ(textOf("@softAppFunc:title"), "函数配置");
    EXPECT_EQ(getEditText(element("code")), "function add (a, b) {\n\treturn a + b;\n}");
    EXPECT_EQ(getEditText(element("num")), "5");
    service().reply("setAppFunc", jsonReply({{"status", 200}, {"msg", "修改成功."}}));
    setEditText(element("num"), "20");
    kit::click(element("oper"));
    EXPECT_EQ(waitForRequest("setAppFunc"),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":{"id":3,
                  "code":"function add (a, b) {\n\treturn a + b;\n}","codeCount":20}})"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(currentToast(), "修改成功.");
    EXPECT_TRUE(appFuncWindow().isOpen());  // the window stays with the saved code
    EXPECT_EQ(countOf("getAppList"), 0u);   // and the list is not reloaded
}

// Tab indents the code instead of leaving the editor; "." is typed once, where the caret is.
TEST_F(AppFuncTest, TabAndDotAreTypedIntoTheCode) {
    const kit::Handle code = element("code");
    setCode("");
    kit::setFocus(code);
    kit::sendInput(code, kit::Event::KeyDown, 9);
    kit::sendInput(code, kit::Event::CharInput, 'a');
    kit::sendInput(code, kit::Event::CharInput, '.');
    kit::sendInput(code, kit::Event::CharInput, 'b');
    EXPECT_EQ(getEditText(code), "\ta.b");
    EXPECT_TRUE(kit::hasFocus(code));
}

TEST_F(AppFuncTest, SaveChecksTheCodeLengthAndTheCallCount) {
    struct Case {
        std::string code;
        const char* count;
        const char* toast;  // "" : sent
    };
    const Case cases[] = {
        {"", "1", "请输入长度小于2048的函数代码."},
        {std::string(2049, 'x'), "1", "请输入长度小于2048的函数代码."},
        {std::string(2048, 'x'), "0", "请输入范围值 1-20 的函数调用次数"},
        {"f", "21", "请输入范围值 1-20 的函数调用次数"},
        {"f", "", "请输入范围值 1-20 的函数调用次数"},
        {"f", "abc", "请输入范围值 1-20 的函数调用次数"},
        {std::string(2048, 'x'), "20", ""},
    };
    service().reply("setAppFunc", jsonReply({{"status", 200}, {"msg", "修改成功."}}));
    for (const Case& c : cases) {
        setCode(c.code);
        setEditText(element("num"), c.count);
        const std::size_t before = countOf("setAppFunc");
        kit::click(element("oper"));
        if (*c.toast == '\0') {
            EXPECT_EQ(waitForRequest("setAppFunc", before + 1)["data"]["codeCount"], 20);
        } else {
            EXPECT_EQ(currentToast(), c.toast) << c.count;
            EXPECT_EQ(countOf("setAppFunc"), before);
        }
        ASSERT_TRUE(settled());
    }
}

TEST_F(AppFuncTest, TheLocalRunShowsAValueOrTheErrorAndRefusesWhatCannotRun) {
    struct Case {
        const char* code;
        const char* name;
        const char* arguments;
        std::string shown;
    };
    const Case cases[] = {
        {"function add (a, b) { return a + b; }", "add", "1,2", "layer:3"},
        {"function none() {}", "none", "", "layer:"},
        {"function fail() { throw new Error('boom'); }", "fail", "", "Error: boom"},
        {"function f() { return g(); }", "f", "", "ReferenceError: g is not defined"},
        {"", "add", "", "代码为空!"},
        {"function add(a) {}", "", "", "函数名不能为空!"},
        {"function add(a) {}", "Add", "", "函数名不存在!"},
        {"function add\t(a) {}", "add", "", "函数名不存在!"},
        {"function add\u3000(a) {}", "add", "1", "layer:"},  // a full-width space is removed
    };
    for (const Case& c : cases) {
        setCode(c.code);
        EXPECT_EQ(run(c.name, c.arguments), c.shown) << c.code;
    }
}

// A megabyte of code on one line from the service: the editor shows the line cut and plain (it
// froze the window for seconds), and the whole code is what runs and what the save measures.
TEST_F(AppFuncTest, AMegabyteLineOfCodeIsKeptWholeBehindACutPlainLine) {
    std::string filler;
    while (filler.size() < 1'000'000) {
        filler += "汉A";
    }
    const std::string code = "/* " + filler + " */ function last() { return 7; }";
    service().reply("getAppInfo",
                    jsonReply({{"status", 200}, {"data", {{"code", code}, {"codeCount", 5}}}}));
    openAppFuncWindow(R"({"appId":3})");
    ASSERT_TRUE(settled());
    EXPECT_EQ(getEditText(element("code")), code);
    // The code element's own editor: the one of the window open before waits hidden in the
    // same main window until the console is idle.
    auto* editor = qobject_cast<QPlainTextEdit*>(kit::detail::reg().widget(element("code")));
    ASSERT_NE(editor, nullptr);
    const QTextBlock shown = editor->document()->firstBlock();
    EXPECT_LT(shown.length(), 40'000);
    EXPECT_TRUE(shown.layout()->formats().isEmpty());
    // The function at the end of the line, past what is shown, runs. Reading a megabyte of code
    // can take the engine past its usual time on a busy machine: this run is not about the time.
    platform::ScriptRunLimits limits;
    limits.timeoutMs = 60'000;
    platform::setScriptRunLimits(limits);
    EXPECT_EQ(run("last", ""), "layer:7");
    kit::click(element("oper"));
    EXPECT_EQ(currentToast(), "请输入长度小于2048的函数代码.");
    EXPECT_EQ(countOf("setAppFunc"), 0u);
}

// In order: the click returns before the run ends, a timer at half the watchdog's time finds
// the run still going, and then the watchdog's toast. Both timers run on the one UI loop, which
// fires them in the order of their deadlines however busy the machine is.
TEST_F(AppFuncTest, ALoopEndsByTheWatchdogWithoutHoldingTheWindow) {
    setCode("function spin() { while (true) {} }");
    setEditText(element("func"), "spin");
    dismissToast();
    std::vector<std::string> events;
    QTimer half;
    half.setSingleShot(true);
    half.setTimerType(Qt::PreciseTimer);
    QObject::connect(&half, &QTimer::timeout,
                     [&events] { events.push_back("half the time: " + currentToast()); });
    half.start(platform::scriptRunLimits().timeoutMs / 2);
    kit::click(element("run"));
    events.push_back("clicked: " + currentToast());
    kit::click(element("run"));  // a second click while it runs starts nothing
    ASSERT_TRUE(waitFor([] { return !currentToast().empty(); }));
    events.push_back("toast: " + currentToast());
    EXPECT_EQ(events,
              (std::vector<std::string>{"clicked: ", "half the time: ", "toast: 代码执行超时"}));
}

TEST_F(AppFuncTest, AnAllocationWithoutEndEndsAtTheMemoryBound) {
    platform::ScriptRunLimits limits;
    limits.timeoutMs = 600000;  // only the memory bound can end it, however slow the machine
    platform::setScriptRunLimits(limits);
    setCode("function grow() { var s = 'ab'; for (;;) s = s + s; }");
    EXPECT_EQ(run("grow", ""), "代码执行占用内存超出限制");
    EXPECT_TRUE(appFuncWindow().isOpen());
    setCode("function add(a, b) { return a + b; }");
    EXPECT_EQ(run("add", "2,3"), "layer:5");  // and the next run works
}

}  // namespace
}  // namespace kd::testing
