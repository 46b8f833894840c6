// Filling the card-key list from a reply of 50, 1,000 and 10,000 rows, to the drawn frame: the
// list kit (the reply read by the console's JSON reader, fillList, the rows in sight built and
// drawn) against a QTableView filled from the same reply text by QJsonDocument and a table
// model (see list_bench_page.h). The two alternate fill by fill in one process; the figure is
// the median ratio kit / table with its spread. The kit should stay within twice the table's
// time at every size, so its cost grows with the rows as the table's does.
//
// BM_FillPaired/rows:N is the figure. BM_KitFill and BM_TableFill run one side alone, for timing
// two whole runs of this program against each other from outside (farm-bench --vs): with
// KD_BENCH_FILLS=n each runs exactly n fills, e.g.
//   KD_BENCH_FILLS=20 farm-bench --pin 5 --vs 'list_fill_bench
//       --benchmark_filter=BM_TableFill/rows:10000' -- list_fill_bench
//       --benchmark_filter=BM_KitFill/rows:10000
#include <type_traits>
#include <utility>

#include "bench/list_bench_page.h"

namespace {

using namespace listbench;

// Two replies that alternate, so that every fill replaces rows with other rows (other keys).
struct Replies {
    std::string text[2];
    explicit Replies(int rows) : text{replyText(rows), replyText(rows + 1, 1)} {}
    const std::string& next(int& turn) { return text[turn++ % 2]; }
    static int rowsOf(int rows, int turn) { return rows + (turn - 1) % 2; }
};

void BM_FillPaired(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Replies replies(rows);
    ListPage kit;
    TablePage table;
    PaintCounter kitPaints(kit.area()->viewport());
    PaintCounter tablePaints(table.table.viewport());
    int kitTurn = 0;
    int tableTurn = 0;
    runPaired(
        state,
        [&] {
            kit.fill(replies.next(kitTurn));
            return drawFrame(kit.area()->viewport(), kitPaints, false) &&
                   kit.rows() == Replies::rowsOf(rows, kitTurn);
        },
        [&] {
            table.fill(replies.next(tableTurn));
            return drawFrame(table.table.viewport(), tablePaints, false) &&
                   table.rows() == Replies::rowsOf(rows, tableTurn);
        });
    state.SetItemsProcessed(state.iterations() * rows);
}

template <class Page>
void fillAlone(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Replies replies(rows);
    Page page;
    QAbstractScrollArea* area = nullptr;
    if constexpr (std::is_same_v<Page, ListPage>) {
        area = page.area();
    } else {
        area = &page.table;
    }
    PaintCounter paints(area->viewport());
    int turn = 0;
    for (auto _ : state) {
        page.fill(replies.next(turn));
        if (!drawFrame(area->viewport(), paints, false) ||
            page.rows() != Replies::rowsOf(rows, turn)) {
            state.SkipWithError("a fill drew no frame or missed rows");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
void BM_KitFill(benchmark::State& state) {
    fillAlone<ListPage>(state);
}
void BM_TableFill(benchmark::State& state) {
    fillAlone<TablePage>(state);
}

}  // namespace

int main(int argc, char** argv) {
    // Pairs per size: enough for a steady median, within a minute on a busy machine.
    constexpr std::pair<int, int> kSizes[] = {{50, 200}, {1000, 80}, {10000, 24}};
    for (const auto& [rows, pairs] : kSizes) {
        benchmark::RegisterBenchmark("BM_FillPaired", BM_FillPaired)
            ->Arg(rows)
            ->ArgName("rows")
            ->Iterations(pairs)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    const char* fills = std::getenv("KD_BENCH_FILLS");
    for (auto* bench : {benchmark::RegisterBenchmark("BM_KitFill", BM_KitFill),
                        benchmark::RegisterBenchmark("BM_TableFill", BM_TableFill)}) {
        bench->Arg(50)->Arg(1000)->Arg(10000)->ArgName("rows")->Unit(benchmark::kMillisecond);
        if (fills != nullptr && std::atoi(fills) > 0) {
            bench->Iterations(std::atoi(fills));
        }
    }
    return runListBenchmarks(argc, argv);
}
