// The cost of the console's API road (worker thread, envelope, sign, hand-back) over a bare
// libcurl POST of the same body to the same loopback stand-in. Prints the ratio of the medians;
// the target is at most 1.2. Also what keeping connections saves the road: the same call
// through the same road to an API whose replies end their connection, so that every call
// connects anew.

#include "service/api_call.h"
#include "service/app_settings.h"
#include "service/request_envelope.h"
#include "tests/standin/standin_service.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr const char* kSecret = "bench-secret";
const std::string kRequest =
    R"({"user":"dev01","token":"0123456789abcdef0123456789abcdef","page":1,"limit":20})";

kd::standin::StandinService& service() {
    static kd::standin::StandinService instance(kSecret);
    static const bool started = [] {
        instance.start();
        const std::string body = R"({"status":200,"msg":"ok","data":[{"id":1,"name":"App"}]})";
        instance.reply("bench", kd::standin::Reply::text(body));
        instance.reply("benchClosing",
                       kd::standin::Reply::text(body).header("Connection", "close"));
        return true;
    }();
    static_cast<void>(started);
    return instance;
}

double g_ratio[2] = {0, 0};
std::string g_reuse;  // the connection reuse figures, printed at the end

std::size_t discard(char*, std::size_t size, std::size_t count, void* sink) {
    static_cast<std::string*>(sink)->append(size * count, ' ');
    return size * count;
}

// One round trip through the console's road: the routine gets the reply text.
bool callApiOnce(const char* api = "bench") {
    std::mutex mutex;
    std::condition_variable done;
    bool arrived = false;
    std::string reply;
    kd::callApi(api, kRequest, [&](kd::ApiReply got) {
        std::lock_guard lock(mutex);
        reply = std::move(got.text);
        arrived = true;
        done.notify_one();
    });
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return arrived; });
    return reply.size() >= 10;
}

// A bare POST of the same envelope on one long-lived handle (its connection kept alive).
class BarePost final {
public:
    BarePost() {
        m_url = service().baseUrl() + "user/bench";
        // The same envelope every time: the stand-in accepts it for a few minutes.
        m_body = kd::requestEnvelopeText(kRequest, kd::newGuidText(),
                                         std::stoll(kd::timestampText()), kSecret);
        m_curl = curl_easy_init();
        m_headers = curl_slist_append(nullptr, "Expect:");
        curl_easy_setopt(m_curl, CURLOPT_URL, m_url.c_str());
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headers);
        curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, m_body.c_str());
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, discard);
    }
    ~BarePost() {
        curl_slist_free_all(m_headers);
        curl_easy_cleanup(m_curl);
    }
    BarePost(const BarePost&) = delete;
    BarePost& operator=(const BarePost&) = delete;

    // A one-shot POST: a new handle (and so a new connection) for each request.
    bool oneShot() {
        CURL* curl = curl_easy_init();
        std::string reply;
        curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, m_headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, m_body.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
        const bool ok = curl_easy_perform(curl) == CURLE_OK && reply.size() >= 10;
        curl_easy_cleanup(curl);
        return ok;
    }

    bool once() {
        std::string reply;
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &reply);
        return curl_easy_perform(m_curl) == CURLE_OK && reply.size() >= 10;
    }

private:
    std::string m_url;
    std::string m_body;
    CURL* m_curl = nullptr;
    curl_slist* m_headers = nullptr;
};

void setUpService() {
    kd::appSettings().apiBaseUrl = service().baseUrl();
    kd::signingSecret() = kSecret;
}

void BM_CallApi(benchmark::State& state) {
    setUpService();
    for (auto _ : state) {
        if (!callApiOnce()) {
            state.SkipWithError("no reply");
            break;
        }
    }
    kd::waitForServiceWorkers(std::chrono::seconds(5));
}

void BM_BareCurlPost(benchmark::State& state) {
    BarePost bare;
    for (auto _ : state) {
        if (!bare.once()) {
            state.SkipWithError("no reply");
            break;
        }
    }
}

// The two alternate call by call, so a busy machine weighs on both alike; the counter is the
// ratio of the medians of the two kinds of round trip. Argument 0: the bare POST keeps its
// handle and connection; 1: it is a one-shot handle.
void BM_OverheadRatio(benchmark::State& state) {
    setUpService();
    BarePost bare;
    const bool oneShot = state.range(0) == 1;
    std::vector<double> road;
    std::vector<double> plain;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool a = callApiOnce();
        const auto t1 = Clock::now();
        const bool b = oneShot ? bare.oneShot() : bare.once();
        const auto t2 = Clock::now();
        if (!a || !b) {
            state.SkipWithError("no reply");
            break;
        }
        road.push_back(std::chrono::duration<double>(t1 - t0).count());
        plain.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    if (!road.empty()) {
        const double ratio = median(road) / median(plain);
        state.counters["overhead_ratio"] = ratio;
        state.counters["road_us"] = median(road) * 1e6;
        state.counters["bare_us"] = median(plain) * 1e6;
        g_ratio[oneShot ? 1 : 0] = ratio;
    }
    kd::waitForServiceWorkers(std::chrono::seconds(5));
}

// The road with kept connections (as the console runs) against the same road connecting anew
// for every call (replies that end their connection), in alternating blocks: the pool is shared,
// so a closing call would take the kept connection with it. The first call of each block is not
// timed (it opens the kept connection, or closes it). Median and the 10th..90th percentiles.
void BM_ConnectionReuse(benchmark::State& state) {
    setUpService();
    constexpr int kBlock = 20;
    std::vector<double> kept;
    std::vector<double> fresh;
    using Clock = std::chrono::steady_clock;
    const auto timedBlock = [](const char* api, std::vector<double>& into) {
        if (!callApiOnce(api)) {
            return false;
        }
        for (int i = 0; i < kBlock; ++i) {
            const auto t0 = Clock::now();
            if (!callApiOnce(api)) {
                return false;
            }
            into.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        return true;
    };
    for (auto _ : state) {
        if (!timedBlock("bench", kept) || !timedBlock("benchClosing", fresh)) {
            state.SkipWithError("no reply");
            break;
        }
    }
    const auto at = [](std::vector<double>& v, double q) {
        std::sort(v.begin(), v.end());
        return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
    };
    if (!kept.empty() && !fresh.empty()) {
        char line[256];
        std::snprintf(line, sizeof line,
                      "callApi round trip, us: kept connection %.0f [%.0f..%.0f], new connection "
                      "%.0f [%.0f..%.0f] (median [10th..90th percentile]); new / kept %.2f\n",
                      at(kept, 0.5), at(kept, 0.1), at(kept, 0.9), at(fresh, 0.5), at(fresh, 0.1),
                      at(fresh, 0.9), at(fresh, 0.5) / at(kept, 0.5));
        g_reuse = line;
        state.counters["kept_us"] = at(kept, 0.5);
        state.counters["new_us"] = at(fresh, 0.5);
    }
    kd::waitForServiceWorkers(std::chrono::seconds(5));
}

BENCHMARK(BM_CallApi)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareCurlPost)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OverheadRatio)->UseRealTime()->Iterations(2000)->Arg(0)->Arg(1);
BENCHMARK(BM_ConnectionReuse)->UseRealTime()->Iterations(100);

}  // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_ratio[0] > 0) {
        std::printf("callApi / bare POST (kept connection), medians: %.3f (target <= 1.2)\n",
                    g_ratio[0]);
    }
    if (g_ratio[1] > 0) {
        std::printf("callApi / bare one-shot POST, medians: %.3f\n", g_ratio[1]);
    }
    std::fputs(g_reuse.c_str(), stdout);
    service().stop();
    benchmark::Shutdown();
    return 0;
}
