/*
 * Appends JSON records to a file line by line and reads such files back. The file is opened on the
 * first append and kept open; after a failed write it is closed, and the next append opens it
 * afresh. Each successful append also triggers Files::Persist.
 */
#include "platform/storage/JsonLines.h"

#include "platform/storage/Files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace platform {

JsonLinesFile::~JsonLinesFile() {
    if (file_) std::fclose(file_);
}

// The indent of -1 gives the compact form, and line breaks inside strings are escaped, so a record
// stays on one line.
void JsonLinesFile::Append(const nlohmann::json& record) {
    // Invalid UTF-8 in a text must not stop the record: such bytes become U+FFFD.
    AppendLine(record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void JsonLinesFile::AppendLine(std::string_view line) {
    // Held through text, line end and flush, so lines from different threads cannot mix.
    std::lock_guard lock(mutex_);
    if (!file_) {
        const std::filesystem::path file(path_);
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        file_ = std::fopen(path_.c_str(), "ab");
    }
    const bool written = file_ && std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
                         std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
    if (!written) {
        if (!failed_) Log::Error("cannot append to the call record {}", path_);
        failed_ = true;
        if (file_) std::fclose(file_);
        file_ = nullptr;  // the next append tries to open it again
        return;
    }
    // A success re-arms the error message, so each new run of failures is logged once.
    failed_ = false;
    Files::Persist();
}

std::vector<nlohmann::json> JsonLinesFile::Read(const std::string& path) {
    std::vector<nlohmann::json> records;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Blank lines are skipped silently but still counted, which keeps the number in the
        // warning true to the file.
        if (line.empty()) continue;
        auto value = nlohmann::json::parse(line, nullptr, false);
        if (value.is_discarded() || !value.is_object()) {
            Log::Warning("{} line {}: not a JSON object, skipped", path, number);
            continue;
        }
        records.push_back(std::move(value));
    }
    return records;
}

std::string DataPath(const std::string& fileName) {
    const std::string dir = Engine::Exists() ? Engine::Current().dataDir() : std::string(".");
    return (std::filesystem::path(dir.empty() ? "." : dir) / fileName).string();
}

}  // namespace platform
