// The JSON document against nlohmann::json and RapidJSON's DOM, on the same inputs:
// - a typical list reply (50 rows of 15 fields) and one of about 5 MB: parse, write, and read 15
//   fields of each of the 50 rows by path;
// - the shapes that once were slow or big: 200,000 keys given twice (against 400,000 distinct
//   keys, the same number of members), a list of 1,000,000 numbers, 1,000,000 nested lists, and
//   merging 100,000 members onto an object that holds them all (mergeObject and mergeText against
//   nlohmann's update);
// - the peak memory of parsing each shape (every allocation of the three libraries counted).
// Repetitions of all benchmarks run interleaved; the summary gives medians with their spread.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "service/json/json_document.h"

// --- counting every allocation: operator new (JsonDocument, nlohmann) and RapidJSON's allocator --

namespace {
std::atomic<long long> g_current{0};
std::atomic<long long> g_peak{0};

// Every block passes through here and uncounted, and both use malloc_usable_size rather than the
// requested size, so the amount added at allocation is exactly the amount removed at release. A
// request of zero bytes still mallocs one byte, because operator new must return a distinct
// non-null pointer. A failed malloc throws std::bad_alloc, as operator new must.
void* counted(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) {
        throw std::bad_alloc();
    }
    // The sum after adding this block is read back atomically, so each call compares its own total
    // against the peak.
    const long long now = g_current += static_cast<long long>(malloc_usable_size(p));
    long long peak = g_peak.load();
    // Raises the peak only while this total is above it; a failed exchange reloads `peak` with the
    // stored value and retries, so the loop body stays empty.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

// A null pointer is ignored, as a delete of null does nothing; otherwise the same usable size that
// counted added is removed.
void uncounted(void* p) noexcept {
    if (p) {
        g_current -= static_cast<long long>(malloc_usable_size(p));
        std::free(p);
    }
}
// RapidJSON allocates through this, so that its memory is counted like the others'.
struct CountingAllocator {
    // Tells RapidJSON that blocks from this allocator must be handed back through Free.
    static const bool kNeedFree = true;
    // A zero-size request returns null without touching the counters.
    void* Malloc(std::size_t size) { return size ? counted(size) : nullptr; }
    // The old size RapidJSON passes is ignored. The block always moves to a new one, copying at
    // most the old block's usable size or the new size, whichever is smaller. For example, growing
    // a 100-byte block to 200 copies only the old block's usable bytes. A new size of zero frees
    // the old block and returns null.
    void* Realloc(void* old, std::size_t, std::size_t size) {
        if (size == 0) {
            uncounted(old);
            return nullptr;
        }
        void* p = counted(size);
        if (old) {
            std::memcpy(p, old, std::min(size, malloc_usable_size(old)));
            uncounted(old);
        }
        return p;
    }
    static void Free(void* p) { uncounted(p); }
};

using RapidDocument =
    rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<CountingAllocator>,
                               CountingAllocator>;
// Iterative, as the other two: deep input must not overflow the stack.
constexpr unsigned kRapidFlags = rapidjson::kParseIterativeFlag;

}  // namespace

// Replacing the global operators routes all of the program's new and delete through the counters,
// the benchmark library's own allocations included; peakOf therefore measures differences, not
// totals.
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
// The sized forms ignore the size and release by usable size, like the others.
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

// A machine code's two halves: %X takes an unsigned int, and unsigned products wrap where an
// int's would overflow (from row 809 of the 5 MB reply).
unsigned machineHash(int row, unsigned factor) {
    // For row 810 the product with 2654435 is 2,150,092,350, past the largest int (2,147,483,647)
    // but within unsigned. %06X pads to six digits and prints more when the value needs them.
    return static_cast<unsigned>(row) * factor;
}

// Each row carries the 15 names of `fields` in that order; every row but the first is prefixed
// with a comma.
std::string listReply(int rows) {
    std::string text = R"({"status":1,"msg":"\u6210\u529f","total":)" + std::to_string(rows) +
                       R"(,"page":1,"data":[)";
    // snprintf cuts a row at 1023 bytes; the bounded widths of the formatted values keep each row
    // well below that.
    char row[1024];
    for (int i = 0; i < rows; ++i) {
        // Row 0 gives id 1000000000000 (hence %lld), appid 10000, is_used false and machine
        // M-000000-000000. appid cycles through 10000..10006, status through 0..2, and the seconds
        // of created_at through (i*7)%60.
        std::snprintf(
            row, sizeof row,
            R"(%s{"id":%lld,"appid":%d,"cardkey":"K%08dA7F3C2E9B1D4F6A8C0E2B4D6F8","type_name":"月卡 %d",)"
            R"("remarks":"批量生成 第%d批, note \"x\"","price":%d.50,"points":%d,"status":%d,)"
            R"("is_used":%s,"created_at":"2022-09-20 12:%02d:%02d","used_at":null,)"
            R"("user":"user%d","machine":"M-%06X-%06X","group_id":%d,"agent":"代理%d"})",
            i ? "," : "", 1000000000000LL + i, 10000 + i % 7, i, i % 12 + 1, i / 100, i % 300,
            i * 3, i % 3, i % 2 ? "true" : "false", i % 60, (i * 7) % 60, i,
            machineHash(i, 2654435u), machineHash(i, 40503u), i % 9, i % 50);
        text += row;
    }
    // Closes the data array and the outer object.
    text += "]}";
    return text;
}

// Function-local statics are built on the first call only, so each benchmark reuses the same text
// and none pays for building it.
const std::string& smallReply() {
    static const std::string text = listReply(50);
    return text;
}

// Half the length of a two-row reply, header included, estimates one row slightly high. 5 MiB
// divided by that gives the row count; at 400 bytes a row that would be 13,107 rows, so the text
// comes out at about 5 MB.
const std::string& largeReply() {
    static const std::string text = [] {
        const std::size_t rowSize = listReply(2).size() / 2;
        return listReply(static_cast<int>(5 * 1024 * 1024 / rowSize));
    }();
    return text;
}

// The "large" argument: 0 picks the 50-row reply, anything else the 5 MB one.
const std::string& replyFor(const benchmark::State& state) {
    return state.range(0) ? largeReply() : smallReply();
}

// --- the shapes that once were slow or big ---------------------------------------------------

constexpr int kRepeatedKeys = 200000;
constexpr int kNumbers = 1000000;
constexpr int kDepth = 1000000;
constexpr int kMergedMembers = 100000;

// Writes keys key<first> to key<first+count-1>, all of them again for each round, with the value
// round*7 + i%1000. For key5 that is 5 in round 0 and 12 in round 1, so a repeated key gets a
// different value.
std::string keyedObject(int first, int count, int rounds) {
    std::string text = "{";
    for (int round = 0; round < rounds; ++round) {
        for (int i = first; i < first + count; ++i) {
            text +=
                "\"key" + std::to_string(i) + "\":" + std::to_string(round * 7 + i % 1000) + ",";
        }
    }
    // The trailing comma after the last member becomes the closing brace.
    text.back() = '}';
    return text;
}

// 200,000 keys, each given twice; the second value replaces the first where it stands.
const std::string& repeatedKeys() {
    // 400,000 members in all, only 200,000 of them distinct.
    static const std::string text = keyedObject(0, kRepeatedKeys, 2);
    return text;
}

// As many members, every key distinct.
const std::string& distinctKeys() {
    // key0 to key399999, matching the member count of the repeated shape.
    static const std::string text = keyedObject(0, 2 * kRepeatedKeys, 1);
    return text;
}

// Integers of one to seven digits and every third a decimal number.
const std::string& numbers() {
    static const std::string text = [] {
        std::string out = "[";
        for (int i = 0; i < kNumbers; ++i) {
            // The product is taken in long long: i*7919 reaches about 7.9e9, past an int. i = 0
            // gives "0.25", since every third value gets ".25".
            out += std::to_string((i * 7919LL) % 10000000);
            if (i % 3 == 0) {
                out += ".25";
            }
            out += ',';
        }
        out.back() = ']';
        return out;
    }();
    return text;
}

const std::string& deepLists() {
    // Two million bytes, nested a million levels deep.
    static const std::string text = std::string(kDepth, '[') + std::string(kDepth, ']');
    return text;
}

// The values double as benchmark arguments and as indexes into kShapeNames; kShapeCount bounds
// every loop over them.
enum Shape : int { kRepeated, kDistinct, kNumberList, kDeep, kShapeCount };
constexpr const char* kShapeNames[kShapeCount] = {"200,000 keys twice", "400,000 keys",
                                                  "1,000,000 numbers", "1,000,000 levels"};

// kDeep and any value outside the enum both fall to the deep lists.
const std::string& shapeText(int shape) {
    switch (shape) {
        case kRepeated:
            return repeatedKeys();
        case kDistinct:
            return distinctKeys();
        case kNumberList:
            return numbers();
        default:
            return deepLists();
    }
}

// --- parse ---------------------------------------------------------------------------------------

bool parseKd(const std::string& text) {
    // DoNotOptimize on the root keeps the parse from being dropped. The document is destroyed on
    // return, so freeing it is timed too; the same holds for the other two parsers.
    kd::JsonDocument doc;
    const bool ok = doc.parse(text);
    benchmark::DoNotOptimize(doc.rootNode());
    return ok;
}

bool parseNlohmann(const std::string& text) {
    // With no callback and exceptions off, invalid input yields a discarded value instead of a
    // throw.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    benchmark::DoNotOptimize(doc);
    return !doc.is_discarded();
}

bool parseRapid(const std::string& text) {
    RapidDocument doc;
    // Passing the length means the parser does not depend on a terminating null.
    doc.Parse<kRapidFlags>(text.data(), text.size());
    benchmark::DoNotOptimize(doc);
    return !doc.HasParseError();
}

// The parser is a template argument, so each library's call is fixed at compile time inside one
// shared loop.
template <bool (*parse)(const std::string&)>
void runParse(benchmark::State& state, const std::string& text) {
    // The untimed first parse happens before the timed loop starts.
    parse(text);  // warm-up, untimed
    for (auto _ : state) {
        if (!parse(text)) {
            // An errored run is reported as such, and SummaryReporter leaves it out of the
            // figures.
            state.SkipWithError("parse failed");
            break;
        }
    }
    // Throughput is counted in input bytes per iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void ParseKd(benchmark::State& state) {
    runParse<parseKd>(state, replyFor(state));
}
void ParseNlohmann(benchmark::State& state) {
    runParse<parseNlohmann>(state, replyFor(state));
}
void ParseRapid(benchmark::State& state) {
    runParse<parseRapid>(state, replyFor(state));
}

void ShapeKd(benchmark::State& state) {
    runParse<parseKd>(state, shapeText(static_cast<int>(state.range(0))));
}
void ShapeNlohmann(benchmark::State& state) {
    runParse<parseNlohmann>(state, shapeText(static_cast<int>(state.range(0))));
}
void ShapeRapid(benchmark::State& state) {
    runParse<parseRapid>(state, shapeText(static_cast<int>(state.range(0))));
}

// --- write ---------------------------------------------------------------------------------------

void WriteKd(benchmark::State& state) {
    // Parsing happens once outside the loop, so only serialisation is timed; throughput uses the
    // size of the last output.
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
    RapidDocument doc;
    doc.Parse<kRapidFlags>(text.data(), text.size());
    std::size_t size = 0;
    for (auto _ : state) {
        // A fresh buffer and writer each pass, so their allocation is timed as the others' string
        // building is.
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        doc.Accept(writer);
        // Copied into a std::string so that all three produce the same kind of result.
        const std::string out(buffer.GetString(), buffer.GetSize());
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// --- read 15 fields of each of the 50 rows -------------------------------------------------------

void ReadFieldsKd(benchmark::State& state) {
    kd::JsonDocument doc;
    doc.parse(smallReply());
    // The 750 paths, such as "data[3].price", are built before timing starts.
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
                // Strings count by their length, every other value by the length of its dumped
                // JSON.
                total += value.is_string() ? value.get<std::string>().size() : value.dump().size();
            }
        }
        benchmark::DoNotOptimize(total);
    }
    // 50 rows times 15 fields.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 750));
}

void ReadFieldsRapid(benchmark::State& state) {
    RapidDocument doc;
    doc.Parse<kRapidFlags>(smallReply().data(), smallReply().size());
    for (auto _ : state) {
        std::size_t total = 0;
        for (int i = 0; i < 50; ++i) {
            for (const char* field : fields) {
                // operator[] with a name looks the member up by key on each access.
                const auto& value = doc["data"][static_cast<rapidjson::SizeType>(i)][field];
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

// --- merging 100,000 members onto an object that holds them all ----------------------------------
// Each pass replaces every member of the target; the next pass finds the same keys again.

const std::string& mergedText() {
    // 100,000 distinct keys, used as both target and source, so every member of the source already
    // exists in the target.
    static const std::string text = keyedObject(0, kMergedMembers, 1);
    return text;
}

void MergeObjectKd(benchmark::State& state) {
    kd::JsonDocument target;
    target.parse(mergedText());
    kd::JsonDocument source;
    source.parse(mergedText());
    for (auto _ : state) {
        // A false result stops the run as an error.
        if (!target.mergeObject("", source)) {
            state.SkipWithError("merge failed");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kMergedMembers));
}

void MergeTextKd(benchmark::State& state) {
    kd::JsonDocument target;
    target.parse(mergedText());
    for (auto _ : state) {
        // Takes the JSON text on each pass rather than a parsed document.
        if (!target.mergeText("", mergedText())) {
            state.SkipWithError("merge failed");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kMergedMembers));
}

void MergeNlohmann(benchmark::State& state) {
    nlohmann::json target = nlohmann::json::parse(mergedText());
    const nlohmann::json source = nlohmann::json::parse(mergedText());
    for (auto _ : state) {
        // update overwrites the value of every key that already exists.
        target.update(source);
        benchmark::DoNotOptimize(target);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kMergedMembers));
}

// One argument per shape, 0 to 3, named "shape", so runs are called e.g. "ShapeKd/shape:2", the
// names printSummary rebuilds.
void shapeArgs(benchmark::internal::Benchmark* bench) {
    bench->ArgName("shape");
    for (int shape = 0; shape < kShapeCount; ++shape) {
        bench->Arg(shape);
    }
}

// ArgName gives run names such as "ParseKd/large:1", which printSummary looks up.
BENCHMARK(ParseKd)->ArgName("large")->Arg(0)->Arg(1);
BENCHMARK(ParseNlohmann)->ArgName("large")->Arg(0)->Arg(1);
BENCHMARK(ParseRapid)->ArgName("large")->Arg(0)->Arg(1);
BENCHMARK(WriteKd)->ArgName("large")->Arg(0)->Arg(1);
BENCHMARK(WriteNlohmann)->ArgName("large")->Arg(0)->Arg(1);
BENCHMARK(WriteRapid)->ArgName("large")->Arg(0)->Arg(1);
BENCHMARK(ReadFieldsKd);
BENCHMARK(ReadFieldsNlohmann);
BENCHMARK(ReadFieldsRapid);
BENCHMARK(ShapeKd)->Apply(shapeArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(ShapeNlohmann)->Apply(shapeArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(ShapeRapid)->Apply(shapeArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(MergeObjectKd)->Unit(benchmark::kMillisecond);
BENCHMARK(MergeTextKd)->Unit(benchmark::kMillisecond);
BENCHMARK(MergeNlohmann)->Unit(benchmark::kMillisecond);

// --- the summary ---------------------------------------------------------------------------------

// The repetitions' CPU times of each benchmark, summed up as a median with its range.
class SummaryReporter final : public benchmark::ConsoleReporter {
public:
    // The console output is kept; only iteration runs are collected, since the mean, median and
    // spread rows the library adds for repetitions are aggregates.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                // Rebuilds the run's name, e.g. "ShapeRapid/shape:3", as the key printSummary asks
                // for.
                const std::string name = run.run_name.function_name +
                                         (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
                // In milliseconds, whatever unit the benchmark reports in.
                m_times[name].push_back(run.GetAdjustedCPUTime() * 1e3 /
                                        benchmark::GetTimeUnitMultiplier(run.time_unit));
            }
        }
    }

    // Called after all runs, once m_times holds every repetition.
    void printSummary() const {
        std::printf(
            "\nCPU time in ms, median of the repetitions [min..max], and the ratio of the medians "
            "(other / JsonDocument; above 1: JsonDocument is faster)\n");
        for (const char* op : {"Parse", "Write"}) {
            // "0" and "1" are the values of the large argument.
            for (const char* size : {"0", "1"}) {
                const std::string suffix = std::string("/large:") + size;
                line(std::string(op) + (*size == '1' ? " 5 MB reply" : " 50-row reply"),
                     op + std::string("Kd") + suffix, op + std::string("Nlohmann") + suffix,
                     op + std::string("Rapid") + suffix);
            }
        }
        line("Read 750 fields by path", "ReadFieldsKd", "ReadFieldsNlohmann", "ReadFieldsRapid");
        for (int shape = 0; shape < kShapeCount; ++shape) {
            const std::string suffix = "/shape:" + std::to_string(shape);
            line(std::string("Parse ") + kShapeNames[shape], "ShapeKd" + suffix,
                 "ShapeNlohmann" + suffix, "ShapeRapid" + suffix);
        }
        // Merging has no RapidJSON counterpart: the empty name finds nothing, its median is 0 and
        // that column is left out.
        line("mergeObject 100,000 members", "MergeObjectKd", "MergeNlohmann", "");
        line("mergeText 100,000 members", "MergeTextKd", "MergeNlohmann", "");
    }

private:
    struct Figure {
        double median = 0;
        double min = 0;
        double max = 0;
    };
    // A name with no times gives all zeros. For four times {1, 2, 3, 9}, the median averages the
    // middle two to 2.5, with min 1 and max 9.
    Figure figure(const std::string& name) const {
        const auto it = m_times.find(name);
        if (it == m_times.end() || it->second.empty()) {
            return {};
        }
        std::vector<double> t = it->second;
        std::sort(t.begin(), t.end());
        const std::size_t n = t.size();
        const double median = n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
        return {median, t.front(), t.back()};
    }
    static std::string text(const Figure& f) {
        char out[96];
        // %.3g prints three significant digits.
        std::snprintf(out, sizeof out, "%.3g [%.3g..%.3g]", f.median, f.min, f.max);
        return out;
    }
    void line(const std::string& what, const std::string& kd, const std::string& nl,
              const std::string& rj) const {
        const Figure k = figure(kd);
        const Figure n = figure(nl);
        const Figure r = figure(rj);
        // Without a JsonDocument figure the line is skipped, which also avoids dividing by zero.
        if (k.median <= 0) {
            return;
        }
        std::printf("  %-30s JsonDocument %s  nlohmann %s (%.2f)", what.c_str(), text(k).c_str(),
                    text(n).c_str(), n.median / k.median);
        if (r.median > 0) {
            std::printf("  RapidJSON %s (%.2f)", text(r).c_str(), r.median / k.median);
        }
        std::printf("\n");
    }
    std::map<std::string, std::vector<double>> m_times;
};

// The most bytes held at once while parsing (the text itself not counted).
template <typename Parse>
long long peakOf(Parse parse) {
    // Resets the peak to what is held now, so the result is only what the parse added on top. The
    // text passed to row is built before the lambda runs, since that argument is evaluated first.
    const long long before = g_current.load();
    g_peak = before;
    parse();
    return g_peak.load() - before;
}

void printMemory() {
    const double mb = 1024.0 * 1024.0;
    std::printf(
        "\nPeak memory of a parse in MB (every allocation counted, the text not), and "
        "JsonDocument / nlohmann (target <= 2)\n");
    std::printf("  %-22s %12s %12s %12s %8s\n", "", "JsonDocument", "nlohmann", "RapidJSON",
                "ratio");
    // The ratio is JsonDocument's peak over nlohmann's, in bytes.
    const auto row = [mb](const char* name, const std::string& text) {
        const long long k = peakOf([&] { parseKd(text); });
        const long long n = peakOf([&] { parseNlohmann(text); });
        const long long r = peakOf([&] { parseRapid(text); });
        std::printf("  %-22s %12.1f %12.1f %12.1f %8.2f\n", name, k / mb, n / mb, r / mb,
                    static_cast<double>(k) / static_cast<double>(n));
    };
    row("5 MB reply", largeReply());
    for (int shape = 0; shape < kShapeCount; ++shape) {
        row(kShapeNames[shape], shapeText(shape));
    }
}

}  // namespace

// Benchmark flags are forwarded unchanged, and the two defaults are appended only when no flag
// with their prefix was given.
int main(int argc, char** argv) {
    // Five repetitions of every benchmark, interleaved at random, unless asked otherwise.
    std::vector<char*> args(argv, argv + argc);
    // The defaults are kept in locals so the char pointers pushed into args stay valid while
    // Initialize reads them.
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    bool givenRepetitions = false;
    bool givenInterleaving = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // rfind from position 0 is a prefix test, so "--benchmark_repetitions=10" also counts.
        givenRepetitions = givenRepetitions || arg.rfind("--benchmark_repetitions", 0) == 0;
        givenInterleaving =
            givenInterleaving || arg.rfind("--benchmark_enable_random_interleaving", 0) == 0;
    }
    if (!givenRepetitions) {
        args.push_back(repetitions.data());
    }
    if (!givenInterleaving) {
        args.push_back(interleaving.data());
    }
    // Keeps argv[argc] null, as main's arguments are; the count excludes that entry.
    args.push_back(nullptr);
    argc = static_cast<int>(args.size()) - 1;
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    // Flags Initialize did not consume are reported, and the program exits with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The summary and the memory table follow all the benchmarks.
    reporter.printSummary();
    printMemory();
    benchmark::Shutdown();
    return 0;
}
