// The dev server at the socket level: what it refuses before routing, how it treats slow clients,
// what it logs, and the executable's command line.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "devserver/DevServer.h"
#include "devserver/HttpServer.h"
#include "platform/engine/Log.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Both paths come from build-time macros, so the tests find them whatever folder they are run
// from.
const std::string kResources = std::string(PUSHRUN_SOURCE_DIR) + "/resources";
const std::string kBinary = std::string(PUSHRUN_BINARY_DIR) + "/bin/pushrun-devserver";

// Gives a connected descriptor, which the caller has to close, or -1 when the connection is
// refused. The failing path closes its own descriptor.
int Connect(int port, const std::string& host = "127.0.0.1") {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // The port has to be in network byte order: 8765 is 0x223D and must lie in memory as 22 3D on
    // any machine.
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, host.c_str(), &addr.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    // A safety net against a hanging test only; no answer is expected to come near it.
    timeval tv{20, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    // The receive timeout is set on this descriptor, so it bounds every recv in ReadAll.
    return fd;
}

// Everything the server sends until it closes.
std::string ReadAll(int fd) {
    // recv gives 0 when the server has closed and -1 on an error or after the receive timeout.
    // Both end the loop, and whatever came before is returned, so "" means that no byte arrived.
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) out.append(buffer, static_cast<std::size_t>(n));
    return out;
}

// Sends `request` raw and keeps the connection open for writing, so that an answer can only come
// from the server deciding on what it has, not from seeing the end of the stream.
std::string Exchange(int port, const std::string& request, const std::string& host = "127.0.0.1") {
    const int fd = Connect(port, host);
    // This text does not start like a status line, so StatusOf turns it into -1 and a status check
    // fails with a readable message.
    if (fd < 0) return "(no connection)";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    // The send before this uses MSG_NOSIGNAL because the server may already have closed the
    // connection; a plain send could then raise SIGPIPE and end the whole test program. ReadAll
    // returns only when the server closes, so each request must be one after which it does.
    std::string answer = ReadAll(fd);
    ::close(fd);
    return answer;
}

// "HTTP/1.1 " is nine characters, so the code is at positions 9 to 11: "HTTP/1.1 408 ..." gives
// 408. An empty answer or any other start gives -1, which equals no real status.
int StatusOf(const std::string& answer) {
    if (answer.rfind("HTTP/1.1 ", 0) != 0) return -1;
    return std::stoi(answer.substr(9, 3));
}

// A file that does not exist reads as "". PortOf depends on this while the child has not yet
// created its output.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A fresh folder per test, removed with its contents when the object goes out of scope, also after
// a failed ASSERT has returned early.
struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp writes the chosen name over the six X characters, so the pattern must be a
        // writable string.
        std::string pattern = (fs::temp_directory_path() / "pushrun-devserver-proc-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// An IPv4 address of this machine outside the loopback network, or "" when it has none.
std::string NetworkAddress() {
    std::string found;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return found;
    // Stops at the first match instead of returning from inside the loop, so that the list is
    // freed on the way out.
    for (const ifaddrs* i = list; i && found.empty(); i = i->ifa_next) {
        // An interface without an address has a null ifa_addr, which must be tested before the
        // family is read.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        if ((ntohl(in->sin_addr.s_addr) >> 24) == 127) continue;
        char text[INET_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) found = text;
    }
    ::freeifaddrs(list);
    return found;
}

// Starts the executable with `args` and a data folder under `home`; its stdout and stderr go to
// `home`/output.txt.
pid_t StartServer(const std::vector<std::string>& args, const fs::path& home) {
    const std::string output = (home / "output.txt").string();
    // Several runs may share one `home`. Without this, PortOf could read the line of the run
    // before, in the time until the new child opens the file.
    fs::remove(output);
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::FILE* out = std::fopen(output.c_str(), "w");
        // The child leaves through _exit, so it neither runs the test program's exit handlers nor
        // flushes its copied stream buffers. The codes 126 and 127 differ from the 0, 1 and 2 that
        // the tests expect from the server itself.
        if (!out) ::_exit(126);
        ::dup2(::fileno(out), STDOUT_FILENO);
        ::dup2(::fileno(out), STDERR_FILENO);
        ::setenv("XDG_DATA_HOME", home.c_str(), 1);
        // execv wants the program name first and a null pointer last. The casts only fit its
        // signature; the strings outlive the call, which replaces the process on success.
        std::vector<char*> argv{const_cast<char*>(kBinary.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(kBinary.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

// Death by a signal becomes 128 plus its number, so a server killed by an unhandled SIGTERM (15)
// gives 143 and cannot pass for a clean exit with 0.
int ExitCode(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs the executable to its end; its exit code, with what it printed in `output`.
int RunServer(const std::vector<std::string>& args, const fs::path& home, std::string& output) {
    // Waits without a time limit, so it suits only arguments with which the executable ends by
    // itself. Reading the output after waitpid gives the complete text.
    const pid_t pid = StartServer(args, home);
    int status = 0;
    ::waitpid(pid, &status, 0);
    output = ReadFile(home / "output.txt");
    return ExitCode(status);
}

// The port the started executable printed, or -1 when it ended first.
int PortOf(pid_t pid, const fs::path& home) {
    // Polls the output file every 10 ms until the line is there or the child has ended. The
    // newline is required because the file is read while it is being written: a port 41873 could
    // otherwise be read as 41. stoi stops at the first character that is not a digit.
    const std::string marker = "pushrun-devserver listening on http://127.0.0.1:";
    for (;;) {
        const std::string output = ReadFile(home / "output.txt");
        if (const auto at = output.find(marker);
            at != std::string::npos && output.find('\n', at) != std::string::npos)
            return std::stoi(output.substr(at + marker.size()));
        int status = 0;
        // WNOHANG gives 0 while the child still runs. When it gives the pid, the child has been
        // reaped here, so the caller must not wait for it or signal it again.
        if (::waitpid(pid, &status, WNOHANG) == pid) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// To be called once, for a child not yet reaped. A result of 0 shows that the server caught the
// signal and ended in order.
int StopServer(pid_t pid) {
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return ExitCode(status);
}

}  // namespace

TEST(DevServerSocketTest, MalformedRequestsAreRefusedAtOnceAndClosed) {
    devserver::DevServer server({kResources, {}});
    // Port 0 lets the system choose a free port, and Start returns the chosen one. Tests running
    // side by side therefore do not compete for a number.
    const int port = server.Start(0);
    ASSERT_GT(port, 0);
    struct Case {
        const char* what;
        std::string request;
        int status;
        // A piece of text looked for anywhere in the answer, so that a case cannot pass on the
        // right status given for another reason.
        const char* says;
    };
    // The large length, 99999999999, is also beyond 32 bits (at most 4294967295), so a parser that
    // cut it down would see a different size.
    const Case cases[] = {
        {"a negative Content-Length",
         "POST /api/v1/gamecenter/event HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n", 400,
         "Content-Length"},
        {"a Content-Length that is not a number",
         "POST /api/v1/gamecenter/event HTTP/1.1\r\nContent-Length: 5x\r\n\r\nhello", 400, "Content-Length"},
        {"a body on a GET (it must not be read as a second request)",
         "GET /Remote/GameConfig.json HTTP/1.1\r\nContent-Length: 20\r\n\r\nGET /x HTTP/1.1\r\n\r\n", 400,
         "takes no body"},
        {"a chunked body", "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         400, "Transfer-Encoding"},
        {"a request line of two words", "GET /\r\n\r\n", 400, "request line"},
        {"a header field without a colon", "GET / HTTP/1.1\r\nHost x\r\n\r\n", 400, "header"},
        {"a body larger than allowed", "POST /x HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n", 413,
         "too large"},
        // No Content-Length means no body: the route answers at once that its fields are missing.
        {"an empty POST",
         "POST /api/v1/king/rest/game_report2 HTTP/1.1\r\nA-Token-Header: t\r\nchannel: c\r\n\r\n", 400,
         "missing field uid"},
    };
    for (const Case& c : cases) {
        const std::string answer = Exchange(port, c.request);
        // Waiting for more would end in 408 at the time limit: a 400 shows it decided at once.
        EXPECT_EQ(StatusOf(answer), c.status) << c.what << ": " << answer;
        EXPECT_NE(answer.find(c.says), std::string::npos) << c.what << ": " << answer;
        EXPECT_NE(answer.find("Connection: close"), std::string::npos) << c.what;
        // The search starts at 1 to pass over the answer's own status line. A second one would
        // mean that bytes left after the refused header, such as the "GET /x" in the GET case,
        // were read as another request.
        EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << c.what << ": answered twice";
    }
}

TEST(DevServerSocketTest, IdleConnectionsDoNotDelayOthersAndAreDroppedAtTheTimeLimit) {
    devserver::DevServer server({kResources, {}});
    const int port = server.Start(0);
    ASSERT_GT(port, 0);
    std::vector<int> idle;
    // These connections send nothing and stay open while the next request is made. The first then
    // gets a request line and its line end, 38 bytes, but not the empty line that would finish the
    // header.
    for (int i = 0; i < 20; ++i) idle.push_back(Connect(port));
    // Half a request as well.
    ::send(idle[0], "GET /Remote/GameConfig.json HTTP/1.1\r\n", 38, MSG_NOSIGNAL);

    // A full request has to be answered while the 20 others are still waiting.
    const std::string answer = Exchange(port, "GET /Remote/GameConfig.json HTTP/1.1\r\n\r\n");
    EXPECT_EQ(StatusOf(answer), 200) << answer;

    // The idle ones are closed by the server: without an answer when nothing came, 408 for the half.
    EXPECT_EQ(StatusOf(ReadAll(idle[0])), 408);
    // Each call blocks until the server closes that connection. They were opened together, so
    // their time limits run side by side and do not add up.
    for (std::size_t i = 1; i < idle.size(); ++i) EXPECT_EQ(ReadAll(idle[i]), "") << i;
    for (int fd : idle) ::close(fd);
}

// An answer takes as long as the client needs while it keeps reading (a phone's network takes a
// large file for many seconds); a client that stops reading is cut once it took nothing for the
// idle limit, and its worker is free again.
TEST(DevServerSocketTest, AnAnswerGoesOnWhileTheClientReadsAndIsCutWhenItStops) {
    devserver::HttpLimits limits;
    limits.idleWriteTimeoutMs = 400;
    // More than the socket buffers on both sides hold (the server's grows to a few megabytes).
    const std::string big(24 << 20, 'x');
    devserver::HttpServer http(
        [&](const devserver::HttpRequest&, devserver::HttpResponse& r) { r.body = big; }, nullptr, limits);
    const int port = http.Bind(0);
    ASSERT_GT(port, 0);
    std::thread runner([&] { http.Run(); });
    // A fixed receive buffer, so that the pace of the reader is the pace of the transfer.
    auto slowClient = [&] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int small = 64 * 1024;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        timeval tv{20, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ::send(fd, "GET / HTTP/1.1\r\n\r\n", 18, MSG_NOSIGNAL);
        return fd;
    };

    // At most 64 KiB every 10 ms: about 4 s for the whole answer, each pause well inside the limit.
    int fd = slowClient();
    std::string got;
    std::vector<char> buffer(64 * 1024);
    for (ssize_t n; (n = ::recv(fd, buffer.data(), buffer.size(), 0)) > 0;) {
        got.append(buffer.data(), static_cast<std::size_t>(n));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(fd);
    ASSERT_GE(got.size(), big.size());
    EXPECT_EQ(got.substr(got.size() - big.size()), big);

    // One that reads the head and then nothing: cut, so what follows ends short of the body.
    fd = slowClient();
    const ssize_t head = ::recv(fd, buffer.data(), buffer.size(), 0);
    EXPECT_GT(head, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const std::string rest = ReadAll(fd);
    ::close(fd);
    EXPECT_LT(static_cast<std::size_t>(head) + rest.size(), big.size());
    http.Stop();
    runner.join();
}

TEST(DevServerSocketTest, ConnectionsBeyondTheLimitAreAnsweredBusyAtOnce) {
    LogCapture log;
    devserver::HttpLimits limits;
    // With only two places, two silent connections are enough to fill the server.
    limits.maxConnections = 2;
    devserver::HttpServer http(
        [](const devserver::HttpRequest&, devserver::HttpResponse& r) { r.body = "{}"; }, nullptr, limits);
    // Bind already makes the port reachable and returns it, so clients may connect before Run has
    // begun. Run blocks until Stop, hence the thread of its own.
    const int port = http.Bind(0);
    ASSERT_GT(port, 0);
    std::thread runner([&] { http.Run(); });
    // Neither sends a byte; being open is what takes the place.
    const int a = Connect(port), b = Connect(port);
    // The third is refused at once while the two hold their places.
    int status = -1;
    // An attempt that does not bring 503 is repeated, up to 50 times, so that the result does not
    // hang on how soon the server's thread gets to the connections.
    for (int tries = 0; tries < 50 && status != 503; ++tries)
        status = StatusOf(Exchange(port, "GET / HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(status, 503);
    ::close(a);
    ::close(b);
    // Once they are gone, requests are served again.
    for (int tries = 0; tries < 200 && status != 200; ++tries)
        status = StatusOf(Exchange(port, "GET / HTTP/1.1\r\n\r\n"));
    // The second loop starts with 503 in `status` and repeats because the server needs a moment to
    // notice that the two have closed.
    EXPECT_EQ(status, 200);
    // Stop has to come before join, as Run would otherwise not return and the join would wait
    // forever.
    http.Stop();
    runner.join();
}

TEST(DevServerSocketTest, LoggedValuesCannotForgeLinesOrHideBytes) {
    // The length 11 counts the characters after C++ has read its escapes. The backslash is doubled
    // in the result so that a typed backslash and n cannot be mistaken for an escaped line feed.
    EXPECT_EQ(devserver::EscapeForLog(std::string("a\nb\rc\td\\e\x01\x7f", 11)),
              "a\\nb\\rc\\td\\\\e\\x01\\x7f");
    // The length must be given, since a string built from the literal alone would end at the zero
    // byte. In the last check the bytes of ü and ï, which are above 0x7F, pass unchanged.
    EXPECT_EQ(devserver::EscapeForLog(std::string("x\0y", 3)), "x\\x00y");
    EXPECT_EQ(devserver::EscapeForLog("plain text, ünïcode"), "plain text, ünïcode");

    LogCapture log;
    devserver::DevServer server({kResources, {}});
    const int port = server.Start(0);
    ASSERT_GT(port, 0);
    // The server decodes %0a and %00 before it logs, so the log code is handed a real line feed
    // and a real zero byte. The path below carries a %0a for the same reason.
    const std::string body = "uid=a%0a[info] forged%00x&level=1";
    Exchange(port,
             "POST /api/v1/king/rest/game_report2%0aforged HTTP/1.1\r\nA-Token-Header: t\r\nchannel: c\r\n"
             "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                 std::to_string(body.size()) + "\r\n\r\n" + body);
    // The captured lines are read after the server has stopped, so they are not read in the middle
    // of its work.
    server.Stop();
    int seen = 0;
    for (const LogLine& line : log.Lines()) {
        if (line.text.find("devserver: POST") == std::string::npos) continue;
        ++seen;
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find('\0'), std::string::npos) << line.text;
        EXPECT_NE(line.text.find("uid=a\\n[info] forged\\x00x"), std::string::npos) << line.text;
        EXPECT_NE(line.text.find("game_report2\\nforged"), std::string::npos) << line.text;
    }
    // Exactly one line: with none, the checks in the loop would not have run at all.
    EXPECT_EQ(seen, 1);
}

TEST(DevServerSocketTest, AJsonBodyIsToldToUseFormFieldsAndTheGameCentrePageIsServed) {
    devserver::DevServer server({kResources, {}});
    const int port = server.Start(0);
    ASSERT_GT(port, 0);
    // It has the same three fields that the form version needs, so the refusal must come from the
    // content type and not from a missing field.
    const std::string json = R"({"uid":"1","param":"{}","level":"1"})";
    const std::string answer =
        Exchange(port,
                 "POST /api/v1/king/rest/game_report2 HTTP/1.1\r\nA-Token-Header: t\r\nchannel: c\r\n"
                 "Content-Type: application/json\r\nContent-Length: " +
                     std::to_string(json.size()) + "\r\n\r\n" + json);
    EXPECT_EQ(StatusOf(answer), 415) << answer;
    EXPECT_NE(answer.find("form-encoded"), std::string::npos) << answer;

    const std::string page = Exchange(port, "GET /gamecenter/index.html?channel=c&key=k HTTP/1.1\r\n\r\n");
    EXPECT_EQ(StatusOf(page), 200) << page;
    EXPECT_NE(page.find("text/html"), std::string::npos);
    EXPECT_NE(page.find("local stand-in"), std::string::npos);
}

TEST(DevServerExecutableTest, RefusesPortsOutOfRangeAndAPortInUse) {
    TempDir home;
    // 65535 is the highest port. Cut to 16 bits, 65536 would become 0, which means any free port,
    // and 70000 would become 4464, so an unchecked value would start a server somewhere
    // unexpected. Exit code 2 stands for unusable arguments.
    for (const char* port : {"70000", "-1", "65536", "http"}) {
        std::string output;
        EXPECT_EQ(RunServer({"--port", port, "--resources", kResources}, home.path, output), 2) << port;
        EXPECT_EQ(output.find("listening"), std::string::npos) << output;
    }

    devserver::DevServer first({kResources, {}});
    const int taken = first.Start(0);
    ASSERT_GT(taken, 0);
    devserver::DevServer second({kResources, {}});
    // `first` still listens in this process, so the port is really taken here and during the run
    // of the executable below, which ends with 1 because its arguments were fine but listening
    // failed.
    EXPECT_EQ(second.Bind(taken), -1);
    std::string output;
    EXPECT_EQ(RunServer({"--port", std::to_string(taken), "--resources", kResources}, home.path, output), 1);
    EXPECT_NE(output.find("already in use"), std::string::npos) << output;
    EXPECT_EQ(output.find("listening on"), std::string::npos) << output;
}

TEST(DevServerExecutableTest, ListensOnLoopbackUnlessAnotherAddressIsGiven) {
    TempDir home;
    std::string output;
    // A host name is refused as an argument, with 2; the well-formed address below passes that
    // check and fails only on binding, with 1.
    EXPECT_EQ(
        RunServer({"--port", "0", "--listen", "localhost", "--resources", kResources}, home.path, output), 2);
    EXPECT_NE(output.find("IPv4 address"), std::string::npos) << output;
    // An address from a range kept for documentation: no interface of this machine has it.
    EXPECT_EQ(
        RunServer({"--port", "0", "--listen", "203.0.113.254", "--resources", kResources}, home.path, output),
        1);
    EXPECT_NE(output.find("no network interface"), std::string::npos) << output;

    const std::string network = NetworkAddress();
    // The checks above have already run; only the part that needs a second address is skipped.
    if (network.empty()) GTEST_SKIP() << "this machine has no address beyond loopback";
    const std::string get = "GET /Remote/GameConfig.json HTTP/1.1\r\n\r\n";

    const pid_t local = StartServer({"--port", "0", "--resources", kResources}, home.path);
    const int localPort = PortOf(local, home.path);
    ASSERT_GT(localPort, 0) << ReadFile(home.path / "output.txt");
    EXPECT_EQ(StatusOf(Exchange(localPort, get)), 200);
    EXPECT_EQ(Connect(localPort, network), -1) << "reachable at " << network << " by default";
    EXPECT_EQ(StopServer(local), 0);

    const fs::path web = home.path / "web";
    fs::create_directories(web);
    std::ofstream(web / "pushrun.html") << "<!doctype html>";
    const pid_t open = StartServer(
        {"--port", "0", "--listen", "0.0.0.0", "--web", web.string(), "--resources", kResources}, home.path);
    // The first line names the address listened on; PortOf reads loopback's, so look for it here.
    int openPort = -1;
    // At most 500 rounds of 10 ms, about five seconds. As in PortOf, the port counts only once its
    // line has ended.
    for (int i = 0; i < 500 && openPort < 0; ++i) {
        const std::string text = ReadFile(home.path / "output.txt");
        const std::string marker = "listening on http://0.0.0.0:";
        if (const auto at = text.find(marker);
            at != std::string::npos && text.find('\n', at) != std::string::npos)
            openPort = std::stoi(text.substr(at + marker.size()));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(openPort, 0) << ReadFile(home.path / "output.txt");
    EXPECT_EQ(StatusOf(Exchange(openPort, get, network)), 200);
    EXPECT_EQ(StatusOf(Exchange(openPort, "GET /pushrun.html HTTP/1.1\r\n\r\n", network)), 200);
    EXPECT_EQ(StopServer(open), 0);
    const std::string printed = ReadFile(home.path / "output.txt");
    EXPECT_NE(printed.find("http://" + network + ":" + std::to_string(openPort) + "/pushrun.html"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("anyone on the network"), std::string::npos) << printed;
}

TEST(DevServerExecutableTest, TheRequestLogIsAppendedInTheDataFolder) {
    TempDir home;
    // StartServer sets XDG_DATA_HOME to `home`, and the executable puts its log in a pushrun
    // folder below that.
    const fs::path log = home.path / "pushrun" / "devserver.log";
    // Both runs share one home. A log that was emptied on start would hold one matching line at
    // the end, not two.
    for (int run = 0; run < 2; ++run) {
        const pid_t pid = StartServer({"--port", "0", "--resources", kResources}, home.path);
        const int port = PortOf(pid, home.path);
        ASSERT_GT(port, 0) << ReadFile(home.path / "output.txt");
        EXPECT_EQ(StatusOf(Exchange(port, "GET /Remote/GameConfig.json HTTP/1.1\r\n\r\n")), 200);
        EXPECT_EQ(StopServer(pid), 0);
    }
    const std::string text = ReadFile(log);
    std::size_t count = 0;
    // Each search goes on one character after the last match, so that it finds the next one and
    // not the same again.
    for (std::size_t at = text.find("GET /Remote/GameConfig.json -> 200"); at != std::string::npos;
         at = text.find("GET /Remote/GameConfig.json -> 200", at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << text;
}
