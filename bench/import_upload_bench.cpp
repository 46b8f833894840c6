// The memory a large card-key import takes while it goes out, through its window as a user sends
// it, against the size of the request on the wire.
//
// The stand-in service that receives the import runs in a process of its own (forked before
// anything else starts), so that its copies of the request are not counted: it checks the sign,
// reads the lines and tells this process how many lines and bytes came. Here, the window reads
// the file ("opt"), then the heap's free memory is given back to the system, the process's peak
// resident size is reset to what it holds now, and "oper" sends the import until the window has
// closed. The peak growth is the peak resident size then less the resident size before "oper":
// every byte the upload made and touched at any one time (the file's text, read before, is not
// part of it). Reported: the growth, the envelope's size on the wire, their ratio, and the
// upload's time.
//
// One iteration a process; alternate two builds in a shell loop:
//   import_upload_bench --benchmark_filter='BM_UploadPeak/1000000/'
//
// The signed envelope alone, warm: the request of a million card-key lines (68 MB) made into the
// text that is sent, against a peer that writes the same hex and MD5 with OpenSSL and no console
// code: --benchmark_filter='Envelope'.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/import_window_console.h"
#include "bench/kit_bench_main.h"
#include "service/api_call.h"
#include "service/codecs.h"
#include "service/request_envelope.h"
#include "tests/standin/standin_service.h"
#include "ui/layers.h"

namespace {

using kd::bench::waitQuiet;
using kd::bench::waitUntil;

kd::kit::Handle field(const char* name) {
    return kd::bench::cardKeyImportField(name);
}

constexpr const char* kSecret = "import-upload-bench-secret";

// The stand-in's process: its port, and the pipe on which it reports each import.
struct ServiceProcess {
    pid_t pid = -1;
    int port = 0;
    int reports = -1;    // "<lines> <bytes>\n" per import received
    int keepAlive = -1;  // closed by this process: the stand-in ends
};
ServiceProcess g_service;

std::string benchDir() {
    return std::filesystem::temp_directory_path().string() + "/kd-import-upload-bench";
}

// Runs the stand-in until this process closes `keepAlive` (or ends).
[[noreturn]] void serveImports(int reports, int portOut, int keepAlive) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    kd::standin::StandinService service(kSecret);
    kd::bench::scriptReferenceLists(service);
    service.replyWith("addAppCardLmport", [reports](const kd::standin::RecordedRequest& r) {
        std::size_t lines = 0;
        if (r.signValid && r.data.is_object() && r.data.contains("data") &&
            r.data.at("data").is_object() && r.data.at("data").contains("info")) {
            lines = r.data.at("data").at("info").size();
        }
        const std::string report =
            std::to_string(lines) + " " + std::to_string(r.body.size()) + "\n";
        if (::write(reports, report.data(), report.size()) < 0) {
            std::perror("stand-in report");
        }
        return kd::standin::jsonReply({{"status", 200}, {"msg", "导入成功"}, {"data", ""}});
    });
    const int port = service.start();
    if (::write(portOut, &port, sizeof port) < 0) {
        std::_Exit(1);
    }
    char byte = 0;
    while (::read(keepAlive, &byte, 1) > 0) {
    }
    service.stop();
    std::_Exit(0);
}

bool startServiceProcess() {
    int reports[2];
    int port[2];
    int keepAlive[2];
    if (::pipe(reports) != 0 || ::pipe(port) != 0 || ::pipe(keepAlive) != 0) {
        return false;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        return false;
    }
    if (pid == 0) {
        ::close(reports[0]);
        ::close(port[0]);
        ::close(keepAlive[1]);
        serveImports(reports[1], port[1], keepAlive[0]);
    }
    ::close(reports[1]);
    ::close(port[1]);
    ::close(keepAlive[0]);
    g_service.pid = pid;
    g_service.reports = reports[0];
    g_service.keepAlive = keepAlive[1];
    if (::read(port[0], &g_service.port, sizeof g_service.port) !=
        static_cast<ssize_t>(sizeof g_service.port)) {
        g_service.port = 0;
    }
    ::close(port[0]);
    return g_service.port > 0;
}

void stopServiceProcess() {
    if (g_service.pid > 0) {
        ::close(g_service.keepAlive);
        ::waitpid(g_service.pid, nullptr, 0);
        ::close(g_service.reports);
    }
}

// The stand-in's report of the last import, once the window has closed.
bool readReport(std::size_t& lines, std::size_t& bytes) {
    pollfd ready{g_service.reports, POLLIN, 0};
    if (::poll(&ready, 1, 60000) != 1) {
        return false;
    }
    char text[64] = {};
    if (::read(g_service.reports, text, sizeof text - 1) <= 0) {
        return false;
    }
    unsigned long long l = 0;
    unsigned long long b = 0;
    if (std::sscanf(text, "%llu %llu", &l, &b) != 2) {
        return false;
    }
    lines = l;
    bytes = b;
    return true;
}

// VmRSS or VmHWM of this process, in bytes.
double statusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::strtod(line.c_str() + std::strlen(field) + 1, nullptr) * 1024.0;
        }
    }
    return 0;
}

// Sets the peak resident size back to the resident size now.
bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

constexpr double kMb = 1024.0 * 1024.0;

void BM_UploadPeak(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const std::string path = kd::bench::cardKeyFile(benchDir(), lines);
    if (g_service.port == 0) {
        state.SkipWithError("the stand-in's process did not start");
        return;
    }
    kd::bench::ImportConsole console(
        benchDir(), "http://127.0.0.1:" + std::to_string(g_service.port) + "/", kSecret);
    double growth = 0;
    double before = 0;
    double upload = 0;
    std::size_t receivedLines = 0;
    std::size_t wireBytes = 0;
    bool reported = false;
    for (auto _ : state) {
        waitQuiet();
        kd::bench::openCardKeyImport(path);
        kd::kit::click(field("opt"));
        waitQuiet();
        if (kd::kit::text(field("remarks")) != "检测到上传帐号总数为:" + std::to_string(lines)) {
            state.SkipWithError("the file was not read whole");
            break;
        }

        kd::setNextConfirmAnswers({{"导入成功", true, true}});
        ::malloc_trim(0);
        before = statusBytes("VmRSS:");
        if (!resetPeak()) {
            state.SkipWithError("the peak resident size cannot be reset here");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        kd::kit::click(field("oper"));
        waitUntil([] { return !kd::cardKeyImport().isOpen() && !kd::isLoading(); });
        waitQuiet();
        upload = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        growth = statusBytes("VmHWM:") - before;
        state.SetIterationTime(upload);
        reported = readReport(receivedLines, wireBytes);
    }
    kd::setOpenFileDialogHook({});
    if (!reported || receivedLines != static_cast<std::size_t>(lines)) {
        state.SkipWithError("the lines did not reach the stand-in");
        return;
    }
    state.counters["peak_growth_MB"] = growth / kMb;
    state.counters["wire_MB"] = static_cast<double>(wireBytes) / kMb;
    state.counters["growth_per_wire"] = growth / static_cast<double>(wireBytes);
    state.counters["rss_before_MB"] = before / kMb;
    state.counters["upload_s"] = upload;
}

// The request a million-line card-key import sends (68 MB), made once.
const std::string& millionLineRequest() {
    static const std::string request = [] {
        std::string text = R"({"user":"demo","token":"tok-1","data":{"appid":5,"cardsid":51,)"
                           R"("pay":0,"info":[)";
        for (int i = 0; i < 1000000; ++i) {
            text += R"({"cdkey":")" + kd::md5Hex(std::to_string(i)) + R"(","time":)" +
                    std::to_string(i % 5256000) + R"(,"tally":)" + std::to_string(i % 100) + ".5},";
        }
        text.back() = ']';
        text += "}}";
        return text;
    }();
    return request;
}

constexpr const char* kNonce = "A1B2C3D4-0E1F-4a5b-8C9D-0E1F2A3B4C5D";

void BM_Envelope(benchmark::State& state) {
    const std::string& request = millionLineRequest();
    for (auto _ : state) {
        std::string envelope = kd::requestEnvelopeText(request, kNonce, 1700000000, kSecret);
        benchmark::DoNotOptimize(envelope);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(request.size()));
}

// The same text written by hand: members around the hex, MD5 over the sign's input in place.
void BM_BareEnvelopePeer(benchmark::State& state) {
    const std::string& request = millionLineRequest();
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (auto _ : state) {
        std::string envelope;
        envelope.reserve(request.size() * 2 + 160);
        envelope += R"({"nonce":")";
        envelope += kNonce;
        envelope += R"(","timestamp":1700000000,"data":")";
        const std::size_t start = envelope.size();
        envelope.resize(start + request.size() * 2);
        char* at = envelope.data() + start;
        for (const char c : request) {
            *at++ = kHex[static_cast<unsigned char>(c) >> 4];
            *at++ = kHex[static_cast<unsigned char>(c) & 0x0F];
        }
        EVP_MD_CTX* md5 = EVP_MD_CTX_new();
        EVP_DigestInit_ex(md5, EVP_md5(), nullptr);
        const std::string head = std::string(kNonce) + kSecret + "1700000000";
        EVP_DigestUpdate(md5, head.data(), head.size());
        EVP_DigestUpdate(md5, envelope.data() + start, request.size() * 2);
        unsigned char digest[16];
        unsigned int length = 0;
        EVP_DigestFinal_ex(md5, digest, &length);
        EVP_MD_CTX_free(md5);
        envelope += R"(","sign":")";
        for (unsigned int i = 0; i < length; ++i) {
            envelope += "0123456789abcdef"[digest[i] >> 4];
            envelope += "0123456789abcdef"[digest[i] & 0x0F];
        }
        envelope += R"("})";
        benchmark::DoNotOptimize(envelope);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(request.size()));
}

}  // namespace

BENCHMARK(BM_Envelope)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareEnvelopePeer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UploadPeak)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Before any thread starts: the stand-in's process is a copy of this one as it is now.
    const bool serving = startServiceProcess();
    if (!serving) {
        std::fprintf(stderr, "import_upload_bench: the stand-in's process did not start\n");
    }
    const int result = runKitBenchmarks(argc, argv);
    stopServiceProcess();
    return result;
}
