/*
 * Runs an import window. Choosing a text file hands the read and the line check to a service
 * worker while the loading layer is up. The result comes back to onFileRead, which marks the file
 * ready only when no line is bad, and otherwise keeps the report for "propose". upload first
 * checks the combos in choice order, then builds the request head here, and a worker writes the
 * body from the shared text. m_opened ties each read to the opening that started it. close drops
 * the text, the ready flag and the report, so heldBytes falls back to zero.
 */
#include "pages/family/import_window.h"

#include <exception>
#include <memory>
#include <utility>

#include "platform/shell.h"
#include "platform/system_info.h"
#include "service/api_call.h"
#include "service/app_settings.h"
#include "service/text_checks.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"
#include "ui/layers.h"
#include "ui/open_file_dialog.h"
#include "ui/toasts.h"

namespace kd {

namespace {

constexpr std::string_view kNoFileMessage = "请先选择需要导入的文件并确保格式正确.";
constexpr std::string_view kLineCountText = "检测到上传帐号总数为:";
constexpr std::string_view kDuplicatesQuestion = "是否查看重复账号数据?";

// Writes the text into the import files' folder and opens it; nothing is reported when either
// fails (the folder is made first when it is missing).
void writeAndOpen(std::string_view name, std::string_view text, const TextFileForm& form) {
    // The name is joined under importFilesFolder, so both files land in the "algorithm" folder of
    // the user's data folder.
    const std::string path = importFilesFolder() + "/" + std::string(name);
    if (writeTextFile(path, text, form)) {
        platform::openFile(path);
    }
}

}  // namespace

std::string importFilesFolder() {
    return platform::userDataFolder() + "/algorithm";
}

// m_view is made from m_spec.layout, so m_spec has to be set up first; the class declares m_spec
// before m_view, which keeps that order.
ImportWindow::ImportWindow(ImportSpec spec) : m_spec(std::move(spec)), m_view(m_spec.layout) {
    if (m_spec.cardTypes) {
        // The card-type combo exists only when the spec asks for it, and its load failures show no
        // toast.
        m_cardTypes =
            std::make_unique<ReferenceCombo>(ReferenceComboSpec{.element = "cards",
                                                                .list = ReferenceList::cardTypes,
                                                                .fixedItems = {{"请选择卡类", 0}},
                                                                .failure = FailureToast::none});
    }
    // With card types on, picking a software refills "cards" with that software's card types,
    // keyed by its id. Without them onSelected stays empty, so the null m_cardTypes is never
    // reached.
    m_software = std::make_unique<ReferenceCombo>(ReferenceComboSpec{
        .element = "software",
        .list = ReferenceList::software,
        .fixedItems = {{"请选择软件", 0}},
        .storeFresh = m_spec.storeSoftware,
        .failure = FailureToast::shown,
        .onSelected = m_spec.cardTypes ? std::function<void(std::int64_t)>([this](std::int64_t id) {
            m_cardTypes->fill(m_view, id);
        })
                                       : std::function<void(std::int64_t)>()});
}

bool ImportWindow::open() {
    // Closing first drops any earlier file. Raising m_opened makes a read still running for the
    // earlier opening be dropped when it returns.
    close();
    ++m_opened;
    if (!m_view.open("@main:body")) {
        return false;
    }
    redrawMainWindow(true);
    // One handler serves all five buttons; "out" and "cancel" both fall through to close.
    m_view.onClick({"out", "cancel", "oper", "opt", "propose"}, [this](kit::Handle clicked) {
        if (m_view.is(clicked, "opt")) {
            chooseFile();
        } else if (m_view.is(clicked, "oper")) {
            upload();
        } else if (m_view.is(clicked, "propose")) {
            writeReport();
        } else {
            close();
        }
    });
    if (m_cardTypes) {
        // "cards" gets only its placeholder here; it is filled once a software is selected.
        comboAddItem(m_view.element("cards"), "请选择卡类", 0);
    }
    m_software->bind(m_view);
    m_software->fill(m_view);
    redrawMainWindow(false);
    return m_view.isLive();
}

void ImportWindow::close() {
    m_view.close();
    // A large file's lines would otherwise stay in memory until the next opening.
    m_text.reset();
    m_ready = false;
    std::string().swap(m_report);  // an assignment would keep its memory
}

std::size_t ImportWindow::heldBytes() const {
    const std::size_t inPlace = std::string().capacity();  // no memory of its own
    return (m_text ? m_text->capacity() : 0) + (m_report.capacity() - inPlace);
}

void ImportWindow::chooseFile() {
    const std::string path = openFileDialog(mainWindow(), platform::desktopFolder(),
                                            m_spec.dialogTitle, "文本文件|*.txt");
    if (path.empty() || !m_view.isLive()) {
        return;
    }
    readFile(path);
}

void ImportWindow::readFile(const std::string& path) {
    // An empty ticket means the loading layer is already taken, and then nothing is read.
    const auto ticket = openLoading();
    if (!ticket) {
        return;  // another request is under way
    }
    // The request around "info" (session, choices) and its envelope must stay within the reply
    // bound too.
    const std::size_t around = sessionRequest().toJson().size() + 64 * (m_spec.choices.size() + 1);
    const std::size_t budget = requestTextBudget(appSettings().maxReplyBytes);
    // When the reserved part exceeds the budget, the cap is clamped at zero instead of wrapping
    // around.
    const std::size_t maxInfoBytes = budget > around ? budget - around : 0;
    // The worker's hand-back and the no-worker path below share this callback. It carries the
    // loading ticket and the opening count the read belongs to.
    auto done = std::make_shared<std::function<void(ImportFileRead&)>>(
        [this, path, ticket = *ticket, opened = m_opened](ImportFileRead& read) {
            closeLoading(ticket);
            // The loading layer closes in every case, even when the result is dropped for a later
            // opening or a closed view.
            if (opened == m_opened && m_view.isLive()) {
                onFileRead(read, path);
            }
        });
    const bool started = startServiceWorker([path, line = m_spec.line, maxInfoBytes, done] {
        ImportFileRead read;
        try {
            read = readImportFile(path, line, maxInfoBytes);
        } catch (const std::exception&) {
            read = ImportFileRead{};  // out of memory: unreadable, and the layer still closes
        }
        handBackReply([&read, &done](const ApiReply&) { (*done)(read); }, {});
        *done = nullptr;  // what it holds goes on this thread, not with the UI's copy
    });
    // When no worker starts, the callback runs here with a default-made read, the same one the
    // worker uses after an exception, so the layer still closes.
    if (!started) {
        ImportFileRead unread;
        (*done)(unread);
    }
}

// Example: a tooLarge read with linesThatFit 5000 gives a message naming 5000 lines; a parsed read
// gives an empty string, which callers take as acceptance.
std::string importFileRefusal(const ImportFileRead& read, std::string_view emptyMessage) {
    switch (read.outcome) {
        case ImportFileRead::Outcome::parsed:
            return {};
        case ImportFileRead::Outcome::unreadable:
        case ImportFileRead::Outcome::empty:
            return std::string(emptyMessage);
        case ImportFileRead::Outcome::notText:
            return "文件第" + std::to_string(read.faultLine) +
                   (read.fault == TextFault::nulCharacter
                        ? "行含有空字符,不是文本文件,无法导入."
                        : "行不是UTF-8、UTF-16或GBK编码的文字,不是文本文件,无法导入.");
        case ImportFileRead::Outcome::tooLarge:
            return "文件过大,一次只能导入此文件的前" + std::to_string(read.linesThatFit) +
                   "行,请拆分后分批导入.";
    }
    // Reached only for an outcome value outside the listed cases.
    return std::string(emptyMessage);
}

void ImportWindow::onFileRead(ImportFileRead& read, const std::string& path) {
    if (const std::string refusal = importFileRefusal(read, m_spec.emptyMessage);
        !refusal.empty()) {
        showTips(refusal);  // the result of an earlier file stays
        return;
    }
    const kit::Handle offer = m_view.element("proposes");
    // The report offer is hidden first and shown again at the end only for a file with a bad line.
    showElement(offer, false);
    ImportParse& parse = read.parse;
    // The text is stored even for a file with a bad line, but m_ready stays false then, so upload
    // refuses it.
    m_text = std::make_shared<const std::string>(std::move(read.text));
    m_form = read.form;
    m_view.setText("path", fileTitleOfPath(path));
    m_view.setText("remarks", std::string(kLineCountText) + std::to_string(parse.lineCount));
    m_ready = !parse.hasBadLine;
    m_lineCount = parse.lineCount;
    if (parse.hasBadLine) {
        // m_report changes only for a file with a bad line; a clean file leaves the older report
        // in place.
        m_report = std::move(parse.report);
        m_reportForm = read.form;
    }
    showElement(offer, parse.hasBadLine);
    kit::adjustLayout(m_view.root());
    redrawMainWindow(false);
}

void ImportWindow::writeReport() {
    writeAndOpen(kImportReportName, m_report, m_reportForm);
}

bool ImportWindow::upload() {
    if (!m_view.isLive()) {
        return false;
    }
    // This first pass only checks. With two combos left on 0, only the first one's missing message
    // is shown.
    for (const ImportChoice& choice : m_spec.choices) {
        if (!choice.check && !choice.missing.empty() &&
            comboSelectedId(m_view.element(choice.element)) == 0) {
            showTips(choice.missing);
            return false;
        }
    }
    // A file read with zero lines is refused the same way as no file at all.
    if (!m_ready || !m_text || m_lineCount == 0) {
        showTips(kNoFileMessage);
        return false;
    }
    // The second pass writes each choice under "data.<key>": a check box as 1 or 0, a combo as its
    // selected id.
    JsonDocument request = sessionRequest();
    for (const ImportChoice& choice : m_spec.choices) {
        const kit::Handle h = m_view.element(choice.element);
        const std::string path = "data." + choice.key;
        if (choice.check) {
            request.setInt(path, kit::isChecked(h) ? 1 : 0);
        } else {
            request.setInt64(path, comboSelectedId(h));
        }
    }
    // A million lines take a while to write out: the worker does it, the window goes on.
    return m_view.send(
        m_spec.api,
        [head = request.toJson(), text = m_text, line = m_spec.line] {
            return importRequestText(head, *text, line);
        },
        [this](ViewReply& reply) { onImported(reply); },
        {.unsure = UnsureChange{.notice = m_spec.unsureNotice, .settle = [this] {
                                    m_spec.list().reloadWhenIdle();
                                    close();
                                }}});
}

void ImportWindow::onImported(ViewReply& reply) {
    if (!reply.ok) {
        return;  // the road has shown the message; the file read stays for another try
    }
    m_spec.list().reloadWhenIdle();
    close();
    const std::string duplicates =
        reply.doc.typeAt("data") == JsonType::string ? reply.doc.getText("data") : "";
    if (duplicates.empty()) {
        confirmLayer(reply.message(), true);
        return;
    }
    // The question is shown on two lines.
    if (confirmLayer(reply.message() + "\n" + std::string(kDuplicatesQuestion))) {
        // The duplicates are written in m_form, the form of the last file read, which close leaves
        // unchanged.
        writeAndOpen(kDuplicatesName, duplicates, m_form);
    }
}

}  // namespace kd
