#include "service/curl_exchange.h"

#include "service/http_text.h"
#include "service/log.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/sockios.h>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

namespace kd::detail {

namespace {

struct CurlHandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct ReceiveState {
    std::string body;
    std::string statusLine;
    std::vector<std::string> headerLines;
    std::size_t maxBody = 0;
    bool tooLong = false;
    bool sent = false;      // the request has gone out on some connection
    bool answered = false;  // a status line came after it went out
    // The body's size; whether every byte of the request was handed over once; and the reply's
    // clock, which starts once the peer has acknowledged all of it.
    CURL* handle = nullptr;
    curl_socket_t socket = CURL_SOCKET_BAD;  // the connection the request went out on
    curl_off_t requestBodySize = 0;
    bool wholeSent = false;
    bool replyClockRuns = false;
    std::chrono::steady_clock::time_point replyClockStart;
    std::chrono::milliseconds replyDeadline{0};
    bool late = false;
    // The stall clock: the last time anything moved, and what had moved by then.
    std::chrono::milliseconds stallLimit{0};
    std::chrono::steady_clock::time_point lastMove;
    curl_off_t movedUp = 0;
    curl_off_t movedDown = 0;
    long queued = -1;
    bool stalled = false;
    // Part of the request had never left when the exchange was given up: the service cannot
    // have it whole.
    bool cutShort = false;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* state = static_cast<ReceiveState*>(user);
    if (size * count > state->maxBody - state->body.size()) {
        state->tooLong = true;
        return 0;  // ends the exchange with a write error
    }
    state->body.append(data, size * count);
    return size * count;
}

// The sockets the transports have open: curl names no connection's socket while a transfer
// runs, so an exchange finds its own among them by the connection's ports. Each also tells
// whether a request on it may still be on its way (sent, and the service not known to have all
// of it). A connection outlives its exchange in curl's pool, so this is kept with the socket.
class OpenSockets final {
public:
    static OpenSockets& all() {
        static auto* sockets = new OpenSockets();  // workers may outlive main's statics
        return *sockets;
    }
    void add(curl_socket_t socket) {
        std::lock_guard lock(m_mutex);
        m_sockets.push_back(socket);
    }
    void remove(curl_socket_t socket) {
        std::lock_guard lock(m_mutex);
        std::erase(m_sockets, socket);
        std::erase(m_requestsOnTheWay, socket);
    }
    void setRequestOnTheWay(curl_socket_t socket, bool onTheWay) {
        std::lock_guard lock(m_mutex);
        std::erase(m_requestsOnTheWay, socket);
        if (onTheWay && socket != CURL_SOCKET_BAD) {
            m_requestsOnTheWay.push_back(socket);
        }
    }
    bool requestOnTheWay(curl_socket_t socket) {
        std::lock_guard lock(m_mutex);
        return std::find(m_requestsOnTheWay.begin(), m_requestsOnTheWay.end(), socket) !=
               m_requestsOnTheWay.end();
    }
    // The socket connected from that local port to that remote port (a local port may serve
    // connections to several peers).
    curl_socket_t connectedBy(int localPort, int remotePort) {
        std::lock_guard lock(m_mutex);
        for (const curl_socket_t socket : m_sockets) {
            if (portOf(socket, ::getsockname) == localPort &&
                portOf(socket, ::getpeername) == remotePort) {
                return socket;
            }
        }
        return CURL_SOCKET_BAD;
    }

private:
    static int portOf(curl_socket_t socket, int (*name)(int, sockaddr*, socklen_t*)) {
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        if (name(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            return -1;
        }
        return address.ss_family == AF_INET6
                   ? ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port)
                   : ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    }

    std::mutex m_mutex;
    std::vector<curl_socket_t> m_sockets;
    std::vector<curl_socket_t> m_requestsOnTheWay;
};

curl_socket_t openSocket(void*, curlsocktype, curl_sockaddr* address) {
    const curl_socket_t socket =
        ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (socket != CURL_SOCKET_BAD) {
        OpenSockets::all().add(socket);
    }
    return socket;
}

// Bytes of the connection's send queue: all of it (not yet sent, or sent and not yet
// acknowledged by the peer), or only what has not been sent at all. Handing the request over is
// not its arrival: on a slow link the system's send buffer holds megabytes. 0 where it cannot
// be known.
long queuedBytes(curl_socket_t socket, bool unsentOnly = false) {
#ifdef __linux__
    int queued = 0;
    if (socket != CURL_SOCKET_BAD &&
        ::ioctl(socket, unsentOnly ? SIOCOUTQNSD : SIOCOUTQ, &queued) == 0) {
        return queued;
    }
#else
    static_cast<void>(socket);
    static_cast<void>(unsentOnly);
#endif
    return 0;
}

// Closing a socket lets the system go on sending what its queue holds. A connection closed
// before the service had the whole request is reset instead, and the rest never leaves.
int closeSocket(void*, curl_socket_t socket) {
    if (OpenSockets::all().requestOnTheWay(socket) && queuedBytes(socket) > 0) {
        const linger reset{1, 0};
        ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    OpenSockets::all().remove(socket);
    return ::close(socket);
}

// Runs each time curl is about to send the request on a connection. A second send with no
// answer in between is curl re-sending on a new connection after the old one died: refused.
int beforeSend(void* user, char*, char*, int remotePort, int localPort) {
    auto* state = static_cast<ReceiveState*>(user);
    if (state->sent && !state->answered) {
        return CURL_PREREQFUNC_ABORT;
    }
    state->sent = true;
    state->answered = false;
    state->socket = OpenSockets::all().connectedBy(localPort, remotePort);
    OpenSockets::all().setRequestOnTheWay(state->socket, true);
    return CURL_PREREQFUNC_OK;
}

// The request went out on a connection and every byte of its body after its head (curl counts
// the body bytes it has handed over, those sent with the head included).
bool wholeRequestOut(const ReceiveState& state, curl_off_t uploaded) {
    long headBytes = 0;
    return state.sent && uploaded >= state.requestBodySize &&
           curl_easy_getinfo(state.handle, CURLINFO_REQUEST_SIZE, &headBytes) == CURLE_OK &&
           headBytes > 0;
}

// Whether anything moved since the last call: bytes handed over, bytes gone from the send
// queue (the peer took them), bytes received.
bool moved(ReceiveState& state, curl_off_t downloaded, curl_off_t uploaded) {
    const long queued = state.replyClockRuns ? 0 : queuedBytes(state.socket);
    const bool any = uploaded != state.movedUp || downloaded != state.movedDown ||
                     (state.queued >= 0 && queued < state.queued);
    state.movedUp = uploaded;
    state.movedDown = downloaded;
    state.queued = queued;
    return any;
}

// Called as data moves, and about once a second while nothing does. Starts the reply's clock
// once the service has the whole request, and ends an exchange whose reply is late, or one
// where nothing has moved for the stall limit while that limit counts.
int onProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto* state = static_cast<ReceiveState*>(user);
    if (!state->wholeSent && wholeRequestOut(*state, uploaded)) {
        state->wholeSent = true;
    }
    const auto now = std::chrono::steady_clock::now();
    if (moved(*state, downloaded, uploaded)) {
        state->lastMove = now;
    }
    if (state->wholeSent && !state->replyClockRuns && state->queued == 0) {
        state->replyClockRuns = true;
        state->replyClockStart = now;
        OpenSockets::all().setRequestOnTheWay(state->socket, false);
    }
    if (state->replyClockRuns && state->replyDeadline.count() > 0) {
        if (now - state->replyClockStart > state->replyDeadline) {
            state->late = true;
            return 1;  // ends the exchange
        }
        return 0;  // the service has it all and is given its deadline, silent or not
    }
    if (state->stallLimit.count() > 0 && now - state->lastMove > state->stallLimit) {
        state->stalled = true;
        state->cutShort = !state->replyClockRuns && queuedBytes(state->socket, true) > 0;
        return 1;
    }
    return 0;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* state = static_cast<ReceiveState*>(user);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    if (line.rfind("HTTP/", 0) == 0) {
        // A new reply begins (redirect, 100 Continue, proxy tunnel): only the last one counts.
        state->answered = true;
        state->statusLine = line;
        state->headerLines.clear();
        state->body.clear();
    } else if (!line.empty()) {
        state->headerLines.push_back(std::move(line));
    }
    return size * count;
}

// Exchanges that share a store keep one handle per thread and share, which skips the set-up of
// a new one. Each handle only ever serves its one share, so no cookie crosses over. A kept
// handle is not reset (a reset loses the cookie engine's file list without freeing it): every
// option is set again for each exchange instead.
class ThreadHandles final {
public:
    ThreadHandles() = default;
    ThreadHandles(const ThreadHandles&) = delete;
    ThreadHandles& operator=(const ThreadHandles&) = delete;
    ~ThreadHandles() {
        for (const auto& [share, handle] : m_handles) {
            curl_easy_cleanup(handle);
        }
    }
    // The handle for the share; `fresh` tells whether it was made just now.
    CURL* forShare(CURLSH* share, bool& fresh) {
        for (const auto& [owner, handle] : m_handles) {
            if (owner == share) {
                fresh = false;
                return handle;
            }
        }
        CURL* handle = curl_easy_init();
        if (handle != nullptr) {
            m_handles.emplace_back(share, handle);
        }
        fresh = true;
        return handle;
    }

private:
    std::vector<std::pair<CURLSH*, CURL*>> m_handles;
};

struct TestAuthorities {
    std::mutex mutex;
    std::string pem;
};

TestAuthorities& testAuthorities() {
    static auto* shared = new TestAuthorities();  // workers may outlive main's statics
    return *shared;
}

std::string trustedAuthoritiesForTests() {
    TestAuthorities& authorities = testAuthorities();
    std::lock_guard lock(authorities.mutex);
    return authorities.pem;
}

bool hasLine(const std::vector<std::string>& lines, std::string_view name) {
    for (const std::string& line : lines) {
        if (hasHeaderLine(line, name)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void setTrustedAuthoritiesForTests(std::string pem) {
    TestAuthorities& authorities = testAuthorities();
    std::lock_guard lock(authorities.mutex);
    authorities.pem = std::move(pem);
}

void ensureCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpReply performExchange(const CurlExchange& exchange, std::string& statusLine,
                          std::vector<std::string>& headerLines) {
    ensureCurl();
    HttpReply reply;
    // Without a share nothing may outlive the exchange: a handle of its own.
    std::unique_ptr<CURL, CurlHandleDeleter> ownHandle;
    CURL* curl = nullptr;
    bool fresh = true;
    if (exchange.share != nullptr) {
        thread_local ThreadHandles handles;
        curl = handles.forShare(exchange.share, fresh);
    } else {
        ownHandle.reset(curl_easy_init());
        curl = ownHandle.get();
    }
    if (curl == nullptr) {
        return reply;
    }
    const bool secure = lowerAscii(exchange.url.substr(0, 8)) == "https://";

    curl_easy_setopt(curl, CURLOPT_URL, exchange.url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // An https exchange never continues in the clear.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, exchange.followRedirects ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Every option below is set on each exchange, since a kept handle still holds the last.
    const std::string authorities = trustedAuthoritiesForTests();
    curl_blob authoritiesBlob{const_cast<char*>(authorities.data()), authorities.size(),
                              CURL_BLOB_COPY};
    curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, authorities.empty() ? nullptr : &authoritiesBlob);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, exchange.connectTimeoutSeconds);
    // Stalls and the reply deadline are watched in onProgress: curl's own speed limit sees only
    // what it hands over, and a request that sits in the send queue draining slowly looked to
    // it like a dead connection.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 0L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 0L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 0L);
    if (fresh && exchange.share != nullptr) {
        curl_easy_setopt(curl, CURLOPT_SHARE, exchange.share);
    }
    if (fresh && exchange.cookieEngine) {
        curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    }
    // No proxy means a direct connection: environment proxies do not apply.
    curl_easy_setopt(curl, CURLOPT_PROXY, exchange.proxy.c_str());
    const bool proxyLogin = !exchange.proxy.empty() && !exchange.proxyUser.empty();
    curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME,
                     proxyLogin ? exchange.proxyUser.c_str() : nullptr);
    curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD,
                     proxyLogin ? exchange.proxyPassword.c_str() : nullptr);
    curl_easy_setopt(curl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
    const bool serverLogin = !exchange.serverUser.empty();
    curl_easy_setopt(curl, CURLOPT_USERNAME, serverLogin ? exchange.serverUser.c_str() : nullptr);
    curl_easy_setopt(curl, CURLOPT_PASSWORD,
                     serverLogin ? exchange.serverPassword.c_str() : nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH,
                     static_cast<long>(serverLogin ? CURLAUTH_ANY : CURLAUTH_BASIC));
    curl_easy_setopt(curl, CURLOPT_USERAGENT,
                     exchange.userAgent.empty() ? nullptr : exchange.userAgent.c_str());

    const std::string& method = exchange.method;
    const bool sendsBody = exchange.body != nullptr && method != "GET" && method != "HEAD" &&
                           (method == "POST" || !exchange.body->empty());
    // Back to a plain GET without a body first, then what this exchange needs.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(-1));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, static_cast<const char*>(nullptr));
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, static_cast<const char*>(nullptr));
    curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    if (method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (method != "GET" && method != "POST") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    if (sendsBody) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(exchange.body->size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, exchange.body->data());
    }

    // Only the lines the caller asked for: curl's own Accept, Content-Type, Expect and
    // Proxy-Connection go.
    std::unique_ptr<curl_slist, CurlListDeleter> headers;
    auto addLine = [&headers](const std::string& line) {
        curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
        if (grown != nullptr) {
            static_cast<void>(headers.release());
            headers.reset(grown);
        }
    };
    for (const std::string& line : exchange.headerLines) {
        addLine(line);
    }
    if (!hasLine(exchange.headerLines, "Accept")) {
        addLine("Accept:");
    }
    if (sendsBody && !hasLine(exchange.headerLines, "Content-Type")) {
        addLine("Content-Type:");
    }
    addLine("Expect:");
    addLine("Proxy-Connection:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());

    ReceiveState state;
    state.maxBody = exchange.maxReplyBytes;
    // A reply that announces more is refused before its body comes.
    curl_easy_setopt(
        curl, CURLOPT_MAXFILESIZE_LARGE,
        static_cast<curl_off_t>(std::min<std::uint64_t>(exchange.maxReplyBytes, INT64_MAX)));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &state);
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, beforeSend);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, &state);
    state.handle = curl;
    state.requestBodySize = sendsBody ? static_cast<curl_off_t>(exchange.body->size()) : 0;
    state.replyDeadline = std::chrono::milliseconds(exchange.replyDeadlineMilliseconds);
    state.stallLimit = std::chrono::milliseconds(exchange.stallMilliseconds);
    state.lastMove = std::chrono::steady_clock::now();
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, openSocket);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
    std::array<char, CURL_ERROR_SIZE> errorText{};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText.data());

    const CURLcode result = curl_easy_perform(curl);
    // A kept handle must not point into this call's memory.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, static_cast<const char*>(nullptr));
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, static_cast<void*>(nullptr));
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, static_cast<void*>(nullptr));
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, static_cast<void*>(nullptr));
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, static_cast<void*>(nullptr));
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));
    // The counter holds what the last send handed over, also when the exchange failed right
    // after it, before a progress call saw it.
    curl_off_t uploaded = 0;
    if (!state.wholeSent &&
        curl_easy_getinfo(curl, CURLINFO_SIZE_UPLOAD_T, &uploaded) == CURLE_OK &&
        wholeRequestOut(state, uploaded)) {
        state.wholeSent = true;
    }
    reply.requestSent = state.wholeSent && !state.cutShort;
    const std::string where = method + " " + exchange.url;
    if (result != CURLE_OK) {
        statusLine.clear();
        headerLines.clear();
        if (state.tooLong || result == CURLE_FILESIZE_EXCEEDED) {
            reply.tooLong = true;
            reply.failure =
                "reply longer than " + std::to_string(exchange.maxReplyBytes) + " bytes";
        } else if (state.late) {
            reply.late = true;
            reply.failure = "no whole reply within " +
                            std::to_string(exchange.replyDeadlineMilliseconds) +
                            " ms of the request";
        } else if (state.stalled) {
            reply.failure = "nothing moved for " + std::to_string(exchange.stallMilliseconds) +
                            " ms" + (state.cutShort ? "; the request did not go out whole" : "");
        } else if (result == CURLE_ABORTED_BY_CALLBACK && state.sent && !state.answered) {
            reply.failure = "connection closed without an answer; not sent again";
        } else {
            reply.failure = curl_easy_strerror(result);
            if (errorText[0] != '\0') {
                reply.failure += std::string(" (") + errorText.data() + ")";
            }
        }
        logLine("http", where + ": curl " + std::to_string(static_cast<int>(result)) + ": " +
                            reply.failure);
        return reply;
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    reply.status = static_cast<int>(status);
    if (status < 200 || status > 299) {
        logLine("http", where + ": HTTP " + std::to_string(status) + ", " +
                            std::to_string(state.body.size()) + " bytes");
    }
    reply.body = std::move(state.body);
    statusLine = std::move(state.statusLine);
    headerLines = std::move(state.headerLines);
    return reply;
}

}  // namespace kd::detail
