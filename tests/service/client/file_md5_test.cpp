/*
 * Tests md5OfFile and md5OfFileOnWorker against real files in a temporary folder made for each
 * test. Each test writes its bytes through the fixture, hashes the path, and checks both the
 * outcome code and the hex digest, which the cases expect to be empty whenever the outcome is not
 * ok. Sizes around a 256 KiB piece make the digest span piece boundaries, and it is compared with
 * md5Hex of the same bytes held in memory. Other tests cover paths that are not regular files, a
 * cancel flag that is already set, and results from the worker arriving on the UI thread.
 */
#include "service/file_md5.h"
#include "service/codecs.h"
#include "tests/service/client/fake_ui_thread.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <random>

namespace kd {
namespace {

namespace fs = std::filesystem;

class FileMd5Test : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep parallel test processes, and successive
        // tests in one process, out of each other's folders; TearDown removes the folder with
        // everything in it.
        m_dir = fs::temp_directory_path() /
                ("kd-md5-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    fs::path m_dir;
};

std::string randomBytes(std::size_t size) {
    // Seeding with the size gives each size its own bytes, and the same bytes on every run.
    std::mt19937 engine(static_cast<unsigned>(size));
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(engine());
    }
    return bytes;
}

TEST_F(FileMd5Test, HashesWholeFilesOfEverySizeAcrossItsReadPieces) {
    constexpr std::size_t kPiece = 256 * 1024;
    // 0 and 1 are the smallest files; kPiece - 1, kPiece and kPiece + 1 sit on either side of one
    // piece boundary; 3 * kPiece + 17 ends in a partial fourth piece.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, kPiece - 1, kPiece, kPiece + 1, 3 * kPiece + 17}) {
        const std::string bytes = randomBytes(size);
        const FileMd5 result = md5OfFile(write("f" + std::to_string(size), bytes));
        EXPECT_EQ(result.outcome, FileMd5::Outcome::ok) << size;
        EXPECT_EQ(result.hex, md5Hex(bytes)) << size;
    }
    // An empty file must give the standard MD5 digest of no input at all.
    EXPECT_EQ(md5OfFile(write("empty", "")).hex, "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(FileMd5Test, RefusesWhatIsNotARegularFile) {
    const std::string fifo = (m_dir / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        FileMd5::Outcome outcome;
    };
    // A folder and a device exist but are notRegular; a missing path and an empty path fail at
    // open with cannotOpen.
    const Case cases[] = {
        {m_dir.string(), FileMd5::Outcome::notRegular},
        {"/dev/zero", FileMd5::Outcome::notRegular},
        {(m_dir / "missing.zip").string(), FileMd5::Outcome::cannotOpen},
        {"", FileMd5::Outcome::cannotOpen},
    };
    for (const Case& c : cases) {
        const FileMd5 result = md5OfFile(c.path);
        EXPECT_EQ(result.outcome, c.outcome) << c.path;
        EXPECT_EQ(result.hex, "") << c.path;
    }
    // A named pipe is refused at once: opening it does not wait for a writer.
    auto piped = std::async(std::launch::async, [&fifo] { return md5OfFile(fifo); });
    // The five-second wait turns an open that blocks into a test failure rather than a hang; the
    // future is still collected below either way.
    if (piped.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));  // lets the waiting open go on
        ADD_FAILURE() << "opening a pipe waited for a writer";
    }
    EXPECT_EQ(piped.get().outcome, FileMd5::Outcome::notRegular);
}

TEST_F(FileMd5Test, StopsWhenCalledOff) {
    // The flag is set before the call, so even a three-byte file must come back cancelled instead
    // of ok.
    const std::atomic<bool> cancel{true};
    EXPECT_EQ(md5OfFile(write("a", "abc"), &cancel).outcome, FileMd5::Outcome::cancelled);
}

TEST_F(FileMd5Test, WorkerHandsTheResultToTheUiThread) {
    const std::string path = write("a.zip", "abc");
    testing::FakeUiThread ui;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::pair<std::string, std::thread::id>> results;
    const auto done = [&](const FileMd5& result) {
        std::lock_guard lock(mutex);
        results.emplace_back(result.hex, std::this_thread::get_id());
        arrived.notify_all();
    };
    // Both jobs are started from the UI thread, which is where done must later be called; the
    // second names a folder, so its hex is empty.
    ui.post([&] {
        md5OfFileOnWorker(path, nullptr, done);
        md5OfFileOnWorker(m_dir.string(), nullptr, done);
    });
    std::unique_lock lock(mutex);
    ASSERT_TRUE(
        arrived.wait_for(lock, std::chrono::seconds(5), [&] { return results.size() == 2; }));
    for (const auto& [hex, thread] : results) {
        EXPECT_EQ(thread, ui.id());
    }
    // The two callbacks may arrive in either order, so the digest of "abc" is accepted at either
    // index.
    EXPECT_TRUE(results[0].first == "900150983cd24fb0d6963f7d28e17f72" ||
                results[1].first == "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace kd
