// Filling a list of 50 rows by 12 columns from a reply with the list kit, to the drawn frame,
// against filling a QTableView (and a QTableWidget) with the same texts in the same run; and
// scrolling the filled list. The list kit should stay within twice the table's time, and a
// scroll through the list should cost less than a fill.
#include <QTableWidget>

#include "bench/kit_bench_main.h"
#include "bench/list_bench_page.h"

namespace {

using namespace listbench;

constexpr int kRows = 50;

void BM_ListKitFill(benchmark::State& state) {
    ListPage page;
    const kd::JsonDocument reply = replyDocument(kRows);
    PaintCounter counter(page.area()->viewport());
    for (auto _ : state) {
        kd::fillList(page.list, reply);
        drawFrame(page.area()->viewport(), false);  // the visible rows are built and drawn
    }
    if (counter.paints < state.iterations()) {
        state.SkipWithError("a fill drew no frame");
    }
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_ListKitFill)->Unit(benchmark::kMicrosecond);

// The peer: the same reply read into a table model and drawn by a QTableView.
void BM_QTableViewFill(benchmark::State& state) {
    const kd::JsonDocument reply = replyDocument(kRows);
    TablePage page;
    PaintCounter counter(page.table.viewport());
    for (auto _ : state) {
        page.model.fill(reply);
        drawFrame(page.table.viewport(), false);
    }
    if (counter.paints < state.iterations()) {
        state.SkipWithError("a fill drew no frame");
    }
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_QTableViewFill)->Unit(benchmark::kMicrosecond);

void BM_QTableWidgetFill(benchmark::State& state) {
    const kd::JsonDocument reply = replyDocument(kRows);
    std::vector<std::string> keys;
    for (int c = 0; c < kColumns; ++c) {
        keys.push_back(columnName(c));
    }
    QTableWidget table(0, kColumns);
    table.resize(kWindowWidth, kWindowHeight);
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
    kd::fillList(page.list, replyDocument(kRows));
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
    kd::fillList(page.list, replyDocument(kRows));
    kd::kit::processEvents();
    PaintCounter counter(page.area()->viewport());
    for (auto _ : state) {
        kd::kit::redraw(page.list);
        kd::kit::processEvents();
    }
    state.counters["viewport paints"] = counter.paints;
}
BENCHMARK(BM_ListKitRepaint)->Unit(benchmark::kMicrosecond);

// A jump from the first screen to the last and back: every row in sight is replaced.
void BM_ListKitJumpScroll(benchmark::State& state) {
    ListPage page;
    kd::fillList(page.list, replyDocument(kRows));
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
