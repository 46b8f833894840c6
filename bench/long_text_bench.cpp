// Long texts from the service: a toast with a 1 MB message, a list page filled from 50 rows
// whose texts are 1 MB each, and the plan window and personal page filled from replies whose
// every text is 1 MB, each against the same with short texts in the same run. A long text must
// cost about what a short one does: a toast well under 50 ms of UI-thread work, a fill or a
// page from its reply under a second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/kit_bench_main.h"
#include "kit/kit.h"
#include "pages/account/personal_info_page.h"
#include "pages/account/plan_window.h"
#include "platform/secret_store.h"
#include "service/api_call.h"
#include "service/app_settings.h"
#include "service/json/json_document.h"
#include "tests/standin/standin_service.h"
#include "ui/element_basics.h"
#include "ui/layers.h"
#include "ui/list_kit.h"
#include "ui/toasts.h"

namespace {

constexpr int kRows = 50;
constexpr std::size_t kMegabyte = 1'000'000;

// The real main window, for the toast.
struct MainWindow {
    kd::kit::Handle window = 0;
    MainWindow() {
        kd::AppSettings& settings = kd::appSettings();
        settings.programDir = KD_SOURCE_DIR;
        settings.viewsDir = std::string(KD_SOURCE_DIR) + "/views/";
        kd::loadView(kd::kNoParent, window, "main.xml");
        kd::setMainWindow(window);
        kd::kit::setSize(window, 1024, 768);
        kd::kit::showWindow(window);
        kd::kit::processEvents();
    }
    ~MainWindow() {
        kd::kit::destroy(window);
        kd::setMainWindow(0);
        kd::kit::processEvents();
    }
};

// From showTips to the toast laid out and painted.
void BM_Toast(benchmark::State& state) {
    MainWindow main;
    const std::string message = state.range(0) == 0 ? "保存成功" : std::string(kMegabyte, 'x');
    for (auto _ : state) {
        kd::showTips(message, kd::TipsKind::Warning, true);
        kd::kit::processEvents();
    }
}
BENCHMARK(BM_Toast)->Arg(0)->Arg(1)->ArgName("megabyte")->Unit(benchmark::kMillisecond);

std::string replyText(std::size_t textLength) {
    const std::string text(textLength, 'y');
    std::string out = R"({"status":200,"count":50,"limit":50,"curr":1,"data":[)";
    for (int r = 0; r < kRows; ++r) {
        out += r > 0 ? "," : "";
        out += R"({"id":")" + std::to_string(r) + R"(","name":")" + text + R"(","remarks":")" +
               text + R"(","time":"2026-12-14 09:00:00","dele":"删除"})";
    }
    return out + "]}";
}

constexpr const char* kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout name="benchLongTemp"><hbox height="40" align="vcenter">
<button id="1" name="复选" layout.width="40" class="tick"/>
<button id="2" name="编号" layout.width="80" class="cell" bind="id"/>
<button id="3" name="名称" layout.width="fill:2" class="cell" bind="name"/>
<button id="4" name="备注" layout.width="fill:3" class="cell" bind="remarks"/>
<button id="5" name="时间" layout.width="160" class="cell" bind="time"/>
<hbox name="操作" layout.width="fill" spacing="6"><button id="101" class="link" bind="dele"/></hbox>
</hbox></layout>)";

// From the parsed reply to the rows on screen.
void BM_ListFill(benchmark::State& state) {
    const std::string templatePath = "/tmp/kd-long-text-bench-" + std::to_string(getpid()) + ".xml";
    std::ofstream(templatePath) << kTemplate;
    const kd::kit::Handle window = kd::kit::loadLayoutFromText(
        R"(<layout name="benchLong"><window name="main" width="1024" height="600" layout="vbox">
<hbox name="listTop" height="40"/><list name="list" height="fill"/></window></layout>)",
        0);
    const kd::kit::Handle list = kd::kit::byName("@benchLong:list");
    kd::kit::setProperty(list, "映射表", "benchLong");
    kd::kit::setProperty(list, "信息列", "id name remarks time dele");
    kd::kit::setProperty(list, "复制列", "2 3 4 5");
    kd::kit::setProperty(list, "事件列", "101-dele");
    kd::setupList(list, templatePath, 0, [](auto, auto, int, const std::string&) {});
    kd::kit::showWindow(window);
    kd::kit::processEvents();
    kd::JsonDocument reply;
    reply.parse(replyText(state.range(0) == 0 ? 20 : kMegabyte));
    for (auto _ : state) {
        kd::fillList(list, reply);
        kd::kit::processEvents();
    }
    kd::kit::destroy(window);
    std::remove(templatePath.c_str());
}
BENCHMARK(BM_ListFill)->Arg(0)->Arg(1)->ArgName("megabyte")->Unit(benchmark::kMillisecond);

// The console as a logged-in developer sees it: the main window with the back office, and the
// stand-in service on 127.0.0.1 answering.
struct Console {
    MainWindow main;
    kd::standin::StandinService service{"long-text-bench-secret"};
    kd::kit::Handle back = 0;
    std::string configPath = "/tmp/kd-long-text-bench-" + std::to_string(getpid()) + ".ini";
    Console() {
        kd::AppSettings& settings = kd::appSettings();
        settings.configPath = configPath;
        kd::platform::setSecretStore(kd::platform::makeMemorySecretStore());
        service.start();
        settings.apiBaseUrl = service.baseUrl();
        kd::signingSecret() = "long-text-bench-secret";
        kd::setUiHandBack(
            [](const std::function<std::intptr_t()>& fn) { return kd::kit::callOnUiThread(fn); });
        kd::session().userName = "demo";
        kd::session().token = "tok-1";
        kd::loadView(kd::kit::byName("@main:body"), back, "back.xml");
        kd::kit::processEvents();
    }
    ~Console() {
        kd::waitForServiceWorkers(std::chrono::seconds(10));
        kd::kit::destroy(back);
        kd::kit::processEvents();
        service.stop();
        std::remove(configPath.c_str());
    }
    // Until every reply is in and handled, and the page laid out and painted.
    static void waitUsable() {
        kd::kit::waitUntil(
            [] {
                return !kd::isLoading() && kd::waitForServiceWorkers(std::chrono::milliseconds(0));
            },
            1);
        kd::kit::processEvents();
    }
};

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// From opening the window to the plans and the first plan's price on screen: the account line,
// six plans with name and remarks, and the price reply's time, remarks and description.
void BM_PlanWindow(benchmark::State& state) {
    Console console;
    const std::string text = quoted(state.range(0) == 0 ? "专业版" : std::string(kMegabyte, 'y'));
    std::string plans = R"({"status":200,"user":{"id":)" + text + R"(,"user":)" + text +
                        R"(,"price":56.5,"packname":)" + text + R"(,"packtime":)" + text +
                        R"(},"data":[)";
    for (int i = 1; i <= 6; ++i) {
        plans += (i > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + R"(,"name":)" +
                 text + R"(,"price":29,"remarks":)" + text + "}";
    }
    console.service.reply("getHomePack", kd::standin::Reply::text(plans + "]}"));
    console.service.reply(
        "getHomePrice",
        kd::standin::Reply::text(R"({"status":200,"price":29,"time":)" + text + R"(,"remarks":)" +
                                 text + R"(,"pack":)" + text + "}"));
    for (auto _ : state) {
        kd::openPlanWindow();
        Console::waitUsable();
        state.PauseTiming();
        kd::closePlanWindow();
        kd::kit::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlanWindow)->Arg(0)->Arg(1)->ArgName("megabyte")->Unit(benchmark::kMillisecond);

// From showing the page to its four tabs filled: every text of the reply, the binding data
// and its QR code.
void BM_PersonalPage(benchmark::State& state) {
    Console console;
    const std::string text = quoted(state.range(0) == 0 ? "演示小店" : std::string(kMegabyte, 'y'));
    std::string data = R"({"userid":10086,"agentFee":0.5,"type":0,"alipay":1,"wxpay":0)";
    for (const char* key : {"userkey", "time", "phone", "qq", "activeTime", "paymentTime", "link",
                            "storeName", "storeQq", "notice"}) {
        data += std::string(",\"") + key + "\":" + text;
    }
    console.service.reply("getPersonalInfo",
                          kd::standin::Reply::text(R"({"status":200,"data":)" + data + "}}"));
    for (auto _ : state) {
        kd::personalInfoPage().show();
        Console::waitUsable();
        state.PauseTiming();
        kd::personalInfoPage().leave();
        kd::showTips("");
        kd::kit::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PersonalPage)->Arg(0)->Arg(1)->ArgName("megabyte")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runKitBenchmarks(argc, argv);
}
