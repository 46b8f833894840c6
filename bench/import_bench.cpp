// Reading an import file of 100,000 card-key lines the way the import window does: decoding the
// bytes (code page 936 with CR LF, UTF-8 with LF) and checking every line into the request's
// "info" and the report. The window does this in one click, so it has to stay well under a
// second. A file with one bad line at its end is timed too: it builds "info" for every line
// before the last one is refused, and it is the slowest case.
#include <benchmark/benchmark.h>

#include <string>

#include "service/codecs.h"
#include "service/import_lines.h"
#include "service/text_file.h"

namespace {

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

// Keys of 32 hex digits, every tenth with a Chinese remark-like tail so the byte count matters.
std::string fileText(const char* lineEnd, bool badLast) {
    std::string text;
    text.reserve(static_cast<std::size_t>(kLines) * 50);
    for (int i = 0; i < kLines; ++i) {
        std::string key = kd::md5Hex(std::to_string(i));
        if (i % 10 == 0) {
            key.resize(30);
            key += "卡";
        }
        if (badLast && i == kLines - 1) {
            key = "bad";
        }
        text += key + "#?#" + std::to_string(i % 5256000) + "#?#" + std::to_string(i % 100) + ".5";
        text += lineEnd;
    }
    return text;
}

void parseFile(benchmark::State& state, const std::string& bytes) {
    const kd::ImportLayout layout = cardKeyLayout();
    for (auto _ : state) {
        const kd::DecodedText decoded = kd::decodeTextFile(bytes);
        kd::ImportParse parse = kd::parseImportText(decoded.text, layout, decoded.form.lineEnd);
        benchmark::DoNotOptimize(parse.lineCount);
        benchmark::DoNotOptimize(parse.info);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_Import100kGbkCrLf(benchmark::State& state) {
    static const std::string bytes = kd::utf8ToGbk(fileText("\r\n", false));
    parseFile(state, bytes);
}
void BM_Import100kUtf8Lf(benchmark::State& state) {
    static const std::string bytes = fileText("\n", false);
    parseFile(state, bytes);
}
void BM_Import100kGbkBadLastLine(benchmark::State& state) {
    static const std::string bytes = kd::utf8ToGbk(fileText("\r\n", true));
    parseFile(state, bytes);
}

}  // namespace

BENCHMARK(BM_Import100kGbkCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import100kUtf8Lf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import100kGbkBadLastLine)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
