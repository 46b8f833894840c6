// Filling a list of 50 rows by 12 columns from a reply with the list kit, against filling a
// plain QTableWidget with the same texts in the same run; and scrolling the filled list.
// The list kit should stay within twice the table's time, and a scroll through the list should
// cost less than a fill.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableWidget>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/kit_bench_main.h"
#include "kit/kit.h"
#include "service/json/json_document.h"
#include "ui/list_kit.h"

namespace {

constexpr int kRows = 50;
constexpr int kColumns = 12;

std::string columnNames() {
    std::string names;
    for (int c = 0; c < kColumns; ++c) {
        names += (c > 0 ? " c" : "c") + std::to_string(c);
    }
    return names;
}

// A row as list pages have them: tick box, nine copy cells, two row buttons.
std::string templateText() {
    std::string t = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout name="benchListTemp"><hbox height="40" align="vcenter">
<button id="1" name="复选" layout.width="40" class="tick"/>)";
    for (int c = 0; c < 9; ++c) {
        t += R"(<button id=")" + std::to_string(c + 2) + R"(" name="列)" + std::to_string(c) +
             R"(" layout.width="90" class="cell" bind="c)" + std::to_string(c) + R"("/>)";
    }
    t += R"(<text id="20" name="备注" layout.width="120" bind="c9"/>
<hbox name="操作" layout.width="fill" spacing="6">
<button id="101" class="link" bind="c10"/><button id="102" class="link" bind="c11"/>
</hbox></hbox></layout>)";
    return t;
}

kd::JsonDocument replyDocument() {
    std::string text = R"({"status":200,"count":500,"limit":50,"curr":1,"data":[)";
    for (int r = 0; r < kRows; ++r) {
        text += r > 0 ? ",{" : "{";
        for (int c = 0; c < kColumns; ++c) {
            text += (c > 0 ? ",\"c" : "\"c") + std::to_string(c) + "\":\"";
            text += c == 10   ? "编辑"
                    : c == 11 ? "删除"
                              : "行" + std::to_string(r) + "列" + std::to_string(c) + "-ABCDEFG";
            text += "\"";
        }
        text += "}";
    }
    text += "]}";
    kd::JsonDocument doc;
    doc.parse(text);
    return doc;
}

struct ListPage {
    kd::kit::Handle window = 0;
    kd::kit::Handle list = 0;
    std::string templatePath;

    ListPage() {
        templatePath = "/tmp/kd-list-fill-bench-" + std::to_string(getpid()) + ".xml";
        std::ofstream(templatePath) << templateText();
        window = kd::kit::loadLayoutFromText(
            R"(<layout name="benchList"><window name="main" width="1200" height="600" layout="vbox">
<hbox name="listTop" height="40"/><list name="list" height="fill"/></window></layout>)",
            0);
        list = kd::kit::byName("@benchList:list");
        kd::kit::setProperty(list, "映射表", "benchList");
        kd::kit::setProperty(list, "信息列", columnNames());
        kd::kit::setProperty(list, "复制列", "2 3 4 5 6 7 8 9 10");
        kd::kit::setProperty(list, "事件列", "101-c10 102-c11");
        kd::setupList(list, templatePath, 0, [](auto, auto, int, const std::string&) {});
        kd::kit::showWindow(window);
        kd::kit::processEvents();
    }
    ~ListPage() {
        kd::kit::destroy(window);
        std::remove(templatePath.c_str());
    }
};

void BM_ListKitFill(benchmark::State& state) {
    ListPage page;
    const kd::JsonDocument reply = replyDocument();
    for (auto _ : state) {
        kd::fillList(page.list, reply);
        kd::kit::processEvents();  // the visible rows are built and drawn
    }
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_ListKitFill)->Unit(benchmark::kMicrosecond);

void BM_QTableWidgetFill(benchmark::State& state) {
    const kd::JsonDocument reply = replyDocument();
    std::vector<std::string> keys;
    for (int c = 0; c < kColumns; ++c) {
        keys.push_back("c" + std::to_string(c));
    }
    QTableWidget table(0, kColumns);
    table.resize(1200, 600);
    table.show();
    QApplication::processEvents();
    for (auto _ : state) {
        table.clearContents();
        table.setRowCount(0);
        std::vector<kd::JsonDocument> items;
        reply.children("data", items);
        table.setRowCount(static_cast<int>(items.size()));
        for (int r = 0; r < static_cast<int>(items.size()); ++r) {
            for (int c = 0; c < kColumns; ++c) {
                const std::string text =
                    items[static_cast<std::size_t>(r)].getText(keys[static_cast<std::size_t>(c)]);
                table.setItem(r, c, new QTableWidgetItem(QString::fromStdString(text)));
            }
        }
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_QTableWidgetFill)->Unit(benchmark::kMicrosecond);

// Wheel notches down and back up a filled list, per notch: rows that come into sight are
// recycled and rebound, never loaded again, so a notch costs a fraction of a fill.
void BM_ListKitWheelScroll(benchmark::State& state) {
    ListPage page;
    kd::fillList(page.list, replyDocument());
    kd::kit::processEvents();
    constexpr int kNotches = 6;
    for (auto _ : state) {
        for (const int delta : {-120, 120}) {
            for (int i = 0; i < kNotches; ++i) {
                kd::kit::sendInput(page.list, kd::kit::Event::MouseWheel, delta);
                kd::kit::processEvents();
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 2 * kNotches);
}
BENCHMARK(BM_ListKitWheelScroll)->Unit(benchmark::kMicrosecond);

// A repaint of the filled list alone, the floor under every fill and scroll above.
void BM_ListKitRepaint(benchmark::State& state) {
    ListPage page;
    kd::fillList(page.list, replyDocument());
    kd::kit::processEvents();
    for (auto _ : state) {
        kd::kit::redraw(page.list);
        kd::kit::processEvents();
    }
}
BENCHMARK(BM_ListKitRepaint)->Unit(benchmark::kMicrosecond);

// A jump from the first screen to the last and back: every row in sight is replaced.
void BM_ListKitJumpScroll(benchmark::State& state) {
    ListPage page;
    kd::fillList(page.list, replyDocument());
    kd::kit::processEvents();
    for (auto _ : state) {
        kd::kit::listScrollToRow(page.list, kRows - 1);
        kd::kit::processEvents();
        kd::kit::listScrollToRow(page.list, 0);
        kd::kit::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ListKitJumpScroll)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return runKitBenchmarks(argc, argv);
}
