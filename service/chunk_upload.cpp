/*
 * Builds and sends the chunked upload of one file. runChunkUpload checks the address and the file,
 * then posts a "begin" request with the ticket text, one "continue" request per chunk read from
 * the file, and a "complete" request. Each body is made by chunkUploadBody under a boundary from
 * chunkBoundaryFor and sent by postUploadChunk. Every outcome reaches the progress routine as a
 * code. startChunkUpload runs that loop on a service worker and passes each code to the UI thread
 * through handBackReply, so the worker waits while the UI handles it.
 */
#include "service/chunk_upload.h"

#include "service/api_call.h"
#include "service/codecs.h"
#include "service/http_text.h"
#include "service/random_text.h"
#include "service/regular_file.h"
#include "service/win_http_request.h"

#include <chrono>
#include <limits>
#include <thread>
#include <vector>

namespace kd {

namespace {

// Writes one form field: the boundary line, its Content-Disposition header, a blank line, then the
// value and CRLF. The value is copied byte for byte, with no escaping.
void appendPart(std::string& body, std::string_view boundary, std::string_view name,
                std::string_view value) {
    body.append("--").append(boundary).append("\r\n");
    body.append("Content-Disposition: form-data; name=\"").append(name).append("\"\r\n\r\n");
    body.append(value).append("\r\n");
}

// Used only when the fixed boundary appears inside a part. It appends 16 characters drawn from the
// 62-letter alphabet to the usual prefix.
std::string randomBoundary() {
    static constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string boundary = "----WebKitFormBoundary";
    for (int i = 0; i < 16; ++i) {
        boundary.push_back(
            kAlphabet[static_cast<std::size_t>(randomBetween(0, kAlphabet.size() - 1))]);
    }
    return boundary;
}

// When size is at most max/100, sent*100 cannot overflow because sent never exceeds size; larger
// sizes divide first instead. Example: sent 10240 of 30720 gives 1024000 / 30720 = 33.
int percentOf(std::int64_t sent, std::int64_t size) {
    if (size <= std::numeric_limits<std::int64_t>::max() / 100) {
        return static_cast<int>(sent * 100 / size);
    }
    return static_cast<int>(sent / (size / 100));
}

bool hasScheme(std::string_view url, std::string_view scheme) {
    return url.size() > scheme.size() && lowerAscii(url.substr(0, scheme.size())) == scheme;
}

}  // namespace

void pauseBetweenChunks(std::chrono::milliseconds pause) {
    std::this_thread::sleep_for(pause);
}

// The reserve counts the file part, the info, about 48 framing bytes plus a boundary for each of
// the five parts, and slack. With that, the appends normally fit in one allocation.
std::string chunkUploadBody(std::string_view boundary, std::string_view infoBytes,
                            std::string_view pack, std::int64_t fileSize,
                            std::string_view filePart) {
    std::string body;
    body.reserve(filePart.size() + infoBytes.size() + 5 * (boundary.size() + 48) + 64);
    appendPart(body, boundary, "info", infoBytes);
    appendPart(body, boundary, "submit", "version");
    appendPart(body, boundary, "pack", pack);
    appendPart(body, boundary, "length", std::to_string(fileSize));
    appendPart(body, boundary, "file", filePart);
    body.append("--").append(boundary).append("--");
    return body;
}

// Only the info bytes and the file part are searched, since the other parts are short fixed or
// numeric texts. The loop draws again until neither contains the boundary.
std::string chunkBoundaryFor(std::string_view infoBytes, std::string_view filePart) {
    std::string boundary(kUploadBoundary);
    while (infoBytes.find(boundary) != std::string_view::npos ||
           filePart.find(boundary) != std::string_view::npos) {
        boundary = randomBoundary();
    }
    return boundary;
}

bool isUploadAddressAllowed(std::string_view url, std::string_view apiBaseUrl) {
    const bool secure = hasScheme(url, "https://");
    if (!secure && !hasScheme(url, "http://")) {
        return false;
    }
    if (urlHost(url).empty()) {
        return false;
    }
    return secure || !hasScheme(apiBaseUrl, "https://");
}

// Any other reply body, including the one a failed exchange leaves, counts as failure.
bool postUploadChunk(const std::string& url, std::string_view boundary, std::string body) {
    WinHttpRequestOptions options;
    options.url = url;
    options.method = 1;
    options.extraHeaders = "Content-Type:multipart/form-data; boundary=" + std::string(boundary);
    options.bodyBytes = std::move(body);
    const HttpReply reply = winHttpRequest(options);
    return reply.body == "1";
}

// finish reports a closing code to progress and also returns it, so the caller and the routine see
// the same end.
int runChunkUpload(const ChunkUploadJob& job, const UploadProgress& progress,
                   const std::atomic<bool>& cancel) {
    const auto finish = [&progress](int code) {
        progress(code);
        return code;
    };
    if (!isUploadAddressAllowed(job.url, job.apiBaseUrl)) {
        return finish(upload_code::addressRefused);
    }
    RegularFile file;
    if (file.open(job.filePath) != RegularFile::OpenResult::opened) {
        return finish(upload_code::cannotOpen);
    }
    const std::int64_t size = file.size();
    if (size <= 0) {
        return finish(upload_code::emptyFile);
    }
    if (size > kUploadMostBytes) {
        return finish(upload_code::tooLarge);
    }
    // Converted once, because the same bytes go out as the info part of every request and as the
    // file part of "begin" and "complete".
    const std::string info = utf8ToGbk(job.info);
    const auto post = [&](std::string_view pack, std::string_view filePart) {
        const std::string boundary = chunkBoundaryFor(info, filePart);
        return postUploadChunk(job.url, boundary,
                               chunkUploadBody(boundary, info, pack, size, filePart));
    };
    // Cancellation is checked before "begin", before each chunk is read, and before "complete". A
    // request already under way is not interrupted.
    const auto calledOff = [&cancel] { return cancel.load(std::memory_order_relaxed); };

    if (calledOff()) {
        return finish(upload_code::cancelled);
    }
    if (!post("begin", info)) {
        return finish(upload_code::beginFailed);
    }
    progress(upload_code::started);
    // One buffer is allocated for the whole file and reused for every chunk. The last chunk uses
    // only its first `left` bytes.
    std::vector<char> chunk(kUploadChunkSize);
    std::int64_t sent = 0;
    int lastPercent = 0;
    while (true) {
        if (calledOff()) {
            return finish(upload_code::cancelled);
        }
        const std::int64_t left = size - sent;
        const std::size_t wanted = left < static_cast<std::int64_t>(chunk.size())
                                       ? static_cast<std::size_t>(left)
                                       : chunk.size();
        // A file that ends before its size (it shrank meanwhile) ends the upload.
        if (file.read(chunk.data(), wanted) != static_cast<std::int64_t>(wanted)) {
            return finish(upload_code::continueFailed);
        }
        sent += static_cast<std::int64_t>(wanted);
        if (!post("continue", std::string_view(chunk.data(), wanted))) {
            return finish(upload_code::continueFailed);
        }
        // The last chunk breaks out before a percentage is computed. Inside the loop sent < size,
        // so the percentage stays at most 99, and 200 alone marks the end.
        if (sent >= size) {
            break;
        }
        const int percent = percentOf(sent, size);
        // Only a change is reported. For a 1 MB file, the first chunk gives 10240*100/1048576 = 0,
        // which matches lastPercent and sends nothing.
        if (percent != lastPercent) {
            progress(percent);
            lastPercent = percent;
        }
        // Skipped after the last chunk because of the break above. An empty `pause` runs the
        // chunks back to back.
        if (job.pause) {
            job.pause(kChunkPause);
        }
    }
    if (calledOff()) {
        return finish(upload_code::cancelled);
    }
    return finish(post("complete", info) ? upload_code::done : upload_code::completeFailed);
}

bool startChunkUpload(ChunkUploadJob job, std::shared_ptr<const std::atomic<bool>> cancel,
                      UploadProgress progressOnUi) {
    // The routine sits behind a shared pointer so that the worker clears it at the end, dropping
    // what it holds on the worker rather than wherever the lambda dies. The captured `cancel`
    // stays alive while the worker runs.
    auto shared = std::make_shared<UploadProgress>(std::move(progressOnUi));
    return startServiceWorker([job = std::move(job), cancel = std::move(cancel), shared] {
        // Each code is wrapped as a reply routine that ignores its empty ApiReply. Going through
        // handBackReply makes the worker block until the UI thread has run it.
        const UploadProgress onUi = [&shared](int code) {
            handBackReply([&shared, code](const ApiReply&) { (*shared)(code); }, {});
        };
        runChunkUpload(job, onUi, *cancel);
        *shared = nullptr;
    });
}

}  // namespace kd
