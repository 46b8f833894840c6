// Import files of card keys, two ways.
//
// The import through its window as a user makes it, against a plain C++ read-and-split of the
// same file: the file is dropped from the page cache first (cold), "opt" reads it until the line
// count shows, "oper" uploads it to the loopback stand-in until the window has closed. Besides
// the read time (the figure compared with the plain reader) each run gives the upload time, the
// longest the UI thread went without running its events during the read and during the upload
// (a frozen window), the heap the import still held once the window had closed, and the
// process's resident memory then.
// Sizes: 100,000 and 1,000,000 lines (the request bound is raised so that both go). One
// iteration a process, so every run is cold; alternate the two in a shell loop and compare the
// medians of their times pair by pair (a filter ending in "/" keeps 100000 from matching
// 1000000; the names end in "/iterations:1/manual_time"):
//   for i in 1 2 3 4 5 6 7; do
//     taskset -c 5 import_bench --benchmark_filter='BM_Window/100000/'
//     taskset -c 5 import_bench --benchmark_filter='BM_PlainReadSplit/100000/'
//   done
//
// The service layer alone, warm, on 100,000 lines: decoding the bytes (code page 936 with CR LF,
// UTF-8 with LF), checking every line and writing the request's "info". A file with one bad
// line at its end is timed too: it is read a second time for its report.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTimer>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/page_table.h"
#include "bench/import_window_console.h"
#include "bench/kit_bench_main.h"
#include "kit/kit.h"
#include "pages/cards/card_key_pages.h"
#include "platform/secret_store.h"
#include "platform/shell.h"
#include "platform/system_info.h"
#include "service/api_call.h"
#include "service/app_settings.h"
#include "service/codecs.h"
#include "service/import_lines.h"
#include "service/reference_cache.h"
#include "service/text_file.h"
#include "tests/standin/standin_service.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"
#include "ui/layers.h"
#include "ui/open_file_dialog.h"

namespace {

using kd::bench::waitQuiet;
using kd::bench::waitUntil;

constexpr const char* kSecret = "import-bench-secret";

std::string benchDir() {
    return std::filesystem::temp_directory_path().string() + "/kd-import-bench";
}

std::string keyFile(int lines) {
    return kd::bench::cardKeyFile(benchDir(), lines);
}

// Takes the file's pages out of the page cache: the next read comes from the disk.
void dropFromCache(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

double residentMb() {
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// The heap the process holds allocated: what the import left behind, whether or not the
// allocator has given freed memory back to the system yet.
double heapInUseMb() {
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// The longest time the UI thread went without running a 1 ms timer while it was on.
class StallProbe {
public:
    StallProbe() {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_clock.restart()); });
    }
    void start() {
        m_longest = 0;
        m_clock.start();
        m_timer.start();
    }
    double stop() {
        m_timer.stop();
        m_longest = std::max(m_longest, m_clock.elapsed());
        return static_cast<double>(m_longest);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

struct Console {
    std::unique_ptr<kd::standin::StandinService> service = startedService();
    kd::bench::ImportConsole console{benchDir(), service->baseUrl(), kSecret};

    static std::unique_ptr<kd::standin::StandinService> startedService() {
        auto started = std::make_unique<kd::standin::StandinService>(kSecret);
        started->start();
        return started;
    }
    Console() {
        kd::AppSettings& settings = kd::appSettings();
        settings.replyDeadline = std::chrono::minutes(10);  // the stand-in takes its time
        kd::bench::scriptReferenceLists(*service);
        service->reply(
            "addAppCardLmport",
            kd::standin::jsonReply({{"status", 200}, {"msg", "导入成功"}, {"data", ""}}));
    }
};

kd::kit::Handle field(const char* name) {
    return kd::bench::cardKeyImportField(name);
}

void BM_Window(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const std::string path = keyFile(lines);
    Console console;
    StallProbe probe;
    double readStall = 0;
    double uploadStall = 0;
    double upload = 0;
    double before = 0;
    double afterClose = 0;
    double residentAfterClose = 0;
    bool sentWhole = false;
    for (auto _ : state) {
        waitQuiet();
        before = heapInUseMb();
        kd::bench::openCardKeyImport(path);
        dropFromCache(path);

        probe.start();
        auto start = std::chrono::steady_clock::now();
        kd::kit::click(field("opt"));
        waitUntil([] { return !kd::isLoading(); });
        const std::chrono::duration<double> read = std::chrono::steady_clock::now() - start;
        readStall = probe.stop();
        if (kd::kit::text(field("remarks")) != "检测到上传帐号总数为:" + std::to_string(lines)) {
            state.SkipWithError("the file was not read whole");
            break;
        }

        kd::setNextConfirmAnswers({{"导入成功", true, true}});
        probe.start();
        start = std::chrono::steady_clock::now();
        kd::kit::click(field("oper"));
        waitUntil([] { return !kd::cardKeyImport().isOpen() && !kd::isLoading(); });
        upload = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        uploadStall = probe.stop();
        state.SetIterationTime(read.count());
        waitQuiet();
        {
            const auto sent = console.service->lastRequest("addAppCardLmport");
            sentWhole =
                sent && sent->data["data"]["info"].size() == static_cast<std::size_t>(lines);
        }  // the stand-in's copies are not the console's
        console.service->clearRequests();
        afterClose = heapInUseMb();
        residentAfterClose = residentMb();
    }
    if (!sentWhole) {
        state.SkipWithError("the lines did not reach the service");
    }
    kd::setOpenFileDialogHook({});
    state.counters["upload_s"] = upload;
    state.counters["read_stall_ms"] = readStall;
    state.counters["upload_stall_ms"] = uploadStall;
    state.counters["heap_kept_after_close_MB"] = afterClose - before;
    state.counters["rss_after_close_MB"] = residentAfterClose;
}

// What a developer writes first: getline, split on the separator, keep every field.
void BM_PlainReadSplit(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const std::string path = keyFile(lines);
    std::size_t rowCount = 0;
    for (auto _ : state) {
        dropFromCache(path);
        const auto start = std::chrono::steady_clock::now();
        std::ifstream in(path, std::ios::binary);
        std::vector<std::vector<std::string>> rows;
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            std::vector<std::string> fields;
            std::size_t from = 0;
            for (std::size_t at; (at = line.find("#?#", from)) != std::string::npos;
                 from = at + 3) {
                fields.push_back(line.substr(from, at - from));
            }
            fields.push_back(line.substr(from));
            rows.push_back(std::move(fields));
        }
        rowCount = rows.size();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (rowCount != static_cast<std::size_t>(lines)) {
        state.SkipWithError("the file was not read whole");
    }
}

constexpr int kLines = 100000;

kd::ImportLayout cardKeyLayout() {
    kd::ImportField key;
    key.key = "cdkey";
    key.message = "|**|请输入长度32-36位的卡密.";
    key.accepts = kd::importCardKeyText();
    kd::ImportField time;
    time.key = "time";
    time.type = kd::ImportValue::Integer;
    time.message = "|**|卡密充值时间超过最大值";
    time.maximum = 5256000;
    kd::ImportField tally;
    tally.key = "tally";
    tally.type = kd::ImportValue::Number;
    tally.message = "|**|请输入范围值在-99999999.99 - 99999999.99之间的用户点数.";
    tally.minimum = -99999999.99;
    tally.maximum = 99999999.99;
    return {{key, time, tally}};
}

void parseFile(benchmark::State& state, const std::string& bytes) {
    const kd::ImportLayout layout = cardKeyLayout();
    for (auto _ : state) {
        const kd::DecodedText decoded = kd::decodeTextFile(bytes);
        kd::ImportParse parse = kd::parseImportText(decoded.text, layout, decoded.form.lineEnd);
        benchmark::DoNotOptimize(parse.lineCount);
        std::string request;
        if (!parse.hasBadLine) {
            request = kd::importRequestText(R"({"data":{}})", decoded.text, layout);
        }
        benchmark::DoNotOptimize(request);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_Import100kGbkCrLf(benchmark::State& state) {
    static const std::string bytes =
        kd::utf8ToGbk(kd::bench::cardKeyFileText(kLines, "\r\n", false));
    parseFile(state, bytes);
}
void BM_Import100kUtf8Lf(benchmark::State& state) {
    static const std::string bytes = kd::bench::cardKeyFileText(kLines, "\n", false);
    parseFile(state, bytes);
}
void BM_Import100kGbkBadLastLine(benchmark::State& state) {
    static const std::string bytes =
        kd::utf8ToGbk(kd::bench::cardKeyFileText(kLines, "\r\n", true));
    parseFile(state, bytes);
}

}  // namespace

BENCHMARK(BM_Import100kGbkCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import100kUtf8Lf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import100kGbkBadLastLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Window)->Arg(100000)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_PlainReadSplit)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runKitBenchmarks(argc, argv);
}
