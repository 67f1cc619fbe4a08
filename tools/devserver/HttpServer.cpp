/*
 * Serves one HTTP/1.x request per connection over POSIX sockets. Run accepts on the calling thread
 * and gives each connection a thread of its own, where Serve reads the request, calls the handler,
 * logs, answers and closes. The open descriptors, the worker threads and the ids of finished
 * workers are shared under `mutex_`; Run joins finished workers between accepts. Bind must succeed
 * first, because Run returns at once without a listening socket. Stop only signals: Run then shuts
 * down the open connections and waits for their threads before it returns.
 */
#include "devserver/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/net/Url.h"

namespace devserver {
namespace {

using Clock = std::chrono::steady_clock;

// Header names are case-insensitive, so they are stored and looked up in this form. The cast
// matters because tolower is undefined for negative values.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Checks the characters HTTP allows in a method or header name. Bytes above 127 fail either way:
// where char is signed they are negative and caught by the first comparison, otherwise by the
// second.
bool IsToken(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c <= ' ' || c >= 127 || std::strchr("()<>@,;:\\\"/[]?={}", c)) return false;
    return true;
}

// Keeps the order and any duplicates. "a=1&&b&c=x=y" gives a = "1", b = "" and c = "x=y": empty
// pieces are skipped, and only the first '=' divides.
void AddForm(std::string_view text, std::vector<std::pair<std::string, std::string>>& out) {
    while (!text.empty()) {
        const std::size_t amp = text.find('&');
        const std::string_view pair = text.substr(0, amp);
        if (!pair.empty()) {
            // Divided before unescaping, so an encoded '&' or '=' inside a value is not taken for
            // a separator.
            const std::size_t eq = pair.find('=');
            out.emplace_back(
                platform::Url::Unescape(pair.substr(0, eq)),
                eq == std::string_view::npos ? std::string() : platform::Url::Unescape(pair.substr(eq + 1)));
        }
        if (amp == std::string_view::npos) break;
        text.remove_prefix(amp + 1);
    }
}

// Writes all of `data`, or gives up when the client has taken nothing for `idleMs`: a slow client
// that keeps reading gets the whole answer however long it takes.
void SendAll(int fd, std::string_view data, int idleMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(idleMs);
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a connection closed by the client into an error instead of a SIGPIPE
        // that would end the process. MSG_DONTWAIT keeps the call from blocking, without which the
        // idle limit could not be applied.
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            // send may take only part of the data. What it took is dropped from the front, and the
            // idle time starts again.
            data.remove_prefix(static_cast<std::size_t>(n));
            deadline = Clock::now() + std::chrono::milliseconds(idleMs);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // The socket's buffer is full. The poll waits for room no longer than the time left, and
        // its result can be ignored because the loop tries to send again and checks the deadline
        // itself.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return;
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, static_cast<int>(left.count()));
            continue;
        }
        return;
    }
}

void SendResponse(int fd, const HttpResponse& res, int idleMs) {
    std::string out = "HTTP/1.1 " + std::to_string(res.status) + " " + StatusReason(res.status) + "\r\n";
    // A 304 has no body and describes the one the client keeps: neither type nor length.
    const bool notModified = res.status == 304;
    if (!notModified) {
        out += "Content-Type: " + res.contentType + "\r\n";
        out += "Content-Length: " + std::to_string(res.body.size()) + "\r\n";
    }
    for (const auto& [name, value] : res.headers) {
        // A field that would break the header block is left out rather than sent.
        if (!IsToken(name) || value.find_first_of("\r\n") != std::string::npos) continue;
        out += name + ": " + value + "\r\n";
    }
    // Tells the client not to reuse the connection, since just one request is read from it.
    out += "Connection: close\r\n\r\n";
    if (!notModified) out += res.body;
    SendAll(fd, out, idleMs);
}

// The message is put into the JSON as it stands, so it must hold no quotes, backslashes or control
// characters.
void Refusal(HttpResponse& res, int status, const std::string& message) {
    res.status = status;
    res.body = "{\"code\":" + std::to_string(status) + ",\"success\":false,\"msg\":\"" + message + "\"}";
}

}  // namespace

// An absent header and an empty one both give an empty string. The name may be in any case, as
// ReadRequest stores the keys in lower case.
std::string HttpRequest::Header(std::string_view name) const {
    const auto it = headers.find(Lower(name));
    return it == headers.end() ? std::string() : it->second;
}

bool HttpRequest::HasParam(std::string_view name) const {
    for (const auto& [n, v] : params)
        if (n == name) return true;
    return false;
}

// The first of several equal names wins. ReadRequest adds the query before the body, so a field in
// the query takes precedence. HasParam tells an absent field from an empty one.
std::string HttpRequest::Param(std::string_view name) const {
    for (const auto& [n, v] : params)
        if (n == name) return v;
    return {};
}

const char* StatusReason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 413:
            return "Content Too Large";
        case 415:
            return "Unsupported Media Type";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            // Codes not listed still get a phrase: 206 gives "OK", 418 gives "Error".
            return status < 400 ? "OK" : "Error";
    }
}

std::string EscapeForLog(std::string_view text) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // As unsigned, bytes above 0x7f are not mistaken for control characters, so UTF-8 text
        // passes through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        // The backslash is doubled so that a typed backslash followed by n can be told from an
        // escaped line break.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            // Two hex digits, high half first: 0x1b gives "\x1b", from 0x1b >> 4 = 1 and 0x1b & 15
            // = 11.
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

HttpServer::HttpServer(Handler handler, Logger logger, HttpLimits limits)
    : handler_(std::move(handler)), logger_(std::move(logger)), limits_(limits) {
    // Non-blocking, so Stop cannot hang on a full pipe. If no pipe can be made both ends are -1,
    // and Run notices the stop through its poll timeout instead.
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
}

HttpServer::~HttpServer() {
    // This does not wait for Run, so the thread inside Run must have ended before the server is
    // destroyed.
    Stop();
    if (listenFd_ >= 0) ::close(listenFd_);
    for (int fd : wake_)
        if (fd >= 0) ::close(fd);
}

int HttpServer::Bind(int port, std::string* error, const std::string& address) {
    // Resets the descriptor to -1, so that a failed Bind leaves nothing for Run to serve. The
    // reason is built before ::close is called, which could change errno.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        if (listenFd_ >= 0) ::close(listenFd_);
        listenFd_ = -1;
        return -1;
    };
    // Checked before the cast to 16 bits below, where 65536 would wrap to 0 and silently bind a
    // free port.
    if (port < 0 || port > 65535) return fail("the port must be from 1 to 65535 (0: a free one)");
    in_addr host{};
    if (::inet_pton(AF_INET, address.c_str(), &host) != 1) {
        // Appended piece by piece: GCC 12 warns (falsely, -Wrestrict) about "literal" + string&&.
        std::string why = "'";
        why += EscapeForLog(address);
        why += "' is not an IPv4 address (such as 127.0.0.1 or 0.0.0.0)";
        return fail(why);
    }
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return fail(std::strerror(errno));
    // SO_REUSEADDR only lets a restarted server take a port still in TIME_WAIT; unlike SO_REUSEPORT
    // it does not let two listening servers share the port.
    const int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr = host;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return fail(errno == EADDRINUSE      ? "the port is already in use"
                    : errno == EADDRNOTAVAIL ? "no network interface of this machine has that address"
                                             : std::strerror(errno));
    if (::listen(listenFd_, limits_.backlog) != 0) return fail(std::strerror(errno));
    // Asks the socket for its port, because with port 0 the system has chosen one.
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

void HttpServer::Stop() {
    // The flag is set before the byte is written, so a poll woken by the pipe finds it set.
    stopping_ = true;
    if (wake_[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_[1], &c, 1);
    }
}

void HttpServer::Run() {
    while (!stopping_ && listenFd_ >= 0) {
        pollfd p[2] = {{listenFd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        // Waits for a connection or for the wake pipe. Without a pipe only the first entry is
        // watched, and a stop is noticed within the 500 ms timeout.
        if (::poll(p, wake_[0] >= 0 ? 2 : 1, 500) <= 0) continue;
        if (!(p[0].revents & POLLIN)) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        {
            std::lock_guard lock(mutex_);
            // A descriptor stays in the set until Serve has closed it, so connections that are
            // only being drained still count towards the limit.
            if (static_cast<int>(open_.size()) >= limits_.maxConnections) {
                HttpResponse busy;
                Refusal(busy, 503, "too many connections; try again");
                // The request has not been read at this point, so the logger gets an empty one.
                if (logger_) logger_(HttpRequest{}, busy);
                // Written on the accepting thread: a short limit, so that a client that reads nothing
                // cannot hold the others up (the few bytes go into the socket's buffer at once).
                SendResponse(fd, busy, std::min(limits_.idleWriteTimeoutMs, 1000));
                ::close(fd);
                continue;
            }
            // The descriptor is entered and the thread stored under one lock. Serve needs that
            // lock to report its end, so its id cannot reach `finished_` before the thread is in
            // `workers_`.
            open_.insert(fd);
            const std::uint64_t id = nextWorker_++;
            workers_.emplace(id, std::thread([this, fd, id] { Serve(fd, id); }));
        }
        // Called outside the block above because it takes the same mutex.
        JoinFinished();
    }
    // Wake the connections still being served and wait for them to close.
    {
        std::unique_lock lock(mutex_);
        // Shut down but not closed: a worker waiting on the socket wakes up, while the descriptor
        // stays its own to close. Closing it here could free the number for reuse while the worker
        // still uses it.
        for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
        // The wait releases the mutex, which the workers need in order to leave the set.
        idle_.wait(lock, [this] { return open_.empty(); });
    }
    // A worker leaves `open_` and enters `finished_` under one lock, so once the set is empty each
    // id is there to be collected.
    JoinFinished();
    for (auto& [id, worker] : workers_) worker.join();
    workers_.clear();
}

void HttpServer::JoinFinished() {
    // The threads are moved out under the lock and joined after it, so connections that are
    // finishing are not held up. The accepting thread does this because a thread cannot join
    // itself.
    std::vector<std::thread> done;
    {
        std::lock_guard lock(mutex_);
        for (const std::uint64_t id : finished_) {
            const auto it = workers_.find(id);
            if (it == workers_.end()) continue;
            done.push_back(std::move(it->second));
            workers_.erase(it);
        }
        finished_.clear();
    }
    for (std::thread& t : done) t.join();
}

void HttpServer::Serve(int fd, std::uint64_t id) {
    HttpRequest req;
    HttpResponse res;
    // On false, `res` already holds the refusal, and the handler is not called.
    if (ReadRequest(fd, req, res)) {
        // An exception leaving a thread's function would end the whole process, so it becomes a
        // 500 for this client alone.
        try {
            handler_(req, res);
        } catch (const std::exception&) {
            Refusal(res, 500, "the server failed on this request");
        }
    }
    // The answer is logged before it is sent: whoever has read it can then find its line (a test
    // counting the server's lines after its request finished, a script reading the log).
    if (res.status != 0) {
        if (logger_) logger_(req, res);
        SendResponse(fd, res, limits_.idleWriteTimeoutMs);
    }
    // Read what the client still sends (a refused body) before closing: closing with unread bytes
    // resets the connection, and the client could lose the answer.
    ::shutdown(fd, SHUT_WR);
    // Set once for the whole drain, so a client that keeps sending cannot hold the connection
    // beyond half a second.
    const auto lingerEnd = Clock::now() + std::chrono::milliseconds(500);
    char sink[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(lingerEnd - Clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        if (::recv(fd, sink, sizeof sink, 0) <= 0) break;
    }
    // Closed under the lock: the number may be handed to the next connection at once, and it must
    // not leave the set after that connection entered it.
    std::lock_guard lock(mutex_);
    ::close(fd);
    open_.erase(fd);
    finished_.push_back(id);
    // Run waits for the set to become empty when it stops.
    if (open_.empty()) idle_.notify_all();
}

// Reads one request. False with `refusal` set when it is to be refused (status 0: just close).
bool HttpServer::ReadRequest(int fd, HttpRequest& req, HttpResponse& refusal) {
    // One deadline covers the header and the body together. Unlike the limit for sending, it is
    // not extended by progress, so a client that sends a byte at a time still runs out of time.
    const auto deadline = Clock::now() + std::chrono::milliseconds(limits_.requestTimeoutMs);
    std::string data;
    bool timedOut = false;
    // Reads more bytes; false at the deadline, end of stream or an error.
    auto readMore = [&]() -> bool {
        char buffer[4096];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) timedOut = true;
            if (timedOut || stopping_) return false;
            pollfd p{fd, POLLIN, 0};
            // Waits in slices of at most 250 ms so that a stop is noticed between them. With 600
            // ms left the slices are 250, 250 and about 100.
            const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 250)));
            if (ready < 0 && errno != EINTR) return false;
            // A slice that ran out or was interrupted is no failure; the loop checks the deadline
            // and the stop flag again.
            if (ready <= 0) continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            data.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
    };
    auto refuse = [&](int status, const std::string& message) {
        Refusal(refusal, status, message);
        return false;
    };

    std::size_t headerEnd;
    // Looks for the blank line that ends the header. One read may bring part of the body with it;
    // those bytes stay in `data` and are used further down.
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        if (data.size() > limits_.maxHeaderBytes) return refuse(431, "request header too large");
        if (!readMore()) {
            // A connection that sent nothing is closed without an answer.
            if (data.empty() || stopping_) {
                refusal.status = 0;
                return false;
            }
            return refuse(timedOut ? 408 : 400,
                          timedOut ? "request not complete in time" : "incomplete request");
        }
    }
    // The blank line can arrive in the same read that passes the limit, and the loop then ends
    // without checking. With a limit of 8000, data at 7000 bytes could grow to 11096 and have its
    // blank line at 9000.
    if (headerEnd > limits_.maxHeaderBytes) return refuse(431, "request header too large");

    // Request line: METHOD SP target SP HTTP/1.x
    std::string_view head(data.data(), headerEnd);
    const std::size_t lineEnd = head.find("\r\n");
    const std::string_view line = head.substr(0, lineEnd);
    const std::size_t s1 = line.find(' ');
    // Exactly two spaces are accepted. In "GET /a HTTP/1.1" they are at 3 and 6, which leaves "/a"
    // as the target and "HTTP/1.1" as the version.
    const std::size_t s2 = s1 == std::string_view::npos ? s1 : line.find(' ', s1 + 1);
    if (s2 == std::string_view::npos || line.find(' ', s2 + 1) != std::string_view::npos)
        return refuse(400, "malformed request line");
    // Copied, because the views point into `data`, which may move when the body is appended to it.
    // None of them may be used after that.
    req.method = std::string(line.substr(0, s1));
    const std::string_view target = line.substr(s1 + 1, s2 - s1 - 1);
    const std::string_view version = line.substr(s2 + 1);
    if (!IsToken(req.method) || version.substr(0, 7) != "HTTP/1." || target.empty() || target.front() != '/')
        return refuse(400, "malformed request line");
    // Divided before unescaping, so an encoded question mark stays in the path: "/a%3Fb?c=1" gives
    // the path "/a?b" and the query "c=1". The query is kept encoded for AddForm.
    const std::size_t q = target.find('?');
    req.path = platform::Url::Unescape(target.substr(0, q));
    if (q != std::string_view::npos) req.query = std::string(target.substr(q + 1));

    // Header fields.
    std::string_view rest = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
    while (!rest.empty()) {
        // The last field has no line end of its own, as `head` stops before the blank line; npos
        // then takes all that is left.
        const std::size_t end = rest.find("\r\n");
        const std::string_view field = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        // The first colon divides, so a value such as "localhost:80" stays whole. A space before
        // the colon makes the name invalid.
        const std::size_t colon = field.find(':');
        if (colon == std::string_view::npos || !IsToken(field.substr(0, colon)))
            return refuse(400, "malformed header field");
        const std::string name = Lower(field.substr(0, colon));
        const std::string value(Trim(field.substr(colon + 1)));
        // For other repeated fields the last value wins. Two lengths would leave it unclear where
        // the body ends, so they are refused.
        if (name == "content-length" && req.headers.count(name))
            return refuse(400, "Content-Length given twice");
        req.headers[name] = value;
    }

    // Chunked bodies are not decoded here. Without this check such a request would pass as one
    // with an empty body.
    if (req.headers.count("transfer-encoding"))
        return refuse(400, "Transfer-Encoding is not accepted; send the body with a Content-Length");
    std::size_t length = 0;
    if (const auto it = req.headers.find("content-length"); it != req.headers.end()) {
        const std::string& text = it->second;
        // At most 18 digits: the largest such number is below 10^18 and fits in 64 bits, so stoull
        // cannot throw. Signs and inner spaces fail the digit test.
        if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
            return refuse(400, "Content-Length must be a plain number of bytes");
        length = std::stoull(text);
        // Refused from the announced length, before more of the body is read or stored.
        if (length > limits_.maxBodyBytes) return refuse(413, "request body too large");
    }
    if (length > 0 && (req.method == "GET" || req.method == "HEAD"))
        return refuse(400, "a " + req.method + " request takes no body");

    const std::size_t bodyStart = headerEnd + 4;
    // Reads only what did not already arrive with the header; for length 0 the loop does not run.
    while (data.size() < bodyStart + length)
        if (!readMore())
            return refuse(Clock::now() >= deadline ? 408 : 400,
                          "the body is shorter than its Content-Length");
    // Bytes beyond the announced length are ignored, as no second request is read from the
    // connection.
    req.body = data.substr(bodyStart, length);

    AddForm(req.query, req.params);
    const std::string type = Lower(req.Header("Content-Type"));
    // Only the start is compared, so a parameter such as "; charset=utf-8" may follow. A body of
    // another type is left in `body`, and its fields do not appear in `params`.
    req.formBody = type.rfind("application/x-www-form-urlencoded", 0) == 0;
    if (req.formBody) AddForm(req.body, req.params);
    return true;
}

}  // namespace devserver
