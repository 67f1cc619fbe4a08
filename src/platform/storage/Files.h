#pragma once
// Whole-file reads and writes. Writes are atomic: the data goes to a temporary file in the same
// folder, is flushed to disk and then renamed over the target, so a crash mid-write leaves the old
// file whole.
#include <optional>
#include <string>
#include <string_view>

namespace platform::Files {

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

}  // namespace platform::Files
