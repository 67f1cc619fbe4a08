// The HTTP client of the browser build: the same interface as the libcurl one, over emscripten's
// fetch (the page's XMLHttpRequest). The browser runs the transfers on its own; their callbacks
// only mark a transfer finished, and Poll runs the request callbacks on the main loop as usual.
// What a page cannot do is left to the browser: the user agent, proxies, redirects and the
// decoding of compressed answers.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "platform/engine/Log.h"
#include "platform/net/Http.h"

namespace platform {
namespace {

// Only absolute http(s) addresses with a host and without blanks or control characters.
std::string CheckUrl(const std::string& url) {
    std::string problem;
    const auto colon = url.find("://");
    if (colon == std::string::npos) {
        problem = "no scheme";
    } else if (const std::string scheme = url.substr(0, colon); scheme != "http" && scheme != "https") {
        problem = "unsupported scheme \"" + scheme + "\"";
    } else if (colon + 3 >= url.size() || url[colon + 3] == '/') {
        problem = "no host";
    } else if (std::any_of(url.begin(), url.end(),
                           [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; })) {
        problem = "blank or control character";
    }
    // An empty result means the address passed; Start tests for just that.
    return problem.empty() ? "" : "malformed URL \"" + url + "\": " + problem;
}

}  // namespace

struct Http::Impl {
    // One request under way. It lives on the heap behind a unique_ptr because the fetch keeps its
    // address as userData, which has to stay put while the vectors grow or pass it on.
    struct Transfer {
        std::shared_ptr<HttpRequest> request;
        HttpCallback done;
        emscripten_fetch_t* fetch = nullptr;
        // The fetch reads the body and the headers through pointers, so the transfer owns both for
        // as long as the fetch runs.
        std::string body;
        std::vector<std::string> headerStore;
        std::vector<const char*> headerPointers;
        // The limit at the time of the start; later changes to the settings leave this request
        // alone.
        long long maxBytes = 0;
        bool finished = false;
    };

    std::vector<std::unique_ptr<Transfer>> active;
    // Requests turned down before any fetch was made. They wait here so that their callbacks run
    // in Poll and not inside Start.
    std::vector<std::unique_ptr<Transfer>> failedEarly;

    // Serves success and failure alike; Fill tells them apart later by the status.
    static void OnDone(emscripten_fetch_t* fetch) {
        auto* t = static_cast<Transfer*>(fetch->userData);
        t->finished = true;
    }

    // Call this before the Transfer is destroyed: closing a running fetch can still call OnDone,
    // which writes to it. Clearing the pointer makes a second call do nothing.
    static void Release(Transfer& t) {
        if (t.fetch) {
            emscripten_fetch_close(t.fetch);  // also aborts a transfer still running
            t.fetch = nullptr;
        }
    }

    // Turns the finished fetch into the request's status, text and error. It must run before
    // Release, which frees the fetch and its data.
    static void Fill(Transfer& t) {
        HttpRequest& r = *t.request;
        const emscripten_fetch_t* f = t.fetch;
        r.status_ = f->status;
        if (f->status == 0) {
            // The browser tells no more than that no answer came: refused, unreachable, blocked by
            // the page's origin rules, or timed out.
            const bool timedOut = f->readyState == 4 && std::strstr(f->statusText, "imeout");
            // The search text lacks its first letter so that it finds both "Timeout" and
            // "timeout".
            r.failure_ = timedOut ? HttpFailure::Timeout : HttpFailure::Connect;
            r.error_ = std::string(timedOut ? "timed out: " : "no answer from ") + r.url_;
            return;
        }
        // Checked once the whole body is in memory. With the default of 67108864 bytes a body of
        // exactly that size passes and one byte more fails; a limit of 0 turns the check off. The
        // status is kept, the text stays empty.
        if (t.maxBytes > 0 && static_cast<long long>(f->numBytes) > t.maxBytes) {
            r.failure_ = HttpFailure::TooLarge;
            r.error_ = "response larger than " + std::to_string(t.maxBytes) + " bytes";
            return;
        }
        r.text_.assign(f->data, static_cast<std::size_t>(f->numBytes));
        if (r.status_ >= 400) {
            r.failure_ = HttpFailure::Status;
            // Gives "HTTP/1.1 404 Not Found", or "HTTP/1.1 404" without a trailing blank when the
            // answer has no status text, as with HTTP/2.
            r.error_ =
                "HTTP/1.1 " + std::to_string(r.status_) + (f->statusText[0] ? " " : "") + f->statusText;
        }
    }
};

void HttpRequest::Cancel() {
    // A finished request keeps its result, so cancelling it from its own callback changes nothing.
    if (done_) return;
    // Only marks the request; the next Poll closes the fetch and drops the transfer.
    cancelRequested_ = true;
    done_ = true;
    failure_ = HttpFailure::Cancelled;
    error_ = "cancelled";
}

WaitAwaiter HttpRequest::Wait() {
    // The lambda holds a shared_ptr, so the request outlives the wait even if the caller lets go
    // of it. This needs a request owned by a shared_ptr, as Start makes them.
    return WaitUntil([self = shared_from_this()] { return self->IsDone(); });
}

Http::Http() : impl_(std::make_unique<Impl>()) {
    // The hook captures this, so the destructor has to remove it.
    hook_ = Engine::Current().AddHook(Phase::Update, [this] { Poll(); });
}

Http::~Http() {
    if (Engine::Exists()) Engine::Current().RemoveHook(hook_);
    auto stop = [](Impl::Transfer& t) {
        Impl::Release(t);
        // Callers may still hold the request, so it is marked done to end their waits; its
        // callback does not run. A request cancelled earlier keeps its own error text.
        if (!t.request->done_) {
            t.request->done_ = true;
            t.request->failure_ = HttpFailure::Cancelled;
            t.request->error_ = "cancelled: the engine stopped";
        }
    };
    for (auto& t : impl_->active) stop(*t);
    for (auto& t : impl_->failedEarly) stop(*t);
}

std::size_t Http::pending() const {
    return impl_->active.size() + impl_->failedEarly.size();
}

// The browser follows redirects itself; it never lowers https to http (mixed content) and asks
// another origin before sending it a request with headers of its own.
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

    if (std::string problem = CheckUrl(request->url_); !problem.empty()) {
        request->failure_ = HttpFailure::MalformedUrl;
        request->error_ = std::move(problem);
        impl_->failedEarly.push_back(std::move(t));
        return request;
    }

    if (request->method_ == "POST" && !HasHeader(headers, "Content-Type"))
        headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    for (const auto& [name, value] : headers) {
        t->headerStore.push_back(name);
        t->headerStore.push_back(value);
    }
    for (const auto& s : t->headerStore) t->headerPointers.push_back(s.c_str());
    t->headerPointers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, request->method_.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = &Impl::OnDone;
    attr.onerror = &Impl::OnDone;
    attr.userData = t.get();
    attr.requestHeaders = t->headerPointers.data();
    attr.timeoutMSecs = settings_.timeoutMs > 0 ? static_cast<unsigned long>(settings_.timeoutMs) : 0;
    if (request->method_ == "POST") {
        attr.requestData = t->body.data();
        attr.requestDataSize = t->body.size();
    }
    t->fetch = emscripten_fetch(&attr, request->url_.c_str());
    impl_->active.push_back(std::move(t));
    return request;
}

void Http::Poll() {
    std::vector<std::unique_ptr<Impl::Transfer>> finished;
    // Swapping leaves an empty list behind, so a bad address requested by a callback below waits
    // for the next Poll.
    finished.swap(impl_->failedEarly);

    // Cancelled transfers go first. Otherwise one that had also finished would reach Fill, which
    // could overwrite its Cancelled result.
    std::erase_if(impl_->active, [](const std::unique_ptr<Impl::Transfer>& t) {
        if (!t->request->cancelRequested_) return false;
        Impl::Release(*t);
        return true;
    });
    std::erase_if(finished, [](const auto& t) { return t->request->cancelRequested_; });

    for (auto it = impl_->active.begin(); it != impl_->active.end();) {
        if (!(*it)->finished) {
            ++it;
            continue;
        }
        Impl::Fill(**it);
        Impl::Release(**it);
        finished.push_back(std::move(*it));
        it = impl_->active.erase(it);
    }

    // Callbacks last: they may start new requests or cancel others.
    for (auto& t : finished) {
        // Checked again because a callback earlier in this loop may have cancelled this request.
        if (t->request->cancelRequested_) continue;
        // Set before the callback so that it sees a finished request.
        t->request->done_ = true;
        if (!t->done) continue;
        // A std::exception from one callback is logged, and the remaining requests still get
        // theirs.
        try {
            t->done(*t->request);
        } catch (const std::exception& e) {
            Log::Error("HTTP callback for {} failed: {}", t->request->url_, e.what());
        }
    }
}

}  // namespace platform
