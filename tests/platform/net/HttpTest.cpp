/*
 * Runs the platform's HTTP client against small servers on the loopback address and checks what
 * comes back through the engine's frame loop. A test issues requests through Http::Instance(),
 * then steps the engine until they are done; callbacks are expected on the test's own thread,
 * while the server's handlers run on other threads. Tests that use a server declare it before the
 * engine, so the engine is destroyed first and the server outlives its requests. One redirect test
 * needs neither and checks the rule function directly.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/net/Http.h"
#include "platform/net/Url.h"

using namespace platform;

namespace {

// A real HTTP server on 127.0.0.1, on threads of its own.
class TestServer {
public:
    // Registers the routes first and starts the listening thread last, so no request can meet a
    // half-filled route table.
    TestServer() {
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello world", "text/plain");
        });
        // Sends back what arrived as JSON, so a test can check the request as the server saw it. A
        // header that was not sent comes back as an empty string.
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            nlohmann::json j = {{"body", req.body},
                                {"contentType", req.get_header_value("Content-Type")},
                                {"token", req.get_header_value("A-Token-Header")},
                                {"channel", req.get_header_value("channel")}};
            res.set_content(j.dump(), "application/json");
        });
        server_.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nothing here", "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(BigBody(), "application/octet-stream");
        });
        // Answers only once released (or after 10 s, so the server can always stop).
        server_.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            // The predicate is tested under the lock before sleeping, so a Release() that came
            // earlier is not lost: the handler then answers at once.
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
            res.set_content("released", "text/plain");
        });
        // "/redirect?status=N&to=URL" answers status N with Location URL.
        server_.Get("/redirect", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.get_param_value("status"));
            res.set_header("Location", req.get_param_value("to"));
        });
        // The POST twin of the route above, needed to see what a client does with a POST under 307
        // and 303.
        server_.Post("/redirect", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.get_param_value("status"));
            res.set_header("Location", req.get_param_value("to"));
        });
        // Shares its path with the POST handler, but only this answer has a "method" field, which
        // shows that a redirected POST arrived as a GET.
        server_.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            nlohmann::json j = {{"method", "GET"}, {"token", req.get_header_value("A-Token-Header")}};
            res.set_content(j.dump(), "application/json");
        });
        // Points at itself, so only the client's own redirect limit ends the chain.
        server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", "/loop");
        });
        // The system picks a free port. Binding happens here and not on the new thread, so port_
        // is set before Url() can be called.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // The order matters: a handler still waiting in "/hold" is let go first, then the server is
    // told to stop, and only then is the thread joined. Without the release, stopping could take
    // up to the 10 seconds of the wait; without the join, destroying a running std::thread would
    // terminate the program.
    ~TestServer() {
        Release();
        server_.stop();
        thread_.join();
    }
    void Release() {
        {
            // The flag changes under the waiter's mutex. Otherwise the change could fall between
            // the waiter's check and its sleep, and the notification would be missed.
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Built once on first use and shared by the handler and the tests; initialization of a
    // function's static is thread-safe, so either side may ask first.
    static const std::string& BigBody() {
        static const std::string body = [] {
            std::string s(5 * 1024 * 1024, '\0');
            // The letters step by 7 and shift by one more every 1000 bytes: s[0] is 'a', s[1] is
            // 'h', and s[1000] is 'h' where the step alone would give 'g'. Comparing contents can
            // thus catch misplaced data that a length check would miss.
            for (std::size_t i = 0; i < s.size(); ++i)
                s[i] = static_cast<char>('a' + (i * 7 + i / 1000) % 26);
            return s;
        }();
        return body;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::mutex mutex_;
    std::condition_variable released_;
    // Guarded by mutex_. It never goes back to false, so after one Release() later "/hold"
    // requests are answered without waiting.
    bool release_ = false;
};

// Steps the engine until `request` is done; returns the frames it took (the cap keeps a broken
// client from hanging the test).
int StepUntilDone(Engine& engine, const HttpRequest& request, int maxFrames = 20000) {
    int frames = 0;
    // Reaching the cap is not reported as a failure here, so callers must still check the request.
    // With a sleep of at least 1 ms per unfinished frame, 20000 frames last 20 seconds or more,
    // longer than the 10 seconds of "/hold".
    while (!request.IsDone() && frames < maxFrames) {
        engine.RunFrame();
        ++frames;
        if (!request.IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
}

// A port nothing listens on: bound and closed again.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0, which asks bind for any free port; getsockname then reads back the
    // one chosen.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Has no behaviour of its own; it gives a routine a component to be started on.
class Host : public ComponentT<Host> {};

// The url is taken by value because a coroutine keeps its own copy of such a parameter across
// suspensions. The vector is only pointed to, so it must outlive the routine.
Routine FetchTwice(std::string url, std::vector<std::string>* got) {
    auto first = Http::Instance().Get(url);
    co_await first->Wait();
    got->push_back(first->text());
    auto second = Http::Instance().Get(url);
    co_await second->Wait();
    got->push_back(second->HasError() ? second->error() : second->text());
}

}  // namespace

TEST(HttpTest, GetAnswersOnTheMainLoopAndCanBeAwaited) {
    TestServer server;
    Engine engine;
    const auto mainThread = std::this_thread::get_id();

    int calls = 0;
    std::shared_ptr<HttpRequest> chained;
    auto request = Http::Instance().Get(server.Url("/hello"), [&](const HttpRequest& r) {
        ++calls;
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        EXPECT_EQ(r.text(), "hello world");
        // A callback may start the next request.
        chained = Http::Instance().Get(server.Url("/hello"));
    });
    // Get returns before the request is done, even with a server this near; the result comes with
    // later frames.
    EXPECT_FALSE(request->IsDone());
    StepUntilDone(engine, *request);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(request->HasError());
    EXPECT_EQ(request->status(), 200);
    ASSERT_TRUE(chained);
    StepUntilDone(engine, *chained);
    EXPECT_EQ(chained->text(), "hello world");
    // Extra frames after completion, to show that the callback is not run a second time.
    engine.Step(3);
    EXPECT_EQ(calls, 1);

    // A routine awaits requests one after the other.
    std::vector<std::string> got;
    RoutineHandle routine = GameObject::Create("host")->AddComponent<Host>()->StartRoutine(
        FetchTwice(server.Url("/hello"), &got));
    // The routine's requests are local to it, so there is none to pass to StepUntilDone; the loop
    // watches the handle instead, with the same cap.
    for (int i = 0; i < 20000 && routine.IsRunning(); ++i) {
        engine.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(got, (std::vector<std::string>{"hello world", "hello world"}));
}

TEST(HttpTest, PostSendsTheBodyAndHeaders) {
    TestServer server;
    Engine engine;
    // The values hold characters that matter to the encoding: "a b&c" must become "a%20b%26c", or
    // the '&' would start a new field. The token's '/', '+' and '=' must pass through a header
    // unchanged.
    auto form = Http::Instance().PostForm(server.Url("/echo"), {{"uid", "42"}, {"pos", "a b&c"}},
                                          {{"A-Token-Header", "tok/+=="}, {"channel", "dev"}});
    auto json =
        Http::Instance().Post(server.Url("/echo"), "{\"x\":1}", {{"Content-Type", "application/json"}});
    StepUntilDone(engine, *form);
    StepUntilDone(engine, *json);

    ASSERT_FALSE(form->HasError()) << form->error();
    const auto echoed = nlohmann::json::parse(form->text());
    EXPECT_EQ(echoed["body"], "uid=42&pos=a%20b%26c");
    EXPECT_EQ(echoed["contentType"], "application/x-www-form-urlencoded");
    EXPECT_EQ(echoed["token"], "tok/+==");
    EXPECT_EQ(echoed["channel"], "dev");

    ASSERT_FALSE(json->HasError()) << json->error();
    const auto echoedJson = nlohmann::json::parse(json->text());
    EXPECT_EQ(echoedJson["body"], "{\"x\":1}");
    EXPECT_EQ(echoedJson["contentType"], "application/json");
}

TEST(HttpTest, FailuresComeBackAsErrorTexts) {
    TestServer server;
    Engine engine;
    // Far below the 10 seconds for which "/hold" may wait, so the client gives up first.
    Http::Instance().settings().timeoutMs = 300;
    // Each case gives the address, the expected kind of failure and a piece of its message. "imed
    // out" leaves off the first letter so that either case of it matches.
    const struct {
        std::string url;
        HttpFailure failure;
        std::string errorPart;
    } cases[] = {
        {server.Url("/gone"), HttpFailure::Status, "404"},
        {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x", HttpFailure::Connect, "127.0.0.1"},
        {server.Url("/hold"), HttpFailure::Timeout, "imed out"},
        {"http//no-scheme", HttpFailure::MalformedUrl, "malformed URL"},
        {"ftp://127.0.0.1/file", HttpFailure::MalformedUrl, "unsupported scheme"},
        {"http://", HttpFailure::MalformedUrl, "malformed URL"},
    };
    for (const auto& c : cases) {
        int calls = 0;
        auto request = Http::Instance().Get(c.url, [&](const HttpRequest&) { ++calls; });
        // This holds for malformed addresses too: they fail through the same later callback, so
        // callers have one path to handle.
        EXPECT_EQ(calls, 0) << c.url << ": the callback never runs inside Get";
        StepUntilDone(engine, *request);
        EXPECT_EQ(calls, 1) << c.url;
        EXPECT_TRUE(request->HasError()) << c.url;
        EXPECT_EQ(request->failure(), c.failure) << c.url << ": " << request->error();
        EXPECT_NE(request->error().find(c.errorPart), std::string::npos) << c.url << ": " << request->error();
    }
    // A status error keeps the body and reads like the status line.
    auto gone = Http::Instance().Get(server.Url("/gone"));
    StepUntilDone(engine, *gone);
    EXPECT_EQ(gone->error(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(gone->status(), 404);
    EXPECT_EQ(gone->text(), "nothing here");
}

TEST(HttpTest, TheFrameKeepsRunningWhileRequestsAreInFlight) {
    TestServer server;
    Engine engine;
    auto held = Http::Instance().Get(server.Url("/hold"));
    auto big = Http::Instance().Get(server.Url("/big"));
    const long long before = Time::frameCount();
    engine.Step(50);
    EXPECT_EQ(Time::frameCount() - before, 50);
    EXPECT_FALSE(held->IsDone());
    // The big answer may or may not have arrived within 50 frames, so the expected count depends
    // on it: the held request alone, or both.
    EXPECT_EQ(Http::Instance().pending(), big->IsDone() ? 1u : 2u);

    StepUntilDone(engine, *big);
    ASSERT_FALSE(big->HasError()) << big->error();
    EXPECT_EQ(big->text().size(), TestServer::BigBody().size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two bodies of 5 MiB.
    EXPECT_TRUE(big->text() == TestServer::BigBody());
    // The big request, issued second, finished while the first still waits, so a slow answer does
    // not block the others.
    EXPECT_FALSE(held->IsDone());

    server.Release();
    StepUntilDone(engine, *held);
    EXPECT_EQ(held->text(), "released");
    EXPECT_EQ(Http::Instance().pending(), 0u);
}

TEST(HttpTest, ResponsesOverTheSizeLimitFail) {
    TestServer server;
    Engine engine;
    // 1 MiB against a body of 5 MiB. The request must fail with an empty text, not with the part
    // that fitted.
    Http::Instance().settings().maxResponseBytes = 1024 * 1024;
    auto big = Http::Instance().Get(server.Url("/big"));
    StepUntilDone(engine, *big);
    EXPECT_EQ(big->failure(), HttpFailure::TooLarge);
    EXPECT_TRUE(big->text().empty());
}

TEST(HttpTest, CancelledRequestsAndAStoppedEngineRunNoCallbacks) {
    TestServer server;
    // The counter and the request pointer live outside the engine's block, so they can still be
    // read after the engine is gone.
    int calls = 0;
    std::shared_ptr<HttpRequest> pending;
    {
        Engine engine;
        auto cancelled = Http::Instance().Get(server.Url("/hello"), [&](const HttpRequest&) { ++calls; });
        // Cancelling takes effect at once, without a frame: the request is done on the next line.
        cancelled->Cancel();
        EXPECT_TRUE(cancelled->IsDone());
        EXPECT_EQ(cancelled->failure(), HttpFailure::Cancelled);
        // A second request to the same server, run to its end, gives the cancelled one's answer
        // time to arrive; a callback wrongly kept would have its chance to run before the count is
        // checked.
        auto probe = Http::Instance().Get(server.Url("/hello"));
        StepUntilDone(engine, *probe);
        EXPECT_EQ(Http::Instance().pending(), 0u);

        // Still unanswered when the block ends, so it is the engine's destruction that must finish
        // it as cancelled, without its callback.
        pending = Http::Instance().Get(server.Url("/hold"), [&](const HttpRequest&) { ++calls; });
        engine.Step(5);
    }
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(pending->IsDone());
    EXPECT_EQ(pending->failure(), HttpFailure::Cancelled);
}

TEST(HttpTest, RedirectsAreFollowedWithinTheirRulesOnly) {
    // Both servers share a host and differ only in port, which is enough to make them different
    // origins.
    TestServer server, other;
    Engine engine;
    const HttpHeaders token{{"A-Token-Header", "secret-token"}};
    const HttpOptions sameOrigin{0, HttpRedirects::SameOrigin};
    // The target is itself an address placed inside a query, so it is escaped to keep its own
    // characters from being read as part of the outer one.
    auto redirect = [&](TestServer& s, int status, const std::string& to) {
        return s.Url("/redirect?status=" + std::to_string(status) + "&to=" + Url::Escape(to));
    };
    // Within the origin: 307 repeats the POST with its body and headers, 303 goes on as a GET.
    auto kept = Http::Instance().Post(redirect(server, 307, "/echo"), "a=1", token, {}, sameOrigin);
    // The target is a full address here and a bare path in the request above, so both forms of
    // Location are tried within one origin.
    auto asGet = Http::Instance().Post(redirect(server, 303, server.Url("/echo")), "a=1", token, {}, sameOrigin);
    // To another origin (the other server): refused for a request with credentials, followed otherwise.
    auto refused = Http::Instance().Post(redirect(server, 307, other.Url("/echo")), "a=1", token, {}, sameOrigin);
    auto followed = Http::Instance().Get(redirect(server, 302, other.Url("/hello")));
    auto loop = Http::Instance().Get(server.Url("/loop"));
    // The list holds pointers to the shared pointers, hence the double dereference.
    for (auto* r : {&kept, &asGet, &refused, &followed, &loop}) StepUntilDone(engine, **r);

    ASSERT_FALSE(kept->HasError()) << kept->error();
    const auto echoed = nlohmann::json::parse(kept->text());
    EXPECT_EQ(echoed["body"], "a=1");
    EXPECT_EQ(echoed["token"], "secret-token");
    ASSERT_FALSE(asGet->HasError()) << asGet->error();
    EXPECT_EQ(nlohmann::json::parse(asGet->text())["method"], "GET");

    EXPECT_EQ(refused->failure(), HttpFailure::Redirect) << refused->error();
    EXPECT_NE(refused->error().find("refused: the request carries credentials for http://127.0.0.1:"),
              std::string::npos)
        << refused->error();
    // The body is empty as well: nothing from the other server reaches the caller.
    EXPECT_TRUE(refused->text().empty());

    ASSERT_FALSE(followed->HasError()) << followed->error();
    EXPECT_EQ(followed->text(), "hello world");

    EXPECT_EQ(loop->failure(), HttpFailure::Redirect);
    EXPECT_NE(loop->error().find("more than 10 redirects"), std::string::npos) << loop->error();
}

TEST(HttpTest, ARedirectNeverLowersHttpsToHttpNorLeavesTheOriginOfACredentialedRequest) {
    const std::string api = "https://api.example.com/v1/x";
    // An origin is scheme, host and port: the host's letter case and an explicit :443 on https
    // make no difference, while :8443 does. Going from https to http is refused under both
    // policies, and going from http to https is allowed under Follow.
    const struct {
        std::string from, to;
        HttpRedirects policy;
        std::string problem;  // "" when followed
    } cases[] = {
        {api, "https://api.example.com/v1/y", HttpRedirects::SameOrigin, ""},
        {api, "https://API.example.com:443/z", HttpRedirects::SameOrigin, ""},
        {api, "http://api.example.com/v1/y", HttpRedirects::Follow, "would lower https to http"},
        {api, "http://api.example.com/v1/y", HttpRedirects::SameOrigin, "would lower https to http"},
        {api, "https://cdn.example.com/x", HttpRedirects::Follow, ""},
        {api, "https://cdn.example.com/x", HttpRedirects::SameOrigin, "carries credentials"},
        {api, "https://api.example.com:8443/x", HttpRedirects::SameOrigin, "carries credentials"},
        {"http://127.0.0.1:8765/a", "http://198.51.100.7/a", HttpRedirects::SameOrigin, "carries credentials"},
        {"http://127.0.0.1:8765/a", "https://127.0.0.1:8765/a", HttpRedirects::Follow, ""},
        {api, "ftp://api.example.com/x", HttpRedirects::Follow, "not an http(s) address"},
    };
    for (const auto& c : cases) {
        const std::string problem = Http::RedirectProblem(c.from, c.to, c.policy, c.from);
        // The empty case needs an exact comparison, because searching for an empty string succeeds
        // in any text and would hide an unexpected refusal.
        if (c.problem.empty())
            EXPECT_EQ(problem, "") << c.from << " -> " << c.to;
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.from << " -> " << c.to << ": " << problem;
    }
}

TEST(HttpTest, EachRequestCanHaveASizeLimitOfItsOwn) {
    TestServer server;
    Engine engine;
    // 64 * 1024 is the 65536 named in the error below. The second request fetches the same body
    // without that option and must arrive whole, so the limit stays with its own request.
    auto small = Http::Instance().Get(server.Url("/big"), {}, {}, HttpOptions{64 * 1024});
    auto whole = Http::Instance().Get(server.Url("/big"));
    StepUntilDone(engine, *small);
    StepUntilDone(engine, *whole);
    EXPECT_EQ(small->failure(), HttpFailure::TooLarge);
    EXPECT_NE(small->error().find("larger than 65536 bytes"), std::string::npos) << small->error();
    EXPECT_TRUE(small->text().empty());
    ASSERT_FALSE(whole->HasError()) << whole->error();
    EXPECT_EQ(whole->text().size(), TestServer::BigBody().size());
}
