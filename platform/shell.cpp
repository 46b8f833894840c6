/*
 * Checks an address or file, then passes it either to a test hook held in one file-level pointer
 * or to QDesktopServices.
 */
#include "platform/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace kd::platform {
namespace {

bool (*g_hook)(const std::string&) = nullptr;

QUrl parsedUrl(std::string_view url) {
    // Blanks around the text are trimmed; StrictMode makes malformed escapes or characters
    // invalid, which isWebUrl refuses.
    return QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())).trimmed(),
                QUrl::StrictMode);
}

bool isWebUrl(const QUrl& u) {
    const QString scheme = u.scheme().toLower();
    // An upper-case scheme passes through toLower; "http:relative" has no host and fails.
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !u.host().isEmpty();
}

}  // namespace

bool isWebAddress(std::string_view url) {
    return isWebUrl(parsedUrl(url));
}

bool openUrl(std::string_view url) {
    const QUrl u = parsedUrl(url);
    if (!isWebUrl(u)) {
        return false;
    }
    if (g_hook != nullptr) {
        // The hook gets the fully encoded form of the address.
        return g_hook(u.toString(QUrl::FullyEncoded).toStdString());
    }
    return QDesktopServices::openUrl(u);
}

bool openFile(const std::string& path) {
    const QFileInfo info(QString::fromStdString(path));
    if (!info.isFile()) {
        return false;
    }
    if (g_hook != nullptr) {
        // The hook gets the absolute path, so a relative path is resolved against the current
        // folder first.
        return g_hook(info.absoluteFilePath().toStdString());
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

void setShellOpenHook(bool (*hook)(const std::string&)) {
    g_hook = hook;
}

}  // namespace kd::platform
