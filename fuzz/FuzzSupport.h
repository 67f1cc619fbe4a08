#pragma once
// Shared pieces of the fuzz targets: a quiet console, the count of problem lines an input wrote,
// and a stop that libFuzzer records as a crash when a reader breaks one of its promises.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/engine/Log.h"

namespace fuzz {

// Only error lines reach the console; the captures still see every line.
inline void QuietLog() {
    platform::Log::SetConsoleLevel(platform::LogLevel::Error);
}

// Warning and error lines captured so far.
inline int Problems(const platform::LogCapture& log) {
    int n = 0;
    for (const platform::LogLine& line : log.Lines())
        if (line.level == platform::LogLevel::Warning || line.level == platform::LogLevel::Error) ++n;
    return n;
}

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
    std::abort();
}
inline void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

inline std::string_view Text(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
