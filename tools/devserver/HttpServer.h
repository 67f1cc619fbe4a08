#pragma once
// A small HTTP/1.1 server for the dev server, on plain sockets: one request per connection, then
// the connection closes. It is strict so that a bad or slow client cannot stall the others:
//   - the port is bound exclusively (a second server on the same port fails to start);
//   - a connection that has not sent its whole request within the time limit is dropped (408);
//   - an answer is written for as long as the client keeps taking it: only a client that takes
//     nothing for the idle limit is dropped, so a large file reaches a slow network whole;
//   - at most `maxConnections` are served at once; one more is answered 503 at once;
//   - a malformed request (bad request line or header, a Content-Length that is not a plain
//     number, a chunked body, a body on a GET) is answered 400 at once and closed.
// A request without Content-Length has no body.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace devserver {

struct HttpRequest {
    std::string method;
    std::string path;                            // percent-decoded, without the query
    std::string query;                           // as sent
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    // Fields of the query and of a form-encoded body (application/x-www-form-urlencoded), in order.
    std::vector<std::pair<std::string, std::string>> params;
    bool formBody = false;  // the body is form-encoded

    std::string Header(std::string_view name) const;  // "" when absent
    bool HasParam(std::string_view name) const;
    std::string Param(std::string_view name) const;  // the first value, "" when absent
};

struct HttpResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    // Further header fields, written as they stand (Content-Encoding, ETag, Cache-Control, ...).
    std::vector<std::pair<std::string, std::string>> headers;
};

struct HttpLimits {
    int backlog = 128;
    int maxConnections = 64;
    int requestTimeoutMs = 3000;  // for the whole request: line, headers and body
    int idleWriteTimeoutMs = 15000;  // an answer the client takes no byte of for this long is cut
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxBodyBytes = 1024 * 1024;
};

class HttpServer {
public:
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
    // Called for every answered request, also the refused ones (their request may be partial).
    using Logger = std::function<void(const HttpRequest&, const HttpResponse&)>;

    HttpServer(Handler handler, Logger logger, HttpLimits limits = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds `address`:`port` (an IPv4 address, 0.0.0.0 for every interface; port 0: a free one).
    // Returns the bound port, or -1 with `error` set.
    int Bind(int port, std::string* error = nullptr, const std::string& address = "127.0.0.1");
    // Serves until Stop(); returns once every connection is closed.
    void Run();
    // From any thread.
    void Stop();

private:
    void Serve(int fd, std::uint64_t id);
    bool ReadRequest(int fd, HttpRequest& req, HttpResponse& refusal);
    void JoinFinished();

    Handler handler_;
    Logger logger_;
    HttpLimits limits_;
    int listenFd_ = -1;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable idle_;
    std::set<int> open_;                            // connections being served
    std::map<std::uint64_t, std::thread> workers_;  // one per connection being served
    std::vector<std::uint64_t> finished_;           // workers done, to be joined
    std::uint64_t nextWorker_ = 0;
};

// The reason phrase of a status code ("Not Found").
const char* StatusReason(int status);

// `text` with control characters and backslashes written as escapes ("\n", "\x00", "\\"), so that
// a logged value can neither forge a line nor hide bytes.
std::string EscapeForLog(std::string_view text);

}  // namespace devserver
