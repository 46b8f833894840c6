/*
 * Writes and reads UTF-8 text on the Qt application clipboard. An optional gate, set for tests, is
 * asked before each write.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kd::platform {

namespace {
bool (*g_gate)(std::string_view) = nullptr;
}  // namespace

bool setClipboardText(std::string_view utf8) {
    QClipboard* c = QGuiApplication::clipboard();
    // A missing clipboard or a refusal by the gate returns false before anything is written.
    if (c == nullptr || (g_gate != nullptr && !g_gate(utf8))) {
        return false;
    }
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    c->setText(text);
    // A write counts as a success only when reading the clipboard back gives the same text.
    return c->text() == text;
}

void setClipboardGate(bool (*gate)(std::string_view utf8)) {
    g_gate = gate;
}

std::string clipboardText() {
    QClipboard* c = QGuiApplication::clipboard();
    return c == nullptr ? std::string() : c->text().toUtf8().toStdString();
}

}  // namespace kd::platform
