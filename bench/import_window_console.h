#pragma once
// What the benchmarks of the import windows share: the card-key file they read, the console they
// drive (main window, back page, session, settings in a folder of the benchmark's own) and waits
// that keep the UI's events running.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "kit/kit.h"
#include "pages/cards/card_key_pages.h"
#include "platform/secret_store.h"
#include "platform/shell.h"
#include "platform/system_info.h"
#include "service/api_call.h"
#include "service/app_settings.h"
#include "service/codecs.h"
#include "tests/standin/standin_service.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"
#include "ui/layers.h"
#include "ui/open_file_dialog.h"

namespace kd::bench {

// Keys of 32 hex digits, every tenth with a Chinese character so that byte counts matter.
inline std::string cardKeyFileText(int lines, const char* lineEnd, bool badLast) {
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 50);
    for (int i = 0; i < lines; ++i) {
        std::string key = md5Hex(std::to_string(i));
        if (i % 10 == 0) {
            key.resize(30);
            key += "卡";
        }
        if (badLast && i == lines - 1) {
            key = "bad";
        }
        text += key + "#?#" + std::to_string(i % 5256000) + "#?#" + std::to_string(i % 100) + ".5";
        text += lineEnd;
    }
    return text;
}

// The file the window reads, in `folder`: UTF-8 with CR LF as an editor writes it. Made once and
// kept for later runs.
inline std::string cardKeyFile(const std::string& folder, int lines) {
    const std::string path = folder + "/keys-" + std::to_string(lines) + ".txt";
    if (std::filesystem::exists(path)) {
        return path;
    }
    std::filesystem::create_directories(folder);
    const std::string part = path + ".part." + std::to_string(::getpid());
    std::ofstream(part, std::ios::binary) << cardKeyFileText(lines, "\r\n", false);
    std::filesystem::rename(part, path);
    return path;
}

inline bool waitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    kit::waitUntil([&] { return done() || std::chrono::steady_clock::now() >= deadline; });
    return done();
}

// Until no request runs and no loading layer is shown.
inline void waitQuiet() {
    waitUntil([] { return waitForServiceWorkers(std::chrono::milliseconds(0)) && !isLoading(); });
}

// The console logged in, its back page shown, talking to the service at `baseUrl`; its settings
// and user data in a folder of this process below `folder`, removed at the end.
class ImportConsole final {
public:
    ImportConsole(const std::string& folder, const std::string& baseUrl, const std::string& secret)
        : m_dir(folder + "/console-" + std::to_string(::getpid())) {
        std::filesystem::create_directories(m_dir);
        AppSettings& settings = appSettings();
        settings.configPath = m_dir + "/config.ini";
        settings.programDir = KD_SOURCE_DIR;
        settings.viewsDir = std::string(KD_SOURCE_DIR) + "/views/";
        settings.maxReplyBytes = std::size_t{512} << 20;  // a million lines go in one request
        settings.apiBaseUrl = baseUrl;
        signingSecret() = secret;
        platform::setSecretStore(platform::makeMemorySecretStore());
        platform::setUserDataFolder(m_dir + "/data");
        platform::setShellOpenHook([](const std::string&) { return true; });
        setUiHandBack(
            [](const std::function<std::intptr_t()>& fn) { return kit::callOnUiThread(fn); });
        kit::Handle window = 0;
        loadView(kNoParent, window, "main.xml");
        setMainWindow(window);
        kit::showWindow(window);
        session().userName = "demo";
        session().token = "tok-1";
        kit::Handle back = 0;
        loadView(kit::byName("@main:body"), back, "back.xml");
    }
    ~ImportConsole() {
        waitQuiet();
        kit::destroy(mainWindow());
        setMainWindow(0);
        kit::processEvents();
        std::filesystem::remove_all(m_dir);
    }
    ImportConsole(const ImportConsole&) = delete;
    ImportConsole& operator=(const ImportConsole&) = delete;

private:
    std::string m_dir;
};

// The software and card-type lists the import window asks for: software 5, card type 51.
inline void scriptReferenceLists(standin::StandinService& service) {
    using nlohmann::json;
    service.reply("getAppGroup",
                  standin::jsonReply({{"status", 200},
                                      {"msg", "ok"},
                                      {"data", json::array({{{"id", 5}, {"name", "软件五"}}})}}));
    service.reply("getAppCardsGroup",
                  standin::jsonReply({{"status", 200},
                                      {"msg", "ok"},
                                      {"data", json::array({{{"id", 51}, {"name", "卡类"}}})}}));
}

inline kit::Handle cardKeyImportField(const char* name) {
    return cardKeyImport().view().element(name);
}

// Opens the card-key import with software 5 and card type 51 chosen; "opt" will read `path`.
inline void openCardKeyImport(const std::string& path) {
    cardKeyImport().open();
    waitQuiet();
    kit::sendInput(cardKeyImportField("software"), kit::Event::ComboSelected, 1);
    waitQuiet();
    comboSelectById(cardKeyImportField("cards"), 51);
    setOpenFileDialogHook(
        [path](const std::string&, std::string_view, std::string_view) { return path; });
}

}  // namespace kd::bench
