// pushrun-devserver: the local remote-configuration and game-centre server (127.0.0.1 only).
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "devserver/DevServer.h"
#include "platform/engine/Log.h"

namespace {

// The game's data folder, where the request log goes by default.
std::string DefaultLogFile() {
    std::string dir = "pushrun-data";
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        dir = std::string(xdg) + "/pushrun";
    else if (const char* home = std::getenv("HOME"); home && *home)
        dir = std::string(home) + "/.local/share/pushrun";
    return dir + "/devserver.log";
}

}  // namespace

int main(int argc, char** argv) {
    int port = 8765;
    std::string resources = "resources";
    std::string answers;
    std::string logFile;
    std::string web;
    CLI::App app{"Local server for the remote configuration document and the web game-centre API."};
    app.add_option("--port", port, "Port on 127.0.0.1 (0 picks a free one and prints it)")
        ->check(CLI::Range(0, 65535));
    app.add_option("--resources", resources, "The resources folder (Configs/AppConfig.json, Remote/)");
    app.add_option("--answers", answers, "JSON file with the answers to give (see DevServer.h)");
    app.add_option("--log", logFile,
                   "Append the request log to this file (default: devserver.log in the game's data folder)");
    app.add_option("--web", web, "Also serve the files of this folder (the browser build, scripts/web)")
        ->check(CLI::ExistingDirectory);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }

    namespace Log = platform::Log;
    if (logFile.empty()) {
        logFile = DefaultLogFile();
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(logFile).parent_path(), ec);
    }
    if (!Log::SetFile(logFile)) return 2;

    // Stop cleanly on SIGINT/SIGTERM: the signals are taken by a waiting thread, not a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    devserver::DevServer server({resources, answers});
    if (!web.empty()) server.ServeWeb(web);
    const int bound = server.Bind(port);
    if (bound < 0) {
        std::fprintf(stderr, "pushrun-devserver: cannot listen on 127.0.0.1:%d (see the log above)\n", port);
        return 1;
    }
    std::printf("pushrun-devserver listening on http://127.0.0.1:%d\n", bound);
    if (!web.empty()) std::printf("the browser game: http://127.0.0.1:%d/pushrun.html\n", bound);
    std::fflush(stdout);
    Log::Info("devserver: listening on http://127.0.0.1:{} (resources {}, log {})", bound, resources,
              logFile);

    std::thread waiter([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    server.Run();
    // Run ended by Stop (after a signal); if it ended on its own, wake the waiter.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    Log::Info("devserver: stopped");
    return 0;
}
