// pushrun-devserver: the local remote-configuration and game-centre server (127.0.0.1 only).
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <thread>

#include "devserver/DevServer.h"
#include "platform/engine/Log.h"

int main(int argc, char** argv) {
    int port = 8765;
    std::string resources = "resources";
    std::string answers;
    std::string logFile;
    CLI::App app{"Local server for the remote configuration document and the web game-centre API."};
    app.add_option("--port", port, "Port on 127.0.0.1 (0 picks a free one and prints it)");
    app.add_option("--resources", resources, "The resources folder (Configs/AppConfig.json, Remote/)");
    app.add_option("--answers", answers, "JSON file with the answers to give (see DevServer.h)");
    app.add_option("--log", logFile, "Also write the request log to this file");
    CLI11_PARSE(app, argc, argv);

    namespace Log = platform::Log;
    if (!logFile.empty() && !Log::SetFile(logFile)) return 1;

    // Stop cleanly on SIGINT/SIGTERM: the signals are taken by a waiting thread, not a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    devserver::DevServer server({resources, answers});
    const int bound = server.Bind(port);
    if (bound < 0) return 1;
    std::printf("pushrun-devserver listening on http://127.0.0.1:%d\n", bound);
    std::fflush(stdout);
    Log::Info("devserver: listening on http://127.0.0.1:{} (resources {})", bound, resources);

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
