// pushrun-devserver: the local remote-configuration and game-centre server (on 127.0.0.1 unless
// --listen names another address).
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "devserver/DevServer.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace {

// The game's data folder, where the request log goes by default.
std::string DefaultLogFile() {
    // Used when neither variable is set or both are empty; it is relative to the folder the server
    // was started in. With only HOME=/home/u the result is
    // /home/u/.local/share/pushrun/devserver.log.
    std::string dir = "pushrun-data";
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        dir = std::string(xdg) + "/pushrun";
    else if (const char* home = std::getenv("HOME"); home && *home)
        dir = std::string(home) + "/.local/share/pushrun";
    return dir + "/devserver.log";
}

// The addresses a browser can use to reach a server bound to `listen`: that address itself, or
// for 0.0.0.0 the IPv4 address of every interface that is up (loopback first).
std::vector<std::string> ReachableAt(const std::string& listen) {
    if (listen != "0.0.0.0") return {listen};
    std::vector<std::string> out{"127.0.0.1"};
    ifaddrs* list = nullptr;
    // Loopback is already in `out`, so a failure still leaves one usable address.
    if (::getifaddrs(&list) != 0) return out;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        // The null test comes first because an interface may have no address at all.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        if (!::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
        // Loopback was put in front above; this keeps it from being listed twice.
        if (std::string(text) != "127.0.0.1") out.push_back(text);
    }
    ::freeifaddrs(list);
    return out;
}

}  // namespace

// The order is: options, path checks, log file, signal mask, server, bind, run. The exit code is 0
// after a stop, 1 when the address cannot be bound, and 2 for a bad option or path or a log file
// that cannot be set.
int main(int argc, char** argv) {
    int port = 8765;
    // The game's installed resources (next to the executables), wherever the server is started.
    std::string resources = platform::Resources::DefaultRoot().string();
    std::string answers;
    std::string logFile;
    std::string web;
    std::string listen = "127.0.0.1";
    CLI::App app{"Local server for the remote configuration document and the web game-centre API."};
    app.add_option("--port", port, "Port to listen on (0 picks a free one and prints it)")
        ->type_name("N")
        ->check(CLI::Range(0, 65535));
    app.add_option("--listen", listen,
                   "IPv4 address to listen on: 127.0.0.1 (the default) for this machine only, "
                   "0.0.0.0 for every network interface (a phone on the same network), or one "
                   "interface's address")
        ->type_name("ADDR");
    app.add_option("--resources", resources,
                   "The resources folder (Configs/AppConfig.json, Remote/); default: the game's, next to "
                   "this program")
        ->type_name("DIR");
    app.add_option("--answers", answers, "JSON file with the answers to give (see DevServer.h)")->type_name("FILE");
    app.add_option("--log", logFile,
                   "Append the request log to this file (default: devserver.log in the game's data folder)")
        ->type_name("FILE");
    app.add_option("--web", web, "Also serve the files of this folder (the browser build, scripts/web)")
        ->type_name("DIR");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp derives from ParseError, so it has to be caught first, or --help would be
        // reported as a mistake.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "pushrun-devserver: %s (pushrun-devserver --help lists the options)\n", e.what());
        return 2;
    }
    // A path that names nothing stops the server at once: it would otherwise serve nothing useful.
    {
        std::error_code ec;
        namespace fs = std::filesystem;
        std::string problem;
        // Only the first problem is reported. With `ec` passed, a path that cannot be examined
        // counts as missing instead of throwing.
        if (!fs::is_directory(resources, ec))
            problem = "--resources " + resources + ": no such folder";
        else if (!fs::is_regular_file(fs::path(resources) / "Configs" / "AppConfig.json", ec))
            problem = "--resources " + resources + ": has no Configs/AppConfig.json (not the game's resources)";
        else if (!answers.empty() && !fs::is_regular_file(answers, ec))
            problem = "--answers " + answers + ": no such file";
        else if (!web.empty() && !fs::is_directory(web, ec))
            problem = "--web " + web + ": no such folder";
        if (!problem.empty()) {
            std::fprintf(stderr, "pushrun-devserver: %s\n", problem.c_str());
            return 2;
        }
    }

    namespace Log = platform::Log;
    if (logFile.empty()) {
        logFile = DefaultLogFile();
        std::error_code ec;
        // Only the default's folder is created here, not that of a path given with --log. The
        // result is not checked; SetFile below decides whether the server starts.
        std::filesystem::create_directories(std::filesystem::path(logFile).parent_path(), ec);
    }
    if (!Log::SetFile(logFile)) return 2;

    // Stop cleanly on SIGINT/SIGTERM: the signals are taken by a waiting thread, not a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Has to run before any thread starts, because a new thread inherits the mask. A thread with
    // these signals unblocked could receive one, and its default action would end the process
    // without a clean stop.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    devserver::DevServer server({resources, answers});
    if (!web.empty()) server.ServeWeb(web);
    in_addr parsed{};
    // `parsed` serves again below, to tell whether the address is a loopback one.
    if (::inet_pton(AF_INET, listen.c_str(), &parsed) != 1) {
        std::fprintf(stderr,
                     "pushrun-devserver: --listen needs an IPv4 address such as 127.0.0.1 or 0.0.0.0\n");
        return 2;
    }
    // With --port 0 this is the port actually taken, so the messages below print `bound`, not
    // `port`.
    const int bound = server.Bind(port, listen);
    if (bound < 0) {
        std::fprintf(stderr, "pushrun-devserver: cannot listen on %s:%d (see the log above)\n",
                     listen.c_str(), port);
        return 1;
    }
    std::printf("pushrun-devserver listening on http://%s:%d\n", listen.c_str(), bound);
    if (!web.empty())
        for (const std::string& host : ReachableAt(listen))
            std::printf("the browser game: http://%s:%d/pushrun.html\n", host.c_str(), bound);
    // Output to a pipe or file is buffered in blocks; without the flush, a script waiting for the
    // port would not see it while the server runs.
    std::fflush(stdout);
    if ((ntohl(parsed.s_addr) >> 24) != 127)
        Log::Warning("devserver: listening on {}, beyond this machine: anyone on the network can reach it",
                     listen);
    Log::Info("devserver: listening on http://{}:{} (resources {}, log {})", listen, bound, resources,
              logFile);

    // The thread holds `server` by reference, so it must be joined before main returns and
    // destroys the server.
    std::thread waiter([&server, stopSignals] {
        int signal = 0;
        // sigwait takes a pending signal without running a handler, so Stop is called from an
        // ordinary thread and may take locks.
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    server.Run();
    // Run ended by Stop (after a signal); if it ended on its own, wake the waiter.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // The handle stays valid until this join, so the signal above may be sent even if the waiter
    // has already returned. Without the join, destroying `waiter` would terminate the program.
    waiter.join();
    Log::Info("devserver: stopped");
    return 0;
}
