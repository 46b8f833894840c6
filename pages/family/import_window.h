#pragma once
// An import window (card keys, end users, single codes) described by its layout, its choices,
// its line layout and texts. "opt" picks a text file; a worker reads it (UTF-8, UTF-16 with its
// mark, or code page 936; any line ends) and checks every line while the loading layer holds
// the window, so a large file or a slow disk never freezes it. A file that cannot be read is
// refused as empty, one that is no text or too large for one request with a message that says
// why. A file with a bad line is refused whole and "proposes" offers the report, which
// "propose" writes in the file's own encoding and line ends into the user's data folder and
// opens. "oper" sends the choices and every line in one request, which the request's worker
// writes from the file's text; a success reloads the list's first page, closes the window and
// offers the keys the service already had as the duplicates file. Closing the window lets go of the
// file's lines. See docs/page-families.md.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pages/family/list_view.h"
#include "pages/family/reference_combo.h"
#include "pages/family/view_slot.h"
#include "service/import_file.h"
#include "service/import_lines.h"
#include "service/text_file.h"
#include "ui/layers.h"

namespace kd {

inline constexpr std::string_view kImportReportName = "导入规则修改建议.txt";
inline constexpr std::string_view kDuplicatesName = "重复导入账号.txt";
// Where both files go: the folder "algorithm" in the user's data folder.
std::string importFilesFolder();

// A choice sent under "data" before the lines: a combo's selected id, or a check box as 1/0.
struct ImportChoice {
    std::string element;
    std::string key;      // its member under "data"
    bool check = false;   // a check box
    std::string missing;  // a combo left on id 0 refuses the upload with this (in order)
};

struct ImportSpec {
    std::string layout;        // "cardSlistLmport"
    std::string dialogTitle;   // the open-file dialog's title
    std::string emptyMessage;  // a file with no text
    ImportLayout line;
    std::string api;
    std::vector<ImportChoice> choices;  // in request order
    // "software" holds the developer's software; a list fresh from the service is kept an
    // hour when storeSoftware is set. With cardTypes, "cards" holds the chosen software's.
    bool storeSoftware = false;
    bool cardTypes = false;
    std::function<ListView&()> list;  // reloaded after an import
    // A second upload of the same file would import it twice: the notice for a reply lost
    // after the request went out (UnsureChange); the window then closes and the list reloads.
    std::string_view unsureNotice;
};

class ImportWindow final {
public:
    explicit ImportWindow(ImportSpec spec);
    ImportWindow(const ImportWindow&) = delete;
    ImportWindow& operator=(const ImportWindow&) = delete;

    // Opens the window (closing an open one first) with no file read.
    bool open();
    void close();
    bool isOpen() const { return m_view.isLive(); }
    const ViewSlot& view() const { return m_view; }

    void chooseFile();   // "opt"
    bool upload();       // "oper"; false when nothing was sent
    void writeReport();  // "propose"

    // The last file read in this window can be sent.
    bool isReady() const { return m_ready; }
    // The bytes of the last file's lines and report that this window holds: none once it has
    // closed, however large the file was.
    std::size_t heldBytes() const;

private:
    void readFile(const std::string& path);
    void onFileRead(ImportFileRead& read, const std::string& path);
    void onImported(ViewReply& reply);

    ImportSpec m_spec;
    ViewSlot m_view;
    std::unique_ptr<ReferenceCombo> m_software;
    std::unique_ptr<ReferenceCombo> m_cardTypes;
    // The text of the last file read without a bad line, shared with the worker that writes
    // the request.
    std::shared_ptr<const std::string> m_text;
    bool m_ready = false;
    int m_lineCount = 0;         // of that file
    std::string m_report;        // of the last file with a bad line
    TextFileForm m_reportForm;   // that file's encoding and line ends
    TextFileForm m_form;         // of the last file read
    std::uint64_t m_opened = 0;  // counts openings: a file read for an earlier one is dropped
};

// The message for a file the import cannot take (none for a parsed one): `emptyMessage` for an
// empty or unreadable file.
std::string importFileRefusal(const ImportFileRead& read, std::string_view emptyMessage);

}  // namespace kd
