#include "platform/storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {
// In a page the data folder is a memory file system mounted over the browser's IndexedDB. Changes
// are copied there in batches: the first change starts a short wait, and whatever was written
// until then goes in one copy, one IndexedDB transaction (a reload or a closed tab in the middle
// keeps the old file whole). Changes made while a copy runs are joined into one more. A page being
// hidden or closed copies at once (Module.pushrunPersistNow).
// clang-format off
EM_JS(void, PersistDataFolder, (), {
    if (typeof FS === 'undefined' || typeof IDBFS === 'undefined') return;
    var state = Module.pushrunSync;
    if (!state) {
        state = Module.pushrunSync = { running: false, again: false, pending: false, timer: 0 };
        var copy = function() {
            if (state.timer) { clearTimeout(state.timer); state.timer = 0; }
            if (!state.pending) return;
            if (state.running) { state.again = true; return; }
            state.pending = false;
            state.running = true;
            FS.syncfs(false, function(err) {
                if (err) console.log('storage: could not keep the data in the browser: ' + err);
                state.running = false;
                if (state.again) { state.again = false; state.pending = true; copy(); }
            });
        };
        state.copy = copy;
        Module.pushrunPersistNow = copy;
    }
    state.pending = true;
    if (state.running) { state.again = true; return; }
    if (!state.timer) state.timer = setTimeout(state.copy, 300);
});
// clang-format on
}  // namespace

#endif

namespace platform::Files {

void Persist() {
#ifdef __EMSCRIPTEN__
    PersistDataFolder();
#endif
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::optional<std::string> ReadAllText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    // Testing `in` rather than `out` matters for an empty file: inserting no characters sets the
    // fail bit on `out`, yet the result should be an empty string, not nullopt.
    if (in.bad()) return std::nullopt;
    return out.str();
}

bool WriteAllText(const std::string& path, std::string_view text) {
    return WriteAllBytes(path, text);
}

bool WriteAllBytes(const std::string& path, std::string_view bytes) {
    const std::filesystem::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    std::string tmp = path + ".tmp-XXXXXX";
    const int fd = mkstemp(tmp.data());
    if (fd < 0) {
        Log::Error("cannot write {}: {}", path, std::strerror(errno));
        return false;
    }
    fchmod(fd, 0644);
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    bool ok = true;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    const int writeErrno = errno;
#ifndef __EMSCRIPTEN__
    if (ok && ::fsync(fd) != 0) ok = false;
#endif
    // (In a page fsync would copy the whole folder to IndexedDB and wait for it; the copy is
    // made in batches by Persist instead.)
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        Log::Error("cannot write {}: {}", path, std::strerror(errno ? errno : writeErrno));
        ::unlink(tmp.c_str());
    }
    if (ok) Persist();
    return ok;
}

bool Delete(const std::string& path) {
    std::error_code ec;
    const bool removed = std::filesystem::remove(path, ec);
    if (removed) Persist();
    return removed;
}

std::string DataPath(std::string_view name) {
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    // Leading slashes are gone by now; with one left, the path join would drop the folder and
    // yield an absolute path.
    const std::string dir = Engine::Exists() ? Engine::Current().dataDir() : std::string(".");
    return (std::filesystem::path(dir) / std::string(name)).string();
}

namespace {

// A free "<path>.corrupt-<YYYYmmdd-HHMMSS>[-n]" name.
std::string AsideName(const std::string& path) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string aside = path + ".corrupt-" + stamp;
    std::error_code ec;
    for (int i = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++i)
        aside = path + ".corrupt-" + stamp + "-" + std::to_string(i);
    return aside;
}

}  // namespace

std::string KeepAside(const std::string& path) {
    const std::string aside = AsideName(path);
    if (std::rename(path.c_str(), aside.c_str()) != 0) return "";
    Persist();
    return aside;
}

std::string CopyAside(const std::string& path) {
    const auto text = ReadAllText(path);
    if (!text) return "";
    const std::string aside = AsideName(path);
    if (!WriteAllBytes(aside, *text)) return "";
    return aside;
}

std::string NotAStoredFile(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return "";
    if (std::filesystem::is_directory(status)) return "it is a folder";
    return "it is not a regular file";
}

}  // namespace platform::Files
