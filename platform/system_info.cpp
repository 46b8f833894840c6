/*
 * Answers desktop and folder questions from Qt, with fallbacks when Qt gives nothing; the user
 * data folder can be redirected by a test through one static override string.
 */
#include "platform/system_info.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

namespace kd::platform {

ScreenSize primaryScreenSize() {
    QScreen* s = QGuiApplication::primaryScreen();
    // No primary screen: the zeroed ScreenSize.
    if (s == nullptr) {
        return {};
    }
    return {s->size().width(), s->size().height()};
}

std::string programFolder() {
    // applicationDirPath needs an application object; without one, the folder comes from where the
    // /proc/self/exe link points.
    if (QCoreApplication::instance() != nullptr) {
        return QCoreApplication::applicationDirPath().toStdString();
    }
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).absolutePath().toStdString();
}

std::string desktopFolder() {
    QString p = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (p.isEmpty()) {
        p = QDir::homePath();
    }
    return QDir::cleanPath(p).toStdString();
}

namespace {
std::string& userDataFolderOverride() {
    static std::string folder;
    return folder;
}
}  // namespace

std::string userDataFolder() {
    // A non-empty override wins over the computed folder.
    if (!userDataFolderOverride().empty()) {
        return userDataFolderOverride();
    }
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) {
        base = QDir::homePath() + QStringLiteral("/.local/share");
    }
    // cleanPath collapses the doubled slash the join makes when the base ends in "/".
    return QDir::cleanPath(base + QStringLiteral("/kestrel-deck")).toStdString();
}

void setUserDataFolder(std::string folder) {
    userDataFolderOverride() = std::move(folder);
}

bool isCtrlKeyDown() {
    // Asks the window system for the state now, not the state at the last event.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

}  // namespace kd::platform
