// The update-file upload from the update-settings form, end to end against the stand-in: the
// dialog, the ticket through the upload channel, the chunks received byte for byte, the
// progress bar and file label, failures (a file of 2 GiB refused before anything is sent), and
// closing the form while the chunks go.

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

#include "pages/software/version_forms.h"
#include "pages/software/version_window.h"
#include "platform/system_info.h"
#include "service/chunk_upload.h"
#include "service/codecs.h"
#include "tests/pages/software/software_fixture.h"
#include "ui/open_file_dialog.h"

namespace kd::testing {
namespace {

namespace fs = std::filesystem;
using standin::RecordedRequest;
using standin::Reply;

// Opens the version window for software 7 and the update-settings form of version 3301. The list,
// the version info and the upload ticket replies are set up first.
class VersionUploadTest : public SoftwareTest {
protected:
    void SetUp() override {
        SoftwareTest::SetUp();
        service().reply("getAppVersionList",
                        jsonReply(listReply(json::array({{{"id", "3301"},
                                                          {"appId", "7"},
                                                          {"version", "2.1.0"},
                                                          {"edit", "编辑"},
                                                          {"dele", "删除"}}}))));
        service().reply(
            "getAppVersionInfo",
            jsonReply({{"status", 200},
                       {"data", {{"id", 3301}, {"version", "2.1.0"}, {"upFile", "old.zip"}}}}));
        // The upload channel's replies are code page 936: ASCII escapes carry the Chinese.
        ticket({{"status", 200},
                {"msg", "ok"},
                {"data",
                 {{"url", service().baseUrl() + "upload/app"},
                  {"info", "票据-1"},
                  {"file", "upload/MyApp1.0.zip"}}}});
        versions.open(R"({"appId":7,"name":"示例软件"})");
        versions.clickRow(0, "更新设置");
        ASSERT_TRUE(waitFor([] { return versionUpdateForm().isOpen(); }));
        // The file label starts with the upFile of the version info.
        EXPECT_EQ(label(), "old.zip");
        fs::create_directories(m_dir / "files");
    }
    void TearDown() override {
        // The form is closed before the window is left and before the base teardown runs.
        versionUpdateForm().close();
        versionWindow().leave();
        SoftwareTest::TearDown();
    }
    void ticket(const json& reply) {
        service().reply("autherAppVersionUpload", Reply::text(reply.dump(-1, ' ', true)));
    }
    std::string file(const std::string& name, std::size_t size) {
        // The generator is seeded with the size, so a given size always yields the same bytes.
        // m_bytes holds only the last file made, for comparison with what was received.
        std::mt19937 engine(static_cast<unsigned>(size));
        m_bytes.assign(size, '\0');
        for (char& c : m_bytes) {
            c = static_cast<char>(engine());
        }
        const fs::path path = m_dir / "files" / name;
        // The temporary stream is flushed and closed at the end of this statement, before the path
        // is returned.
        std::ofstream(path, std::ios::binary) << m_bytes;
        return path.string();
    }
    static std::string label() { return kit::text(versionUpdateForm().view().element("file")); }
    // Picks `path` in the open-file dialog ("" cancels it) and remembers what the dialog asked.
    void upload(const std::string& path) {
        // The hook returns path as the picked file and records the dialog's folder, title and
        // filter, joined by |.
        setOpenFileDialogHook([this, path](const std::string& folder, std::string_view title,
                                           std::string_view filter) {
            m_dialog = folder + "|" + std::string(title) + "|" + std::string(filter);
            return path;
        });
        kit::click(versionUpdateForm().view().element("upload"));
        // The hook is cleared right after the click, so only a dialog opened during the click sees
        // it.
        setOpenFileDialogHook(nullptr);
    }
    // Every request to the upload address is counted, the begin request included.
    std::vector<RecordedRequest> chunks() const { return requestsOf("upload/app"); }
    std::string received() const {
        std::string bytes;
        for (const RecordedRequest& r : chunks()) {
            // Only continue requests carry file bytes, and they are joined in the order they were
            // recorded.
            if (r.formValue("pack") == "continue") {
                bytes += r.formValue("file");
            }
        }
        return bytes;
    }

    ListDriver versions{*this, versionWindow()};
    std::string m_bytes;
    std::string m_dialog;
};

TEST_F(VersionUploadTest, TheFileGoesInChunksAndTheLabelShowsTheStoredName) {
    // The third chunk waits until the form has shown its progress.
    std::mutex mutex;
    std::condition_variable changed;
    bool progressSeen = false;
    int continues = 0;
    // The third continue blocks for up to 10 s until the test thread has seen the progress bar.
    // This keeps the bar observable mid-upload rather than only after a fast finish.
    service().replyWith("upload/app", [&](const RecordedRequest& r) {
        if (r.formValue("pack") == "continue" && ++continues == 3) {
            std::unique_lock lock(mutex);
            changed.wait_for(lock, std::chrono::seconds(10), [&] { return progressSeen; });
        }
        return Reply::text("1");
    });
    // 4 * kUploadChunkSize + 7 bytes make five chunks of file bytes, so the seven requests checked
    // below include the begin request and one more.
    upload(file("My App 1.0.zip", 4 * kUploadChunkSize + 7));
    EXPECT_EQ(m_dialog,
              platform::desktopFolder() +
                  "|选择文件 - 仅支持zip|rar|7z|apk格式|所有文件(*.*)|*.zip;*.rar;*.7z;*.apk");
    // The ticket request carries the file name with its spaces removed: My App 1.0.zip becomes
    // MyApp1.0.zip.
    EXPECT_EQ(waitForRequest("autherAppVersionUpload"),
              ojson::parse(R"({"user":"demo","token":"tok-1","appId":7,"verId":3301,
                  "upfile":"MyApp1.0.zip"})"));
    const FormWindow& form = versionUpdateForm();
    ASSERT_TRUE(waitFor([&] {
        return kit::isShown(form.view().element("load")) &&
               kit::rect(form.view().element("speed")).width() >= 40;
    }));
    {
        // The flag is set under the lock before the notify, so the blocked handler cannot miss it.
        std::lock_guard lock(mutex);
        progressSeen = true;
    }
    changed.notify_all();
    ASSERT_TRUE(settled());
    // After the upload, the label shows the stored file name from the ticket, and the progress bar
    // is hidden.
    EXPECT_EQ(label(), "upload/MyApp1.0.zip");
    EXPECT_FALSE(kit::isShown(form.view().element("load")));
    EXPECT_EQ(chunks().size(), 7u);
    EXPECT_EQ(md5Hex(received()), md5Hex(m_bytes));
    for (const RecordedRequest& r : chunks()) {
        // Every request carries the ticket's info converted to code page 936 and the whole file's
        // length, not the chunk's length.
        EXPECT_EQ(r.formValue("info"), utf8ToGbk("票据-1"));
        EXPECT_EQ(r.formValue("length"), std::to_string(m_bytes.size()));
    }
}

TEST_F(VersionUploadTest, RefusedFilesAndFailedStepsSayWhatHappened) {
    // An upper-case ZIP is refused as well as 7zip and no extension, so only the exact lower-case
    // extensions pass.
    for (const char* name : {"setup.ZIP", "setup.7zip", "setup"}) {
        upload(file(name, 10));
        ASSERT_TRUE(settled());
        EXPECT_EQ(currentToast(), "选择的文件中包含不支持的格式.") << name;
    }
    upload("");  // cancelled: nothing
    ASSERT_TRUE(settled());
    // 2 GiB is more than the service can count: refused before a ticket is asked for.
    const std::string big = file("big.zip", 0);
    // 1 << 31 is 2147483648 bytes, exactly 2 GiB, which is already too large.
    fs::resize_file(big, std::uintmax_t{1} << 31);  // sparse: no room taken
    upload(big);
    ASSERT_TRUE(settled());
    EXPECT_EQ(currentToast(), "选择的文件过大,更新文件须小于2GB.");
    EXPECT_EQ(countOf("autherAppVersionUpload"), 0u);
    EXPECT_TRUE(chunks().empty());

    // A failed ticket shows its msg, and no chunk is sent.
    ticket({{"status", 500}, {"msg", "版本不存在"}});
    upload(file("a.zip", 100));
    ASSERT_TRUE(settled());
    EXPECT_EQ(currentToast(), "版本不存在");
    EXPECT_TRUE(chunks().empty());

    ticket({{"status", 200},
            {"data", {{"url", service().baseUrl() + "upload/app"}, {"info", "i"}, {"file", "f"}}}});
    // The begin request is accepted with 1, and every continue is refused with 0.
    service().replyWith("upload/app", [](const RecordedRequest& r) {
        return Reply::text(r.formValue("pack") == "continue" ? "0" : "1");
    });
    upload(file("b.zip", 3 * kUploadChunkSize));
    ASSERT_TRUE(settled());
    EXPECT_EQ(label(), "上传失败");
    EXPECT_EQ(chunks().size(), 2u);  // begin, then the refused first chunk

    // The chunk count stays at 2 from the previous upload, so nothing at all is sent for an empty
    // file.
    upload(file("empty.apk", 0));
    ASSERT_TRUE(settled());
    EXPECT_EQ(label(), "上传失败");
    EXPECT_EQ(chunks().size(), 2u);
}

TEST_F(VersionUploadTest, ClosingTheFormStopsTheChunksAndTheLoadingLayerStillCloses) {
    // The begin request is held, so the form can be closed before any chunk goes.
    hold("upload/app");
    upload(file("c.zip", 5 * kUploadChunkSize));
    ASSERT_TRUE(waitHeld("upload/app"));  // the "begin" request
    kit::click(versionUpdateForm().view().element("out"));
    release("upload/app");
    ASSERT_TRUE(settled());
    EXPECT_FALSE(isLoading());
    // Only the held begin request is recorded: no chunk follows a closed form, and the loading
    // layer still closes.
    EXPECT_EQ(chunks().size(), 1u);
}

}  // namespace
}  // namespace kd::testing
