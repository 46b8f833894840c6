/*
 * Computes a file's MD5 as lower-case hex with OpenSSL's digest context, reading the file in fixed
 * pieces. md5OfFile runs on the caller's thread: it opens the file, checks the cancel flag before
 * each piece, and turns open, read and digest failures into the outcome. md5OfFileOnWorker runs it
 * on a service worker and passes the result to `done` through the reply hand-back.
 */
#include "service/file_md5.h"

#include "service/api_call.h"
#include "service/regular_file.h"

#include <openssl/evp.h>

#include <array>
#include <memory>
#include <vector>

namespace kd {

namespace {

// Large enough that the hashing, not the reading, sets the pace.
constexpr std::size_t kPieceSize = 256 * 1024;

struct DigestDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Two digits per byte, high nibble first: 0x3A gives "3a".
std::string lowerHex(const unsigned char* bytes, unsigned int length) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kDigits[bytes[i] >> 4]);
        hex.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return hex;
}

}  // namespace

FileMd5 md5OfFile(const std::string& path, const std::atomic<bool>* cancel) {
    FileMd5 result;
    RegularFile file;
    switch (file.open(path)) {
        case RegularFile::OpenResult::opened:
            break;
        case RegularFile::OpenResult::notRegular:
            result.outcome = FileMd5::Outcome::notRegular;
            return result;
        case RegularFile::OpenResult::cannotOpen:
            result.outcome = FileMd5::Outcome::cannotOpen;
            return result;
    }
    const std::unique_ptr<EVP_MD_CTX, DigestDeleter> context(EVP_MD_CTX_new());
    // A context that cannot be made or set up is reported as readFailed, since no other outcome
    // fits.
    if (context == nullptr || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) {
        result.outcome = FileMd5::Outcome::readFailed;
        return result;
    }
    std::vector<char> piece(kPieceSize);
    while (true) {
        // Checked before each read, so a cancel takes effect within one piece; a cancelled result
        // has no hex.
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
            result.outcome = FileMd5::Outcome::cancelled;
            return result;
        }
        const std::int64_t n = file.read(piece.data(), piece.size());
        if (n < 0) {
            result.outcome = FileMd5::Outcome::readFailed;
            return result;
        }
        if (n == 0) {
            break;
        }
        EVP_DigestUpdate(context.get(), piece.data(), static_cast<std::size_t>(n));
        // A piece shorter than the buffer is taken as the last one, which skips the read that
        // would return 0.
        if (static_cast<std::size_t>(n) < piece.size()) {
            break;
        }
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) {
        result.outcome = FileMd5::Outcome::readFailed;
        return result;
    }
    result.outcome = FileMd5::Outcome::ok;
    result.hex = lowerHex(digest.data(), length);
    return result;
}

void md5OfFileOnWorker(std::string path, std::shared_ptr<const std::atomic<bool>> cancel,
                       std::function<void(const FileMd5&)> done) {
    // `done` is kept in a shared function so the worker can clear it after its one call, and this
    // thread can still call it when no worker starts.
    auto shared = std::make_shared<std::function<void(const FileMd5&)>>(std::move(done));
    const bool started = startServiceWorker([path = std::move(path), cancel, shared] {
        const FileMd5 result = md5OfFile(path, cancel.get());
        // The hand-back road of the replies carries the result to the UI thread.
        handBackReply([&result, &shared](const ApiReply&) { (*shared)(result); }, {});
        *shared = nullptr;
    });
    // No worker started: `done` runs here at once with a default-built FileMd5.
    if (!started) {
        (*shared)(FileMd5{});
    }
}

}  // namespace kd
