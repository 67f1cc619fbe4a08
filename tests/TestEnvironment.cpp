// Linked into every test program: no display and no sound device are needed, and AddressSanitizer's
// leak check is off (graphics and audio drivers keep allocations until the process exits).
//
// CTest passes the same values (tests/CMakeLists.txt); they are set here as well so that a test
// program run by hand behaves the same. A value already in the environment (xvfb-run's
// SDL_VIDEODRIVER=x11) is kept.
#include <cstdlib>

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {
const bool g_environmentSet = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
}  // namespace
