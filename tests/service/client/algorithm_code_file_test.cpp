/*
 * Tests how a name given by the service becomes one safe file name, and how code is saved under
 * it. algorithmFileName replaces separators, control characters and reserved device names so the
 * result cannot leave its folder, and it always ends in .txt. saveAlgorithmCode writes under that
 * name, replaces an existing file completely, does not follow a link, leaves mode 0600 and leaves
 * no extra entries. firstWritableFolder returns the first candidate folder it can create or write.
 * The folder tests each work in a private temporary root that is removed afterwards.
 */
#include "service/algorithm_code_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kd {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes. A missing file gives an empty string.
std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fresh folder of the test's own, removed afterwards.
class AlgorithmFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name make the root unique per run and per test. remove_all
        // first clears anything left behind by an earlier interrupted run.
        m_root = fs::temp_directory_path() /
                 ("kd-algo-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override {
        std::error_code ec;
        // One test makes a folder read-only, so owner permissions are restored before removal or
        // remove_all could not delete inside it. The error_code overloads keep TearDown from
        // throwing.
        fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_root, ec);
    }
    std::vector<std::string> entries(const fs::path& dir) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        // directory_iterator gives no fixed order, so the names are sorted to make comparisons
        // exact.
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path m_root;
};

TEST(AlgorithmFileName, CleansEveryWayOutOfTheFolderAndForcesTxt) {
    struct Case {
        std::string name;
        std::string file;
    };
    // As the cases show, each separator, colon and *?"<>| becomes one underscore. For example,
    // "c:\w*?\"<>|" gives c, two underscores, w, then six underscores. Surrounding blanks and dots
    // are trimmed. Reserved device names such as con or Lpt9 get a leading underscore regardless
    // of case, while COM0 and console do not. A name with nothing left gives an empty result.
    const Case cases[] = {
        {"md5签名", "md5签名.txt"},
        {"sign.js", "sign.js.txt"},  // the service's name has no extension: one is never kept
        {"../x", "_x.txt"},          // "..", then the separator, then the dots trimmed
        {"/etc/passwd", "_etc_passwd.txt"},
        {"a\\b", "a_b.txt"},
        {"c:\\w*?\"<>|", "c__w______.txt"},
        {"///", "___.txt"},
        {std::string("a\0b", 3), "a_b.txt"},
        {"tab\tline\nend\x7f", "tab_line_end_.txt"},
        {"c1\xC2\x85x", "c1_x.txt"},  // U+0085, a C1 control
        {"  .hidden. ", "hidden.txt"},
        {"é", "é.txt"},  // C3 A9: not a C1 control
        {"con", "_con.txt"},
        {" Lpt9.", "_Lpt9.txt"},
        {"COM0", "COM0.txt"},
        {"console", "console.txt"},
        // Nothing left: no file.
        {"", ""},
        {".", ""},
        {"..", ""},
        {" . . ", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(algorithmFileName(c.name), c.file) << c.name;
    }
}

TEST_F(AlgorithmFolderTest, NamesThatTryToLeaveTheFolderWriteOneFileDirectlyInsideIt) {
    const fs::path folder = m_root / "algorithm";
    // Dots between separators stay: "sub/../../z" only has its slashes replaced, which gives
    // "sub_.._.._z.txt".
    const std::string names[] = {"../x", "/etc/passwd", "a\\b", "///", "..\\..\\y", "sub/../../z"};
    for (const std::string& name : names) {
        std::string path;
        ASSERT_EQ(saveAlgorithmCode(folder.string(), name, "code of " + name, path),
                  AlgorithmSave::saved)
            << name;
        // The returned path's parent is the canonical folder, so every file lands directly inside
        // it.
        EXPECT_EQ(fs::path(path).parent_path(), fs::canonical(folder)) << name;
        EXPECT_EQ(fileBytes(path), "code of " + name) << name;
    }
    // Nothing was created in the root beside the algorithm folder.
    EXPECT_EQ(entries(m_root), std::vector<std::string>{"algorithm"});
    EXPECT_EQ(entries(folder), (std::vector<std::string>{"_.._y.txt", "___.txt", "_etc_passwd.txt",
                                                         "_x.txt", "a_b.txt", "sub_.._.._z.txt"}));
}

TEST_F(AlgorithmFolderTest, ANameOfNothingWritesNothing) {
    for (const std::string name : {"", ".", "..", " .. "}) {
        std::string path;
        EXPECT_EQ(saveAlgorithmCode((m_root / "algorithm").string(), name, "x", path),
                  AlgorithmSave::badName)
            << name;
        EXPECT_EQ(path, "");
    }
    // The folder may or may not have been created, but no file was written into it.
    EXPECT_TRUE(!fs::exists(m_root / "algorithm") || fs::is_empty(m_root / "algorithm"));
}

TEST_F(AlgorithmFolderTest, ASecondDownloadReplacesTheFileWholeAndALinkIsNotFollowed) {
    const fs::path folder = m_root / "algorithm";
    std::string path;
    // A long text followed by a short one: a write in place that did not truncate would leave the
    // tail of the first text behind.
    ASSERT_EQ(saveAlgorithmCode(folder.string(), "sign", "a much longer first text", path),
              AlgorithmSave::saved);
    ASSERT_EQ(saveAlgorithmCode(folder.string(), "sign", "short", path), AlgorithmSave::saved);
    EXPECT_EQ(fileBytes(path), "short");

    // A link put in the file's place leads nowhere: the target stays as it was.
    const fs::path victim = m_root / "victim";
    std::ofstream(victim) << "untouched";
    // A link with the target's own file name points to a file outside the folder.
    fs::create_symlink(victim, folder / "linked.txt");
    ASSERT_EQ(saveAlgorithmCode(folder.string(), "linked", "new code", path), AlgorithmSave::saved);
    EXPECT_EQ(fileBytes(victim), "untouched");
    // The link itself is replaced by a regular file holding the new code.
    EXPECT_FALSE(fs::is_symlink(folder / "linked.txt"));
    EXPECT_EQ(fileBytes(folder / "linked.txt"), "new code");

    // The user's own, never executable; no temporary file left behind.
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Only the owner's read and write bits are set; no execute bit and nothing for group or
    // others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(entries(folder), (std::vector<std::string>{"linked.txt", "sign.txt"}));
}

TEST_F(AlgorithmFolderTest, AFolderThatCannotBeMadeGivesWayToTheNext) {
    // A file where the folder's parent should be: no one can make the folder there.
    std::ofstream(m_root / "program") << "not a folder";
    const std::string blocked = (m_root / "program" / "algorithm").string();
    const std::string own = (m_root / "data" / "algorithm").string();

    // The empty candidate and the blocked one are skipped. The first folder that can be made is
    // both returned and created.
    EXPECT_EQ(firstWritableFolder({"", blocked, own}), own);
    EXPECT_TRUE(fs::is_directory(own));
    // When no candidate works, the result is an empty string.
    EXPECT_EQ(firstWritableFolder({blocked}), "");
    std::string path;
    // A valid name in a folder that cannot be made gives notSaved rather than badName, and the
    // path stays empty.
    EXPECT_EQ(saveAlgorithmCode(blocked, "sign", "x", path), AlgorithmSave::notSaved);
    EXPECT_EQ(path, "");
}

TEST_F(AlgorithmFolderTest, AFolderThatCannotBeWrittenGivesWayToTheNext) {
    if (::geteuid() == 0) {
        // Root ignores permission bits, so the locked folder would not block anything.
        GTEST_SKIP() << "root writes into any folder";
    }
    const fs::path locked = m_root / "program";
    fs::create_directories(locked);
    // Owner read and execute only: the folder can be listed but no entry can be created in it, so
    // the "algorithm" folder cannot be made inside.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string beside = (locked / "algorithm").string();
    const std::string own = (m_root / "data" / "algorithm").string();

    EXPECT_EQ(firstWritableFolder({beside, own}), own);
    EXPECT_TRUE(fs::is_directory(own));
    EXPECT_EQ(firstWritableFolder({beside}), "");
    std::string path;
    EXPECT_EQ(saveAlgorithmCode(beside, "sign", "x", path), AlgorithmSave::notSaved);

    // A folder that exists and can be written is taken as it is.
    fs::create_directories(m_root / "open" / "algorithm");
    // A folder that already exists and can be written is returned exactly as given, ahead of later
    // candidates.
    EXPECT_EQ(firstWritableFolder({(m_root / "open" / "algorithm").string(), own}),
              (m_root / "open" / "algorithm").string());
}

}  // namespace
}  // namespace kd
