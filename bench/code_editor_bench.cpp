// The code editor given a megabyte of code: one line of script, one line of mixed Chinese and
// Latin letters ("汉A"), and the same megabyte in 80-byte lines, against a short function; from
// setText to the window painted, keywords and colours set as the function window sets them.
// The window must stay usable: a long text should cost about what the lines of 80 bytes do.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/kit_bench_main.h"
#include "kit/kit.h"

namespace {

constexpr std::size_t kMegabyte = 1'000'000;

std::string codeText(int kind) {
    std::string text;
    switch (kind) {
        case 0:
            return "function add(a, b) {\n  // the sum\n  return a + b;\n}\n";
        case 1:
            while (text.size() < kMegabyte) {
                text += "var total = add(total, \"x\") + 12.5; ";
            }
            return text;
        case 2:
            while (text.size() < kMegabyte) {
                text += "汉A";
            }
            return text;
        default:
            while (text.size() < kMegabyte) {
                std::string line = "var total = add(total, \"x\") + 12.5; // note";
                line.resize(79, ' ');
                text += line + "\n";
            }
            return text;
    }
}

void BM_CodeEditorSetText(benchmark::State& state) {
    const kd::kit::Handle window = kd::kit::loadLayoutFromText(
        R"(<layout name="benchEditor"><window name="main" width="1024" height="600" layout="vbox">
           <editor name="code" layout.width="fill" layout.height="fill"/></window></layout>)",
        0);
    const kd::kit::Handle code = kd::kit::byName("@benchEditor:code");
    for (const char* word : {"function", "return", "var", "if", "else", "for", "while"}) {
        kd::kit::editorAddKeyword(code, word, 0xFFC586C0u);
    }
    for (const char* word : {"=", "==", "===", "(", ")", "{", "}", ";", "+", "."}) {
        kd::kit::editorAddKeyword(code, word, 0xFFA2B3C8u);
    }
    for (const char* kind : {"string", "comment", "function", "number", "variable", "macro"}) {
        kd::kit::editorSetHighlight(code, kind, 0xFF20A1FFu);
    }
    kd::kit::showWindow(window);
    kd::kit::processEvents();
    const std::string text = codeText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        kd::kit::setText(code, text);
        kd::kit::redraw(window);
        kd::kit::processEvents();
        state.PauseTiming();
        kd::kit::setText(code, "");
        kd::kit::processEvents();
        state.ResumeTiming();
    }
    kd::kit::destroy(window);
    kd::kit::processEvents();
}
// 0: a short function; 1: one megabyte line of script; 2: one megabyte line of "汉A";
// 3: a megabyte in lines of 80 bytes.
BENCHMARK(BM_CodeEditorSetText)
    ->DenseRange(0, 3)
    ->ArgName("text")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return runKitBenchmarks(argc, argv);
}
