#pragma once
// A record of calls as JSON lines: one JSON object per line, appended and flushed at once, so a
// bot or a test can read what a stand-in was asked to do while the game still runs. Appends are
// serialised by a lock and may come from any thread.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class JsonLinesFile {
public:
    // `path` is the full file name; its folder is made on the first append.
    explicit JsonLinesFile(std::string path) : path_(std::move(path)) {}
    ~JsonLinesFile();
    JsonLinesFile(const JsonLinesFile&) = delete;
    JsonLinesFile& operator=(const JsonLinesFile&) = delete;

    const std::string& path() const { return path_; }
    // Appends `record` as one line. A failed write is logged once and the game goes on.
    void Append(const nlohmann::json& record);
    // Appends one line the caller has already written as a JSON object (without the line end).
    // The file stays open after the first append, so a record made from a fixed buffer costs no
    // allocation.
    void AppendLine(std::string_view line);

    // Every record of a JSON-lines file, in order; lines that do not parse as JSON objects are
    // skipped with a warning naming the file and line.
    static std::vector<nlohmann::json> Read(const std::string& path);

private:
    std::string path_;
    std::mutex mutex_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

// `fileName` inside the current engine's data folder.
std::string DataPath(const std::string& fileName);

}  // namespace platform
