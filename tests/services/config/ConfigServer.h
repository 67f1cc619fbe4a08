#pragma once
// A configuration server on 127.0.0.1 for the tests: answers every GET with the body and status
// it was given and keeps the request targets it saw. Also the stepping helpers that let a test
// run the game loop against it on a virtual clock.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/net/Http.h"

class ConfigServer {
public:
    ConfigServer() {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            std::string target = req.path;
            if (!req.params.empty()) {
                target += '?';
                bool first = true;
                for (const auto& [k, v] : req.params) {
                    if (!first) target += '&';
                    first = false;
                    target += k + "=" + v;
                }
            }
            targets_.push_back(target);
            res.status = status_;
            res.set_content(body_, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ConfigServer() {
        server_.stop();
        thread_.join();
    }

    void Answer(std::string body, int status = 200) {
        std::lock_guard lock(mutex_);
        body_ = std::move(body);
        status_ = status;
    }
    std::vector<std::string> targets() const {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    std::string Url(const std::string& pathAndQuery) const {
        return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    mutable std::mutex mutex_;
    std::string body_ = "{}";
    int status_ = 200;
    std::vector<std::string> targets_;
};

// A port nothing listens on: bound and closed again.
inline int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// One frame, after every transfer in flight has finished: the game time a download takes is then
// the same on a loaded machine as on an idle one (one frame), and tests can compare game times.
inline void StepSettled(platform::Engine& engine) {
    auto& http = platform::Http::Instance();
    for (int i = 0; http.pending() > 0 && i < 20000; ++i) {
        http.Poll();
        if (http.pending() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine.RunFrame();
}

// Steps settled frames until `done` holds or `maxFrames` ran; returns whether it holds.
inline bool StepUntil(platform::Engine& engine, const std::function<bool()>& done, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames && !done(); ++i) StepSettled(engine);
    return done();
}

inline void StepSeconds(platform::Engine& engine, double seconds) {
    const double end = platform::Time::time() + seconds;
    while (platform::Time::time() < end) StepSettled(engine);
}
