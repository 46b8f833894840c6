// Scrolling the filled card-key list, to the drawn frame: the list kit with the page's own row
// template against a QTableView over the same rows (see list_bench_page.h), 1,000 and 10,000
// rows, the two alternating step by step in one process; the figure is the median ratio kit /
// table with its spread.
//
// BM_WheelNotchPaired: one mouse-wheel notch (a real QWheelEvent of 120 sent to the viewport),
// down to the end of the list and back up again. Argument full: 1 when the whole viewport is
// painted after each notch as well, 0 for only what the notch left to paint (as on screen).
// BM_JumpPaired: from the first screen to the last or back (every row in sight replaced).
// A notch should cost at most 1.5 times the table's.
//
// BM_KitWheelNotch and BM_TableWheelNotch run one side alone, for timing two whole runs of this
// program against each other from outside (farm-bench --vs); KD_BENCH_NOTCHES=n runs exactly n
// notches each.
#include <QScrollBar>
#include <QWheelEvent>

#include <type_traits>

#include "bench/list_bench_page.h"

namespace {

using namespace listbench;

// Sends one notch, turning back at either end; true when the list moved.
bool notch(QAbstractScrollArea* area, int& direction) {
    QScrollBar* bar = area->verticalScrollBar();
    if ((direction < 0 && bar->value() >= bar->maximum()) ||
        (direction > 0 && bar->value() <= bar->minimum())) {
        direction = -direction;
    }
    QWidget* view = area->viewport();
    const QPointF at(view->width() / 2.0, view->height() / 2.0);
    QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120 * direction), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    const int before = bar->value();
    QCoreApplication::sendEvent(view, &wheel);
    return bar->value() != before;
}

// One scrolled list, kit or table: a notch or a jump, each to its drawn frame.
class Scrolled {
public:
    Scrolled(QAbstractScrollArea* area, bool full)
        : m_area(area), m_paints(area->viewport()), m_full(full) {}

    bool notchStep() {
        return notch(m_area, m_direction) && drawFrame(m_area->viewport(), m_paints, m_full);
    }
    bool jumpStep() {
        QScrollBar* bar = m_area->verticalScrollBar();
        const int to = bar->value() == bar->minimum() ? bar->maximum() : bar->minimum();
        bar->setValue(to);
        return bar->value() == to && drawFrame(m_area->viewport(), m_paints, m_full);
    }
    // Rows a notch moves (the kit's bar counts pixels, the table's rows).
    double rowsPerNotch(int rowStep) const {
        return static_cast<double>(m_area->verticalScrollBar()->singleStep() *
                                   QApplication::wheelScrollLines()) /
               rowStep;
    }

private:
    QAbstractScrollArea* m_area;
    PaintCounter m_paints;
    bool m_full;
    int m_direction = -1;  // down first
};

struct FilledPair {
    ListPage kit;
    TablePage table;
    explicit FilledPair(int rows) {
        const std::string reply = replyText(rows);
        kit.fill(reply);
        table.fill(reply);
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

void BM_WheelNotchPaired(benchmark::State& state) {
    FilledPair pages(static_cast<int>(state.range(0)));
    const bool full = state.range(1) != 0;
    Scrolled kit(pages.kit.area(), full);
    Scrolled table(&pages.table.table, full);
    runPaired(
        state, [&] { return kit.notchStep(); }, [&] { return table.notchStep(); });
    state.counters["kit_rows/notch"] = kit.rowsPerNotch(kRowHeight);
    state.counters["table_rows/notch"] = table.rowsPerNotch(1);
}

void BM_JumpPaired(benchmark::State& state) {
    FilledPair pages(static_cast<int>(state.range(0)));
    Scrolled kit(pages.kit.area(), false);
    Scrolled table(&pages.table.table, false);
    runPaired(
        state, [&] { return kit.jumpStep(); }, [&] { return table.jumpStep(); });
}

template <class Page>
void notchAlone(benchmark::State& state) {
    Page page;
    page.fill(replyText(static_cast<int>(state.range(0))));
    QApplication::processEvents();
    QAbstractScrollArea* area = nullptr;
    if constexpr (std::is_same_v<Page, ListPage>) {
        area = page.area();
    } else {
        area = &page.table;
    }
    Scrolled scrolled(area, state.range(1) != 0);
    for (auto _ : state) {
        if (!scrolled.notchStep()) {
            state.SkipWithError("a notch did not move the list or draw a frame");
            break;
        }
    }
}
void BM_KitWheelNotch(benchmark::State& state) {
    notchAlone<ListPage>(state);
}
void BM_TableWheelNotch(benchmark::State& state) {
    notchAlone<TablePage>(state);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("BM_WheelNotchPaired", BM_WheelNotchPaired)
        ->ArgsProduct({{1000, 10000}, {0, 1}})
        ->ArgNames({"rows", "full"})
        ->Iterations(300)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_JumpPaired", BM_JumpPaired)
        ->Arg(1000)
        ->Arg(10000)
        ->ArgName("rows")
        ->Iterations(200)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    const char* notches = std::getenv("KD_BENCH_NOTCHES");
    for (auto* bench : {benchmark::RegisterBenchmark("BM_KitWheelNotch", BM_KitWheelNotch),
                        benchmark::RegisterBenchmark("BM_TableWheelNotch", BM_TableWheelNotch)}) {
        bench->ArgsProduct({{1000, 10000}, {0, 1}})
            ->ArgNames({"rows", "full"})
            ->Unit(benchmark::kMicrosecond);
        if (notches != nullptr && std::atoi(notches) > 0) {
            bench->Iterations(std::atoi(notches));
        }
    }
    return runListBenchmarks(argc, argv);
}
