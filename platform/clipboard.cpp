#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kd::platform {

bool setClipboardText(std::string_view utf8) {
    QClipboard* c = QGuiApplication::clipboard();
    if (c == nullptr) {
        return false;
    }
    c->setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    return true;
}

std::string clipboardText() {
    QClipboard* c = QGuiApplication::clipboard();
    return c == nullptr ? std::string() : c->text().toUtf8().toStdString();
}

}  // namespace kd::platform
