#pragma once
// Whole-file reads and writes. Writes are atomic: the data goes to a temporary file in the same
// folder, is flushed to disk and then renamed over the target, so a crash mid-write leaves the old
// file whole.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::Files {

// The largest save or settings file the game reads (real ones are well under a kilobyte): a
// larger file is treated as damaged and kept aside, so that a huge file cannot stall the start.
constexpr std::uintmax_t kMaxStoredFileBytes = 1024 * 1024;

bool Exists(const std::string& path);
std::optional<std::string> ReadAllText(const std::string& path);
// Returns false (and logs an error naming the file) when the file could not be written; the
// previous file is then untouched.
bool WriteAllText(const std::string& path, std::string_view text);
bool WriteAllBytes(const std::string& path, std::string_view bytes);
bool Delete(const std::string& path);
// `name` inside the persistent data folder of the current engine.
std::string DataPath(std::string_view name);
// Makes the data folder's changes lasting where that needs a step of its own: in the browser build
// it copies them to the page's IndexedDB (the writes above do it themselves); elsewhere nothing.
void Persist();
// Moves a damaged file aside as "<path>.corrupt-<YYYYmmdd-HHMMSS>"; returns the new name or "".
std::string KeepAside(const std::string& path);
// Copies a file under the same kind of name, leaving it in place; returns the copy's name or "".
std::string CopyAside(const std::string& path);
// Why `path` cannot hold a stored file: "" when nothing is there or it is a regular file (or a
// link to one), else the reason (a folder, a device, ...).
std::string NotAStoredFile(const std::string& path);

}  // namespace platform::Files
