#pragma once
// The update-file upload after its ticket: the file goes to the ticket's address as a "begin"
// request, one "continue" request per 10,240-byte chunk and a "complete" request, each a
// multipart/form-data POST that succeeded exactly when its reply body is "1". Progress and the
// end come back as small integer codes.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kd {

inline constexpr std::size_t kUploadChunkSize = 10240;
// The service counts a file's length in 32 signed bits: a file of 2 GiB or more cannot go.
inline constexpr std::int64_t kUploadMostBytes = 2147483647;
inline constexpr std::string_view kUploadBoundary = "----WebKitFormBoundaryCznr39h1oUlUvOGG";

// Codes handed to the progress routine; 1 to 99 are also the percentage sent.
namespace upload_code {
inline constexpr int started = 1;
inline constexpr int done = 200;
inline constexpr int cannotOpen = -1;
inline constexpr int emptyFile = -2;
inline constexpr int addressRefused = -3;  // the ticket's address may not carry the file
inline constexpr int beginFailed = -4;
inline constexpr int continueFailed = -5;  // also a file that ends before its size
inline constexpr int completeFailed = -6;
inline constexpr int cancelled = -7;  // the form closed or the upload was called off
inline constexpr int tooLarge = -8;   // 2 GiB or more (grown since it was chosen)
}  // namespace upload_code

// The pause between two chunk requests: one millisecond, so the service is never flooded.
inline constexpr std::chrono::milliseconds kChunkPause{1};
// Sleeps for the pause asked for.
void pauseBetweenChunks(std::chrono::milliseconds pause);

struct ChunkUploadJob {
    std::string url;         // the ticket's address
    std::string info;        // the ticket's text (UTF-8); sent as code page 936
    std::string filePath;    // the local file
    std::string apiBaseUrl;  // an https service never has its files sent in the clear
    // Asked for kChunkPause after every chunk but the last.
    std::function<void(std::chrono::milliseconds)> pause = pauseBetweenChunks;
};

// The body of one chunk request: the parts "info", "submit" ("version"), "pack", "length" and
// "file", each under `boundary`, then the closing line. infoBytes are sent as they are.
std::string chunkUploadBody(std::string_view boundary, std::string_view infoBytes,
                            std::string_view pack, std::int64_t fileSize,
                            std::string_view filePart);

// The fixed boundary, unless a part's bytes contain it: then a fresh random one they do not.
std::string chunkBoundaryFor(std::string_view infoBytes, std::string_view filePart);

// An http or https address with a host; only https when the service itself is on https.
bool isUploadAddressAllowed(std::string_view url, std::string_view apiBaseUrl);

// One chunk request; true when the reply body is exactly "1".
bool postUploadChunk(const std::string& url, std::string_view boundary, std::string body);

using UploadProgress = std::function<void(int code)>;

// The whole loop on the calling thread: every code goes to `progress`, the last one (200 or a
// negative code) also comes back. A set `cancel` ends it before its next request.
int runChunkUpload(const ChunkUploadJob& job, const UploadProgress& progress,
                   const std::atomic<bool>& cancel);

// runChunkUpload on a service worker; each code reaches `progressOnUi` on the UI thread, and the
// worker waits for it. False when no worker could be started (no code comes then).
bool startChunkUpload(ChunkUploadJob job, std::shared_ptr<const std::atomic<bool>> cancel,
                      UploadProgress progressOnUi);

}  // namespace kd
