/*
 * Runs HTTP requests on libcurl's multi interface from the engine loop, without blocking it.
 * Start() sets up a transfer and returns at once; Poll(), hooked to the Update phase, moves the
 * transfers along, fills in the finished requests and calls their callbacks. Caller and transfer
 * share the HttpRequest, so the result outlives the transfer. Addresses rejected up front also go
 * through Poll(), so a callback never runs inside Start().
 */
#include "platform/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "platform/engine/Log.h"

namespace platform {
namespace {

void GlobalInit() {
    // curl_global_init has to come before other libcurl use; call_once keeps it to one call even
    // when several Http objects are created.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool HasHeader(const HttpHeaders& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) {
        // Header names ignore case. Comparing sizes first keeps std::equal within name, of which
        // it reads as many characters as h.first has.
        return h.first.size() == name.size() &&
               std::equal(h.first.begin(), h.first.end(), name.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    });
}

// An address libcurl would refuse or that is not http(s) is reported as malformed before any
// transfer starts. Returns the problem, or "" when the address is usable.
std::string CheckUrl(const std::string& url) {
    CURLU* u = curl_url();
    std::string problem;
    // With no flags set, an address without a scheme is refused here. One that libcurl parses but
    // that is not http(s), such as ftp, can still reach the scheme test below.
    if (const CURLUcode rc = curl_url_set(u, CURLUPART_URL, url.c_str(), 0); rc != CURLUE_OK) {
        problem = curl_url_strerror(rc);
    } else {
        char* scheme = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK) {
            const std::string s = scheme;
            if (s != "http" && s != "https") problem = "unsupported scheme \"" + s + "\"";
        }
        curl_free(scheme);
    }
    curl_url_cleanup(u);
    return problem.empty() ? "" : "malformed URL \"" + url + "\": " + problem;
}

// Loopback addresses never go through a proxy named in the environment.
std::string NoProxyList() {
    // This list becomes CURLOPT_NOPROXY, which overrides libcurl's own reading of the environment,
    // so the user's entries are joined in: "corp" gives "corp," followed by this list. NO_PROXY
    // counts only when no_proxy is unset or empty.
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"})
        if (const char* v = std::getenv(name); v && *v) return std::string(v) + "," + list;
    return list;
}

}  // namespace

struct Http::Impl {
    // libcurl holds raw pointers to a Transfer and its contents (callback data, error buffer,
    // request body), so it lives behind a unique_ptr and must neither move nor die before
    // Release().
    struct Transfer {
        std::shared_ptr<HttpRequest> request;
        HttpCallback done;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string body;
        std::string statusLine;
        long long maxBytes = 0;
        bool tooLarge = false;
        char errorBuffer[CURL_ERROR_SIZE] = {};
    };

    CURLM* multi = nullptr;
    std::string noProxy = NoProxyList();
    std::vector<std::unique_ptr<Transfer>> active;
    // Finished before starting (malformed address): reported on the next poll, like any answer.
    std::vector<std::unique_ptr<Transfer>> failedEarly;

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        // Checked before appending: with maxBytes 100 and 95 bytes held, 5 more are kept and 6
        // abort. Zero or less means no limit.
        if (t->maxBytes > 0 && static_cast<long long>(t->request->text_.size() + n) > t->maxBytes) {
            t->tooLarge = true;
            return 0;  // aborts the transfer
        }
        t->request->text_.append(data, n);
        return n;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        std::string_view line(data, n);
        if (line.starts_with("HTTP/")) {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
            t->statusLine = line;  // the last one wins (redirects, "100 Continue")
        }
        return n;
    }

    // The easy handle leaves the multi handle before it is cleaned up, and the header list is
    // freed last because libcurl uses it without copying. The nulled pointers make a second call
    // do nothing.
    void Release(Transfer& t) {
        if (t.easy) {
            curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        if (t.headers) {
            curl_slist_free_all(t.headers);
            t.headers = nullptr;
        }
    }

    // Turns libcurl's result into the request's outcome. It asks t.easy for the status, so it must
    // run before Release().
    static void Fill(Transfer& t, CURLcode code) {
        HttpRequest& r = *t.request;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status_);
        if (code != CURLE_OK) {
            r.error_ = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
            switch (code) {
                case CURLE_OPERATION_TIMEDOUT:
                    r.failure_ = HttpFailure::Timeout;
                    break;
                case CURLE_COULDNT_CONNECT:
                case CURLE_COULDNT_RESOLVE_HOST:
                case CURLE_COULDNT_RESOLVE_PROXY:
                    r.failure_ = HttpFailure::Connect;
                    break;
                case CURLE_URL_MALFORMAT:
                case CURLE_UNSUPPORTED_PROTOCOL:
                    r.failure_ = HttpFailure::MalformedUrl;
                    break;
                default:
                    r.failure_ = HttpFailure::Transfer;
                    break;
            }
            // The abort in OnBody() reaches this point as a general write error, so the flag
            // overrides the failure chosen above and the partial body is dropped.
            if (t.tooLarge) {
                r.failure_ = HttpFailure::TooLarge;
                r.error_ = "response larger than " + std::to_string(t.maxBytes) + " bytes";
                r.text_.clear();
            }
        } else if (r.status_ >= 400) {
            // To libcurl a 404 is a successful transfer, so this check is what makes it a failure.
            // The body stays in text_, and error_ becomes the status line, such as "HTTP/1.1 404
            // Not Found".
            r.failure_ = HttpFailure::Status;
            r.error_ = t.statusLine.empty() ? "HTTP status " + std::to_string(r.status_) : t.statusLine;
        }
    }
};

void HttpRequest::Cancel() {
    if (done_) return;
    // Only marks the request, so a callback may cancel others while Poll() is running; a later
    // Poll() frees the transfer. A request already done keeps its result.
    cancelRequested_ = true;
    done_ = true;
    failure_ = HttpFailure::Cancelled;
    error_ = "cancelled";
}

WaitAwaiter HttpRequest::Wait() {
    // The predicate owns a share of the request, keeping it alive while something waits. This
    // needs a request held by shared_ptr, as Start() creates it.
    return WaitUntil([self = shared_from_this()] { return self->IsDone(); });
}

Http::Http() : impl_(std::make_unique<Impl>()) {
    GlobalInit();
    impl_->multi = curl_multi_init();
    hook_ = Engine::Current().AddHook(Phase::Update, [this] { Poll(); });
}

Http::~Http() {
    if (Engine::Exists()) Engine::Current().RemoveHook(hook_);
    // Ends the open requests so that waiters see them done, without calling their callbacks.
    // Requests cancelled earlier keep their own message. This must precede curl_multi_cleanup, as
    // Release() still uses the multi handle.
    auto stop = [this](Impl::Transfer& t) {
        impl_->Release(t);
        if (!t.request->done_) {
            t.request->done_ = true;
            t.request->failure_ = HttpFailure::Cancelled;
            t.request->error_ = "cancelled: the engine stopped";
        }
    };
    for (auto& t : impl_->active) stop(*t);
    for (auto& t : impl_->failedEarly) stop(*t);
    curl_multi_cleanup(impl_->multi);
}

Http& Http::Instance() {
    return Engine::Current().Service<Http>();
}

std::size_t Http::pending() const {
    return impl_->active.size() + impl_->failedEarly.size();
}

std::shared_ptr<HttpRequest> Http::Get(std::string url, HttpCallback done, HttpHeaders headers) {
    return Start("GET", std::move(url), {}, std::move(headers), std::move(done));
}

std::shared_ptr<HttpRequest> Http::Post(std::string url, std::string body, HttpHeaders headers,
                                        HttpCallback done) {
    return Start("POST", std::move(url), std::move(body), std::move(headers), std::move(done));
}

std::shared_ptr<HttpRequest> Http::PostForm(std::string url, const Url::Fields& fields, HttpHeaders headers,
                                            HttpCallback done) {
    return Post(std::move(url), Url::FormEncode(fields), std::move(headers), std::move(done));
}

std::shared_ptr<HttpRequest> Http::Start(std::string method, std::string url, std::string body,
                                         HttpHeaders headers, HttpCallback done) {
    auto request = std::make_shared<HttpRequest>();
    request->url_ = std::move(url);
    request->method_ = std::move(method);
    auto t = std::make_unique<Impl::Transfer>();
    t->request = request;
    t->done = std::move(done);
    t->body = std::move(body);
    // Settings are read during Start(), so later changes affect only requests started afterwards.
    t->maxBytes = settings_.maxResponseBytes;

    if (std::string problem = CheckUrl(request->url_); !problem.empty()) {
        request->failure_ = HttpFailure::MalformedUrl;
        request->error_ = std::move(problem);
        impl_->failedEarly.push_back(std::move(t));
        return request;
    }

    CURL* e = curl_easy_init();
    t->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, request->url_.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_NOPROXY, impl_->noProxy.c_str());
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // whatever libcurl can decode
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, settings_.timeoutMs);
    curl_easy_setopt(e, CURLOPT_USERAGENT, settings_.userAgent.c_str());
    if (request->method_ == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // libcurl does not copy these bytes, which is why the Transfer owns the body. The explicit
        // size lets it contain zero bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
        if (!HasHeader(headers, "Content-Type"))
            headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        // No "Expect: 100-continue" round trip before larger bodies.
        if (!HasHeader(headers, "Expect")) headers.emplace_back("Expect", "");
    }
    for (const auto& [name, value] : headers) {
        // "Name:" alone removes a header in libcurl; "Name;" sends it empty.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        t->headers = curl_slist_append(t->headers, line.c_str());
    }
    if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    // Nothing is sent yet: the transfer advances when Poll() calls curl_multi_perform.
    curl_multi_add_handle(impl_->multi, e);
    impl_->active.push_back(std::move(t));
    return request;
}

void Http::Poll() {
    std::vector<std::unique_ptr<Impl::Transfer>> finished;
    // Taken out first, so an address rejected during a callback below waits for the next poll and
    // does not alter the vector being walked.
    finished.swap(impl_->failedEarly);

    // Cancelled requests leave without a callback.
    std::erase_if(impl_->active, [this](const std::unique_ptr<Impl::Transfer>& t) {
        if (!t->request->cancelRequested_) return false;
        impl_->Release(*t);
        return true;
    });
    std::erase_if(finished, [](const auto& t) { return t->request->cancelRequested_; });

    if (!impl_->active.empty()) {
        int running = 0;
        curl_multi_perform(impl_->multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Impl::Transfer* raw = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            // Copy the result now: msg is no longer valid once Release() removes the handle.
            const CURLcode code = msg->data.result;
            auto it = std::find_if(impl_->active.begin(), impl_->active.end(),
                                   [raw](const auto& t) { return t.get() == raw; });
            if (it == impl_->active.end()) continue;
            Impl::Fill(**it, code);
            impl_->Release(**it);
            finished.push_back(std::move(*it));
            impl_->active.erase(it);
        }
    }

    // Callbacks last: they may start new requests or cancel others.
    for (auto& t : finished) {
        if (t->request->cancelRequested_) continue;  // cancelled by an earlier callback
        // Set before the callback, so that it sees a finished request and a Cancel() on it there
        // changes nothing.
        t->request->done_ = true;
        if (!t->done) continue;
        try {
            t->done(*t->request);
        } catch (const std::exception& e) {
            // The exception ends here so that the remaining callbacks still run.
            Log::Error("HTTP callback for {} failed: {}", t->request->url_, e.what());
        }
    }
}

}  // namespace platform
