#pragma once
// HTTP client over libcurl's multi interface. Requests never block the frame: the engine polls the
// transfers once a frame (an Update hook) and runs each request's callback there, on the main loop.
//
//   Http::Instance().Get(url, [](const HttpRequest& r) {
//       if (r.HasError()) Log::Warning("download failed: {}", r.error()); else Use(r.text());
//   });
//
//   Routine Fetch() {                       // or await it in a routine
//       auto request = Http::Instance().Get(url);
//       co_await request->Wait();
//       ...
//   }
//
// Errors come back as an error text: a malformed address, a refused or failed connection, a
// timeout (connect and whole-request timeouts are settings), an answer larger than the request's
// limit, a refused redirect, or an HTTP status of 400 or more (the text then reads like
// "HTTP/1.1 404 Not Found" and the body is still in text()).
//
// Redirects (301, 302, 303, 307, 308; at most kMaxRedirects) are followed by the client itself so
// that each hop is checked: a redirect never leads from https to plain http, and a request made
// with HttpRedirects::SameOrigin (one that carries a token or a signature) is never sent to
// another origin (scheme, host and port) than the one it was made for. 307 and 308 repeat the
// request as it was; 301, 302 and 303 continue as a GET without a body. The browser build leaves
// redirects to the browser, which never lowers https to http either.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Routine.h"
#include "platform/net/Url.h"

namespace platform {

struct HttpSettings {
    long connectTimeoutMs = 10000;  // 0: libcurl's own default
    long timeoutMs = 30000;         // whole request, connect included; 0: no limit
    long long maxResponseBytes = 64ll << 20;
    std::string userAgent = "pushrun/0.1";
};

enum class HttpFailure {
    None,
    MalformedUrl,
    Connect,
    Timeout,
    Status,
    TooLarge,
    Redirect,
    Transfer,
    Cancelled
};

enum class HttpRedirects {
    Follow,      // to any origin (never from https to http)
    SameOrigin,  // only within the origin of the request's address
};

// What one request may receive.
struct HttpOptions {
    long long maxResponseBytes = 0;  // 0: the client's setting
    HttpRedirects redirects = HttpRedirects::Follow;
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Whether `headers` has one called `name`, in any letter case.
bool HasHeader(const HttpHeaders& headers, std::string_view name);

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    const std::string& url() const { return url_; }
    const std::string& method() const { return method_; }
    bool IsDone() const { return done_; }

    // Valid once done.
    long status() const { return status_; }  // 0 when no response arrived
    const std::string& text() const { return text_; }
    bool HasError() const { return failure_ != HttpFailure::None; }
    const std::string& error() const { return error_; }
    HttpFailure failure() const { return failure_; }

    // Stops the transfer; the callback will not run. The request reads as done (Cancelled). Cancel
    // the requests whose callbacks refer to an object that is going away.
    void Cancel();
    // co_await request->Wait() in a routine resumes in the frame the request is done.
    WaitAwaiter Wait();

private:
    friend class Http;
    std::string url_;
    std::string method_;
    bool done_ = false;
    bool cancelRequested_ = false;
    long status_ = 0;
    std::string text_;
    std::string error_;
    HttpFailure failure_ = HttpFailure::None;
};

using HttpCallback = std::function<void(const HttpRequest&)>;

class Http : public EngineService {
public:
    Http();
    ~Http() override;
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // The client of the current engine (made on first use).
    static Http& Instance();

    // Applies to requests started afterwards.
    HttpSettings& settings() { return settings_; }

    static constexpr int kMaxRedirects = 10;

    std::shared_ptr<HttpRequest> Get(std::string url, HttpCallback done = {}, HttpHeaders headers = {},
                                     HttpOptions options = {});
    // Posts `body` as it stands; the content type is form-encoded unless `headers` name another.
    std::shared_ptr<HttpRequest> Post(std::string url, std::string body, HttpHeaders headers = {},
                                      HttpCallback done = {}, HttpOptions options = {});
    std::shared_ptr<HttpRequest> PostForm(std::string url, const Url::Fields& fields,
                                          HttpHeaders headers = {}, HttpCallback done = {},
                                          HttpOptions options = {});

    // Moves the transfers on and runs the callbacks of finished requests. The engine calls it once
    // a frame; it never waits for the network.
    void Poll();
    // Requests started and not yet done.
    std::size_t pending() const;

    // Why a request made for `requestUrl` under `policy` may not follow a redirect from `from` to
    // `to` (both absolute), or "" when it may.
    static std::string RedirectProblem(const std::string& from, const std::string& to, HttpRedirects policy,
                                       const std::string& requestUrl);

private:
    struct Impl;
    std::shared_ptr<HttpRequest> Start(std::string method, std::string url, std::string body,
                                       HttpHeaders headers, HttpCallback done, HttpOptions options);

    HttpSettings settings_;
    std::unique_ptr<Impl> impl_;
    int hook_ = 0;
};

}  // namespace platform
