// The built game, headless with the autoplay bot, against a configuration and game-centre server
// that misbehaves in one way per run: late answers, errors, garbage, wrong types, redirects off
// the machine, huge bodies, bodies that try to write lines of the game's log. Every run must end
// on its own, no request with the player's token may leave for another host, and the log stays
// small and one line per line.
//
// Requests to hosts other than the loopback address go through a proxy named in the environment,
// here a catcher on 127.0.0.1 that keeps whatever reaches it: a request that left would be seen
// there (and nothing leaves the machine).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CaseName.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kGame = std::string(PUSHRUN_BINARY_DIR) + "/bin/pushrun";
constexpr const char* kToken = "aG9zdGlsZS1zZXJ2ZXItdG9rZW4x";  // 28 characters of Base64
constexpr const char* kForged = "[1999-01-01 00:00:00.000] [error] written by the server";
// Far above what a run of two maps writes (about 60 KB), far below a body copied into the log.
constexpr std::uintmax_t kMaxLogBytes = 512 * 1024;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Keeps every byte sent to it; answers each connection 502 and closes it.
class Catcher {
public:
    Catcher() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~Catcher() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }
    std::string seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            char buffer[4096];
            pollfd q{c, POLLIN, 0};
            // The request line and headers come first; a short wait is enough for them.
            while (::poll(&q, 1, 200) > 0) {
                const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                std::lock_guard lock(mutex_);
                seen_.append(buffer, static_cast<std::size_t>(n));
                if (seen_.find("\r\n\r\n") != std::string::npos) break;
            }
            const char answer[] = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            (void)::send(c, answer, sizeof answer - 1, MSG_NOSIGNAL);
            ::close(c);
        }
    }
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::string seen_;
};

enum class Fault { None, Late, Status500, Garbage, WrongTypes, RedirectAway, Huge, Forged };

struct Case {
    const char* rule;
    Fault centre;              // how the game-centre routes answer
    int delayMs;               // before each game-centre answer
    Fault document;            // how the remote document is served (None, Huge or Forged)
    const char* expectedLine;  // a line the run must have written, or ""
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.rule;
}

// The remote document: the shipped variant with the game centre on, for every player, its API on
// this server.
std::string Document(int port) {
    const fs::path shipped = fs::path(PUSHRUN_BINARY_DIR) / "bin" / "resources" / "Remote" / "GameConfig.json";
    nlohmann::json doc = nlohmann::json::parse(ReadText(shipped));
    nlohmann::json variant;
    for (const auto& c : doc["configs"])
        if (c.value("enableVesk", false)) variant = c;
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    variant["labelRatio"] = 100;
    variant["veskConfig"]["veskApiURL"] = base;
    variant["veskConfig"]["veskURL"] = base + "/gamecenter/index.html?channel={0}&key={1}&uid={2}&muid={3}";
    doc["configs"] = nlohmann::json::array({variant});
    return doc.dump();
}

std::string GoodAnswer(const std::string& path, const std::string& pos) {
    if (path.find("sys_config") != std::string::npos) {
        const bool full = pos.find("full") != std::string::npos;
        nlohmann::json entry = {{"type", full ? "fullscreen" : "video"},
                                {"sub_type", full ? "C_FULLSCREEN" : "C_INSPIRE"},
                                {"pid", full ? "2001" : "1001"}};
        return nlohmann::json{{"code", 0}, {"success", true}, {"result", {{"position", {{pos, {{"adconfig", {entry}}}}}}}}}
            .dump();
    }
    if (path.find("game_report2") != std::string::npos)
        return R"({"success": true, "result": {"ad": true}})";
    return R"({"code": 0, "success": true, "msg": "ok"})";
}

// The misbehaving server on 127.0.0.1.
class HostileServer {
public:
    explicit HostileServer(const Case& c) : case_(c) {
        server_.Get(".*", [this](const httplib::Request&, httplib::Response& res) {
            if (case_.document == Fault::Huge) return Huge(res);
            std::string body = Document(port_);
            if (case_.document == Fault::Forged) body += std::string("\n") + kForged + "\n";
            res.set_content(body, "application/json");
        });
        server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            ++centreRequests_;
            if (case_.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(case_.delayMs));
            const std::string pos = req.has_param("pos") ? req.get_param_value("pos") : "pos2";
            switch (case_.centre) {
                case Fault::Status500:
                    res.status = 500;
                    res.set_content("<html>internal error</html>", "text/html");
                    return;
                case Fault::Garbage: {
                    std::string junk;
                    for (int i = 0; i < 3000; ++i) junk += static_cast<char>((i * 37 + 11) % 256);
                    res.set_content(junk, "application/json");
                    return;
                }
                case Fault::WrongTypes:
                    if (req.path.find("sys_config") != std::string::npos)
                        res.set_content(
                            R"({"success": 1, "result": {"position": {")" + pos +
                                R"(": {"adconfig": [{"sub_type": 7, "pid": [1], "type": {}}]}}}})",
                            "application/json");
                    else
                        res.set_content(R"({"success": "yes", "result": {"ad": "no"}})", "application/json");
                    return;
                case Fault::RedirectAway:
                    res.status = 307;
                    res.set_header("Location", "http://198.51.100.7" + req.path);
                    return;
                case Fault::Huge:
                    return Huge(res);
                case Fault::Forged:
                    res.set_content(GoodAnswer(req.path, pos) + "\n" + kForged + "\n", "application/json");
                    return;
                default:
                    res.set_content(GoodAnswer(req.path, pos), "application/json");
            }
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HostileServer() {
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    int centreRequests() const { return centreRequests_; }

private:
    // 50 MB, announced, produced as it is sent.
    static void Huge(httplib::Response& res) {
        constexpr std::size_t kSize = 50u << 20;
        res.set_content_provider(kSize, "application/json", [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            static const std::string chunk(64 * 1024, 'x');
            return sink.write(chunk.data(), std::min(chunk.size(), kSize - offset));
        });
    }

    Case case_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::atomic<int> centreRequests_{0};
};

// Runs the game in `dir` until it ends, at most `limit`; returns its exit code, or -1 when it
// had to be stopped.
int RunGame(const fs::path& dir, const std::vector<std::string>& args, const std::vector<std::string>& env,
            std::chrono::seconds limit) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string out = (dir / "run.log").string();
        std::FILE* f = std::fopen(out.c_str(), "w");
        if (!f) ::_exit(126);
        ::dup2(::fileno(f), STDOUT_FILENO);
        ::dup2(::fileno(f), STDERR_FILENO);
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv{const_cast<char*>(kGame.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(kGame.c_str(), argv.data());
        ::_exit(127);
    }
    const auto deadline = Clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class HostileServerRun : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("pushrun_hostile_" + std::to_string(::getpid()) + "_" +
                                            CaseName<Case>({GetParam(), 0}));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    // A failed case keeps its folder (logs, status file, input recording) to look at; so does
    // every case with PUSHRUN_KEEP_RUNS set.
    void TearDown() override {
        if (!HasFailure() && !std::getenv("PUSHRUN_KEEP_RUNS")) fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_P(HostileServerRun, EndsKeepsTheTokenAndKeepsTheLogSmall) {
    const Case& c = GetParam();
    HostileServer server(c);
    Catcher catcher;
    const std::string url =
        "http://127.0.0.1:" + std::to_string(server.port()) + "/config/pushrun/{0}/GameConfig.json?t={1}";
    // Three maps from level 1 with gold for a skin, the second map failed once and revived after
    // a rewarded video: the revive, the level reports, the result screens' interstitials and the
    // shop's offer all go through the game centre.
    std::ofstream(dir_ / "data" / "save.json") << R"({"CurrentLevel": 1, "Gold": 450})";
    const std::vector<std::string> args = {
        "--headless", "--autoplay", "--maps", "3", "--seed", "1", "--autoplay-fail", "2",
        "--autoplay-ads", "accept", "--frames", "40000", "--data-dir", (dir_ / "data").string(),
        "--status-file", (dir_ / "status.json").string(), "--log-file", (dir_ / "game.log").string(),
        "--record", (dir_ / "input.json").string(), "--config-url", url};
    const std::string proxy = "http://127.0.0.1:" + std::to_string(catcher.port());
    const std::vector<std::string> env = {std::string("PUSHRUN_GAMECENTRE_TOKEN=") + kToken,
                                          "PUSHRUN_GAMECENTRE_UID=4211",
                                          "http_proxy=" + proxy,
                                          "HTTPS_PROXY=" + proxy,
                                          "no_proxy=",
                                          "NO_PROXY="};
    const int code = RunGame(dir_, args, env, std::chrono::seconds(60));
    const std::string log = ReadText(dir_ / "game.log");
    const std::string console = ReadText(dir_ / "run.log");
    ASSERT_NE(code, -1) << "the run did not end within 60 s; last lines:\n"
                        << console.substr(console.size() > 3000 ? console.size() - 3000 : 0);
    EXPECT_EQ(code, 0) << console.substr(console.size() > 3000 ? console.size() - 3000 : 0);

    // The run ended by playing its maps, not by the frame limit.
    const nlohmann::json status = nlohmann::json::parse(ReadText(dir_ / "status.json"), nullptr, false);
    ASSERT_TRUE(status.is_object()) << ReadText(dir_ / "status.json");
    const nlohmann::json& bot = status["autoplay"];
    EXPECT_EQ(bot["mapsCompleted"].get<int>() + bot["mapsFailed"].get<int>(), 3)
        << "the bot got stuck: " << status.dump();

    // No request reached another host, and the token is in no log.
    EXPECT_EQ(catcher.seen(), "") << "a request left for another host";
    EXPECT_EQ(log.find(kToken), std::string::npos);
    EXPECT_EQ(console.find(kToken), std::string::npos);

    // Under the sanitizers (the asan tree) a fault on the way shows in the console.
    EXPECT_EQ(console.find("runtime error"), std::string::npos) << console;
    EXPECT_EQ(console.find("Sanitizer"), std::string::npos) << console;

    // Small, and every line is the game's own.
    EXPECT_LT(fs::file_size(dir_ / "game.log"), kMaxLogBytes);
    EXPECT_LT(fs::file_size(dir_ / "run.log"), kMaxLogBytes);
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        ASSERT_FALSE(line.starts_with("[1999")) << "a forged line: " << line;
        ASSERT_EQ(line.find('\r'), std::string::npos) << line;
    }
    if (*c.expectedLine) {
        EXPECT_NE(log.find(c.expectedLine), std::string::npos) << c.expectedLine;
    }
    if (c.document == Fault::None) {
        EXPECT_GT(server.centreRequests(), 0) << "the game centre was never asked";
    }
}

INSTANTIATE_TEST_SUITE_P(
    E2E, HostileServerRun,
    ::testing::Values(
        Case{"answers after 5 ms", Fault::None, 5, Fault::None, "VESK uid:4211"},
        Case{"answers after 100 ms", Fault::None, 100, Fault::None, ""},
        Case{"answers after 1 s", Fault::None, 1000, Fault::None, ""},
        Case{"status 500", Fault::Status500, 0, Fault::None, "HTTP/1.1 500"},
        Case{"garbage", Fault::Garbage, 0, Fault::None, "the answer is not JSON"},
        Case{"wrong types", Fault::WrongTypes, 0, Fault::None, "game_report2: the answer cannot be read"},
        Case{"redirect to a plain http host elsewhere", Fault::RedirectAway, 0, Fault::None,
             "refused: the request carries credentials for http://127.0.0.1:"},
        Case{"a 50 MB answer", Fault::Huge, 0, Fault::None, "response larger than 32768 bytes"},
        Case{"an answer with a forged line", Fault::Forged, 0, Fault::None, "written by the server"},
        Case{"a 50 MB document", Fault::None, 0, Fault::Huge, "response larger than 65536 bytes"},
        Case{"a document with a forged line", Fault::None, 0, Fault::Forged, "not a configuration document"}),
    CaseName<Case>);

}  // namespace
