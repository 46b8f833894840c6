// The version window and its three forms: the window's requests and deletions, reading a
// version before its form opens (and not after the window has gone), each form's fields,
// requests and checks at their byte boundaries, and the md5 of a dropped file.

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <filesystem>
#include <fstream>

#include "pages/software/version_forms.h"
#include "pages/software/version_window.h"
#include "service/codecs.h"
#include "tests/pages/software/software_fixture.h"
#include "ui/combo_helpers.h"

namespace kd::testing {
namespace {

namespace fs = std::filesystem;

// The first row is a normal version. The second has id "0" and empty edit and delete captions,
// which gives it no edit or delete buttons while keeping update settings.
json versionRows() {
    return json::array({{{"id", "3301"},
                         {"appId", "7"},
                         {"version", "2.1.0"},
                         {"state", "正式版本"},
                         {"upState", "文件更新"},
                         {"md5", ""},
                         {"createdTime", "2026-12-10 14:20:00"},
                         {"edit", "编辑"},
                         {"dele", "删除"}},
                        {{"id", "0"},
                         {"appId", "7"},
                         {"version", "1.0"},
                         {"state", "版本停用"},
                         {"upState", ""},
                         {"md5", ""},
                         {"createdTime", "2026-11-02 10:16:01"},
                         {"edit", ""},
                         {"dele", ""}}});
}

// The version info every form reads before it opens; the save requests below echo these values.
const json kVersionInfo = {{"status", 200},
                           {"data",
                            {{"id", 3301},
                             {"version", "2.1.0"},
                             {"upstate", 2},
                             {"target", "2.1.0"},
                             {"upurl", "https://example.com/a.zip"},
                             {"upFile", ""},
                             {"uplog", "修复"},
                             {"md5", "5d41402abc4b2a76b9719d911017c592"},
                             {"state", 3},
                             {"data", "build=1"}}}};

class VersionTest : public SoftwareTest {
protected:
    void SetUp() override {
        SoftwareTest::SetUp();
        service().reply("getAppVersionList", jsonReply(listReply(versionRows())));
        service().reply("getAppVersionInfo", jsonReply(kVersionInfo));
        m_files = m_dir / "files";
        fs::create_directories(m_files);
    }
    void TearDown() override {
        // All three forms are closed before the window is left, whichever of them a test opened.
        for (FormWindow* form : {&versionUpdateForm(), &versionEditForm(), &versionAddForm()}) {
            form->close();
        }
        versionWindow().leave();
        SoftwareTest::TearDown();
    }
    ojson openWindow(const char* context = R"({"appId":7,"name":"示例软件"})") {
        return versions.open(context);
    }
    static std::string field(const FormWindow& form, const char* name) {
        return kit::text(form.view().element(name));
    }
    static void setField(const FormWindow& form, const char* name, const std::string& text) {
        setEditText(form.view().element(name), text);
    }
    // Writes the bytes under the fixture's files folder and returns the path.
    std::string file(const std::string& name, const std::string& bytes) const {
        std::ofstream(m_files / name, std::ios::binary) << bytes;
        return (m_files / name).string();
    }
    // Drops the paths on the console's window as the desktop does, and waits for the hashing.
    void drop(const std::vector<std::string>& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& path : paths) {
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
        }
        data.setUrls(urls);
        auto* window = static_cast<QWidget*>(kit::nativeWidget(mainWindow()));
        // The drag-enter event is sent before the drop, as the desktop does.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
        // A timeout in the hashing is reported as a failure of the calling test.
        EXPECT_TRUE(settled());
    }

    ListDriver versions{*this, versionWindow()};
    fs::path m_files;
};

TEST_F(VersionTest, TheWindowListsAndDeletesTheVersionsOfItsSoftware) {
    // An empty software name still gives the title with its separator.
    openWindow(R"({"appId":7,"name":""})");
    EXPECT_EQ(textOf("@softAppVersion:title"), "版本列表 - ");
    // Opening again returns the list request, which shows that the appid comes from the context.
    EXPECT_EQ(openWindow(),
              ojson::parse(R"({"user":"demo","token":"tok-1","appid":7,"curr":1,"limit":10})"));
    EXPECT_EQ(textOf("@softAppVersion:title"), "版本列表 - 示例软件");
    // Row 1 has an update-settings button but no edit or delete button, because its captions are
    // empty.
    EXPECT_NE(versions.rowButton(1, "更新设置"), 0);
    EXPECT_EQ(versions.rowButton(1, "编辑"), 0);
    EXPECT_EQ(versions.rowButton(1, "删除"), 0);

    versions.clickToolbar("delSet");
    EXPECT_EQ(currentToast(), "请选择数据.");
    service().reply("delAppVersionList", jsonReply({{"status", 200}, {"msg", "删除成功."}}));
    // The confirmed delete sends the row's id, appId and version under the window's appid, then
    // reloads page 1.
    const ojson reload = versions.sent([&] { versions.clickRow(0, "删除", deleteConfirmed()); });
    EXPECT_EQ(reload["curr"], 1);
    EXPECT_EQ(waitForRequest("delAppVersionList"),
              ojson::parse(R"({"user":"demo","token":"tok-1","appid":7,
                  "data":[{"id":3301,"appId":7,"version":"2.1.0"}]})"));
    EXPECT_EQ(currentToast(), "删除成功.");
}

TEST_F(VersionTest, UpdateSettingsReadTheVersionThenSaveTheirFields) {
    openWindow();
    // A row with id 0 is refused locally, and no info request is made.
    versions.clickRow(1, "更新设置");
    EXPECT_EQ(currentToast(), "错误的版本id.");
    EXPECT_EQ(countOf("getAppVersionInfo"), 0u);

    versions.clickRow(0, "更新设置");
    // Update settings reads the version with type 1.
    EXPECT_EQ(waitForRequest("getAppVersionInfo"),
              ojson::parse(R"({"user":"demo","token":"tok-1","appid":7,"verid":3301,"type":1})"));
    ASSERT_TRUE(waitFor([] { return versionUpdateForm().isOpen(); }));
    const FormWindow& form = versionUpdateForm();
    EXPECT_EQ(field(form, "title"), "更新设置");
    EXPECT_EQ(field(form, "oper"), "修改");
    EXPECT_EQ(field(form, "file"), "未上传");
    // upstate 2 selects radio 2 and shows the update panel instead of the version panel.
    EXPECT_EQ(radioCheckedId(form.view().element("update")), 2);
    EXPECT_TRUE(kit::isShown(form.view().element("panelUpdate")));
    EXPECT_FALSE(kit::isShown(form.view().element("panelVersion")));

    service().reply("setAppVersionUp", jsonReply({{"status", 200}, {"msg", "修改成功."}}));
    const ojson reload = versions.sent([&] { kit::click(form.view().element("oper")); });
    // The save echoes the info values, but under the keys upUrl and upLog where the info uses
    // upurl and uplog.
    EXPECT_EQ(waitForRequest("setAppVersionUp"),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":{"appid":7,"verid":3301,
                  "version":"2.1.0","upstate":2,"target":"2.1.0",
                  "upUrl":"https://example.com/a.zip","upLog":"修复"}})"));
    EXPECT_EQ(reload["curr"], 1);
    EXPECT_FALSE(versionUpdateForm().isOpen());
}

// A version id beyond 32 bits would be cut to another version's (4294970597 to 3301).
TEST_F(VersionTest, AVersionIdBeyondThirtyTwoBitsReadsNoVersion) {
    json rows = versionRows();
    // The LL literal keeps the full 64-bit value in the json; it is 2^32 + 3301.
    rows[0]["id"] = 4294970597LL;
    service().reply("getAppVersionList", jsonReply(listReply(rows)));
    openWindow();
    for (const char* caption : {"更新设置", "编辑"}) {
        versions.clickRow(0, caption);
        EXPECT_EQ(currentToast(), kUnreadableRowText) << caption;
        // The toast is dismissed so the next caption's check sees its own toast.
        dismissToast();
    }
    ASSERT_TRUE(settled());
    EXPECT_EQ(countOf("getAppVersionInfo"), 0u);
}

TEST_F(VersionTest, AVersionReadAfterTheWindowClosedOpensNoForm) {
    openWindow();
    // The info read is held while the window is closed, so its reply arrives after the window is
    // gone.
    hold("getAppVersionInfo");
    versions.clickRow(0, "编辑");
    ASSERT_TRUE(waitHeld("getAppVersionInfo"));
    kit::click(el("@softAppVersion:out"));
    release("getAppVersionInfo");
    ASSERT_TRUE(settled());
    EXPECT_FALSE(versionEditForm().isOpen());
}

TEST_F(VersionTest, EditAndAddFormsSendTheirFields) {
    openWindow();
    versions.clickRow(0, "编辑");
    ASSERT_TRUE(waitFor([] { return versionEditForm().isOpen(); }));
    const FormWindow& edit = versionEditForm();
    EXPECT_EQ(field(edit, "title"), "编辑版本");
    // The edit form shows the version read-only and the state from the info.
    EXPECT_TRUE(kit::isReadOnly(edit.view().element("version")));
    EXPECT_EQ(comboSelectedId(edit.view().element("state")), 3);
    service().reply("setAppVersionList", jsonReply({{"status", 200}, {"msg", "修改成功."}}));
    kit::click(edit.view().element("oper"));
    EXPECT_EQ(waitForRequest("setAppVersionList"),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":{"appid":7,"verid":3301,
                  "version":"2.1.0","md5":"5d41402abc4b2a76b9719d911017c592","state":3,
                  "data":"build=1","upUrl":"https://example.com/a.zip","upLog":"修复"}})"));
    ASSERT_TRUE(settled());

    versions.clickToolbar("add");
    const FormWindow& add = versionAddForm();
    ASSERT_TRUE(add.isOpen());
    EXPECT_EQ(field(add, "oper"), "添加");
    // A new version starts at state 0, and the state combo offers five items.
    EXPECT_EQ(comboSelectedId(add.view().element("state")), 0);
    EXPECT_EQ(comboItemCount(add.view().element("state")), 5);
    setField(add, "version", "2.2.0");
    // A 500 reply leaves the add form open, with the msg shown as the toast.
    service().reply("addAppVersionList", jsonReply({{"status", 500}, {"msg", "版本已存在"}}));
    kit::click(add.view().element("oper"));
    EXPECT_EQ(waitForRequest("addAppVersionList"),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":{"appid":7,
                  "version":"2.2.0","md5":"","state":0,"data":"","upUrl":"","upLog":""}})"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(currentToast(), "版本已存在");
    EXPECT_TRUE(add.isOpen());
}

// A version state the form's combo lacks is shown as an item of its own and saved back
// unchanged, not as the first item.
TEST_F(VersionTest, EditKeepsAStateItsComboLacks) {
    json info = kVersionInfo;
    // State 9 is not among the five combo items, so the form adds a sixth item for it.
    info["data"]["state"] = 9;
    service().reply("getAppVersionInfo", jsonReply(info));
    openWindow();
    versions.clickRow(0, "编辑");
    ASSERT_TRUE(waitFor([] { return versionEditForm().isOpen(); }));
    const FormWindow& edit = versionEditForm();
    const kit::Handle state = edit.view().element("state");
    EXPECT_EQ(comboSelectedId(state), 9);
    EXPECT_EQ(kit::comboItemText(state, kit::comboSelected(state)), "其他(9)");
    EXPECT_EQ(comboItemCount(state), 6);
    service().reply("setAppVersionList", jsonReply({{"status", 200}, {"msg", "修改成功."}}));
    kit::click(edit.view().element("oper"));
    EXPECT_EQ(waitForRequest("setAppVersionList")["data"]["state"], 9);
    ASSERT_TRUE(settled());
}

TEST_F(VersionTest, EachFormChecksItsFieldsInOrderAtTheirBoundaries) {
    openWindow();
    versions.clickRow(0, "更新设置");
    ASSERT_TRUE(waitFor([] { return versionUpdateForm().isOpen(); }));
    versions.clickToolbar("add");
    // The checks count this as 20 bytes: it is the longest value that passes, and one more byte
    // fails.
    const std::string ten = "一二三四五六七八九十";  // 20 bytes
    struct Case {
        FormWindow* form;
        std::vector<std::pair<const char*, std::string>> fields;
        const char* toast;
    };
    FormWindow* update = &versionUpdateForm();
    FormWindow* add = &versionAddForm();
    // Both forms are open, and each case first fixes the field that failed before it. The first
    // case breaks two fields at once, so its single toast proves the target is checked before the
    // address. The limits are 20, 256 and 500 bytes on the update form, and 20, 32, 500 and 256
    // bytes on the add form.
    const Case cases[] = {
        {update,
         {{"target", ten + "x"}, {"updateUrl", std::string(257, 'u')}},
         "请输入长度小于20的目标版本."},
        {update, {{"target", ten}}, "请输入长度小于256的更新地址."},
        {update,
         {{"updateUrl", std::string(256, 'u')}, {"updateLog", std::string(501, 'l')}},
         "请输入长度小于500的更新内容."},
        {add, {{"version", ""}, {"md5", std::string(33, 'm')}}, "请输入长度小于20的版本号码."},
        {add, {{"version", ten}}, "请输入长度小于32的版本md5."},
        {add,
         {{"md5", std::string(32, 'm')}, {"data", std::string(501, 'd')}},
         "请输入长度小于500的版本数据."},
        {add,
         {{"data", std::string(500, 'd')}, {"updateUrl", std::string(257, 'u')}},
         "请输入长度小于256的更新地址."},
    };
    for (const Case& c : cases) {
        for (const auto& [name, text] : c.fields) {
            setField(*c.form, name, text);
        }
        kit::click(c.form->view().element("oper"));
        EXPECT_EQ(currentToast(), c.toast);
    }
    // No failing case may send either save.
    EXPECT_EQ(countOf("setAppVersionUp") + countOf("addAppVersionList"), 0u);
}

// The edit form holds the version it read to the add form's rule: one the service holds empty
// or too long is refused, never saved.
TEST_F(VersionTest, TheEditFormRefusesAVersionTheAddFormWould) {
    openWindow();
    // An empty version and a 21-byte version are both refused on save, as the add form would
    // refuse them.
    for (const std::string& version : {std::string(), std::string(21, 'v')}) {
        json info = kVersionInfo;
        info["data"]["version"] = version;
        service().reply("getAppVersionInfo", jsonReply(info));
        versions.clickRow(0, "编辑");
        ASSERT_TRUE(waitFor([] { return versionEditForm().isReady(); })) << version;
        kit::click(versionEditForm().view().element("oper"));
        EXPECT_EQ(currentToast(), "请输入长度小于20的版本号码.") << version;
        EXPECT_TRUE(versionEditForm().isOpen()) << version;
        // The form is closed so the next iteration opens it afresh.
        versionEditForm().close();
    }
    EXPECT_TRUE(settled());
    EXPECT_EQ(countOf("setAppVersionList"), 0u);
}

TEST_F(VersionTest, ADroppedFileFillsTheMd5OfTheFormOpenedLast) {
    openWindow();
    const std::string a = file("a.zip", "abc");
    const std::string b = file("b 包.zip", std::string(300000, 'x'));
    // With no form open, a drop does nothing and shows no toast.
    drop({a});  // no form yet: nothing
    EXPECT_EQ(currentToast(), "");

    versions.clickRow(0, "编辑");
    ASSERT_TRUE(waitFor([] { return versionEditForm().isOpen(); }));
    // When several files are dropped, the md5 of the last one is used.
    drop({a, b});  // the last file of a drop wins
    EXPECT_EQ(field(versionEditForm(), "md5"), md5Hex(std::string(300000, 'x')));

    versions.clickToolbar("add");
    // The drop fills the add form, which opened last, and leaves the edit form's md5 unchanged.
    drop({a});
    EXPECT_EQ(field(versionAddForm(), "md5"), md5Hex("abc"));
    EXPECT_EQ(field(versionEditForm(), "md5"), md5Hex(std::string(300000, 'x')));

    kit::click(versionAddForm().view().element("cancel"));
    // Once the add form is cancelled, drops go to the edit form. A folder only raises a toast, and
    // the md5 already shown stays.
    drop({m_files.string()});  // a folder, now for the edit form
    EXPECT_EQ(currentToast(), "拖入的不是文件,无法计算md5.");
    EXPECT_EQ(field(versionEditForm(), "md5"), md5Hex(std::string(300000, 'x')));

    kit::click(versionEditForm().view().element("out"));
    drop({b});
    auto* window = static_cast<QWidget*>(kit::nativeWidget(mainWindow()));
    // Once the window is closed, the main window no longer accepts drops.
    EXPECT_FALSE(window->acceptDrops());
}

}  // namespace
}  // namespace kd::testing
