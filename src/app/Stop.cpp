#include "app/Stop.h"

#include <atomic>
#include <csignal>

namespace app {
namespace {

std::atomic<int> g_stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// The first signal asks for a stop at the end of the frame; a second one, while that stop has not
// come, ends the process the default way (a run stuck inside a frame can still be stopped).
extern "C" void OnStopSignal(int signal) {
    if (g_stopSignal.exchange(signal, std::memory_order_relaxed) != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
}

}  // namespace

void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() {
    return g_stopSignal.load(std::memory_order_relaxed) != 0;
}

int StopSignal() {
    return g_stopSignal.load(std::memory_order_relaxed);
}

}  // namespace app
