/*
 * Runs HTTP requests beside the game loop, so a frame starts transfers and collects results but
 * never waits for the network. Start turns a call into a Transfer and hands the caller a shared
 * HttpRequest; Poll, hooked into the engine's Update phase, moves every transfer on, follows
 * redirects itself and runs the callbacks last. The libcurl callbacks write straight into the
 * request while its Transfer sits in the active list. An address that fails the check takes a
 * second list and is reported by the next Poll, so a callback never runs inside Start.
 */
#include "platform/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>

#include "platform/engine/Log.h"

namespace platform {
namespace {

// libcurl's global set-up has to come before its other calls; the once flag lets several Http
// objects be built, one after another or on different threads, with a single set-up.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// An address libcurl would refuse or that is not http(s) is reported as malformed before any
// transfer starts. Returns the problem, or "" when the address is usable.
std::string CheckUrl(const std::string& url) {
    CURLU* u = curl_url();
    std::string problem;
    // With flags 0 libcurl guesses no scheme, so an address without one is already an error here.
    // The check below catches schemes libcurl can parse but this client does not speak, such as
    // ftp.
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

// "scheme://host:port" of an absolute address (the default port written out), "" when it has none.
std::string OriginOf(const std::string& url) {
    CURLU* u = curl_url();
    std::string origin;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        // Writing out the default port makes an https address with ":443" and one without a port
        // give the same origin. A get that is never reached leaves its pointer null, which
        // curl_free accepts.
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            origin = std::string(scheme) + "://" + host + ":" + port;
            // Scheme and host ignore case, so origins are lowered before they are compared as
            // plain strings. The cast matters because std::tolower is undefined for negative char
            // values.
            for (char& c : origin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(u);
    return origin;
}

// Loopback addresses never go through a proxy named in the environment.
std::string NoProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"})
        if (const char* v = std::getenv(name); v && *v) return std::string(v) + "," + list;
    return list;
}

}  // namespace

struct Http::Impl {
    // One request on its way, across all its redirect hops. libcurl holds raw pointers to this
    // object, its error buffer and its body, so it lives behind a unique_ptr: moving it between
    // lists leaves its address unchanged.
    struct Transfer {
        std::shared_ptr<HttpRequest> request;
        HttpCallback done;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        // libcurl reads a POST body from here without copying it, so it must not change while an
        // easy handle exists.
        std::string body;
        std::string statusLine;
        // 0 or less means no limit.
        long long maxBytes = 0;
        HttpRedirects redirects = HttpRedirects::Follow;
        std::string method;   // of the current hop
        std::string address;  // of the current hop
        int hops = 0;
        long status = 0;      // of the current hop
        // Taken once, when the request is started, and not reset per hop: Launch subtracts the
        // time spent since then from the whole-request limit.
        std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
        bool tooLarge = false;
        char errorBuffer[CURL_ERROR_SIZE] = {};
    };

    void Launch(Transfer& t, const HttpSettings& settings);

    CURLM* multi = nullptr;
    std::string noProxy = NoProxyList();
    std::vector<std::unique_ptr<Transfer>> active;
    // Finished before starting (malformed address): reported on the next poll, like any answer.
    std::vector<std::unique_ptr<Transfer>> failedEarly;

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        // Counts bytes after decoding, so a compressed answer is measured at its unpacked size.
        // With a limit of 1000 and 900 bytes held, a chunk of 100 still fits and one of 200
        // aborts. libcurl reports the abort as a plain write error; the flag lets Fill tell the
        // reason.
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
            // The last one wins ("100 Continue"); a status line is short, a longer one is cut.
            t->statusLine = Log::Excerpt(line, 200);
        }
        return n;
    }

    // Takes the handle out of the multi handle before destroying it, the order libcurl requires.
    // The headers stay, because the next hop sends them again. Clearing the pointer makes a second
    // call do nothing, which Poll relies on when it refuses a redirect.
    void ReleaseEasy(Transfer& t) {
        if (t.easy) {
            curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
    }

    // The header list goes after the easy handle, which refers to it without owning it. Transfers
    // that failed early have neither, so this does nothing for them.
    void Release(Transfer& t) {
        ReleaseEasy(t);
        if (t.headers) {
            curl_slist_free_all(t.headers);
            t.headers = nullptr;
        }
    }

    // Whether the finished hop of `t` is a redirect; `next` is then the absolute address it names.
    static bool Redirected(Transfer& t, std::string& next) {
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.status);
        if (t.status != 301 && t.status != 302 && t.status != 303 && t.status != 307 && t.status != 308)
            return false;
        char* location = nullptr;
        // libcurl resolves a relative Location against the current address. The string belongs to
        // the easy handle, so it is copied before the handle is released. A redirect status
        // without a Location counts as an ordinary answer.
        if (curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location) return false;
        next = location;
        return true;
    }

    // Must run while the easy handle still exists, since the status is read from it. Sets the
    // outcome but not done_, which Poll sets just before the callback.
    static void Fill(Transfer& t, CURLcode code) {
        HttpRequest& r = *t.request;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status_);
        if (code != CURLE_OK) {
            // libcurl does not fill the buffer for every error, hence the general text as a
            // fallback.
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
            // Overrules the switch above. The limit can show up in two ways: OnBody stopping the
            // transfer, or libcurl refusing an announced length. The partial text is dropped so
            // that it cannot be taken for a whole answer.
            if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
                r.failure_ = HttpFailure::TooLarge;
                r.error_ = "response larger than " + std::to_string(t.maxBytes) + " bytes";
                r.text_.clear();
            }
        } else if (r.status_ >= 400) {
            r.failure_ = HttpFailure::Status;
            r.error_ = t.statusLine.empty() ? "HTTP status " + std::to_string(r.status_) : t.statusLine;
        }
    }
};

// Takes effect at once for the caller, while the transfer stays in its list until the next Poll
// drops it without a callback. On a finished request it changes nothing.
void HttpRequest::Cancel() {
    if (done_) return;
    cancelRequested_ = true;
    done_ = true;
    failure_ = HttpFailure::Cancelled;
    error_ = "cancelled";
}

WaitAwaiter HttpRequest::Wait() {
    // The predicate holds a shared_ptr, so the request outlives a caller that drops its own while
    // the routine waits. A cancel also ends the wait, because it sets done_.
    return WaitUntil([self = shared_from_this()] { return self->IsDone(); });
}

Http::Http() : impl_(std::make_unique<Impl>()) {
    GlobalInit();
    impl_->multi = curl_multi_init();
    // The hook captures this, so the destructor has to remove it.
    hook_ = Engine::Current().AddHook(Phase::Update, [this] { Poll(); });
}

Http::~Http() {
    if (Engine::Exists()) Engine::Current().RemoveHook(hook_);
    // Callbacks are not run here, but unfinished requests are marked done so that whoever still
    // holds one does not wait forever. Requests already cancelled keep their own error text.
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
    // Comes last: every easy handle must have left the multi handle by now.
    curl_multi_cleanup(impl_->multi);
}

std::size_t Http::pending() const {
    return impl_->active.size() + impl_->failedEarly.size();
}

std::shared_ptr<HttpRequest> Http::Start(std::string method, std::string url, std::string body,
                                         HttpHeaders headers, HttpCallback done, HttpOptions options) {
    auto request = std::make_shared<HttpRequest>();
    request->url_ = std::move(url);
    request->method_ = std::move(method);
    auto t = std::make_unique<Impl::Transfer>();
    t->request = request;
    t->done = std::move(done);
    t->body = std::move(body);
    t->maxBytes = options.maxResponseBytes > 0 ? options.maxResponseBytes : settings_.maxResponseBytes;
    t->redirects = options.redirects;
    t->method = request->method_;
    t->address = request->url_;

    // No easy handle is made for a bad address. The error is set now, but done_ stays false until
    // the next Poll, which runs the callback.
    if (std::string problem = CheckUrl(request->url_); !problem.empty()) {
        request->failure_ = HttpFailure::MalformedUrl;
        request->error_ = std::move(problem);
        impl_->failedEarly.push_back(std::move(t));
        return request;
    }

    if (request->method_ == "POST") {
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
    impl_->Launch(*t, settings_);
    impl_->active.push_back(std::move(t));
    return request;
}

// Starts (or, after a redirect, starts again) the transfer of `t` at t.address.
void Http::Impl::Launch(Transfer& t, const HttpSettings& settings) {
    CURL* e = curl_easy_init();
    t.easy = e;
    t.tooLarge = false;
    t.statusLine.clear();
    t.errorBuffer[0] = '\0';
    t.request->text_.clear();
    curl_easy_setopt(e, CURLOPT_URL, t.address.c_str());
    // Poll finds its way back from a finished handle to the Transfer through this pointer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    // Redirects are followed in Poll, one checked hop at a time.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy.c_str());
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // whatever libcurl can decode
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
    // The whole-request limit covers every hop together.
    long timeoutMs = settings.timeoutMs;
    if (timeoutMs > 0) {
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - t.started)
                               .count();
        // With a limit of 10000 ms and 4000 spent on earlier hops, this one gets 6000. The floor
        // is 1 because libcurl reads 0 as no limit.
        timeoutMs = std::max(1L, timeoutMs - static_cast<long>(spent));
    }
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_USERAGENT, settings.userAgent.c_str());
    // An announced length over the limit is refused before the body is read.
    if (t.maxBytes > 0) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBytes));
    if (t.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data());
        // The explicit size lets a body contain zero bytes; otherwise libcurl would stop at the
        // first one.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
    }
    if (t.headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    // Only registers the transfer; it moves on when Poll calls curl_multi_perform.
    curl_multi_add_handle(multi, e);
}

// Returns "" when the hop may be followed, else the text for the request's error. The https rule
// looks at the hop just finished, the origin rule at the address the caller first asked for.
std::string Http::RedirectProblem(const std::string& from, const std::string& to, HttpRedirects policy,
                                  const std::string& requestUrl) {
    const std::string shown = "redirect from " + OriginOf(from) + " to \"" + Log::Excerpt(to, 200) + "\"";
    if (!CheckUrl(to).empty()) return shown + " refused: not an http(s) address";
    const std::string target = OriginOf(to);
    if (target.empty()) return shown + " refused: no host";
    if (OriginOf(from).starts_with("https:") && !target.starts_with("https:"))
        return shown + " refused: it would lower https to http";
    const std::string origin = OriginOf(requestUrl);
    // Every hop sends the same headers, so a SameOrigin request must stay where it began. Scheme,
    // host and port all count: even a move from http to https on one host is refused.
    if (policy == HttpRedirects::SameOrigin && target != origin)
        return shown + " refused: the request carries credentials for " + origin + " only";
    return "";
}

void Http::Poll() {
    std::vector<std::unique_ptr<Impl::Transfer>> finished;
    // Swapping empties the member list, so a bad address passed to Start by a callback below waits
    // for the next Poll instead of growing the list being walked.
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
        // Does what can be done without waiting, then returns; unfinished transfers go on in the
        // next Poll.
        curl_multi_perform(impl_->multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Impl::Transfer* raw = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            // Copied now because msg becomes invalid once its handle is removed.
            const CURLcode code = msg->data.result;
            auto it = std::find_if(impl_->active.begin(), impl_->active.end(),
                                   [raw](const auto& t) { return t.get() == raw; });
            if (it == impl_->active.end()) continue;
            Impl::Transfer& t = **it;
            std::string next;
            if (code == CURLE_OK && Impl::Redirected(t, next)) {
                // hops counts redirects already followed, so exactly kMaxRedirects of them are
                // allowed and the next one is refused.
                std::string refusal =
                    t.hops >= kMaxRedirects
                        ? "redirect from " + OriginOf(t.address) + " refused: more than " +
                              std::to_string(kMaxRedirects) + " redirects"
                        : RedirectProblem(t.address, next, t.redirects, t.request->url_);
                // The old handle goes before Launch overwrites t.easy and before t.body is
                // cleared, as libcurl still points into that body.
                impl_->ReleaseEasy(t);
                if (refusal.empty()) {
                    ++t.hops;
                    t.address = std::move(next);
                    // 307 and 308 repeat the method and body; after 301, 302 or 303 a POST goes on
                    // as a GET without a body. The request's own method_ keeps what the caller
                    // asked for.
                    if (t.status != 307 && t.status != 308 && t.method != "GET") {
                        t.method = "GET";
                        t.body.clear();
                    }
                    impl_->Launch(t, settings_);
                    // The transfer stays in the active list under its new handle.
                    continue;
                }
                t.request->failure_ = HttpFailure::Redirect;
                t.request->error_ = std::move(refusal);
                t.request->text_.clear();
            } else {
                Impl::Fill(t, code);
            }
            impl_->Release(t);
            // Moving the pointer keeps the Transfer alive for the callback loop; the erase comes
            // last because it invalidates the iterator.
            finished.push_back(std::move(*it));
            impl_->active.erase(it);
        }
    }

    // Callbacks last: they may start new requests or cancel others.
    for (auto& t : finished) {
        if (t->request->cancelRequested_) continue;  // cancelled by an earlier callback
        // Set before the callback, so the callback sees a finished request and a Cancel from
        // inside it has no effect.
        t->request->done_ = true;
        if (!t->done) continue;
        // A std::exception from one callback is logged here, so the remaining ones still run.
        try {
            t->done(*t->request);
        } catch (const std::exception& e) {
            Log::Error("HTTP callback for {} failed: {}", t->request->url_, e.what());
        }
    }
}

}  // namespace platform
