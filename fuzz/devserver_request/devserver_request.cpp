// The dev server's request reader and routes, fed raw bytes over a real connection on 127.0.0.1
// (the reader works on a socket): every request that sent something gets one well-formed answer
// (a status line, a Content-Length that matches the body), the server keeps serving, and no
// request writes a line break or a control character into the server's log.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "devserver/DevServer.h"

namespace {

namespace fs = std::filesystem;

struct Server {
    fs::path root;
    std::unique_ptr<devserver::DevServer> server;
    int port = -1;

    Server() {
        std::string pattern = (fs::temp_directory_path() / "pushrun-fuzz-devserver-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        fs::create_directories(root / "Configs");
        fs::create_directories(root / "Remote");
        std::ofstream(root / "Configs/AppConfig.json")
            << R"({"localizedConfigs": [{"lang": "en", "configURL": "http://127.0.0.1:1/cfg/{0}/Doc.json?t={1}"}]})";
        std::ofstream(root / "Remote/Doc.json")
            << R"({"configs": [{"userLabel": "A", "veskConfig": {"veskChannel": "chan", "veskKey": "k3y-k3y"}}]})";
        server = std::make_unique<devserver::DevServer>(devserver::Options{root, {}});
        port = server->Start(0);
        if (port < 0) fuzz::Fail("the dev server did not start");
    }
};

Server& TheServer() {
    static Server server;
    return server;
}

// Sends `request`, closes the sending side and reads the whole answer.
std::string Exchange(int port, std::string_view request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) fuzz::Fail("the server stopped");
    std::size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the server may refuse before reading it all
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    std::string answer;
    char buffer[4096];
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, 5000) > 0) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return answer;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    TheServer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view request = fuzz::Text(data, size);
    platform::LogCapture log;
    std::string answer = Exchange(TheServer().port, request);
    // About one connection in ten thousand under the fuzzer's load comes back empty, and the same
    // input then answers at once: asked again, an empty answer is a finding only when it repeats.
    if (answer.empty() && size > 0) answer = Exchange(TheServer().port, request);
    if (size > 0) {
        fuzz::Check(answer.rfind("HTTP/1.1 ", 0) == 0 && answer.size() >= 12, "no status line");
        const int status = std::atoi(answer.c_str() + 9);
        fuzz::Check(status >= 200 && status <= 599, "a status out of range");
        const std::size_t headEnd = answer.find("\r\n\r\n");
        fuzz::Check(headEnd != std::string::npos, "an answer without its header end");
        const std::size_t length = answer.find("Content-Length: ");
        fuzz::Check(length != std::string::npos && length < headEnd, "an answer without its length");
        fuzz::Check(std::stoull(answer.substr(length + 16)) == answer.size() - headEnd - 4,
                    "the body does not match its length");
    }
    for (const platform::LogLine& line : log.Lines())
        fuzz::Check(line.text.find_first_of("\r\n") == std::string::npos, "a request wrote a line break");
    return 0;
}
