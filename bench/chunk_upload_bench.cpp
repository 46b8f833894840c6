// The chunk loop of an update-file upload against a bare libcurl POST of the same multipart
// bodies, both to the loopback stand-in and both with a fresh handle (so a fresh connection) per
// request, as the loop makes each request a separate exchange. Whole uploads alternate, each
// going first every other time; the counter is the ratio of the median cost per request
// (target at most 1.5).

#include "service/chunk_upload.h"
#include "service/codecs.h"
#include "tests/standin/standin_service.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The file is exactly kChunks full chunks, so BareUpload sends 200 "continue" bodies plus "begin"
// and "complete": 202 requests an upload.
constexpr std::size_t kChunks = 200;
const std::string kInfo = "bench-ticket-0001";

// Set only when at least one iteration finished; main prints it only when positive.
double g_ratio = 0;

kd::standin::StandinService& service() {
    static kd::standin::StandinService instance("bench-secret");
    static const bool started = instance.start() != 0;
    static_cast<void>(started);
    return instance;
}

// A fixed seed gives the same pseudo-random content on every run; the process id keeps concurrent
// runs apart, and the destructor deletes the file.
struct UploadFile {
    std::string path;
    std::string bytes;
    UploadFile() {
        path = (fs::temp_directory_path() / ("kd-upload-bench-" + std::to_string(::getpid())))
                   .string();
        std::mt19937 engine(11);
        bytes.resize(kChunks * kd::kUploadChunkSize);
        for (char& c : bytes) {
            c = static_cast<char>(engine());
        }
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~UploadFile() { fs::remove(path); }
    UploadFile(const UploadFile&) = delete;
    UploadFile& operator=(const UploadFile&) = delete;
};

// libcurl write callback: it appends the reply, and returning size * count tells libcurl that
// every byte was taken; any other value makes the transfer fail.
std::size_t keep(char* data, std::size_t size, std::size_t count, void* sink) {
    static_cast<std::string*>(sink)->append(data, size * count);
    return size * count;
}

// The same requests as the loop sends, prepared up front, each on a fresh handle.
class BareUpload final {
public:
    // All bodies are built before timing, so run() times only the exchanges; each slice of the
    // file is one full chunk because the size is an exact multiple.
    explicit BareUpload(const UploadFile& file) {
        m_url = service().baseUrl() + "upload/bench";
        const std::string boundary(kd::kUploadBoundary);
        const std::int64_t size = static_cast<std::int64_t>(file.bytes.size());
        m_bodies.push_back(kd::chunkUploadBody(boundary, kInfo, "begin", size, kInfo));
        for (std::size_t at = 0; at < file.bytes.size(); at += kd::kUploadChunkSize) {
            m_bodies.push_back(
                kd::chunkUploadBody(boundary, kInfo, "continue", size,
                                    std::string_view(file.bytes).substr(at, kd::kUploadChunkSize)));
        }
        m_bodies.push_back(kd::chunkUploadBody(boundary, kInfo, "complete", size, kInfo));
        // The empty "Expect:" header stops libcurl from waiting for a 100-continue reply before it
        // sends a body.
        for (const std::string& line :
             {"Content-Type: multipart/form-data; boundary=" + boundary, std::string("Expect:"),
              std::string("Accept: */*"), "Referer: " + m_url,
              std::string("Accept-Language: zh-cn"),
              std::string("User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)")}) {
            // curl_slist_append returns the new head of the list; the destructor frees the whole
            // list.
            m_headers = curl_slist_append(m_headers, line.c_str());
        }
    }
    ~BareUpload() { curl_slist_free_all(m_headers); }
    BareUpload(const BareUpload&) = delete;
    BareUpload& operator=(const BareUpload&) = delete;

    std::size_t requests() const { return m_bodies.size(); }

    // Stops at the first request that fails; a request counts only when the transfer succeeds and
    // the reply is exactly "1".
    bool run() const {
        for (const std::string& body : m_bodies) {
            CURL* curl = curl_easy_init();
            std::string reply;
            curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, m_headers);
            // POSTFIELDS does not copy the body, which stays alive in m_bodies; the explicit size
            // lets zero bytes in the binary data go through.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(body.size()));
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
            const bool ok = curl_easy_perform(curl) == CURLE_OK && reply == "1";
            curl_easy_cleanup(curl);
            if (!ok) {
                return false;
            }
        }
        return true;
    }

private:
    std::string m_url;
    std::vector<std::string> m_bodies;
    curl_slist* m_headers = nullptr;
};

// The progress callback ignores its argument and cancel is never set, so only the outcome "done"
// counts as success.
bool uploadOnce(const UploadFile& file) {
    // Without its pause between chunks: the millisecond is waited on purpose, not a cost.
    const kd::ChunkUploadJob job{
        service().baseUrl() + "upload/bench", kInfo, file.path, service().baseUrl(), {}};
    const std::atomic<bool> cancel{false};
    return kd::runChunkUpload(
               job, [](int) {}, cancel) == kd::upload_code::done;
}

// Picks the upper middle for an even count: of 40 values, index 20. Callers pass only non-empty
// lists.
double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void BM_PerRequestRatio(benchmark::State& state) {
    const UploadFile file;
    const BareUpload bare(file);
    std::vector<double> loop;
    std::vector<double> plain;
    using Clock = std::chrono::steady_clock;
    bool loopFirst = true;
    for (auto _ : state) {
        service().clearRequests();
        // Each goes first every other time: the stand-in still winds down the connections of
        // whichever went before.
        const auto timed = [](const auto& upload) {
            const auto t0 = Clock::now();
            const bool ok = upload();
            // -1 marks a failed upload, since a real duration is never negative.
            return ok ? std::chrono::duration<double>(Clock::now() - t0).count() : -1.0;
        };
        const auto runLoop = [&] { return timed([&] { return uploadOnce(file); }); };
        const auto runBare = [&] { return timed([&] { return bare.run(); }); };
        double a = 0;
        double b = 0;
        if (loopFirst) {
            a = runLoop();
            b = runBare();
        } else {
            b = runBare();
            a = runLoop();
        }
        loopFirst = !loopFirst;
        if (a < 0 || b < 0) {
            state.SkipWithError("an upload failed");
            break;
        }
        // Both totals are divided by the same request count: 1.01 s over 202 requests is 5 ms a
        // request.
        const double n = static_cast<double>(bare.requests());
        loop.push_back(a / n);
        plain.push_back(b / n);
    }
    if (!loop.empty()) {
        // A loop median of 6 ms against a bare median of 4 ms gives 1.5, exactly the target.
        g_ratio = median(loop) / median(plain);
        state.counters["per_request_ratio"] = g_ratio;
        state.counters["loop_us"] = median(loop) * 1e6;
        state.counters["bare_us"] = median(plain) * 1e6;
    }
}

// With 40 iterations and alternation, each side goes first 20 times.
BENCHMARK(BM_PerRequestRatio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

}  // namespace

int main(int argc, char** argv) {
    // libcurl's global setup must come before any easy handle is made.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_ratio > 0) {
        std::printf(
            "chunk loop / bare POST per request, medians of alternating uploads: %.3f "
            "(target <= 1.5)\n",
            g_ratio);
    }
    service().stop();
    benchmark::Shutdown();
    return 0;
}
