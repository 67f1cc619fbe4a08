#include "platform/storage/JsonLines.h"

#include "platform/storage/Files.h"

#include <filesystem>
#include <fstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace platform {

void JsonLinesFile::Append(const nlohmann::json& record) {
    // Invalid UTF-8 in a text must not stop the record: such bytes become U+FFFD.
    const std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::lock_guard lock(mutex_);
    const std::filesystem::path file(path_);
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << line << '\n';
    out.flush();
    if (!out) {
        if (!failed_) Log::Error("cannot append to the call record {}", path_);
        failed_ = true;
        return;
    }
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
