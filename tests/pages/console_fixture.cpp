#include "tests/pages/console_fixture.h"

#include "ui/toasts.h"

namespace kd::testing {

// Preorder walk that stops at a null or hidden element, so nothing under a hidden element is
// visited even if it is shown itself.
void forEachShownPart(kit::Handle box, const std::function<void(kit::Handle)>& fn) {
    if (box == 0 || !kit::isShown(box)) {
        return;
    }
    fn(box);
    for (int i = 0; i < kit::childCount(box); ++i) {
        forEachShownPart(kit::childAt(box, i), fn);
    }
}

std::string fileText(const std::string& path) {
    // A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<ConfirmAnswer> deleteConfirmed() {
    return {yes(kDeleteAsk), yes(kDeleteAskAgain)};
}
std::vector<std::vector<ConfirmAnswer>> deleteDeclined() {
    // Declining the first question never reaches the second, so there are exactly two ways to
    // decline.
    return {{no(kDeleteAsk)}, {yes(kDeleteAsk), no(kDeleteAskAgain)}};
}

void ConsoleTest::SetUp() {
    // A toast stays until the next one: what a test reads must not depend on how fast a busy
    // machine gets there.
    setTipsClock([] { return std::chrono::steady_clock::time_point{}; });
    // The test's name plus the process id keeps the folder apart from other tests and concurrent
    // test runs; anything left by an earlier run of the same test is removed first.
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    m_dir = std::filesystem::temp_directory_path() /
            ("kd-console-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);

    AppSettings& settings = appSettings();
    settings.configPath = (m_dir / "config.ini").string();
    platform::setSecretStore(platform::makeMemorySecretStore());

    m_service =
        std::make_unique<standin::StandinService>(kSecret, sourceDir() + "/tests/standin/fixtures");
    m_service->setReceiveBuffer(m_serviceReceiveBuffer);
    // start() returns 0 on failure; the base URL is read only after a successful start.
    ASSERT_NE(m_service->start(), 0);
    settings.apiBaseUrl = m_service->baseUrl();
    // A test that ended early leaves no short deadline or bound to the next one.
    settings.replyDeadline = kDefaultReplyDeadline;
    settings.stallLimit = kDefaultStallLimit;
    settings.maxReplyBytes = kDefaultMaxReplyBytes;
    signingSecret() = kSecret;
    beginStrictConfirms();
    setUiHandBack([](const std::function<std::intptr_t()>& fn) { return kit::callOnUiThread(fn); });
    cacheClear();

    ASSERT_NE(openMainWindow(), 0);
    clearPageTable();
    // The login and back pages are registered here so that a test's own addTestPages, called
    // after, sees them; the back page's leave routine destroys the loaded body only while it is
    // still live.
    if (loggedIn()) {
        session().userName = "demo";
        session().token = "tok-1";
        ASSERT_TRUE(loadView(kit::byName("@main:body"), m_back, "back.xml"));
        addPage(
            "main", "", "login", [] {}, [] {});
        addPage(
            "main", "", "back", [] {},
            [this] {
                leaveNestedPages("back");
                if (kit::isLive(m_back)) {
                    kit::destroy(m_back);
                }
            });
    }
    addTestPages();
    kit::processEvents();
}

void ConsoleTest::TearDown() {
    setTipsClock({});
    // Held replies go now; every reply still on its way is served here, not in the next test.
    for (const std::string& api : m_held) {
        m_service->release(api);
    }
    waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); },
            std::chrono::seconds(10));
    settle(std::chrono::milliseconds(20));
    // Leave routines run while the page table still holds them; clearPageTable below drops them.
    for (const PageEntry& entry : pageTable()) {
        if (entry.leaveRoutine) {
            entry.leaveRoutine();
        }
    }
    closeMoreMenu();
    closeLoading();
    endStrictConfirms();
    clearPageTable();
    // The window goes before the service stops, so no page is still waiting on a reply from a
    // stopped service.
    kit::destroy(mainWindow());
    setMainWindow(0);
    kit::processEvents();
    m_service->stop();
    m_service.reset();
    cacheClear();
    session() = Session{};
    // Global state is reset to defaults so the next test starts from the same settings and
    // session.
    appSettings() = AppSettings{};
    platform::setSecretStore(platform::makeMemorySecretStore());
    std::filesystem::remove_all(m_dir);
}

std::vector<standin::RecordedRequest> ConsoleTest::requestsOf(const std::string& api) const {
    // Copies matching records in arrival order; nth below is 1-based into this list.
    std::vector<standin::RecordedRequest> out;
    for (auto& r : m_service->requests()) {
        if (r.apiName == api) {
            out.push_back(r);
        }
    }
    return out;
}

standin::RecordedRequest ConsoleTest::waitForRecord(const std::string& api, std::size_t nth) {
    if (!waitFor([&] { return requestsOf(api).size() >= nth; })) {
        ADD_FAILURE() << "no request " << nth << " of " << api;
        return {};
    }
    return requestsOf(api)[nth - 1];
}

nlohmann::ordered_json ConsoleTest::waitForRequest(const std::string& api, std::size_t nth) {
    return waitForRecord(api, nth).data;
}

nlohmann::ordered_json ConsoleTest::nextRequest(const std::string& api,
                                                const std::function<void()>& action) {
    // Counting before the action makes earlier requests of the same API not count: with 3 already
    // recorded, this waits for the 4th.
    const std::size_t before = countOf(api);
    action();
    return waitForRequest(api, before + 1);
}

nlohmann::ordered_json ConsoleTest::sentBy(const std::string& api,
                                           const std::function<void()>& action) {
    const nlohmann::ordered_json data = nextRequest(api, action);
    // A loading layer still up fails the test but the request is still returned.
    EXPECT_TRUE(waitIdle());
    return data;
}

void ConsoleTest::expectNothingSent(const std::string& api, const std::function<void()>& action) {
    const std::size_t before = countOf(api);
    action();
    // Only requests that arrive within this fixed 100 ms are caught.
    settle(std::chrono::milliseconds(100));
    EXPECT_EQ(countOf(api), before) << api;
}

void ConsoleTest::hold(const std::string& api) {
    // Remembered so TearDown releases it even if the test never does.
    m_held.push_back(api);
    m_service->hold(api);
}

bool ConsoleTest::waitHeld(const std::string& api, std::chrono::milliseconds limit) {
    return waitFor([&] { return m_service->heldReplies(api) > 0; }, limit);
}

bool ConsoleTest::waitIdle() {
    return waitFor([] { return !isLoading(); });
}

void ConsoleTest::useViews(const std::vector<std::pair<std::string, std::string>>& files) {
    namespace fs = std::filesystem;
    const fs::path views = m_dir / "views";
    fs::create_directories(views);
    for (const auto& entry : fs::directory_iterator(sourceDir() + "/views")) {
        // Every real view is linked; the files given are then written over these links.
        fs::create_symlink(entry.path(), views / entry.path().filename());
    }
    for (const auto& [name, text] : files) {
        // Removing the link first makes the write create a new file in the copy instead of writing
        // through the link into the real view.
        fs::remove(views / name);
        std::ofstream(views / name) << text;
    }
    // The trailing slash is kept because viewsDir is joined to file names as a prefix.
    appSettings().viewsDir = views.string() + "/";
}

std::string ConsoleTest::viewText(const std::string& name) {
    return fileText(sourceDir() + "/views/" + name);
}

nlohmann::ordered_json ListDriver::show(std::string_view route) {
    return sent([&] {
        // With no route the view is shown directly, without going through the page table.
        if (route.empty()) {
            m_view.show();
        } else {
            navigateTo("back", route, true);
        }
    });
}

nlohmann::ordered_json ListDriver::open(std::string_view contextJson) {
    return sent([&] { m_view.open(contextJson); });
}

int ListDriver::rowCount() const {
    return kit::listRowCount(list());
}

std::string ListDriver::cell(int row, std::string_view column) const {
    return kit::listCell(list(), row, columnOf(column));
}

nlohmann::ordered_json ListDriver::nextPage() {
    return sent([&] { kit::click(m_view.pager().nextButton()); });
}

nlohmann::ordered_json ListDriver::prevPage() {
    return sent([&] { kit::click(m_view.pager().prevButton()); });
}

nlohmann::ordered_json ListDriver::goToPage(int page) {
    return sent([&] {
        // The page number is typed before the go button is clicked, so the click reads the new
        // number.
        setEditText(m_view.pager().pageEdit(), std::to_string(page));
        kit::click(m_view.pager().goButton());
    });
}

nlohmann::ordered_json ListDriver::pageSize(int index) {
    return sent(
        [&] { kit::sendInput(m_view.pager().sizeCombo(), kit::Event::ComboSelected, index); });
}

kit::Handle ListDriver::rowButton(int row, std::string_view caption) const {
    // The row is scrolled into view before its template objects are looked up.
    kit::listScrollToRow(list(), row);
    for (const int id : eventIds()) {
        const kit::Handle button = kit::listTemplateObject(list(), row, id);
        if (button == 0 || !kit::isShown(button)) {
            continue;
        }
        const std::string text = kit::text(button);
        // Buttons are tried in eventColumns order and the first whose text, or tooltip when the
        // text is empty, equals the caption wins.
        if ((text.empty() ? kit::toolTip(button) : text) == caption) {
            return button;
        }
    }
    return 0;
}

void ListDriver::clickRow(int row, std::string_view caption, std::vector<ConfirmAnswer> answers) {
    const kit::Handle button = rowButton(row, caption);
    // With no button the answers are not queued, so they cannot leak into a later click.
    if (button == 0) {
        ADD_FAILURE() << "row " << row << " shows no button " << caption;
        return;
    }
    setNextConfirmAnswers(std::move(answers));
    kit::click(button);
}

void ListDriver::tick(int row) {
    kit::listScrollToRow(list(), row);
    // Clicks template object 1 of the row.
    kit::click(kit::listTemplateObject(list(), row, 1));
}

void ListDriver::clickToolbar(std::string_view name, std::vector<ConfirmAnswer> answers) {
    setNextConfirmAnswers(std::move(answers));
    kit::click(m_view.view().element(name));
}

void ListDriver::chooseMenuItem(int row, std::string_view menuCaption, std::string_view item,
                                std::vector<ConfirmAnswer> answers) {
    // The menu opener gets no answers; the answers are queued only for the chosen item.
    clickRow(row, menuCaption);
    const kit::Handle layer = moreMenuLayer();
    if (layer == 0) {
        ADD_FAILURE() << "no more menu opened by " << menuCaption;
        return;
    }
    const kit::Handle panel = kit::byName("@layerMore:div");
    for (int i = 0; i < kit::childCount(panel); ++i) {
        const kit::Handle button = kit::childAt(panel, i);
        // Only a shown item whose text matches exactly is chosen.
        if (kit::isShown(button) && kit::text(button) == item) {
            setNextConfirmAnswers(std::move(answers));
            kit::click(button);
            return;
        }
    }
    ADD_FAILURE() << "the more menu has no item " << item;
}

std::vector<std::string> ListDriver::menuItems() {
    std::vector<std::string> items;
    // With no menu layer the panel is 0 and the loop gives an empty list.
    const kit::Handle panel = moreMenuLayer() != 0 ? kit::byName("@layerMore:div") : 0;
    for (int i = 0; panel != 0 && i < kit::childCount(panel); ++i) {
        const kit::Handle button = kit::childAt(panel, i);
        if (kit::isShown(button)) {
            items.push_back(kit::text(button));
        }
    }
    return items;
}

nlohmann::ordered_json ListDriver::sent(const std::function<void()>& action) {
    // Waits on the list view's own API, so requests to other APIs made by the action are not
    // returned.
    const nlohmann::ordered_json request = m_test.nextRequest(m_view.spec().api, action);
    EXPECT_TRUE(m_test.waitIdle());
    return request;
}

int ListDriver::columnOf(std::string_view column) const {
    const std::vector<std::string> names = listColumnNames(list());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == column) {
            return static_cast<int>(i);
        }
    }
    ADD_FAILURE() << "the list has no column " << column;
    // -1 after recording the failure, so a missing column fails the test instead of reading a
    // wrong cell.
    return -1;
}

std::vector<int> ListDriver::eventIds() const {
    std::vector<int> ids;
    // eventColumns is space-separated: "3 5 7" gives {3, 5, 7}; the last token ends at npos, which
    // moves at to the end.
    const std::string spec = m_view.spec().eventColumns;
    std::size_t at = 0;
    while (at < spec.size()) {
        const std::size_t end = spec.find(' ', at);
        ids.push_back(std::atoi(spec.substr(at, end - at).c_str()));
        at = end == std::string::npos ? spec.size() : end + 1;
    }
    return ids;
}

void BeforeLoginTest::addTestPages() {
    addPage("main", "", "login", loginPage());
    addPage("main", "", "register", registerPage());
    addPage("main", "", "retrieve", retrievePage());
    addPage("main", "", "back", backFrame());
    // The home page only counts its showings and has no leave routine.
    addPage(
        "back", "主页", "home/dev", [this] { ++m_homeShown; }, nullptr);
}

std::string BeforeLoginTest::rootValue(const std::string& key) const {
    // Reads the config file that SetUp pointed at the test's own folder.
    return platform::iniFind(appSettings().configPath, "root", key).value_or("<missing>");
}

}  // namespace kd::testing
