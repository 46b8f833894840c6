// A page switch as the user feels it: from the click on a side-menu entry until the page, its
// list filled from the reply, is drawn. The console's card-key list page (real kit, layouts and
// page table, offscreen) against a plain Qt page in the same place: a toolbar, a QTableWidget
// and a pager, built on the click, sending the same request through the same road to the same
// stand-in service and drawing the same rows. The two run in alternating pairs; each pair's
// figures go into the medians and ranges printed at the end.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/back_frame.h"
#include "app/page_table.h"
#include "bench/kit_bench_main.h"
#include "kit/kit.h"
#include "kit/spares.h"
#include "pages/page_registry.h"
#include "service/api_call.h"
#include "service/app_settings.h"
#include "service/json/json_document.h"
#include "tests/standin/standin_service.h"
#include "ui/element_basics.h"
#include "ui/layers.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kSecret = "page-switch-secret";
constexpr const char* kPage = "card/card";   // timed: the card-key list
constexpr const char* kOther = "agentList";  // untimed: where each timed switch starts from
constexpr const char* kApi = "getAppCardList";
constexpr const char* kColumns[] = {"id",        "appId",     "appName",    "bossName", "cdkey",
                                    "cardsName", "groupName", "time",       "tally",    "open",
                                    "state",     "remarks",   "createdTime"};

kd::standin::StandinService& service() {
    static kd::standin::StandinService instance(kSecret, KD_STANDIN_FIXTURES);
    return instance;
}

// Runs the loop until `done`: woken by each hand-back, never by a polling timer.
void runUntil(const std::function<bool()>& done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// What is pending (layouts, updates) runs, then the whole window is painted once: the frame the
// user sees.
void drawFrame() {
    QCoreApplication::processEvents();
    static_cast<QWidget*>(kd::kit::nativeWidget(kd::mainWindow()))->repaint();
}

// The pages left are deleted, as the console's own loop deletes them once their handlers have
// returned: processEvents alone, outside a running loop, keeps them (hidden) for good.
void dropDeleted() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// --- the console -------------------------------------------------------------------------------

bool g_consoleUp = false;

void startConsole() {
    if (g_consoleUp) {
        return;
    }
    g_consoleUp = true;
    if (service().start() == 0) {
        std::fprintf(stderr, "the stand-in did not start\n");
        std::exit(1);
    }
    kd::AppSettings& settings = kd::appSettings();
    settings.apiBaseUrl = service().baseUrl();
    kd::signingSecret() = kSecret;
    settings.programDir = QCoreApplication::applicationDirPath().toStdString();
    settings.viewsDir = settings.programDir + "/views/";
    kd::setUiHandBack(
        [](const std::function<std::intptr_t()>& fn) { return kd::kit::callOnUiThread(fn); });
    kd::kit::Handle window = 0;
    if (!kd::loadView(kd::kNoParent, window, "main.xml")) {
        std::fprintf(stderr, "no views beside the benchmark\n");
        std::exit(1);
    }
    kd::setMainWindow(window);
    kd::kit::setSize(window, 1280, 800);
    kd::kit::showWindow(window);
    kd::session().userName = "demo";
    kd::session().token = "tok-1";
    kd::registerPages();
    kd::navigateTo("main", "back", true);
}

kd::kit::Handle menuEntry(const std::string& route) {
    const kd::kit::Handle menu = kd::elementByName("@back:menuPart");
    for (int i = 0; i < kd::kit::childCount(menu); ++i) {
        const kd::kit::Handle item = kd::kit::childAt(menu, i);
        if (kd::kit::property(item, "jump") == route) {
            return item;
        }
    }
    std::fprintf(stderr, "no menu entry %s\n", route.c_str());
    std::exit(1);
}

bool idle() {
    return kd::waitForServiceWorkers(std::chrono::milliseconds(0)) && !kd::isLoading();
}

// The list of the page shown has its rows and no request is under way.
int listedRows(const char* list) {
    const kd::kit::Handle h = kd::kit::findByName(list);
    return h == 0 ? -1 : kd::kit::listRowCount(h);
}

// Clicks the menu entry and returns the milliseconds until the page is drawn with its rows.
double consoleSwitch(const char* route, const char* list) {
    const kd::kit::Handle entry = menuEntry(route);
    const auto start = Clock::now();
    kd::kit::click(entry);
    runUntil([list] { return listedRows(list) > 0 && !kd::isLoading(); });
    drawFrame();
    const double ms = msSince(start);
    // The page's other requests (its combos) end outside the timing, and so does the work the
    // console does while the user looks at the page (the next copy of a page it left).
    runUntil(idle);
    runUntil([] { return !kd::kit::sparesPending(); });
    dropDeleted();
    return ms;
}

// --- the plain Qt page -------------------------------------------------------------------------

struct PlainPage {
    std::unique_ptr<QWidget> root;
    QTableWidget* table = nullptr;
};

std::unique_ptr<PlainPage> g_plain;
std::string g_request;  // the console page's own request, as the stand-in received it
int g_plainRows = 0;    // the rows the plain page drew last

QWidget* body() {
    return static_cast<QWidget*>(kd::kit::nativeWidget(kd::elementByName("@back:body")));
}

std::unique_ptr<PlainPage> buildPlainPage() {
    auto page = std::make_unique<PlainPage>();
    page->root = std::make_unique<QWidget>(body());
    auto* layout = new QVBoxLayout(page->root.get());
    auto* toolbar = new QHBoxLayout();
    toolbar->addWidget(new QComboBox());
    toolbar->addWidget(new QLineEdit());
    for (const char* caption :
         {"搜索", "刷新", "筛选", "添加", "导入", "操作", "锁定", "解锁", "删除"}) {
        toolbar->addWidget(new QPushButton(QString::fromUtf8(caption)));
    }
    layout->addLayout(toolbar);
    page->table = new QTableWidget(0, static_cast<int>(std::size(kColumns)) + 2);
    page->table->verticalHeader()->setVisible(false);
    layout->addWidget(page->table, 1);
    auto* pager = new QHBoxLayout();
    pager->addWidget(new QLabel());
    for (const char* caption : {"首页", "上一页", "1", "下一页", "尾页"}) {
        pager->addWidget(new QPushButton(QString::fromUtf8(caption)));
    }
    pager->addWidget(new QComboBox());
    layout->addLayout(pager);
    page->root->setGeometry(body()->rect());
    page->root->show();
    return page;
}

void fillPlainPage(QTableWidget* table, const kd::JsonDocument& reply) {
    const int rows = reply.count("data");
    table->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        const std::string at = "data[" + std::to_string(row) + "].";
        int column = 0;
        for (const char* name : kColumns) {
            table->setItem(row, column++,
                           new QTableWidgetItem(QString::fromStdString(reply.getText(at + name))));
        }
        table->setItem(row, column++, new QTableWidgetItem(QStringLiteral("锁定")));
        table->setItem(row, column, new QTableWidgetItem(QStringLiteral("删除")));
    }
}

// The plain page replaces the one shown, sends the console's request and draws the rows.
double plainSwitch() {
    const auto start = Clock::now();
    g_plain.reset();
    g_plain = buildPlainPage();
    bool filled = false;
    QTableWidget* table = g_plain->table;
    kd::callApi(kApi, g_request, [table, &filled](kd::ApiReply reply) {
        fillPlainPage(table, reply.doc);
        filled = true;
    });
    runUntil([&filled] { return filled; });
    drawFrame();
    const double ms = msSince(start);
    g_plainRows = table->rowCount();
    runUntil(idle);
    return ms;
}

// --- the pairs ---------------------------------------------------------------------------------

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : (n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

std::vector<double> g_consoleRuns;
std::vector<double> g_plainRuns;

// The console up and each page opened once: the first opening of a page is start-up's cost.
void prepare() {
    startConsole();
    runUntil(idle);
    consoleSwitch(kOther, "@agentSlist:list");
    consoleSwitch(kPage, "@cardSlist:list");
    g_request = service().lastRequest(kApi)->dataText;
}

// One switch of either side, each from the console's other page.
double switchOnce(bool console) {
    consoleSwitch(kOther, "@agentSlist:list");
    if (console) {
        return consoleSwitch(kPage, "@cardSlist:list");
    }
    // The plain page takes the body from the console's page, as another page would.
    kd::leaveNestedPages("back");
    dropDeleted();
    const double ms = plainSwitch();
    g_plain.reset();
    return ms;
}

void BM_PageSwitch(benchmark::State& state) {
    prepare();
    std::vector<double> consoleRuns;
    std::vector<double> plainRuns;
    int rows = 0;
    int plainRows = 0;
    for (auto _ : state) {
        const double console = switchOnce(true);
        rows = listedRows("@cardSlist:list");
        const double plain = switchOnce(false);
        plainRows = g_plainRows;
        consoleRuns.push_back(console);
        plainRuns.push_back(plain);
        state.SetIterationTime(console / 1000.0);
    }
    state.counters["rows"] = rows;
    state.counters["plain_rows"] = plainRows;
    state.counters["console_ms"] = median(consoleRuns);
    state.counters["plain_ms"] = median(plainRuns);
    state.counters["ratio"] = median(consoleRuns) / median(plainRuns);
    g_consoleRuns.insert(g_consoleRuns.end(), consoleRuns.begin(), consoleRuns.end());
    g_plainRuns.insert(g_plainRuns.end(), plainRuns.begin(), plainRuns.end());
}
BENCHMARK(BM_PageSwitch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void printSummary() {
    if (g_consoleRuns.empty()) {
        return;
    }
    const auto range = [](const std::vector<double>& v) {
        return std::make_pair(*std::min_element(v.begin(), v.end()),
                              *std::max_element(v.begin(), v.end()));
    };
    std::vector<double> ratios;
    for (std::size_t i = 0; i < g_consoleRuns.size(); ++i) {
        ratios.push_back(g_consoleRuns[i] / g_plainRuns[i]);
    }
    const auto [cMin, cMax] = range(g_consoleRuns);
    const auto [pMin, pMax] = range(g_plainRuns);
    const auto [rMin, rMax] = range(ratios);
    std::printf("\nclick to drawn page, %zu alternating pairs (ms: median, min-max)\n",
                g_consoleRuns.size());
    std::printf("  console card-key page  %7.2f  %7.2f-%7.2f\n", median(g_consoleRuns), cMin, cMax);
    std::printf("  plain Qt page          %7.2f  %7.2f-%7.2f\n", median(g_plainRuns), pMin, pMax);
    std::printf("  ratio per pair         %7.2f  %7.2f-%7.2f\n", median(ratios), rMin, rMax);
}

}  // namespace

// KD_BENCH_SIDE=console|plain with KD_BENCH_SWITCHES=n: n switches of that side only and no
// benchmark, for whole-run comparisons (farm-bench) against each other and against n=0.
int runOneSide(int argc, char** argv, const std::string& side, int switches) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    kd::kit::init(argc, argv);
    prepare();
    for (int i = 0; i < switches; ++i) {
        switchOnce(side == "console");
    }
    kd::kit::shutdown();
    return 0;
}

int main(int argc, char** argv) {
    if (const char* side = std::getenv("KD_BENCH_SIDE")) {
        const char* count = std::getenv("KD_BENCH_SWITCHES");
        return runOneSide(argc, argv, side, count ? std::atoi(count) : 0);
    }
    const int rc = runKitBenchmarks(argc, argv);
    printSummary();
    return rc;
}
