#pragma once
// What the list benchmarks share: the card-key list as its page sets it up (the page's own item
// template from views/, its columns, copy cells and row buttons) filled through the list kit from
// a reply text, and its peer, which shares no code with the console: the same reply text read
// with QJsonDocument into a table model and drawn by a QTableView in a window of the same size.
// Both are timed to the drawn frame.
//
// Run them on a display to time what a user sees (frames flushed to the X server), e.g. under
// Xvfb: xvfb-run -s '-screen 0 1600x1000x24' taskset -c 5 build/bin/list_fill_bench
// Without a display they run offscreen (painted into memory, nothing flushed).

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableView>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/kit_bench_main.h"
#include "kit/kit.h"
#include "kit/registry.h"
#include "service/json/json_document.h"
#include "ui/list_kit.h"

namespace listbench {

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 800;
constexpr int kRowHeight = 40;

// The card-key page's list (its reply keys, copy cells and row buttons).
constexpr const char* kTemplate = "cardSlistTemp.xml";
constexpr const char* kInfoColumns =
    "id appId appName bossName cdkey cardsName groupName time tally open state remarks "
    "createdTime edit dele";
constexpr const char* kCopyColumns = "2 3 4 5 6 7 8 9 10 11 12 13";
constexpr const char* kRowButtons = "101-edit 102-dele";

// What the list shows, in the template's order (the peer's columns): twelve cells and the two
// row buttons' captions.
struct ShownColumn {
    const char* key;
    const char* caption;
};
constexpr std::array<ShownColumn, 14> kShown{{
    {"id", "编号"},
    {"cdkey", "卡密"},
    {"appName", "所属软件"},
    {"cardsName", "卡类"},
    {"bossName", "代理"},
    {"groupName", "用户组"},
    {"time", "时长"},
    {"tally", "点数"},
    {"open", "多开"},
    {"state", "状态"},
    {"remarks", "备注"},
    {"createdTime", "创建时间"},
    {"edit", "操作"},
    {"dele", ""},
}};

// A key as the service makes them: 32 upper-case hex digits, different in every row.
inline std::string keyOf(int row) {
    std::string key(32, '0');
    unsigned long long x = 0x9E3779B97F4A7C15ULL * static_cast<unsigned long long>(row + 1);
    for (char& c : key) {
        x ^= x >> 29;
        x *= 0xBF58476D1CE4E5B9ULL;
        c = "0123456789ABCDEF"[(x >> 59) & 0xF];
    }
    return key;
}

// A reply of the card-key list with `rows` rows of the kinds the service sends; the rows of
// another `page` hold other keys and ids (as the next page of the list does), so that nothing
// measured for one fill serves the next.
inline std::string replyText(int rows, int page = 0) {
    static constexpr const char* kApps[] = {"示例软件", "演示工具", "网络加速器专业版"};
    static constexpr const char* kAgents[] = {"直属", "华东代理", "渠道商小王"};
    static constexpr const char* kTypes[] = {"天卡", "周卡", "月卡", "年卡", "点数卡"};
    static constexpr const char* kGroups[] = {"普通", "会员组", "VIP"};
    static constexpr int kMinutes[] = {1440, 10080, 43200, 525600, 0};
    std::string text = R"({"status":200,"msg":"ok","count":)" + std::to_string(rows) +
                       R"(,"limit":)" + std::to_string(rows) + R"(,"curr":1,"data":[)";
    text.reserve(text.size() + static_cast<std::size_t>(rows) * 330);
    for (int row = 0; row < rows; ++row) {
        const int r = row + page * rows;
        const bool locked = r % 7 == 3;
        char created[32];
        std::snprintf(created, sizeof created, "2026-%02d-%02d %02d:%02d:%02d", 1 + r % 12,
                      1 + r % 28, r % 24, (r * 7) % 60, (r * 13) % 60);
        text += row > 0 ? ",{" : "{";
        text += R"("id":)" + std::to_string(1000 + r);
        text += R"(,"appId":)" + std::to_string(1 + r % 3);
        text += R"(,"appName":")" + std::string(kApps[r % 3]) + '"';
        text += R"(,"bossName":")" + std::string(kAgents[r % 3]) + '"';
        text += R"(,"cdkey":")" + keyOf(r) + '"';
        text += R"(,"cardsName":")" + std::string(kTypes[r % 5]) + '"';
        text += R"(,"groupName":")" + std::string(kGroups[r % 3]) + '"';
        text += R"(,"time":)" + std::to_string(kMinutes[r % 5]);
        text += R"(,"tally":")" + std::to_string(r % 5 == 4 ? 500 : 0) + R"(.00")";
        text += R"(,"open":)" + std::to_string(1 + r % 2);
        text += R"(,"state":")" + std::string(locked ? "锁定" : "正常") + '"';
        text += R"(,"remarks":")" + (r % 4 == 0 ? "批次" + std::to_string(r / 4) : "") + '"';
        text += R"(,"createdTime":")" + std::string(created) + '"';
        text += R"(,"edit":")" + std::string(locked ? "解锁" : "锁定") + R"(","dele":"删除"})";
    }
    text += "]}";
    return text;
}

// Counts the paints a widget gets, so a benchmark can tell that its frame was drawn.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget* watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

// Brings a change to the screen: the pending work is done until the viewport has been painted
// (a list builds its rows on a zero timer, and their paint is posted while it does), and when
// `full` the whole viewport is painted again as well (the same for the kit list and its peer).
// False when no frame was drawn.
inline bool drawFrame(QWidget* viewport, const PaintCounter& counter, bool full) {
    const int before = counter.paints;
    for (int i = 0; i < 8 && counter.paints == before; ++i) {
        QApplication::processEvents();
    }
    if (full) {
        viewport->repaint();
    }
    QApplication::processEvents();  // what the paint left (a second layout pass)
    return counter.paints > before;
}

inline std::string viewsDir() {
    return QCoreApplication::applicationDirPath().toStdString() + "/views/";
}

// The list in a window of its own, as the card-key page has it: the generated header over it.
struct ListPage {
    kd::kit::Handle window = 0;
    kd::kit::Handle list = 0;

    ListPage() {
        window = kd::kit::loadLayoutFromText(
            R"(<layout name="benchList"><window name="main" width="1280" height="800" layout="vbox">
<hbox name="listTop" height="40"/><list name="list" height="fill"/></window></layout>)",
            0);
        list = kd::kit::byName("@benchList:list");
        kd::kit::setProperty(list, "映射表", "benchList");
        kd::kit::setProperty(list, "信息列", kInfoColumns);
        kd::kit::setProperty(list, "复制列", kCopyColumns);
        kd::kit::setProperty(list, "事件列", kRowButtons);
        kd::setupList(list, viewsDir() + kTemplate, 0, [](auto, auto, int, const std::string&) {});
        kd::kit::showWindow(window);
        kd::kit::processEvents();
    }
    ~ListPage() { kd::kit::destroy(window); }
    ListPage(const ListPage&) = delete;
    ListPage& operator=(const ListPage&) = delete;

    QAbstractScrollArea* area() const {
        return qobject_cast<QAbstractScrollArea*>(kd::kit::detail::reg().widget(list));
    }
    int rows() const { return kd::kit::listRowCount(list); }

    // What the card-key page does with its reply: the text read as the console reads replies,
    // then the list filled from it.
    void fill(const std::string& reply) {
        kd::JsonDocument doc;
        doc.parse(reply);
        kd::fillList(list, doc);
    }
};

// The peer's rows: the reply's shown texts.
class TextModel final : public QAbstractTableModel {
public:
    void fill(const QByteArray& reply) {
        beginResetModel();
        m_rows.clear();
        const QJsonArray items = QJsonDocument::fromJson(reply).object().value("data").toArray();
        m_rows.reserve(static_cast<std::size_t>(items.size()));
        for (const QJsonValue& item : items) {
            const QJsonObject object = item.toObject();
            std::vector<QString> row;
            row.reserve(kShown.size());
            for (const ShownColumn& c : kShown) {
                const QJsonValue v = object.value(QLatin1String(c.key));
                row.push_back(v.isString() ? v.toString() : v.toVariant().toString());
            }
            m_rows.push_back(std::move(row));
        }
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(kShown.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) {
            return {};
        }
        return m_rows[static_cast<std::size_t>(index.row())]
                     [static_cast<std::size_t>(index.column())];
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) {
            return {};
        }
        return QString::fromUtf8(kShown[static_cast<std::size_t>(section)].caption);
    }

private:
    std::vector<std::vector<QString>> m_rows;
};

struct TablePage {
    TextModel model;
    QTableView table;

    TablePage() {
        table.setModel(&model);
        table.resize(kWindowWidth, kWindowHeight);
        table.verticalHeader()->setDefaultSectionSize(kRowHeight);
        table.verticalHeader()->hide();
        table.horizontalHeader()->setStretchLastSection(true);
        table.show();
        QApplication::processEvents();
    }
    int rows() const { return model.rowCount(); }
    void fill(const std::string& reply) {
        model.fill(QByteArray::fromRawData(reply.data(), static_cast<qsizetype>(reply.size())));
    }
};

// Median, and the 10th and 90th percentiles (the spread) of a set of figures.
struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};
inline Spread spreadOf(std::vector<double> v) {
    if (v.empty()) {
        return {};
    }
    std::sort(v.begin(), v.end());
    auto at = [&v](double q) {
        return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
    };
    return {at(0.5), at(0.1), at(0.9)};
}

// Runs the kit's step and the peer's in turn, each timed alone, the one that goes first
// swapped every iteration (so that neither always finds the caches warm from the other), and
// reports the medians of both and of the ratio kit / peer pair by pair, with the ratio's 10th
// and 90th percentiles; in wall time (what a user waits for) and in the process's CPU time
// (which other programs on a busy machine do not stretch; a display server's share of the
// drawing is not in it). A step returns false when it did not do its work (no frame, rows
// missing): the run is then marked an error.
template <class KitStep, class PeerStep>
void runPaired(benchmark::State& state, KitStep&& kitStep, PeerStep&& peerStep) {
    struct Times {
        std::vector<double> wall;
        std::vector<double> cpu;
    } kit, peer;
    std::vector<double> ratios;
    std::vector<double> cpuRatios;
    bool done = true;
    auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    };
    auto timed = [&](auto& step, Times& into) {
        QElapsedTimer clock;
        const double cpu = cpuMs();
        clock.start();
        done = step() && done;
        into.wall.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        into.cpu.push_back(cpuMs() - cpu);
    };
    bool kitFirst = true;
    for (auto _ : state) {
        if (kitFirst) {
            timed(kitStep, kit);
            timed(peerStep, peer);
        } else {
            timed(peerStep, peer);
            timed(kitStep, kit);
        }
        kitFirst = !kitFirst;
        ratios.push_back(kit.wall.back() / std::max(1e-6, peer.wall.back()));
        cpuRatios.push_back(kit.cpu.back() / std::max(1e-6, peer.cpu.back()));
        state.SetIterationTime((kit.wall.back() + peer.wall.back()) / 1e3);
    }
    if (!done) {
        state.SkipWithError("a step drew no frame or missed rows");
        return;
    }
    const Spread ratio = spreadOf(ratios);
    const Spread cpuRatio = spreadOf(cpuRatios);
    state.counters["kit_ms"] = spreadOf(kit.wall).median;
    state.counters["peer_ms"] = spreadOf(peer.wall).median;
    state.counters["ratio"] = ratio.median;
    state.counters["ratio_p10"] = ratio.low;
    state.counters["ratio_p90"] = ratio.high;
    state.counters["cpu_ratio"] = cpuRatio.median;
    state.counters["cpu_ratio_p10"] = cpuRatio.low;
    state.counters["cpu_ratio_p90"] = cpuRatio.high;
}

// The benchmarks run on a display when there is one (see the top of this file), and say which.
inline int runListBenchmarks(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && display != nullptr && *display != '\0') {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    benchmark::AddCustomContext("qt_platform", platform != nullptr ? platform : "offscreen");
    return runKitBenchmarks(argc, argv);
}

}  // namespace listbench
