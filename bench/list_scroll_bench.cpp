// One mouse-wheel notch over a filled list, to the drawn frame: the list kit against a
// QTableView over the same rows and columns in a window of the same size, at 1,000 and 10,000
// rows. Each notch is a real QWheelEvent (one click of 120) sent to the list's viewport; the
// notches go down to the end of the list and back up again.
// Arguments: rows, and 1 when the whole viewport is painted after each notch (0: only what
// the notch left to paint, as on screen).
// A notch should cost at most 1.5 times the table's and stay under 8 ms.
#include <QScrollBar>
#include <QWheelEvent>

#include <cstdlib>

#include "bench/kit_bench_main.h"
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

// rowStep: how far the bar moves for a row (the kit's bar is in pixels, the table's in rows).
void runNotches(benchmark::State& state, QAbstractScrollArea* area, int rowStep) {
    const bool full = state.range(1) != 0;
    PaintCounter counter(area->viewport());
    int direction = -1;  // down first
    int moved = 0;
    int framed = 0;
    for (auto _ : state) {
        const int paints = counter.paints;
        moved += notch(area, direction) ? 1 : 0;
        drawFrame(area->viewport(), full);
        framed += counter.paints > paints ? 1 : 0;
    }
    if (moved != framed || moved < static_cast<int>(state.iterations()) / 2) {
        state.SkipWithError("a notch did not move the list or draw a frame");
    }
    state.counters["rows/notch"] = static_cast<double>(area->verticalScrollBar()->singleStep() *
                                                       QApplication::wheelScrollLines()) /
                                   rowStep;
}

void BM_ListKitWheelNotch(benchmark::State& state) {
    ListPage page;
    kd::fillList(page.list, replyDocument(static_cast<int>(state.range(0))));
    kd::kit::processEvents();
    runNotches(state, page.area(), kRowHeight);
}

void BM_QTableViewWheelNotch(benchmark::State& state) {
    TablePage page;
    page.model.fill(replyDocument(static_cast<int>(state.range(0))));
    QApplication::processEvents();
    runNotches(state, &page.table, 1);
}

}  // namespace

// KD_BENCH_NOTCHES=n runs every benchmark for exactly n notches, so that two whole runs of
// this program (the kit's and the table's, by --benchmark_filter) do the same work and can be
// timed against each other from outside.
int main(int argc, char** argv) {
    const char* notches = std::getenv("KD_BENCH_NOTCHES");
    for (auto* bench :
         {benchmark::RegisterBenchmark("BM_ListKitWheelNotch", BM_ListKitWheelNotch),
          benchmark::RegisterBenchmark("BM_QTableViewWheelNotch", BM_QTableViewWheelNotch)}) {
        bench->ArgsProduct({{1000, 10000}, {0, 1}})
            ->ArgNames({"rows", "full"})
            ->Unit(benchmark::kMicrosecond);
        if (notches != nullptr && std::atoi(notches) > 0) {
            bench->Iterations(std::atoi(notches));
        }
    }
    return runKitBenchmarks(argc, argv);
}
