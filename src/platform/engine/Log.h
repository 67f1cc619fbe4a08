#pragma once
// The debug log: info, warning and error lines to the console and, when set, to a file.
// Tests capture lines with LogCapture.
//
// Every line is written as one line whatever its text holds: control characters (newline,
// carriage return, escape, ...) are written as escapes ("\n", "\x1b"), so a value that came from
// outside (an answer's body, a header, a file) cannot start a line of its own or drive the
// terminal; a line longer than kMaxLineBytes is cut. Values of unbounded size (answer bodies) go
// through Excerpt first.
#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Debug, Info, Warning, Error };

namespace Log {
// Longest line written; the rest is cut and its size named.
inline constexpr std::size_t kMaxLineBytes = 16 * 1024;
// Bytes of an outside value a line shows by default.
inline constexpr std::size_t kExcerptBytes = 2 * 1024;

// `text` as one log line: control characters escaped, cut after kMaxLineBytes.
std::string Sanitize(std::string_view text);
// The first `maxBytes` of `text` (cut at a character boundary) and, when cut, how much was left
// out: "abc... (12345 more bytes)".
std::string Excerpt(std::string_view text, std::size_t maxBytes = kExcerptBytes);

void Write(LogLevel level, std::string_view text);
// Also write to `path` (appending); an empty path stops writing to a file.
bool SetFile(const std::string& path);
// Lines below `level` are not written to the console (captures still see them).
void SetConsoleLevel(LogLevel level);
// With a filter set, the console shows only the lines it keeps (the file and captures see all).
void SetConsoleFilter(std::function<bool(LogLevel, std::string_view)> keep);

// Detail for the log file (the console shows it only when its level is Debug).
template <class... A>
void Debug(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Debug, fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void Info(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Info, fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void Warning(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void Error(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<A>(args)...));
}
}  // namespace Log

struct LogLine {
    LogLevel level;
    std::string text;
};

// Records every line written while it exists (thread safe). Used by tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    // Number of lines whose text contains `needle` (at any level, or at `level` only).
    int Count(std::string_view needle) const;
    int Count(LogLevel level, std::string_view needle) const;
    bool Contains(std::string_view needle) const { return Count(needle) > 0; }
    void Clear();

    void Add(LogLevel level, std::string_view text);

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace platform
