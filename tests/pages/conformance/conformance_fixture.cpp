/*
 * Drives console pages the way a user does and, when each test ends, checks every request the
 * service recorded against the API table. showList builds the ListDriver that runOpener, enter and
 * saveForm then act on, so it must come first; each of these steps ends with settleAll so the next
 * step finds a quiet console. SetUp installs a shell-open hook that opens nothing and points the
 * algorithm folders into the test folder m_dir. TearDown clears the file-dialog hook, waits for
 * outstanding work, runs expectAllConform and then undoes what SetUp set.
 */
#include "tests/pages/conformance/conformance_fixture.h"

#include <fstream>

#include "ui/open_file_dialog.h"

namespace kd::testing {

// Each problem line becomes its own non-fatal failure with the whole request dumped, so the test
// goes on and every departure is listed.
void expectConforms(const std::string& api, const nlohmann::ordered_json& request) {
    for (const std::string& problem : conformanceProblems(api, request)) {
        ADD_FAILURE() << api << ": " << problem << "\n  request: " << request.dump();
    }
}

// rfind(prefix, 0) == 0 is a prefix test: only paths under "/user/" and the exact path
// "/admin.html" are checked, and every other recorded request is skipped.
void expectAllConform(const standin::StandinService& service) {
    for (const standin::RecordedRequest& request : service.requests()) {
        if (request.path.rfind("/user/", 0) == 0 || request.path == "/admin.html") {
            expectConforms(request.apiName, request.data);
        }
    }
}

// Loading layers must be gone before the service workers are polled (a zero timeout, retried by
// waitFor until it reports none). The remaining events are processed last so their effects are
// visible. A failed wait is reported but does not stop the test.
void settleAll() {
    EXPECT_TRUE(waitFor([] { return !isLoading(); }));
    EXPECT_TRUE(waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); }));
    kit::processEvents();
}

// Reads tests/standin/fixtures/<api>.json under sourceDir(); nlohmann's parse throws if the text
// is not JSON.
nlohmann::json sampleReply(const std::string& api) {
    return nlohmann::json::parse(
        fileText(sourceDir() + "/tests/standin/fixtures/" + api + ".json"));
}

void ConformanceFixture::SetUp() {
    // Installed before the base SetUp so that nothing the console opens while it starts reaches
    // the desktop.
    platform::setShellOpenHook([](const std::string&) { return true; });
    ConsoleTest::SetUp();
    setAlgorithmFolders({(m_dir / "algorithm").string()});
}

// Only lists that are not windows are added as pages under "back"; window lists are reached
// through open() in showList instead.
void ConformanceFixture::addTestPages() {
    for (const RegisteredList& list : registeredLists()) {
        if (!list.window) {
            addPage("back", "", list.name, *list.view);
        }
    }
}

void ConformanceFixture::TearDown() {
    // The hook is cleared first so no later dialog returns this test's file. The waits then let
    // in-flight requests be recorded before they are checked; their results are not asserted.
    setOpenFileDialogHook(nullptr);
    waitIdle();
    waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); });
    expectAllConform(service());
    ConsoleTest::TearDown();
    setAlgorithmFolders({});
    platform::setShellOpenHook(nullptr);
}

const RegisteredList* ConformanceFixture::registeredList(const std::string& name) {
    // Built once per process, so a returned pointer stays valid in every later test.
    static const std::vector<RegisteredList> lists = registeredLists();
    for (const RegisteredList& list : lists) {
        if (list.name == name) {
            return &list;
        }
    }
    return nullptr;
}

void ConformanceFixture::showList(const std::string& name) {
    const RegisteredList* list = registeredList(name);
    ASSERT_NE(list, nullptr) << "no registered list " << name;
    // Replaces any earlier driver. A window list is opened with its registered context, and a page
    // list is shown by its name.
    m_driver = std::make_unique<ListDriver>(*this, *list->view);
    if (list->window) {
        m_driver->open(list->context);
    } else {
        m_driver->show(list->name);
    }
    settleAll();
}

void ConformanceFixture::runOpener(const std::string& opener, std::vector<ConfirmAnswer> answers) {
    ASSERT_NE(m_driver, nullptr) << "no list shown";
    // The prefix lengths are stripped: 4 for "row:", 8 for "toolbar:", 7 for "ticked:" and 5 for
    // "menu:". For example, "menu:更多/函数配置" gives the button "更多" (from index 5 to the first slash)
    // and the item after the slash.
    if (opener.rfind("row:", 0) == 0) {
        const std::string caption = opener.substr(4);
        m_driver->clickRow(firstRowShowing(caption), caption, std::move(answers));
    } else if (opener.rfind("toolbar:", 0) == 0) {
        m_driver->clickToolbar(opener.substr(8), std::move(answers));
    } else if (opener.rfind("ticked:", 0) == 0) {
        m_driver->tick(0);
        m_driver->clickToolbar(opener.substr(7), std::move(answers));
    } else if (opener.rfind("menu:", 0) == 0) {
        const std::size_t slash = opener.find('/');
        m_driver->chooseMenuItem(0, opener.substr(5, slash - 5), opener.substr(slash + 1),
                                 std::move(answers));
    } else {
        // FAIL returns from this function, so settleAll is skipped for an unknown opener.
        FAIL() << "unknown opener " << opener;
    }
    settleAll();
}

void ConformanceFixture::enter(const std::string& form, const Entries& entries) {
    // The first character of each name picks the action, and a name without a marker is typed. A
    // value read by std::stoi must be numeric, or stoi throws.
    const std::string prefix = "@" + form + ":";
    for (const auto& [name, value] : entries) {
        switch (name[0]) {
            case '#':
                kit::sendInput(el(prefix + name.substr(1)), kit::Event::ComboSelected,
                               std::stoi(value));
                break;
            case '*':
                kit::click(kit::childById(el(prefix + name.substr(1)), std::stoi(value)));
                break;
            case '+':
                kit::click(el(prefix + name.substr(1)));
                break;
            case '=': {
                // Splits the value at the first '|' into a file name under m_dir and that file's
                // contents. The file is written in binary so "\r\n" stays as given. The hook then
                // answers every later open-file dialog with this path, until it is replaced or
                // cleared in TearDown.
                const std::size_t bar = value.find('|');
                const std::string path = (m_dir / value.substr(0, bar)).string();
                std::ofstream(path, std::ios::binary) << value.substr(bar + 1);
                setOpenFileDialogHook([path](const std::string&, std::string_view,
                                             std::string_view) { return path; });
                if (name.size() > 1) {
                    kit::click(el(prefix + name.substr(1)));
                }
                break;
            }
            default:
                type(prefix + name, value);
                break;
        }
        // Settling after each entry lets whatever an entry starts, such as a combo's reload,
        // finish before the next entry.
        settleAll();
    }
}

// Falls back to row 0, so clickRow still runs even when no row shows the caption.
int ConformanceFixture::firstRowShowing(const std::string& caption) const {
    for (int row = 0; row < m_driver->rowCount(); ++row) {
        if (m_driver->rowButton(row, caption) != 0) {
            return row;
        }
    }
    return 0;
}

nlohmann::ordered_json ConformanceFixture::saveForm(const std::string& form,
                                                    const std::string& button,
                                                    const std::string& api,
                                                    std::vector<ConfirmAnswer> answers) {
    // The answers are queued inside the action, just before the click, so the questions the save
    // asks find them; nextRequest yields the body sent to `api`.
    const nlohmann::ordered_json request = nextRequest(api, [&] {
        setNextConfirmAnswers(std::move(answers));
        click("@" + form + ":" + button);
    });
    settleAll();
    return request;
}

}  // namespace kd::testing
