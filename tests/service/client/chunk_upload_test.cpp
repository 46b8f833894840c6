#include "service/chunk_upload.h"
#include "service/codecs.h"
#include "tests/service/client/fake_ui_thread.h"
#include "tests/standin/standin_service.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

namespace kd {
namespace {

namespace fs = std::filesystem;
using standin::RecordedRequest;
using standin::Reply;

constexpr std::size_t kChunk = kUploadChunkSize;
const std::string kInfo = "票据-7f3a";  // sent as its code page 936 bytes

// A fixed seed per call gives the same bytes on every run, so a failing case can be repeated; each
// engine output is cut down to its low byte.
std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 engine(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(engine());
    }
    return bytes;
}

class ChunkUpload : public ::testing::Test {
protected:
    void SetUp() override {
        // A zero from start() fails the setup before any folder is made.
        ASSERT_NE(m_service.start(), 0);
        // The process id and test name keep parallel test processes and separate tests from
        // sharing files; TearDown removes the whole folder.
        m_dir = fs::temp_directory_path() /
                ("kd-upload-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string write(const std::string& bytes, const std::string& name = "app.zip") {
        const fs::path path = m_dir / name;
        // Binary mode keeps the bytes unchanged. The temporary stream is closed at the end of this
        // statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // A file of that size that takes no room on the disk.
    std::string sparse(const std::string& name, std::int64_t size) {
        // Starts from an empty file and lets resize_file extend it with zero bytes.
        const std::string path = write("", name);
        fs::resize_file(path, static_cast<std::uintmax_t>(size));
        return path;
    }
    ChunkUploadJob job(const std::string& path) const {
        // The last field is the base address the upload address is checked against, as the https
        // and ftp cases below show by overriding apiBaseUrl and url.
        return {m_service.baseUrl() + "upload/app", kInfo, path, m_service.baseUrl()};
    }
    // Runs the loop on this thread; the codes in the order they came.
    std::vector<int> run(const ChunkUploadJob& upload) {
        std::vector<int> codes;
        // Each run must report at least one code, and the loop's return value must equal the last
        // code it reported.
        const int last = runChunkUpload(
            upload, [&](int code) { codes.push_back(code); }, m_cancel);
        EXPECT_FALSE(codes.empty());
        EXPECT_EQ(last, codes.empty() ? 0 : codes.back());
        return codes;
    }
    std::vector<RecordedRequest> chunks() const {
        std::vector<RecordedRequest> out;
        for (RecordedRequest& r : m_service.requests()) {
            // Keeps only upload requests, so any other traffic the service records is left out of
            // counts and order checks.
            if (r.apiName == "upload/app") {
                out.push_back(std::move(r));
            }
        }
        return out;
    }
    // The file as the stand-in put it together from the "continue" requests.
    std::string received() const {
        std::string bytes;
        for (const RecordedRequest& r : chunks()) {
            // Only "continue" requests carry file bytes; "begin" and "complete" put the info text
            // in their file part instead.
            if (r.formValue("pack") == "continue") {
                bytes += r.formValue("file");
            }
        }
        return bytes;
    }
    std::vector<std::string> packs() const {
        std::vector<std::string> out;
        for (const RecordedRequest& r : chunks()) {
            out.push_back(r.formValue("pack"));
        }
        return out;
    }
    // Fails the request of that step (begin, continue, complete), the nth of its kind from 1.
    void failStep(const std::string& pack, int nth, Reply reply) {
        // The counter sits behind a shared pointer so the copy of the handler held by the service
        // keeps counting across calls. It only advances on requests of the given pack, and every
        // other request gets "1", which the loop treats as success.
        auto seen = std::make_shared<int>(0);
        m_service.replyWith("upload/app", [=](const RecordedRequest& r) {
            if (r.formValue("pack") == pack && ++*seen == nth) {
                return reply;
            }
            return Reply::text("1");
        });
    }

    standin::StandinService m_service{"upload-secret"};
    fs::path m_dir;
    // Atomic because reply handlers set it while the loop reads it between requests.
    std::atomic<bool> m_cancel{false};
};

TEST_F(ChunkUpload, SendsTheFileByteForByteWithTheSpecifiedParts) {
    const std::string bytes = randomBytes(3 * kChunk + 500, 1);
    // The file is three full chunks plus 500 bytes, so there are four continues. Codes after
    // chunks one to three are the whole percent sent, for example 98 after three chunks. The last
    // chunk gives 200, not 100.
    EXPECT_EQ(run(job(write(bytes))), (std::vector<int>{1, 32, 65, 98, 200}));
    EXPECT_EQ(packs(), (std::vector<std::string>{"begin", "continue", "continue", "continue",
                                                 "continue", "complete"}));
    EXPECT_EQ(standin::md5HexOf(received()), standin::md5HexOf(bytes));
    const std::string info = utf8ToGbk(kInfo);
    for (const RecordedRequest& r : chunks()) {
        ASSERT_TRUE(r.formValid) << r.body.substr(0, 200);
        std::vector<std::string> names;
        for (const auto& part : r.formParts) {
            names.push_back(part.first);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"info", "submit", "pack", "length", "file"}));
        EXPECT_EQ(r.formValue("info"), info);
        EXPECT_EQ(r.formValue("submit"), "version");
        // Every request, begin and complete included, carries the size of the whole file, not the
        // size of the chunk.
        EXPECT_EQ(r.formValue("length"), std::to_string(bytes.size()));
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.header("Content-Type"),
                  "multipart/form-data; boundary=----WebKitFormBoundaryCznr39h1oUlUvOGG");
        EXPECT_EQ(r.header("Referer"), m_service.baseUrl() + "upload/app");
        EXPECT_EQ(r.header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)");
    }
    EXPECT_EQ(chunks().front().formValue("file"), info);
    EXPECT_EQ(chunks().back().formValue("file"), info);
}

TEST_F(ChunkUpload, BodyIsExactlyTheSpecifiedFiveParts) {
    const std::string b = "------WebKitFormBoundaryCznr39h1oUlUvOGG";
    const auto part = [&](const std::string& name, const std::string& value) {
        return b + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value +
               "\r\n";
    };
    // The body is built directly: the file part keeps its NUL and CRLF bytes raw, a length above
    // 32 bits is written in full, and the body ends with the closing delimiter and no CRLF after
    // it.
    EXPECT_EQ(
        chunkUploadBody(kUploadBoundary, "i", "continue", 5'000'000'000, std::string("\0\r\n", 3)),
        part("info", "i") + part("submit", "version") + part("pack", "continue") +
            part("length", "5000000000") + part("file", std::string("\0\r\n", 3)) + b + "--");
}

TEST_F(ChunkUpload, ProgressCodesAtChunkBoundaries) {
    struct Case {
        std::size_t size;
        std::vector<int> codes;
        std::size_t continues;
    };
    // With 196 chunks, about two chunks fall on each percent. The expected list has each value
    // from 1 to 99 once, so a chunk whose percent is 0 or equals the previous one reports nothing.
    std::vector<int> twoMillion{1};
    for (int p = 1; p <= 99; ++p) {
        twoMillion.push_back(p);  // half a percent sends nothing; 1 comes again at 1 %
    }
    twoMillion.push_back(200);
    // One byte and exactly one chunk each need a single continue and report no percent. One byte
    // more needs two chunks, and the first reports 99.
    const Case cases[] = {
        {1, {1, 200}, 1},
        {kChunk, {1, 200}, 1},
        {kChunk + 1, {1, 99, 200}, 2},
        {2'000'000, twoMillion, 196},
    };
    for (const Case& c : cases) {
        m_service.clearRequests();
        const std::string bytes = randomBytes(c.size, static_cast<unsigned>(c.size));
        EXPECT_EQ(run(job(write(bytes))), c.codes) << c.size;
        // Two more than the continues: one "begin" and one "complete".
        EXPECT_EQ(packs().size(), c.continues + 2) << c.size;
        EXPECT_EQ(standin::md5HexOf(received()), standin::md5HexOf(bytes)) << c.size;
    }
}

TEST_F(ChunkUpload, EachFailingStepEndsWithItsCode) {
    const std::string path = write(randomBytes(3 * kChunk, 2));
    struct Case {
        const char* what;
        std::string pack;
        int nth;
        Reply reply;
        std::vector<int> codes;
        std::size_t requests;
    };
    // Each failure is reported right after the last good percent, and the failing request is
    // counted in the total. A reply of "1" followed by a line end, a trailing space, or an empty
    // reply counts as a refusal, so only the exact text "1" passes.
    const Case cases[] = {
        {"begin refused", "begin", 1, Reply::text("0"), {-4}, 1},
        {"second chunk refused", "continue", 2, Reply::text("0"), {1, 33, -5}, 3},
        {"chunk reply 1 with a line end", "continue", 1, Reply::text("1\r\n"), {1, -5}, 2},
        {"chunk with an empty reply", "continue", 3, Reply::text(""), {1, 33, 66, -5}, 4},
        {"chunk connection dropped", "continue", 1, Reply::dropped(), {1, -5}, 2},
        {"complete refused", "complete", 1, Reply::text("1 "), {1, 33, 66, -6}, 5},
    };
    for (const Case& c : cases) {
        m_service.clearRequests();
        // Each case clears the record and installs a fresh handler with its own counter; all cases
        // reuse the same three-chunk file.
        failStep(c.pack, c.nth, c.reply);
        EXPECT_EQ(run(job(path)), c.codes) << c.what;
        EXPECT_EQ(chunks().size(), c.requests) << c.what;
    }
}

TEST_F(ChunkUpload, UnreadableEmptyOrRefusedAddressSendsNothing) {
    const std::string zip = write("PK");
    struct Case {
        const char* what;
        ChunkUploadJob upload;
        int code;
    };
    ChunkUploadJob https = job(zip);
    https.apiBaseUrl = "https://api.example.com/";
    ChunkUploadJob ftp = job(zip);
    ftp.url = "ftp://127.0.0.1/upload/app";
    // A missing path and a folder both give -1, an empty file gives -2 and a refused address gives
    // -3, each before any request is sent.
    const Case cases[] = {
        {"missing file", job((m_dir / "gone.zip").string()), -1},
        {"a folder", job(m_dir.string()), -1},
        {"empty file", job(write("", "empty.zip")), -2},
        {"plain http while the service is on https", https, -3},
        {"not a web address", ftp, -3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.upload), std::vector<int>{c.code}) << c.what;
    }
    EXPECT_TRUE(chunks().empty());
}

// The loop pauses one millisecond after every chunk that another follows, never before
// "complete".
TEST_F(ChunkUpload, ChunksArePausedBetweenOneAnother) {
    struct Case {
        std::size_t size;
        std::vector<std::size_t> pausedAfter;  // the requests the service had at each pause
    };
    const Case cases[] = {
        {kChunk, {}},
        {kChunk + 1, {2}},
        {3 * kChunk + 500, {2, 3, 4}},
    };
    for (const Case& c : cases) {
        m_service.clearRequests();
        ChunkUploadJob upload = job(write(randomBytes(c.size, 6)));
        std::vector<std::size_t> pausedAfter;
        std::vector<std::chrono::milliseconds> asked;
        // This hook replaces the real sleep. It records how many upload requests the service had
        // seen at each pause. For four chunks that is 2, 3 and 4: after each of the first three
        // continues, with none after begin or after the last chunk.
        upload.pause = [&](std::chrono::milliseconds pause) {
            pausedAfter.push_back(chunks().size());
            asked.push_back(pause);
        };
        EXPECT_EQ(run(upload).back(), 200) << c.size;
        EXPECT_EQ(pausedAfter, c.pausedAfter) << c.size;
        EXPECT_EQ(asked, std::vector(c.pausedAfter.size(), std::chrono::milliseconds(1))) << c.size;
    }
}

// The pause is really taken: each next chunk reaches the service no sooner than the pause after
// the service answered the chunk before. A sleep never ends early, so this holds however busy
// the machine is.
TEST_F(ChunkUpload, EachNextChunkComesThePauseAfterTheReplyBefore) {
    using Clock = std::chrono::steady_clock;
    struct Stamps {
        Clock::time_point arrived;
        Clock::time_point replied;
    };
    // Held by shared pointers because the service keeps its own copy of the handler, which may run
    // on another thread while this test waits.
    auto mutex = std::make_shared<std::mutex>();
    auto continues = std::make_shared<std::vector<Stamps>>();
    m_service.replyWith("upload/app", [mutex, continues](const RecordedRequest& r) {
        const Clock::time_point arrived = Clock::now();
        const Reply reply = Reply::text("1");
        if (r.formValue("pack") == "continue") {
            std::lock_guard lock(*mutex);
            continues->push_back({arrived, Clock::now()});  // the reply goes out after this
        }
        return reply;
    });
    EXPECT_EQ(run(job(write(randomBytes(8 * kChunk, 7)))).back(), 200);
    std::lock_guard lock(*mutex);
    ASSERT_EQ(continues->size(), 8u);
    for (std::size_t i = 1; i < continues->size(); ++i) {
        // The replied stamp is taken before the reply leaves, so this gap can only be larger than
        // the real time from reply to the next arrival. A pause taken after the reply is received
        // therefore keeps it at or above kChunkPause.
        const auto gap = (*continues)[i].arrived - (*continues)[i - 1].replied;
        EXPECT_GE(gap, kChunkPause)
            << "chunk " << i + 1 << " came "
            << std::chrono::duration_cast<std::chrono::microseconds>(gap).count()
            << " us after the reply to chunk " << i;
    }
}

TEST_F(ChunkUpload, UploadAddressRules) {
    struct Case {
        const char* url;
        const char* base;
        bool allowed;
    };
    // An https upload address is allowed with an http base, and the scheme is matched in any
    // letter case. An http upload address is refused when the base is https. Other schemes,
    // scheme-relative addresses, addresses with no host, and empty text are all refused.
    const Case cases[] = {
        {"http://files.example.com/up", "http://api.example.com/", true},
        {"https://files.example.com/up", "http://api.example.com/", true},
        {"HTTPS://files.example.com/up", "https://api.example.com/", true},
        {"http://files.example.com/up", "https://api.example.com/", false},
        {"http://files.example.com/up", "HTTPS://api.example.com/", false},
        {"ftp://files.example.com/up", "http://api.example.com/", false},
        {"file:///tmp/up", "http://api.example.com/", false},
        {"//files.example.com/up", "http://api.example.com/", false},
        {"http://", "http://api.example.com/", false},
        {"", "http://api.example.com/", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isUploadAddressAllowed(c.url, c.base), c.allowed) << c.url << " " << c.base;
    }
}

TEST_F(ChunkUpload, ChunkHoldingTheBoundaryGetsAFreshOne) {
    // The second chunk holds the boundary text whole, framed as a delimiter line.
    std::string bytes = randomBytes(3 * kChunk, 3);
    const std::string trap = "\r\n--" + std::string(kUploadBoundary) + "\r\n";
    bytes.replace(kChunk + 100, trap.size(), trap);
    EXPECT_EQ(run(job(write(bytes))).back(), 200);
    EXPECT_EQ(standin::md5HexOf(received()), standin::md5HexOf(bytes));
    const auto sent = chunks();
    // Begin, three continues and complete.
    ASSERT_EQ(sent.size(), 5u);
    const std::string fixed = "multipart/form-data; boundary=" + std::string(kUploadBoundary);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_TRUE(sent[i].formValid) << i;
        // Only request 2, the continue holding the trap, uses a different boundary; all other
        // requests keep the fixed one.
        EXPECT_EQ(sent[i].header("Content-Type") == fixed, i != 2) << i;
    }
    // The replacement boundary has the same length as the fixed one.
    EXPECT_EQ(chunkBoundaryFor("", bytes.substr(kChunk, kChunk)).size(), kUploadBoundary.size());
}

TEST_F(ChunkUpload, FileThatShrinksEndsWithMinusFive) {
    const std::string path = write(randomBytes(4 * kChunk, 4));
    auto seen = std::make_shared<int>(0);
    m_service.replyWith("upload/app", [&, seen](const RecordedRequest& r) {
        if (r.formValue("pack") == "continue" && ++*seen == 1) {
            // The file shrinks while the first chunk is answered, so the second read finds only 10
            // bytes instead of a full chunk. The loop then stops with -5 and sends nothing more.
            fs::resize_file(path, kChunk + 10);  // the next chunk comes out short
        }
        return Reply::text("1");
    });
    EXPECT_EQ(run(job(path)), (std::vector<int>{1, 25, -5}));
    EXPECT_EQ(packs(), (std::vector<std::string>{"begin", "continue"}));
}

TEST_F(ChunkUpload, CancelStopsBeforeTheNextRequest) {
    const std::string path = write(randomBytes(5 * kChunk, 5));
    auto seen = std::make_shared<int>(0);
    m_service.replyWith("upload/app", [&, seen](const RecordedRequest& r) {
        if (r.formValue("pack") == "continue" && ++*seen == 2) {
            // The flag is raised while the second chunk is answered. The loop still reports 40 for
            // that chunk, then sees the flag and sends no third chunk, which leaves three
            // requests.
            m_cancel = true;
        }
        return Reply::text("1");
    });
    EXPECT_EQ(run(job(path)), (std::vector<int>{1, 20, 40, -7}));
    EXPECT_EQ(packs().size(), 3u);
}

// The service counts the length in 32 signed bits: the largest file it can count goes, a file
// of 2 GiB or more is refused before any request.
TEST_F(ChunkUpload, FilesOf2GiBOrMoreAreRefusedBeforeAnyRequest) {
    struct Case {
        std::int64_t size;
        std::vector<int> codes;
    };
    // This size is the largest 32-bit signed value and passes the check. After two chunks the
    // percent is still 0, so no code follows 1, and the cancel during the second continue gives
    // -7.
    const Case cases[] = {
        {2147483647, {1, -7}},  // called off after its second chunk
        {2147483648, {-8}},
        {5'000'000'000, {-8}},
    };
    for (const Case& c : cases) {
        m_service.clearRequests();
        // Reset because the case before left the flag raised.
        m_cancel = false;
        const std::string path = sparse("big.zip", c.size);  // no disk space taken
        auto seen = std::make_shared<int>(0);
        m_service.replyWith("upload/app", [&, seen](const RecordedRequest& r) {
            if (r.formValue("pack") == "continue" && ++*seen == 2) {
                m_cancel = true;
            }
            return Reply::text("1");
        });
        EXPECT_EQ(run(job(path)), c.codes) << c.size;
        // A -8 case sends no request; an accepted size puts its full size in every request's
        // length part.
        EXPECT_EQ(chunks().empty(), c.codes.back() == -8) << c.size;
        for (const RecordedRequest& r : chunks()) {
            EXPECT_EQ(r.formValue("length"), std::to_string(c.size));
        }
    }
}

TEST_F(ChunkUpload, WorkerHandsEveryCodeToTheUiThread) {
    const std::string path = write(randomBytes(kChunk + 1, 6));
    testing::FakeUiThread ui;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::pair<int, std::thread::id>> codes;
    // The upload is started from the UI thread, as a click would start it. startChunkUpload
    // returns at once and the loop runs on a worker, which hands each code back through the UI
    // hand-back that FakeUiThread installs.
    ui.post([&] {
        ASSERT_TRUE(
            startChunkUpload(job(path), std::make_shared<std::atomic<bool>>(false), [&](int code) {
                std::lock_guard lock(mutex);
                codes.emplace_back(code, std::this_thread::get_id());
                arrived.notify_all();
            }));
    });
    std::unique_lock lock(mutex);
    ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(5),
                                 [&] { return !codes.empty() && codes.back().first == 200; }));
    // One byte over a chunk gives the codes 1, 99 and 200.
    ASSERT_EQ(codes.size(), 3u);
    for (const auto& [code, thread] : codes) {
        // Every code is handed back on the UI thread, not on the worker.
        EXPECT_EQ(thread, ui.id()) << code;
    }
}

}  // namespace
}  // namespace kd
