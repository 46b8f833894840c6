// kd-script-run: one local test run of a developer's function code, in a process of its own so
// that its memory can be bounded and a run that never ends can be stopped from outside. A fresh
// engine with nothing but the language's own objects: no host objects, no extensions, no
// modules. The console starts it with its limits already set.
//
// Protocol: the runner writes "ready\n" once its engine exists, then reads from its standard
// input the code's length in bytes as decimal digits and a line end, the code, and then the
// expression to evaluate up to the end of input. It answers "V" and the value's text, or "E" and
// the error's text (UTF-8, at most kMaxAnswer bytes), and ends.

#include <QCoreApplication>
#include <QJSEngine>
#include <QJSValue>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

namespace {

constexpr std::size_t kMaxAnswer = 64 * 1024;

void answer(char kind, const QString& text) {
    std::string bytes = text.toStdString();
    if (bytes.size() > kMaxAnswer) {
        std::size_t cut = kMaxAnswer;
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) {
            --cut;  // not inside a character
        }
        bytes.resize(cut);
    }
    std::fputc(kind, stdout);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QJSEngine engine;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);

    std::string lengthLine;
    if (!std::getline(std::cin, lengthLine)) {
        return 2;
    }
    std::size_t codeLength = 0;
    try {
        codeLength = std::stoul(lengthLine);
    } catch (...) {
        return 2;
    }
    const std::string input{std::istreambuf_iterator<char>(std::cin),
                            std::istreambuf_iterator<char>()};
    if (input.size() < codeLength) {
        return 2;
    }
    const QString code = QString::fromStdString(input.substr(0, codeLength));
    const QString expression = QString::fromStdString(input.substr(codeLength));

    const QJSValue added = engine.evaluate(code);
    if (added.isError()) {
        answer('E', added.toString());
        return 0;
    }
    const QJSValue result = engine.evaluate(expression);
    if (result.isError()) {
        answer('E', result.toString());
        return 0;
    }
    // Nothing returned shows as an empty text.
    answer('V', result.isUndefined() || result.isNull() ? QString() : result.toString());
    return 0;
}
