/*
 * Runs a local HTTP server for tests that records every request and answers it from a script, a
 * fixture file or a built-in default, plus HTTPS servers with certificates made on the fly.
 * RecordingServer serves each connection through a RecordingStream. The stream keeps the raw
 * header block, reachable from handlers through a thread-local pointer, and asks the reading gate
 * before each body read, so tests can slow, hold or cut uploads. StandinService::Impl keeps the
 * state that handler threads and the test thread share under one mutex, with one condition
 * variable waking held replies and reads on release or stop, and another waking waiters on each
 * new record. API envelopes are checked by an MD5 sign over some of their fields and the secret.
 */
#include "tests/standin/standin_service.h"

#include <httplib.h>
#include <iconv.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

namespace kd::standin {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // Casting to unsigned char first keeps bytes above 0x7F from reaching tolower as negative
    // values, which it does not accept; only ASCII letters change.
    std::transform(out.begin(), out.end(), out.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    return out;
}

std::string hexDecode(std::string_view hex) {
    std::string out;
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    // An odd length, or any non-hex character, gives empty text, so "4a" gives the byte 0x4A while
    // "4" or "4g" give nothing.
    if (hex.size() % 2 != 0) {
        return {};
    }
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = value(hex[i]);
        const int lo = value(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            return {};
        }
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

std::string base64Decode(std::string_view text) {
    std::string out;
    // Every 4 characters decode to at most 3 bytes, plus 3 spare; EVP_DecodeBlock returns -1 on
    // bad input, which becomes empty text.
    std::string buffer(text.size() / 4 * 3 + 3, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(buffer.data()),
                                       reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    if (length < 0) {
        return {};
    }
    std::size_t size = static_cast<std::size_t>(length);
    // EVP_DecodeBlock counts the padding as zero bytes.
    if (!text.empty() && text.back() == '=')
        --size;
    // For example, "QQ==" decodes to length 3, and its two trailing '=' bring that down to 1 byte.
    if (text.size() > 1 && text[text.size() - 2] == '=')
        --size;
    return buffer.substr(0, size);
}

nlohmann::ordered_json parseJson(std::string_view text) {
    // The false argument turns off exceptions: invalid text gives a discarded value, which
    // is_object and similar checks reject.
    return nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
}

// Splits a multipart/form-data body: "--" boundary CR LF, the part's header lines, an empty
// line, the value, CR LF, and so on up to "--" boundary "--". False when it does not follow.
bool splitForm(const std::string& contentType, const std::string& body,
               std::vector<std::pair<std::string, std::string>>& parts) {
    // The boundary is found in a lowercased copy, but taken from the original text, so its case is
    // kept; 9 is the length of "boundary=".
    const auto at = lower(contentType).find("boundary=");
    if (at == std::string::npos) {
        return false;
    }
    const std::string delimiter = "--" + contentType.substr(at + 9);
    // The body must open with the first delimiter and CR LF.
    if (body.compare(0, delimiter.size() + 2, delimiter + "\r\n") != 0) {
        return false;
    }
    std::size_t pos = delimiter.size() + 2;
    while (true) {
        const std::size_t headEnd = body.find("\r\n\r\n", pos);
        if (headEnd == std::string::npos) {
            return false;
        }
        const std::string head = body.substr(pos, headEnd - pos);
        const std::size_t valueStart = headEnd + 4;
        // A value ends only at CR LF followed by the delimiter, so a CR LF inside a value stays
        // part of it.
        const std::size_t valueEnd = body.find("\r\n" + delimiter, valueStart);
        if (valueEnd == std::string::npos) {
            return false;
        }
        std::string name;
        // The name is the text between name=" and the next quote; with no closing quote the name
        // is empty.
        if (const auto n = head.find("name=\""); n != std::string::npos) {
            const auto close = head.find('"', n + 6);
            name = head.substr(n + 6, close == std::string::npos ? 0 : close - n - 6);
        }
        // Parts are appended as they are found, so on a false return the earlier parts are still
        // in the vector.
        parts.emplace_back(name, body.substr(valueStart, valueEnd - valueStart));
        // Steps past CR LF and the delimiter; the body ends only when exactly "--" remains, and
        // otherwise CR LF must start the next part.
        pos = valueEnd + 2 + delimiter.size();
        if (body.compare(pos, std::string::npos, "--") == 0) {
            return true;
        }
        if (body.compare(pos, 2, "\r\n") != 0) {
            return false;
        }
        pos += 2;
    }
}

// ---- the recording server --------------------------------------------------------------

// A socket stream that reads each request's header block itself, so the header lines can be
// read back in the order they came (httplib keeps headers in a sorted map). httplib also caps
// form-typed bodies at 8 KB, which the service does not: the stream hands httplib a neutral
// content type in place of the form type the console sends.
class RecordingStream final : public httplib::Stream {
public:
    // How much more of a body may be read now: (api, body bytes read, bytes wanted) -> bytes
    // allowed; it may wait, and 0 cuts the connection.
    using ReadingGate = std::function<std::size_t(const std::string&, std::size_t, std::size_t)>;

    RecordingStream(int sock, ReadingGate gate) : m_sock(sock), m_gate(std::move(gate)) {}

    // Bytes still buffered from readHead count as readable without polling; otherwise it waits up
    // to 5 s for input.
    bool is_readable() const override { return !m_pending.empty() || waitFor(POLLIN, 5000); }
    bool is_writable() const override { return !m_dead && waitFor(POLLOUT, 5000); }
    ssize_t read(char* ptr, std::size_t size) override {
        if (m_dead) {
            return -1;
        }
        // Only body bytes pass through the gate, once all m_headBytes of the head have been handed
        // over. The gate may shrink the read, and 0 kills the connection.
        if (m_gate && m_consumed >= m_headBytes) {
            size = m_gate(m_api, m_consumed - m_headBytes, size);
            if (size == 0) {
                kill();
                return -1;
            }
        }
        // Bytes buffered by readHead (the rewritten head and any body that came with it) are
        // served before the socket is read again.
        if (!m_pending.empty()) {
            const std::size_t n = std::min(size, m_pending.size());
            std::copy_n(m_pending.data(), n, ptr);
            m_pending.erase(0, n);
            m_consumed += n;
            return static_cast<ssize_t>(n);
        }
        // Five seconds of silence mid-body marks the cut, which process_and_close_socket then
        // reports through onBodyCut.
        if (!waitFor(POLLIN, 5000)) {
            m_bodyCut = true;
            return -1;
        }
        const ssize_t n = ::recv(m_sock, ptr, size, 0);
        if (n > 0) {
            m_consumed += static_cast<std::size_t>(n);
        } else {
            // recv returning 0 (peer closed) or an error also counts as a cut.
            m_bodyCut = true;
        }
        return n;
    }
    ssize_t write(const char* ptr, std::size_t size) override {
        if (m_dead) {
            return -1;
        }
        // MSG_NOSIGNAL stops a write to a closed peer from raising SIGPIPE; send returns the error
        // instead.
        return ::send(m_sock, ptr, size, MSG_NOSIGNAL);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 0;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 0;
    }
    socket_t socket() const override { return m_sock; }

    bool hasPending() const { return !m_pending.empty(); }
    // The connection ended (or went silent) while a request's body was read.
    bool bodyCut() const { return m_bodyCut; }
    std::size_t bodyBytesRead() const {
        // 0 while httplib is still reading the head.
        return m_consumed > m_headBytes ? m_consumed - m_headBytes : 0;
    }
    const std::string& api() const { return m_api; }

    // Reads up to the end of the next header block; false when the peer sent none.
    bool readHead() {
        // Bytes left over from the last request start the new head. m_pending is cleared after the
        // move, since a moved-from string is left in an unspecified state.
        std::string data = std::move(m_pending);
        m_pending.clear();
        std::array<char, 4096> buffer{};
        std::size_t end = data.find("\r\n\r\n");
        while (end == std::string::npos) {
            // A head over 64 KB, or 5 s without data, ends the connection.
            if (data.size() > 64 * 1024 || !waitFor(POLLIN, 5000)) {
                return false;
            }
            const ssize_t n = ::recv(m_sock, buffer.data(), buffer.size(), 0);
            if (n <= 0) {
                return false;
            }
            data.append(buffer.data(), static_cast<std::size_t>(n));
            end = data.find("\r\n\r\n");
        }
        // m_head keeps the header block exactly as sent, for record(); only the copy handed to
        // httplib has its form content type swapped.
        m_head = data.substr(0, end);
        std::string head = m_head;
        // Multipart bodies too: the stand-in splits them itself, by the boundary as sent.
        for (const std::string_view type : {std::string_view("application/x-www-form-urlencoded"),
                                            std::string_view("multipart/form-data")}) {
            // Lowercased again for each type, because the previous replacement shifted positions
            // in head.
            const std::string low = lower(head);
            if (const auto at = low.find(type); at != std::string::npos) {
                // Only the first occurrence is replaced, so "multipart/form-data; boundary=x"
                // reaches httplib as "application/octet-stream; boundary=x".
                head.replace(at, type.size(), "application/octet-stream");
            }
        }
        // data.substr(end) still begins with the blank line's CR LF CR LF, hence the 4 in
        // m_headBytes. head.size() is used, not end, because the replacement type's length differs
        // from the original's.
        m_pending = head + data.substr(end);
        m_headBytes = head.size() + 4;
        m_consumed = 0;
        m_bodyCut = false;
        // Taken from the head as sent, before any body byte, so the gate can apply the API's rule
        // from the first body read.
        m_api = apiOfHead(m_head);
        return true;
    }
    const std::string& headerBlock() const { return m_head; }
    void kill() {
        // Later reads and writes fail at once, and shutting both directions lets the peer see the
        // connection end.
        m_dead = true;
        ::shutdown(m_sock, SHUT_RDWR);
    }

private:
    bool waitFor(short events, int ms) const {
        pollfd fd{m_sock, events, 0};
        // poll returning 0 on timeout or -1 on error both count as not ready.
        return ::poll(&fd, 1, ms) > 0;
    }
    // The name a request is recorded under, from its request line: "/user/<api>" gives <api>,
    // "/echo/<name>" and "/upload/<name>" keep their first segment.
    static std::string apiOfHead(const std::string& head) {
        const auto start = head.find(' ');
        if (start == std::string::npos) {
            return {};
        }
        std::string path =
            head.substr(start + 1, head.find_first_of(" ?\r\n", start + 1) - start - 1);
        // An absolute target, as a proxy request carries, loses scheme and host; with no path
        // after the host, the path becomes empty.
        if (const auto scheme = path.find("://"); scheme != std::string::npos) {
            const auto slash = path.find('/', scheme + 3);
            path = slash == std::string::npos ? std::string() : path.substr(slash);
        }
        if (path.rfind("/user/", 0) == 0) {
            return path.substr(6);
        }
        return path.empty() ? path : path.substr(1);
    }

    int m_sock;
    ReadingGate m_gate;
    std::string m_head;
    std::string m_pending;
    std::string m_api;
    // Length of the rewritten head plus its blank line; m_consumed counts from the start of that
    // head.
    std::size_t m_headBytes = 0;
    std::size_t m_consumed = 0;  // bytes handed to httplib since the head was read
    // Set only by kill; read and write refuse once it is true.
    bool m_dead = false;
    // Reset by each readHead, so it speaks only of the latest request.
    bool m_bodyCut = false;
};

// Set for the length of one connection. process_request runs the handlers on this same thread, so
// record() and send() reach the stream of their own request through it; it is null outside a
// connection.
thread_local RecordingStream* t_stream = nullptr;

// A server stopped before its thread reached accept() would never see the stop and wait there
// for good: start() returns only once it listens.
void waitUntilListening(const httplib::Server& server) {
    // Polls every millisecond for up to 10 s; if the server is still not running by then, the
    // caller goes on anyway.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server.is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class RecordingServer final : public httplib::Server {
public:
    // Handed to each RecordingStream; when empty, no body read is limited.
    RecordingStream::ReadingGate readingGate;
    // Told of each request whose body never came whole: (api, body bytes read).
    std::function<void(const std::string&, std::size_t)> onBodyCut;

private:
    // Replaces httplib's loop for one connection, so that every request on it is read through a
    // RecordingStream; at most 5 requests are served on a connection before it is closed.
    bool process_and_close_socket(socket_t sock) override {
        // Replies go out in several writes: without this, Nagle and delayed ACKs stall each one.
        const int on = 1;
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        RecordingStream stream(sock, readingGate);
        t_stream = &stream;
        for (int count = 5; count > 0; --count) {
            // Keep-alive: wait for the next request while the server runs.
            bool readable = stream.hasPending();
            // Waits in 100 ms polls, up to 5 s, for the next request, and gives up early once
            // svr_sock_ no longer holds a socket, as after stop().
            for (int waited = 0; !readable && waited < 5000 && svr_sock_ != INVALID_SOCKET;
                 waited += 100) {
                pollfd fd{sock, POLLIN, 0};
                if (::poll(&fd, 1, 100) > 0) {
                    readable = true;
                    break;
                }
            }
            if (!readable) {
                break;
            }
            if (!stream.readHead()) {
                break;
            }
            bool closed = false;
            // count == 1 marks the fifth request as the last, so httplib answers it with the
            // connection closing.
            const bool ok = process_request(stream, count == 1, closed, [](httplib::Request&) {});
            // Reported after the handler ran, with the body bytes read up to the cut.
            if (stream.bodyCut() && onBodyCut) {
                onBodyCut(stream.api(), stream.bodyBytesRead());
            }
            if (!ok || closed) {
                break;
            }
        }
        // Cleared before the stream goes out of scope, so nothing later on this thread reaches it.
        t_stream = nullptr;
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return true;
    }
};

// ---- the captcha picture ------------------------------------------------------------------

constexpr std::array<std::array<std::uint8_t, 7>, 10> kDigitFont = {{
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
}};

void appendChunk(std::string& png, const char* type, const std::string& data) {
    // Writes one PNG chunk: the data's length as 4 big-endian bytes, then type and data, then a
    // CRC-32.
    auto put32 = [&png](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            png.push_back(static_cast<char>((v >> shift) & 0xFF));
        }
    };
    put32(static_cast<std::uint32_t>(data.size()));
    // The CRC covers the type as well as the data, so the two are joined before hashing; the
    // length counts only the data.
    const std::string body = std::string(type, 4) + data;
    png += body;
    put32(static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// A grey-scale PNG of the code's digits, 3x scaled.
std::string captchaPng(const std::string& code) {
    constexpr int kScale = 3;
    // Each digit cell is 6 columns (5 of glyph and 1 gap) by 7 rows, with a 1-cell margin all
    // round, all scaled by 3. A 4-digit code gives 4 * 6 * 3 + 6 = 78 pixels across and 9 * 3 = 27
    // down.
    const int width = static_cast<int>(code.size()) * 6 * kScale + 2 * kScale;
    const int height = 9 * kScale;
    std::string raw;
    for (int y = 0; y < height; ++y) {
        // Each scanline opens with its filter type byte; 0 means none.
        raw.push_back('\0');  // no filter
        for (int x = 0; x < width; ++x) {
            // Pixel to cell: divide by the scale, then subtract 1 for the margin, so cx and cy are
            // -1 inside the margin.
            const int cx = x / kScale - 1;
            const int cy = y / kScale - 1;
            bool ink = false;
            if (cx >= 0 && cy >= 0 && cy < 7) {
                const std::size_t digit = static_cast<std::size_t>(cx / 6);
                const int col = cx % 6;
                if (digit < code.size() && col < 5) {
                    // handleCaptcha builds codes only from '0' to '9', which keeps this index
                    // within the 10 glyphs.
                    const auto row = kDigitFont[static_cast<std::size_t>(code[digit] - '0')]
                                               [static_cast<std::size_t>(cy)];
                    // Bit 4 of a row is the leftmost column, bit 0 the rightmost.
                    ink = (row >> (4 - col)) & 1;
                }
            }
            // Dark grey ink on a light grey ground.
            raw.push_back(static_cast<char>(ink ? 0x20 : 0xF0));
        }
    }
    // compressBound is the largest output zlib can make from this input, so the buffer fits; it is
    // then trimmed to the size compress reports back.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
             reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    // Width, then height, each as 4 big-endian bytes, open the IHDR data.
    for (int v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            header.push_back(static_cast<char>((v >> shift) & 0xFF));
        }
    }
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
    // IHDR, IDAT with the zlib data, then an empty IEND: the chunks a minimal PNG needs, in that
    // order.
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", {});
    return png;
}

}  // namespace

std::string md5HexOf(std::string_view bytes) {
    // The digest is written out as lowercase hex, two characters per byte, so MD5 gives 32
    // characters.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0F]);
    }
    return hex;
}

std::string gbkToUtf8Text(std::string_view gbk) {
    // GB18030 is a superset of GBK; if the converter cannot be opened the result is empty.
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    // Sized at 3 output bytes per input byte plus 4; whatever iconv converted before it stopped is
    // kept.
    std::string out(gbk.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(gbk.data());
    std::size_t inLeft = gbk.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    iconv(cd, &in, &inLeft, &dst, &dstLeft);
    iconv_close(cd);
    // dstLeft is the unused tail, so this trims to the bytes written.
    out.resize(out.size() - dstLeft);
    return out;
}

std::string RecordedRequest::header(std::string_view name) const {
    // Names match case-insensitively; the first of repeated headers wins, and a missing one gives
    // empty text.
    const std::string wanted = lower(name);
    for (const auto& [key, value] : headers) {
        if (lower(key) == wanted) {
            return value;
        }
    }
    return {};
}

std::string RecordedRequest::formValue(std::string_view name) const {
    // Exact, case-sensitive name match; the first matching part wins, and a missing one gives
    // empty text.
    for (const auto& [key, value] : formParts) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

// Holds the server and the state shared by handler threads and the test thread. The maps, the
// request list, the cookie, the random engine and m_stopping are read and written under m_mutex.
class StandinService::Impl {
public:
    Impl(std::string secret, std::string fixturesDir)
        : m_secret(std::move(secret)), m_fixturesDir(std::move(fixturesDir)) {}

    int start(int port) {
        // Both callbacks capture this, so the Impl must outlive the server thread; stop() joins
        // that thread first.
        m_server.readingGate = [this](const std::string& api, std::size_t read, std::size_t want) {
            return readingAllowance(api, read, want);
        };
        m_server.onBodyCut = [this](const std::string& api, std::size_t read) {
            std::lock_guard lock(m_mutex);
            m_bodyCuts[api].push_back(read);
        };
        // setReceiveBuffer takes effect only if called before start, since the option is installed
        // here.
        if (m_receiveBuffer > 0) {
            // Set on the listening socket, so that the window is small from the first byte.
            m_server.set_socket_options([bytes = static_cast<int>(m_receiveBuffer)](int sock) {
                // set_socket_options replaces httplib's own socket setup, so the defaults are
                // applied first and the buffer size after them.
                httplib::default_socket_options(sock);
                ::setsockopt(sock, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
            });
        }
        m_server.set_keep_alive_max_count(100);
        // Room for a request the console sends under a raised request bound (a large import).
        m_server.set_payload_max_length(std::size_t{512} << 20);
        m_server.Post(R"(/user/([^/]+))",
                      [this](const httplib::Request& req, httplib::Response& res) {
                          // matches[1] is the API name, so "/user/login" is recorded under
                          // "login".
                          handleApi(req, res, req.matches[1].str(), false);
                      });
        m_server.Post("/admin.html", [this](const httplib::Request& req, httplib::Response& res) {
            // The admin path names no API; decodeApi takes the name from the envelope's "api"
            // member instead.
            handleApi(req, res, {}, true);
        });
        m_server.Post(R"(/upload/(.+))",
                      [this](const httplib::Request& req, httplib::Response& res) {
                          handleUpload(req, res);
                      });
        m_server.Get(R"(/code/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            handleCaptcha(req, res);
        });
        // Transport tests: any method, no envelope; also reached through a proxy, where the
        // request names the whole URL.
        const std::string echo = R"((?:https?://[^/]+)?/echo/(.+))";
        const auto onEcho = [this](const httplib::Request& req, httplib::Response& res) {
            handleEcho(req, res);
        };
        m_server.Get(echo, onEcho);
        m_server.Post(echo, onEcho);
        m_server.Put(echo, onEcho);
        m_server.Delete(echo, onEcho);
        m_server.Options(echo, onEcho);
        // bind_to_any_port returns the port chosen, or a negative value on failure; a fixed port
        // that binds is returned as given.
        m_port = port == 0 ? m_server.bind_to_any_port("127.0.0.1")
                           : (m_server.bind_to_port("127.0.0.1", port) ? port : -1);
        if (m_port <= 0) {
            m_port = 0;
            return 0;
        }
        // listen_after_bind blocks this thread until stop().
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        waitUntilListening(m_server);
        return m_port;
    }

    // m_stopping is set under the lock before notifying, so waiters in waitWhileHeld,
    // readingAllowance and send see it and return. Then the server thread is stopped and joined; a
    // second call finds the thread not joinable and skips that.
    void stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) {
            m_server.stop();
            m_thread.join();
        }
    }

    int port() const { return m_port; }

    void setScript(const std::string& api, Script script) {
        std::lock_guard lock(m_mutex);
        // A later script for the same API replaces the earlier one.
        m_scripts[api] = std::move(script);
    }

    // Blocks a reply while its API is held. m_waiting counts the blocked replies so that
    // heldReplies can tell a test when a reply has reached this point.
    void waitWhileHeld(const std::string& api) {
        std::unique_lock lock(m_mutex);
        if (m_held.count(api) == 0) {
            return;
        }
        ++m_waiting[api];
        m_wake.wait(lock, [&] { return m_stopping || m_held.count(api) == 0; });
        --m_waiting[api];
    }

    void hold(const std::string& api) {
        std::lock_guard lock(m_mutex);
        m_held.insert(api);
    }
    void release(const std::string& api) {
        {
            std::lock_guard lock(m_mutex);
            m_held.erase(api);
            // Dropping the reading rule here also frees body reads blocked in readingAllowance,
            // woken by the same notify.
            m_readingRules.erase(api);
        }
        m_wake.notify_all();
    }
    void holdReading(const std::string& api, std::size_t afterBytes, bool cut) {
        std::lock_guard lock(m_mutex);
        // Each API has one rule, so holdReading and readSlowly replace whatever rule was set
        // before.
        m_readingRules[api] = ReadingRule{.afterBytes = afterBytes, .cut = cut};
    }
    void readSlowly(const std::string& api, std::size_t step, std::chrono::milliseconds pause) {
        std::lock_guard lock(m_mutex);
        m_readingRules[api] = ReadingRule{.step = step, .pause = pause};
    }
    std::vector<std::size_t> cutBodies(const std::string& api) const {
        std::lock_guard lock(m_mutex);
        const auto it = m_bodyCuts.find(api);
        return it == m_bodyCuts.end() ? std::vector<std::size_t>{} : it->second;
    }
    // Not locked; only start() reads it.
    void setReceiveBuffer(std::size_t bytes) { m_receiveBuffer = bytes; }
    std::size_t heldReadings(const std::string& api) const {
        std::lock_guard lock(m_mutex);
        const auto it = m_readingWaits.find(api);
        return it == m_readingWaits.end() ? 0 : it->second;
    }

    // The reading rule of the API: a step at a time after a pause, or up to its byte count,
    // then a wait for release (or the cut).
    std::size_t readingAllowance(const std::string& api, std::size_t read, std::size_t want) {
        std::unique_lock lock(m_mutex);
        const auto rule = m_readingRules.find(api);
        if (rule == m_readingRules.end()) {
            return want;
        }
        // Slow rule: each read waits out the pause, cut short by stop, then gets at most step
        // bytes. With step 100, a 4096-byte read is allowed 100.
        if (rule->second.step > 0) {
            const ReadingRule slow = rule->second;
            m_wake.wait_for(lock, slow.pause, [&] { return m_stopping; });
            return m_stopping ? 0 : std::min(want, slow.step);
        }
        // Below the byte count, a read is trimmed to what remains: after 900 of 1000 bytes, a
        // 4096-byte read gets 100.
        if (read < rule->second.afterBytes) {
            return std::min(want, rule->second.afterBytes - read);
        }
        // A cut rule ends the connection as soon as the count is reached.
        if (rule->second.cut) {
            return 0;
        }
        // Otherwise the read blocks until release drops the rule or the service stops;
        // m_readingWaits lets heldReadings report the blocked reads.
        ++m_readingWaits[api];
        m_wake.wait(lock, [&] { return m_stopping || m_readingRules.count(api) == 0; });
        --m_readingWaits[api];
        // After stop, the read gets 0, which kills the connection instead of reading on.
        return m_stopping ? 0 : want;
    }
    std::size_t heldReplies(const std::string& api) const {
        std::lock_guard lock(m_mutex);
        const auto it = m_waiting.find(api);
        return it == m_waiting.end() ? 0 : it->second;
    }

    std::vector<RecordedRequest> requests() const {
        std::lock_guard lock(m_mutex);
        // A copy, so the caller can go through it without the lock.
        return m_requests;
    }
    void clearRequests() {
        std::lock_guard lock(m_mutex);
        m_requests.clear();
    }
    bool waitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
        std::unique_lock lock(m_mutex);
        // m_recorded is notified after each record. The predicate also counts requests recorded
        // before the call, and the result is false if the limit passes first.
        return m_recorded.wait_for(lock, limit, [&] { return m_requests.size() >= count; });
    }
    std::string captchaCookie() const {
        std::lock_guard lock(m_mutex);
        return m_captchaCookie;
    }

private:
    RecordedRequest record(const httplib::Request& req) const {
        RecordedRequest rec;
        rec.method = req.method;
        rec.path = req.path;
        rec.body = req.body;
        if (t_stream != nullptr) {
            // Lines are split on '\n' and lose a trailing '\r'; a line with no colon is skipped.
            // Content-Type is recorded as sent, not as the neutral type httplib saw.
            std::istringstream lines(t_stream->headerBlock());
            std::string line;
            std::getline(lines, line);  // request line
            while (std::getline(lines, line)) {
                if (!line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
                const auto colon = line.find(':');
                if (colon == std::string::npos) {
                    continue;
                }
                std::string value = line.substr(colon + 1);
                // Only leading spaces are trimmed; tabs and trailing blanks stay in the value.
                const auto first = value.find_first_not_of(' ');
                value = first == std::string::npos ? std::string() : value.substr(first);
                rec.headers.emplace_back(line.substr(0, colon), value);
            }
        }
        return rec;
    }

    void decodeApi(RecordedRequest& rec, bool admin) const {
        // Admin envelopes are signed over api + secret + timestamp + data and carry base64 GB18030
        // data. Other envelopes are signed over nonce + secret + timestamp + data and carry hex
        // data.
        rec.envelope = parseJson(rec.body);
        // A body that is not a JSON object, or lacks an integer timestamp, returns here, before
        // signValid, dataText or data are set.
        if (!rec.envelope.is_object()) {
            return;
        }
        // Missing or non-string members read as empty text, so they still take part in the signed
        // string.
        const auto text = [&](const char* key) {
            const auto it = rec.envelope.find(key);
            return it != rec.envelope.end() && it->is_string() ? it->get<std::string>()
                                                               : std::string();
        };
        const auto ts = rec.envelope.find("timestamp");
        if (ts == rec.envelope.end() || !ts->is_number_integer()) {
            return;
        }
        const std::string tsText = std::to_string(ts->get<std::int64_t>());
        const std::string data = text("data");
        std::string expected;
        if (admin) {
            rec.apiName = text("api");
            expected = md5HexOf(rec.apiName + m_secret + tsText + data);
            rec.dataText = gbkToUtf8Text(base64Decode(data));
        } else {
            expected = md5HexOf(text("nonce") + m_secret + tsText + data);
            rec.dataText = hexDecode(data);
        }
        // skew is the timestamp minus now, in seconds. Only -299 to 299 passes, so a timestamp 300
        // s off either way is refused.
        const std::int64_t skew = ts->get<std::int64_t>() - std::time(nullptr);
        rec.signValid = text("sign") == expected && skew > -300 && skew < 300;
        // Data that is not valid JSON leaves a discarded value in rec.data.
        rec.data = parseJson(rec.dataText);
    }

    // A whole number from a request member given as a number or as digits; `fallback` else.
    static std::int64_t requestNumber(const nlohmann::ordered_json& value, std::int64_t fallback) {
        // A JSON number counts only if it is an integer, so 1.5 gives the fallback.
        if (value.is_number_integer()) {
            return value.get<std::int64_t>();
        }
        if (value.is_string()) {
            const std::string& text = value.get_ref<const std::string&>();
            std::int64_t n = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            // from_chars must take the whole string: "12" gives 12, while "12a", "", "+5" or "1.5"
            // give the fallback.
            if (ec == std::errc() && end == text.data() + text.size()) {
                return n;
            }
        }
        return fallback;
    }

    // The sample tour: a fixture reply that follows the request as the service's would.
    //  - a list (a "count" and a "data" array): the requested page ("curr", "limit") of the
    //    fixture's rows, the page and page size echoed and "count" the number of rows;
    //  - a price ("plans": plan id -> {"pack","price","remarks"}): the chosen plan ("data.id")
    //    for the chosen months ("data.time"), "time" moved on by those months.
    static std::string sampleTour(const nlohmann::ordered_json& request, std::string body) {
        nlohmann::ordered_json reply = nlohmann::ordered_json::parse(body, nullptr, false);
        // A fixture that is not a JSON object, or request data that did not parse to an object, is
        // sent back unchanged.
        if (!reply.is_object() || !request.is_object()) {
            return body;
        }
        if (reply.contains("count") && reply.contains("data") && reply["data"].is_array()) {
            const auto rows = reply["data"];
            // limit comes from the request, else from the fixture's own "limit", else 10; the page
            // comes from "curr", else 1. Both are raised to at least 1.
            const std::int64_t limit = std::max<std::int64_t>(
                1, requestNumber(request.value("limit", nlohmann::ordered_json()),
                                 reply.value("limit", 10)));
            const std::int64_t page = std::max<std::int64_t>(
                1, requestNumber(request.value("curr", nlohmann::ordered_json()), 1));
            nlohmann::ordered_json shown = nlohmann::ordered_json::array();
            const auto total = static_cast<std::int64_t>(rows.size());
            // Rows (page - 1) * limit up to page * limit, clipped to the total. With 25 rows,
            // limit 10 and page 3, rows 20 to 24 are shown; a page past the end shows none.
            for (std::int64_t i = (page - 1) * limit; i < std::min(total, page * limit); ++i) {
                shown.push_back(rows[static_cast<std::size_t>(i)]);
            }
            reply["count"] = total;
            reply["limit"] = limit;
            reply["curr"] = page;
            reply["data"] = shown;
            return reply.dump();
        }
        if (reply.contains("plans") && reply["plans"].is_object()) {
            const nlohmann::ordered_json data =
                request.value("data", nlohmann::ordered_json::object());
            // The plan id is read as a number and turned back into text to match a key in "plans",
            // so "01" finds plan "1" and a missing id looks for "0".
            const std::string plan =
                std::to_string(requestNumber(data.value("id", nlohmann::ordered_json()), 0));
            const std::int64_t months = std::max<std::int64_t>(
                1, requestNumber(data.value("time", nlohmann::ordered_json()), 1));
            const nlohmann::ordered_json plans = reply["plans"];
            // The table is copied out first, so the reply itself never carries "plans".
            reply.erase("plans");
            if (!plans.contains(plan)) {
                // An unknown plan gets an error reply with status 201 in place of the fixture.
                return nlohmann::ordered_json{{"status", 201}, {"msg", "套餐不存在"}}.dump();
            }
            const nlohmann::ordered_json& chosen = plans[plan];
            reply["pack"] = chosen.value("pack", "");
            reply["remarks"] = chosen.value("remarks", "");
            // The price is per month: 30 over 3 months gives 90.
            reply["price"] = chosen.value("price", 0.0) * static_cast<double>(months);
            // "YYYY-MM-DD hh:mm:ss" moved on by whole months.
            const std::string from = reply.value("time", "2027-06-30 23:59:59");
            int year = 0;
            int month = 0;
            if (std::sscanf(from.c_str(), "%d-%d", &year, &month) == 2) {
                // Months are counted from year 0, so the carry into a new year is plain division.
                // Year 10, month 11, plus 3 months gives 10 * 12 + 10 + 3 = 133, which is year 11,
                // month 2.
                const int index = year * 12 + (month - 1) + static_cast<int>(months);
                char moved[32];
                std::snprintf(moved, sizeof moved, "%04d-%02d", index / 12, index % 12 + 1);
                reply["time"] =
                    std::string(moved) + from.substr(std::min<std::size_t>(7, from.size()));
            }
            return reply.dump();
        }
        return body;
    }

    // Used when no script is set: the fixture "<api>.json", else "_default.json", else a fixed ok
    // reply with an empty data array.
    Reply fallback(const std::string& api) const {
        Reply reply;
        reply.body = R"({"status":200,"msg":"ok","data":[]})";
        if (m_fixturesDir.empty()) {
            return reply;
        }
        for (const std::string& name : {api + ".json", std::string("_default.json")}) {
            // A name containing '/' or ".." is skipped, so only files directly inside the fixtures
            // directory are opened.
            if (name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
                continue;
            }
            std::ifstream file(m_fixturesDir + "/" + name, std::ios::binary);
            if (file) {
                std::ostringstream text;
                text << file.rdbuf();
                reply.body = text.str();
                static constexpr std::string_view kSelf = "{standin}";
                // Each "{standin}" in a fixture becomes this server's base URL. The search resumes
                // after the inserted text, so a URL containing the token is not replaced again.
                const std::string self = "http://127.0.0.1:" + std::to_string(m_port) + "/";
                for (auto at = reply.body.find(kSelf); at != std::string::npos;
                     at = reply.body.find(kSelf, at + self.size())) {
                    reply.body.replace(at, kSelf.size(), self);
                }
                return reply;
            }
        }
        return reply;
    }

    void handleApi(const httplib::Request& req, httplib::Response& res, std::string api,
                   bool admin) {
        // Every call is recorded, signature failures included. The script is copied out under the
        // lock and run outside it, so a slow script blocks no other request.
        RecordedRequest rec = record(req);
        rec.apiName = std::move(api);
        decodeApi(rec, admin);
        Script script;
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(rec);
            const auto it = m_scripts.find(rec.apiName);
            if (it != m_scripts.end()) {
                script = it->second;
            }
        }
        m_recorded.notify_all();
        // A bad signature gets 403 and never reaches a script or fixture.
        if (!rec.signValid) {
            res.status = 403;
            res.set_content(R"({"status":-1,"msg":"签名校验失败"})",
                            "application/json; charset=utf-8");
            return;
        }
        Reply reply = script ? script(rec) : fallback(rec.apiName);
        if (!script) {
            // Only fixture replies go through sampleTour; scripted replies are sent as the script
            // built them.
            reply.body = sampleTour(rec.data, std::move(reply.body));
        }
        // The hold applies after the reply is built, so a held call is already visible in
        // requests().
        waitWhileHeld(rec.apiName);
        send(reply, res);
    }

    void handleEcho(const httplib::Request& req, httplib::Response& res) {
        RecordedRequest rec = record(req);
        rec.apiName = "echo/" + req.matches[1].str();
        Script script;
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(rec);
            const auto it = m_scripts.find(rec.apiName);
            if (it != m_scripts.end()) {
                script = it->second;
            }
        }
        m_recorded.notify_all();
        // Echo calls are neither signed nor held; with no script, a default-built Reply is sent.
        Reply reply;
        if (script) {
            reply = script(rec);
        }
        send(reply, res);
    }

    void handleUpload(const httplib::Request& req, httplib::Response& res) {
        RecordedRequest rec = record(req);
        rec.apiName = "upload/" + req.matches[1].str();
        // Splitting uses the Content-Type as the client sent it. When formValid is false, the
        // parts found before the failure stay in formParts.
        rec.formValid = splitForm(rec.header("Content-Type"), rec.body, rec.formParts);
        Script script;
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(rec);
            const auto it = m_scripts.find(rec.apiName);
            if (it != m_scripts.end()) {
                script = it->second;
            }
        }
        m_recorded.notify_all();
        waitWhileHeld(rec.apiName);
        // The default answer is the text "1", labelled as GBK HTML.
        send(script ? script(rec) : Reply::text("1").type("text/html; charset=gbk"), res);
    }

    void handleCaptcha(const httplib::Request& req, httplib::Response& res) {
        RecordedRequest rec = record(req);
        rec.apiName = "code";
        std::string code;
        std::string cookie;
        {
            std::lock_guard lock(m_mutex);
            // Each call draws a new 4-digit code and session cookie under the lock, since m_random
            // is shared. Only the latest cookie is kept for captchaCookie(), and the code exists
            // only as pixels in the PNG.
            std::uniform_int_distribution<int> digit(0, 9);
            for (int i = 0; i < 4; ++i) {
                code.push_back(static_cast<char>('0' + digit(m_random)));
            }
            cookie = "captcha_session=" + std::to_string(m_random());
            m_captchaCookie = cookie;
            m_requests.push_back(rec);
        }
        m_recorded.notify_all();
        res.set_header("Set-Cookie", cookie + "; path=/; HttpOnly");
        res.set_content(captchaPng(code), "image/png");
    }

    void send(const Reply& reply, httplib::Response& res) {
        // The delay is cut short by stop.
        if (reply.delay.count() > 0) {
            std::unique_lock lock(m_mutex);
            m_wake.wait_for(lock, reply.delay, [this] { return m_stopping; });
        }
        if (reply.closeWithoutReply) {
            // With no stream on this thread there is nothing to kill, and the handler simply
            // returns.
            if (t_stream != nullptr) {
                t_stream->kill();
            }
            return;
        }
        res.status = reply.httpStatus;
        for (const auto& [name, value] : reply.headers) {
            // res.headers is a multimap, so a header listed twice in the reply is sent twice.
            res.headers.emplace(name, value);
        }
        if (reply.trickled) {
            res.set_chunked_content_provider(
                reply.contentType, [this, body = reply.body](std::size_t, httplib::DataSink& sink) {
                    for (const char byte : body) {
                        if (!sink.write(&byte, 1)) {
                            return false;
                        }
                        std::unique_lock lock(m_mutex);
                        // With a predicate, wait_for returns true only when stop was requested,
                        // and that ends the trickle early.
                        if (m_wake.wait_for(lock, std::chrono::milliseconds(50),
                                            [this] { return m_stopping; })) {
                            return false;
                        }
                    }
                    sink.done();
                    return true;
                });
            return;
        }
        if (reply.chunked) {
            res.set_chunked_content_provider(
                reply.contentType, [body = reply.body](std::size_t, httplib::DataSink& sink) {
                    // A 40 KB body goes out as pieces of 16, 16 and 8 KB.
                    constexpr std::size_t kChunk = 16 * 1024;
                    for (std::size_t at = 0; at < body.size(); at += kChunk) {
                        if (!sink.write(body.data() + at, std::min(kChunk, body.size() - at))) {
                            return false;
                        }
                    }
                    sink.done();
                    return true;
                });
            return;
        }
        res.set_content(reply.body, reply.contentType.c_str());
    }

    std::string m_secret;
    std::string m_fixturesDir;
    RecordingServer m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_recorded;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::map<std::string, Script> m_scripts;
    // APIs whose replies wait in waitWhileHeld until release.
    std::set<std::string> m_held;
    struct ReadingRule {
        std::size_t afterBytes = 0;
        bool cut = false;
        std::size_t step = 0;  // not 0: read this much at a time, after the pause
        std::chrono::milliseconds pause{0};
    };
    std::map<std::string, ReadingRule> m_readingRules;
    // Body reads blocked now, per API, for heldReadings.
    std::map<std::string, std::size_t> m_readingWaits;
    // Body bytes read before each cut, per API, in the order the cuts came.
    std::map<std::string, std::vector<std::size_t>> m_bodyCuts;
    std::size_t m_receiveBuffer = 0;
    // Replies blocked now, per API, for heldReplies.
    std::map<std::string, std::size_t> m_waiting;
    std::vector<RecordedRequest> m_requests;
    std::string m_captchaCookie;
    // Seeded once from random_device; every draw happens under m_mutex.
    std::mt19937_64 m_random{std::random_device{}()};
};

StandinService::StandinService(std::string secret, std::string fixturesDir)
    : m_impl(std::make_unique<Impl>(std::move(secret), std::move(fixturesDir))) {}
StandinService::~StandinService() {
    // Stops the server while Impl is still alive, so no handler thread touches it after it is
    // gone.
    m_impl->stop();
}
int StandinService::start(int port) {
    return m_impl->start(port);
}
void StandinService::stop() {
    m_impl->stop();
}
int StandinService::port() const {
    return m_impl->port();
}
std::string StandinService::baseUrl() const {
    // Built from the bound port, so it reads port 0 before start or after a failed bind.
    return "http://127.0.0.1:" + std::to_string(port()) + "/";
}
void StandinService::reply(const std::string& apiName, Reply reply) {
    // A fixed reply becomes a script that returns a copy of it for every request.
    m_impl->setScript(apiName, [reply](const RecordedRequest&) { return reply; });
}
void StandinService::replyWith(const std::string& apiName, Script script) {
    m_impl->setScript(apiName, std::move(script));
}
void StandinService::hold(const std::string& apiName) {
    m_impl->hold(apiName);
}

void StandinService::holdReading(const std::string& apiName, std::size_t afterBytes) {
    m_impl->holdReading(apiName, afterBytes, false);
}

void StandinService::cutReading(const std::string& apiName, std::size_t afterBytes) {
    // The same rule as holdReading, except that reaching the count ends the connection instead of
    // waiting for release.
    m_impl->holdReading(apiName, afterBytes, true);
}

std::size_t StandinService::heldReadings(const std::string& apiName) const {
    return m_impl->heldReadings(apiName);
}

void StandinService::readSlowly(const std::string& apiName, std::size_t bytesPerStep,
                                std::chrono::milliseconds pause) {
    m_impl->readSlowly(apiName, bytesPerStep, pause);
}

std::vector<std::size_t> StandinService::cutBodies(const std::string& apiName) const {
    return m_impl->cutBodies(apiName);
}

void StandinService::setReceiveBuffer(std::size_t bytes) {
    m_impl->setReceiveBuffer(bytes);
}
void StandinService::release(const std::string& apiName) {
    m_impl->release(apiName);
}
std::size_t StandinService::heldReplies(const std::string& apiName) const {
    return m_impl->heldReplies(apiName);
}
std::vector<RecordedRequest> StandinService::requests() const {
    return m_impl->requests();
}
std::optional<RecordedRequest> StandinService::lastRequest(std::string_view apiName) const {
    // Searches a copy from newest to oldest, so the latest call of that API is returned.
    const auto all = requests();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->apiName == apiName) {
            return *it;
        }
    }
    return std::nullopt;
}
void StandinService::clearRequests() {
    m_impl->clearRequests();
}
bool StandinService::waitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
    return m_impl->waitForRequests(count, limit);
}
std::string StandinService::captchaCookie() const {
    return m_impl->captchaCookie();
}

// ---- the https servers ---------------------------------------------------------------------

namespace {

// Deleters that let unique_ptr free these OpenSSL objects with their own free functions.
struct CertificateDeleter {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Certificate = std::unique_ptr<X509, CertificateDeleter>;
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;

// A certificate of a day for the subject, with its extensions ("basicConstraints", "CA:FALSE"),
// signed by the issuer (itself when none).
Certificate makeCertificate(EVP_PKEY* key, const char* commonName,
                            const std::vector<std::pair<int, std::string>>& extensions,
                            X509* issuer = nullptr, EVP_PKEY* issuerKey = nullptr) {
    // Shared by every certificate made in the process, so each gets its own serial.
    static std::atomic<long> serial{1};
    Certificate certificate(X509_new());
    X509* cert = certificate.get();
    // The version value 2 means X.509 v3, which extensions need.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    // Valid from an hour before now to a day after.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // With no issuer the certificate names itself as issuer and is signed with its own key.
    X509* signer = issuer != nullptr ? issuer : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context names signer and subject, so identifier extensions such as "hash" and "keyid"
    // are computed from the right certificates.
    X509V3_set_ctx(&context, signer, cert, nullptr, nullptr, 0);
    for (const auto& [nid, value] : extensions) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
        // An extension OpenSSL cannot build from its text is left out of the certificate.
        if (extension != nullptr) {
            X509_add_ext(cert, extension, -1);
            X509_EXTENSION_free(extension);
        }
    }
    X509_sign(cert, issuerKey != nullptr ? issuerKey : key, EVP_sha256());
    return certificate;
}

Key makeKey() {
    // An EC key on the P-256 curve; the pointer is null if generation fails.
    return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
}

}  // namespace

class TestCertificateAuthority::Impl {
public:
    Key m_key = makeKey();
    // A self-signed authority whose subject key identifier the server certificates reference
    // through "keyid".
    Certificate m_cert = makeCertificate(m_key.get(), "Kestrel Deck test authority",
                                         {{NID_basic_constraints, "critical,CA:TRUE"},
                                          {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                          {NID_subject_key_identifier, "hash"}});
};

TestCertificateAuthority::TestCertificateAuthority() : m_impl(std::make_unique<Impl>()) {}
TestCertificateAuthority::~TestCertificateAuthority() = default;

std::string TestCertificateAuthority::certificatePem() const {
    // BIO_get_mem_data points into the BIO, so the text is copied out before the BIO is freed.
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, m_impl->m_cert.get());
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return pem;
}

class HttpsServer::Impl {
public:
    Impl(X509* issuer, EVP_PKEY* issuerKey, const std::string& subjectNames) {
        // m_key is declared before the other members, so it already exists when this body signs
        // with it.
        if (issuer == nullptr) {
            m_cert = makeCertificate(m_key.get(), "127.0.0.1", {});
        } else {
            m_cert = makeCertificate(m_key.get(), "Kestrel Deck test server",
                                     {{NID_basic_constraints, "CA:FALSE"},
                                      {NID_ext_key_usage, "serverAuth"},
                                      {NID_subject_alt_name, subjectNames},
                                      {NID_authority_key_identifier, "keyid"}},
                                     issuer, issuerKey);
        }
        m_server = std::make_unique<httplib::SSLServer>(m_cert.get(), m_key.get());
        // A connection kept open would hold the server's stop for its keep-alive time.
        m_server->set_keep_alive_max_count(1);
        // Every GET or POST path is recorded first. A path with a redirect gets 302 to its
        // location; any other gets a fixed ok JSON reply.
        const auto answer = [this](const httplib::Request& req, httplib::Response& res) {
            std::string location;
            {
                std::lock_guard lock(m_mutex);
                m_paths.push_back(req.path);
                const auto redirect = m_redirects.find(req.path);
                if (redirect != m_redirects.end()) {
                    location = redirect->second;
                }
            }
            if (!location.empty()) {
                res.status = 302;
                res.set_header("Location", location);
                return;
            }
            res.set_content(R"({"status":200,"msg":"ok","data":[]})", "application/json");
        };
        m_server->Get(R"(/.*)", answer);
        m_server->Post(R"(/.*)", answer);
    }
    ~Impl() {
        // Stops and joins the listening thread before the server it runs is destroyed.
        if (m_thread.joinable()) {
            m_server->stop();
            m_thread.join();
        }
    }
    int start() {
        // is_valid is false when the SSL context could not be built from the certificate and key;
        // start then returns 0.
        if (!m_server->is_valid()) {
            return 0;
        }
        m_port = m_server->bind_to_any_port("127.0.0.1");
        if (m_port <= 0) {
            // 0 is both stored and returned on failure.
            return m_port = 0;
        }
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        waitUntilListening(*m_server);
        return m_port;
    }

    Key m_key = makeKey();
    Certificate m_cert;
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_paths;
    std::map<std::string, std::string> m_redirects;
};

HttpsServer::HttpsServer() : m_impl(std::make_unique<Impl>(nullptr, nullptr, "")) {}
HttpsServer::HttpsServer(const TestCertificateAuthority& issuer, std::string subjectNames)
    : m_impl(std::make_unique<Impl>(issuer.m_impl->m_cert.get(), issuer.m_impl->m_key.get(),
                                    subjectNames)) {}
HttpsServer::~HttpsServer() = default;
int HttpsServer::start() {
    return m_impl->start();
}
std::string HttpsServer::baseUrl() const {
    return "https://127.0.0.1:" + std::to_string(m_impl->m_port) + "/";
}
int HttpsServer::requestCount() const {
    // Counts every recorded request, redirected ones included.
    return static_cast<int>(requestedPaths().size());
}
std::vector<std::string> HttpsServer::requestedPaths() const {
    std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_paths;
}
void HttpsServer::redirect(const std::string& path, const std::string& location) {
    std::lock_guard lock(m_impl->m_mutex);
    // A later call for the same path replaces its location, and applies to requests arriving after
    // it.
    m_impl->m_redirects[path] = location;
}

}  // namespace kd::standin
