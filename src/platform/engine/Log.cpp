/*
 * Turns each message into one bounded, escaped line and hands it to the console, an optional file
 * and the registered captures. Write does the cleaning before it takes the lock, then delivers to
 * all three under the one mutex in LogState, which the setters and the capture constructor and
 * destructor also take. Each LogCapture guards its own lines with a second mutex, taken inside the
 * first during a write, so reading a capture does not need the global lock.
 */
#include "platform/engine/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace platform {
namespace {

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    std::vector<LogCapture*> captures;
    std::function<bool(LogLevel, std::string_view)> consoleFilter;

    LogState() {
        console = spdlog::stderr_color_mt("pushrun");
        console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        console->set_level(spdlog::level::info);
    }
};

LogState& State() {
    // Built on first use. A LogCapture calls State() in its constructor, so even a static capture
    // is destroyed before this state is.
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return spdlog::level::debug;
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

bool IsControl(unsigned char c) {
    // Bytes from 0x80 up pass, which leaves UTF-8 text intact; the parameter is unsigned so that
    // they don't compare as negative.
    return c < 0x20 || c == 0x7f;
}

// Bytes [0, n) of `text`, moved back so a UTF-8 sequence is not split.
std::size_t CharBoundary(std::string_view text, std::size_t n) {
    // This check also keeps text[n] in range below. For the two bytes C3 A9 and n = 1, text[1] is
    // a continuation byte, so n drops to 0 and the character is left out whole.
    if (n >= text.size()) return text.size();
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

}  // namespace

std::string Log::Sanitize(std::string_view text) {
    std::string cutNote;
    if (text.size() > kMaxLineBytes) {
        // The limit counts input bytes, before escaping, so the result can be longer. For 20000
        // ASCII bytes, 16384 are kept and the note says 3616 more.
        const std::size_t keep = CharBoundary(text, kMaxLineBytes);
        cutNote = "... (" + std::to_string(text.size() - keep) + " more bytes)";
        text = text.substr(0, keep);
    }
    std::string out;
    out.reserve(text.size() + cutNote.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (!IsControl(c)) {
            out += ch;
            continue;
        }
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default: {
                static constexpr char kHex[] = "0123456789abcdef";
                out += "\\x";
                // One hex digit per half byte: 0x7f gives 7 and 15, written as \x7f.
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            }
        }
    }
    out += cutNote;
    return out;
}

std::string Log::Excerpt(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    const std::size_t keep = CharBoundary(text, maxBytes);
    // The note comes on top of maxBytes. Control characters stay as they are here; Write escapes
    // them.
    return std::string(text.substr(0, keep)) + "... (" + std::to_string(text.size() - keep) + " more bytes)";
}

void Log::Write(LogLevel level, std::string_view raw) {
    // Most lines need no change; only those with a control character or over the limit are copied.
    const bool clean = raw.size() <= kMaxLineBytes &&
                       std::none_of(raw.begin(), raw.end(),
                                    [](char ch) { return IsControl(static_cast<unsigned char>(ch)); });
    std::string sanitized;
    if (!clean) sanitized = Sanitize(raw);
    const std::string_view text = clean ? raw : std::string_view(sanitized);
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The filter runs with the mutex held, so it must not log or call the setters. The text goes
    // in as an argument to "{}", so braces in it are not read as a format.
    if (!s.consoleFilter || s.consoleFilter(level, text)) s.console->log(ToSpd(level), "{}", text);
    if (s.file) s.file->log(ToSpd(level), "{}", text);
    for (LogCapture* c : s.captures) c->Add(level, text);
}

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) {
        s.file->flush();
        // spdlog refuses a second logger with a registered name, so the old one must leave the
        // registry before "pushrun-file" is created again.
        spdlog::drop(s.file->name());
        s.file.reset();
    }
    if (path.empty()) return true;
    try {
        s.file = spdlog::basic_logger_mt("pushrun-file", path);
        s.file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        s.file->set_level(spdlog::level::debug);
        // Flushing from the lowest level used here puts each line in the file at once, so a crash
        // loses little.
        s.file->flush_on(spdlog::level::debug);
        return true;
    } catch (const spdlog::spdlog_ex& e) {
        // Goes straight to the console logger, as Write would lock the mutex already held here.
        // The old file is closed by now, so after a failure no file is written.
        s.console->error("cannot open log file {}: {}", path, e.what());
        return false;
    }
}

void Log::SetConsoleLevel(LogLevel level) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.console->set_level(ToSpd(level));
}

void Log::SetConsoleFilter(std::function<bool(LogLevel, std::string_view)> keep) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleFilter = std::move(keep);
}

LogCapture::LogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Once this has run under the lock, no Write can still hold or reach this capture.
    std::erase(s.captures, this);
}

void LogCapture::Add(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so the caller can walk it while other threads go on
    // logging.
    return lines_;
}

int LogCapture::Count(std::string_view needle) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(needle) != std::string::npos;
    }));
}

int LogCapture::Count(LogLevel level, std::string_view needle) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(needle) != std::string::npos;
    }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace platform
