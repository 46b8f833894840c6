// The JSON document against nlohmann::json and RapidJSON's DOM: parse and write a typical list
// reply (50 rows of 15 fields) and a reply of about 5 MB, read 15 fields of each of the 50 rows
// by path, and the memory that the parsed 5 MB tree takes. Prints the ratios at the end.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "service/json/json_document.h"

// --- counting every allocation made through operator new ---------------------------------------

namespace {
std::atomic<long long> g_current{0};
std::atomic<long long> g_peak{0};

void* counted(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) {
        throw std::bad_alloc();
    }
    const long long now = g_current += static_cast<long long>(malloc_usable_size(p));
    long long peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void uncounted(void* p) noexcept {
    if (p) {
        g_current -= static_cast<long long>(malloc_usable_size(p));
        std::free(p);
    }
}
}  // namespace

void* operator new(std::size_t size) {
    return counted(size);
}
void* operator new[](std::size_t size) {
    return counted(size);
}
void operator delete(void* p) noexcept {
    uncounted(p);
}
void operator delete[](void* p) noexcept {
    uncounted(p);
}
void operator delete(void* p, std::size_t) noexcept {
    uncounted(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    uncounted(p);
}

namespace {

// --- the replies ---------------------------------------------------------------------------------

const char* const fields[15] = {"id",      "appid",  "cardkey", "type_name", "remarks",
                                "price",   "points", "status",  "is_used",   "created_at",
                                "used_at", "user",   "machine", "group_id",  "agent"};

std::string listReply(int rows) {
    std::string text = R"({"status":1,"msg":"\u6210\u529f","total":)" + std::to_string(rows) +
                       R"(,"page":1,"data":[)";
    char row[1024];
    for (int i = 0; i < rows; ++i) {
        std::snprintf(
            row, sizeof row,
            R"(%s{"id":%lld,"appid":%d,"cardkey":"K%08dA7F3C2E9B1D4F6A8C0E2B4D6F8","type_name":"月卡 %d",)"
            R"("remarks":"批量生成 第%d批, note \"x\"","price":%d.50,"points":%d,"status":%d,)"
            R"("is_used":%s,"created_at":"2022-09-20 12:%02d:%02d","used_at":null,)"
            R"("user":"user%d","machine":"M-%06X-%06X","group_id":%d,"agent":"代理%d"})",
            i ? "," : "", 1000000000000LL + i, 10000 + i % 7, i, i % 12 + 1, i / 100, i % 300,
            i * 3, i % 3, i % 2 ? "true" : "false", i % 60, (i * 7) % 60, i, i * 2654435, i * 40503,
            i % 9, i % 50);
        text += row;
    }
    text += "]}";
    return text;
}

const std::string& smallReply() {
    static const std::string text = listReply(50);
    return text;
}

const std::string& largeReply() {
    static const std::string text = [] {
        const std::size_t rowSize = listReply(2).size() / 2;
        return listReply(static_cast<int>(5 * 1024 * 1024 / rowSize));
    }();
    return text;
}

const std::string& replyFor(const benchmark::State& state) {
    return state.range(0) ? largeReply() : smallReply();
}

// --- parse ---------------------------------------------------------------------------------------

void ParseKd(benchmark::State& state) {
    const std::string& text = replyFor(state);
    kd::JsonDocument().parse(text);  // warm-up, untimed
    for (auto _ : state) {
        kd::JsonDocument doc;
        if (!doc.parse(text)) {
            state.SkipWithError("parse failed");
        }
        benchmark::DoNotOptimize(doc.rootNode());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void ParseNlohmann(benchmark::State& state) {
    const std::string& text = replyFor(state);
    benchmark::DoNotOptimize(nlohmann::json::parse(text));  // warm-up, untimed
    for (auto _ : state) {
        nlohmann::json doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void ParseRapid(benchmark::State& state) {
    const std::string& text = replyFor(state);
    rapidjson::Document().Parse(text.data(), text.size());  // warm-up, untimed
    for (auto _ : state) {
        rapidjson::Document doc;
        doc.Parse(text.data(), text.size());
        if (doc.HasParseError()) {
            state.SkipWithError("parse failed");
        }
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// --- write ---------------------------------------------------------------------------------------

void WriteKd(benchmark::State& state) {
    const std::string& text = replyFor(state);
    kd::JsonDocument doc;
    doc.parse(text);
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string out = doc.toJson();
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void WriteNlohmann(benchmark::State& state) {
    const nlohmann::json doc = nlohmann::json::parse(replyFor(state));
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string out = doc.dump();
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void WriteRapid(benchmark::State& state) {
    const std::string& text = replyFor(state);
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    std::size_t size = 0;
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        doc.Accept(writer);
        const std::string out(buffer.GetString(), buffer.GetSize());
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// --- read 15 fields of each of the 50 rows
// ----------------------------------------------------------

void ReadFieldsKd(benchmark::State& state) {
    kd::JsonDocument doc;
    doc.parse(smallReply());
    std::vector<std::string> paths;
    for (int i = 0; i < 50; ++i) {
        for (const char* field : fields) {
            paths.push_back("data[" + std::to_string(i) + "]." + field);
        }
    }
    for (auto _ : state) {
        std::size_t total = 0;
        for (const std::string& path : paths) {
            total += doc.getText(path).size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * paths.size()));
}

void ReadFieldsNlohmann(benchmark::State& state) {
    const nlohmann::json doc = nlohmann::json::parse(smallReply());
    for (auto _ : state) {
        std::size_t total = 0;
        for (int i = 0; i < 50; ++i) {
            for (const char* field : fields) {
                const nlohmann::json& value = doc["data"][static_cast<std::size_t>(i)][field];
                total += value.is_string() ? value.get<std::string>().size() : value.dump().size();
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 750));
}

void ReadFieldsRapid(benchmark::State& state) {
    rapidjson::Document doc;
    doc.Parse(smallReply().data(), smallReply().size());
    for (auto _ : state) {
        std::size_t total = 0;
        for (int i = 0; i < 50; ++i) {
            for (const char* field : fields) {
                const rapidjson::Value& value =
                    doc["data"][static_cast<rapidjson::SizeType>(i)][field];
                if (value.IsString()) {
                    total += std::string(value.GetString(), value.GetStringLength()).size();
                } else {
                    rapidjson::StringBuffer buffer;
                    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
                    value.Accept(writer);
                    total += std::string(buffer.GetString(), buffer.GetSize()).size();
                }
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 750));
}

BENCHMARK(ParseKd)->ArgName("large")->Arg(0)->Arg(1);
BENCHMARK(ParseNlohmann)->ArgName("large")->Arg(0)->Arg(1);
BENCHMARK(ParseRapid)->ArgName("large")->Arg(0)->Arg(1);
BENCHMARK(WriteKd)->ArgName("large")->Arg(0)->Arg(1);
BENCHMARK(WriteNlohmann)->ArgName("large")->Arg(0)->Arg(1);
BENCHMARK(WriteRapid)->ArgName("large")->Arg(0)->Arg(1);
BENCHMARK(ReadFieldsKd);
BENCHMARK(ReadFieldsNlohmann);
BENCHMARK(ReadFieldsRapid);

// --- ratios --------------------------------------------------------------------------------------

class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The best of the repetitions: the least disturbed by other work on the machine.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                const std::string name = run.run_name.function_name +
                                         (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
                const double t = run.GetAdjustedCPUTime();
                const auto it = m_times.find(name);
                if (it == m_times.end() || t < it->second) {
                    m_times[name] = t;
                }
            }
        }
    }

    void printRatios() const {
        std::printf(
            "\nSpeed ratios (CPU time of the other / CPU time of JsonDocument, best of the "
            "repetitions; above 1: JsonDocument is faster)\n");
        for (const char* op : {"Parse", "Write"}) {
            for (const char* size : {"0", "1"}) {
                const std::string suffix = std::string("/large:") + size;
                const double kd = time(op + std::string("Kd") + suffix);
                const double nl = time(op + std::string("Nlohmann") + suffix);
                const double rj = time(op + std::string("Rapid") + suffix);
                std::printf(
                    "  %s %-6s  vs nlohmann %5.2f (target >= 1)   vs RapidJSON %5.2f "
                    "(target >= 0.5)\n",
                    op, *size == '1' ? "5 MB" : "50 rows", nl / kd, rj / kd);
            }
        }
        if (std::getenv("KD_BENCH_DEBUG")) {
            for (const auto& [name, t] : m_times) {
                std::printf("  %s %.0f\n", name.c_str(), t);
            }
        }
        const double kd = time("ReadFieldsKd");
        std::printf("  Read 750 fields by path  vs nlohmann %5.2f   vs RapidJSON %5.2f\n",
                    time("ReadFieldsNlohmann") / kd, time("ReadFieldsRapid") / kd);
    }

private:
    double time(const std::string& name) const {
        const auto it = m_times.find(name);
        return it == m_times.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> m_times;
};

long long heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

struct Footprint {
    long long peak = 0;      // through operator new, while parsing
    long long retained = 0;  // through operator new, the tree after parsing
    long long heap = 0;      // malloc's bytes in use by the tree after parsing (any allocator)
};

template <typename Parse>
Footprint measure(Parse parse) {
    Footprint f;
    const long long before = g_current.load();
    const long long heapBefore = heapInUse();
    g_peak = before;
    auto tree = parse();
    f.peak = g_peak.load() - before;
    f.retained = g_current.load() - before;
    f.heap = heapInUse() - heapBefore;
    benchmark::DoNotOptimize(tree);
    return f;
}

void printMemory() {
    const std::string& text = largeReply();
    const Footprint kd = measure([&] {
        kd::JsonDocument doc;
        doc.parse(text);
        return doc;
    });
    const Footprint nl = measure([&] { return nlohmann::json::parse(text); });
    const Footprint rj = measure([&] {
        auto doc = std::make_unique<rapidjson::Document>();
        doc->Parse(text.data(), text.size());
        return doc;
    });
    const double mb = 1024.0 * 1024.0;
    std::printf("\nMemory of the parsed %.1f MB reply (MB)\n", text.size() / mb);
    std::printf("  %-12s %10s %10s %10s\n", "", "peak", "retained", "heap");
    std::printf("  %-12s %10.2f %10.2f %10.2f\n", "JsonDocument", kd.peak / mb, kd.retained / mb,
                kd.heap / mb);
    std::printf("  %-12s %10.2f %10.2f %10.2f\n", "nlohmann", nl.peak / mb, nl.retained / mb,
                nl.heap / mb);
    std::printf("  %-12s %10s %10s %10.2f\n", "RapidJSON", "-", "-", rj.heap / mb);
    std::printf("  peak ratio JsonDocument / nlohmann: %.2f (target <= 1)\n",
                static_cast<double>(kd.peak) / static_cast<double>(nl.peak));
}

}  // namespace

int main(int argc, char** argv) {
    // Five repetitions unless asked otherwise; the ratios take the best of them.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    bool given = false;
    for (int i = 1; i < argc; ++i) {
        given = given || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    }
    if (!given) {
        args.push_back(repetitions.data());
    }
    args.push_back(nullptr);
    argc = static_cast<int>(args.size()) - 1;
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    printMemory();
    benchmark::Shutdown();
    return 0;
}
