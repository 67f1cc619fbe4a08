/*
 * Keeps integers and texts in one JSON object in memory, filled from a file when the store is
 * constructed and written back whole by Save. Load admits just strings and integers that fit an
 * int, and the setters add the same two kinds, so the getters need to tell only these apart. The
 * dirty flag links the parts: it starts true, a load that drops nothing clears it, real changes
 * set it, and a successful Save clears it again.
 */
#include "platform/storage/PlayerPrefs.h"

#include <filesystem>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/storage/Files.h"

namespace platform {

PlayerPrefsStore::PlayerPrefsStore() : PlayerPrefsStore(Files::DataPath(kFileName)) {}

PlayerPrefsStore::PlayerPrefsStore(std::string path) : path_(std::move(path)) {
    Load();
}

void PlayerPrefsStore::RemoveInterruptedWrites() const {
    // A write goes to "<file>.tmp-XXXXXX" and is renamed over the file; a process killed between
    // the two leaves the temporary file behind.
    const std::filesystem::path file(path_);
    // For a path ending in "settings.json" the prefix is "settings.json.tmp-", which the stored
    // file's own name is too short to match.
    const std::string prefix = file.filename().string() + ".tmp-";
    std::error_code ec;
    int removed = 0;
    // A bare file name has an empty parent path, which can't be opened as a folder, so the current
    // folder is searched instead.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0 && Files::Delete(entry.path().string()))
            ++removed;
    }
    if (removed > 0)
        Log::Info("stored settings {}: removed {} temporary file(s) of interrupted writes", path_, removed);
}

void PlayerPrefsStore::Load() {
    RemoveInterruptedWrites();
    // Returning here leaves dirty_ true, so the first Save creates the file even if no value was
    // set.
    if (!Files::Exists(path_)) return;
    std::error_code ec;
    if (const auto size = std::filesystem::file_size(path_, ec); !ec && size > Files::kMaxStoredFileBytes) {
        const std::string aside = Files::KeepAside(path_);
        Log::Error("stored settings {}: larger than {} bytes; kept as {}, starting empty", path_,
                   Files::kMaxStoredFileBytes, aside.empty() ? "(could not be moved)" : aside);
        return;
    }
    const auto text = Files::ReadAllText(path_);
    if (!text) {
        Log::Error("stored settings {}: cannot be read; starting empty", path_);
        return;
    }
    // The last argument turns exceptions off: bad text yields a discarded value, which the next
    // test catches.
    nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        const std::string aside = Files::KeepAside(path_);
        Log::Error("stored settings {}: {}; kept as {}, starting empty", path_,
                   parsed.is_discarded() ? "not valid JSON" : "not a JSON object",
                   aside.empty() ? "(could not be moved)" : aside);
        return;
    }
    bool dropped = false;
    for (auto& [key, value] : parsed.items()) {
        bool fitsInt = false;
        // The parser stores non-negative integers as unsigned and negative ones as signed, so each
        // kind gets its own range test: 2147483647 is kept, 2147483648 is dropped, and so is 1.0,
        // which parses as a float.
        if (value.is_number_unsigned())
            fitsInt = value.get<unsigned long long>() <=
                      static_cast<unsigned long long>(std::numeric_limits<int>::max());
        else if (value.is_number_integer())
            fitsInt = value.get<long long>() >= std::numeric_limits<int>::min() &&
                      value.get<long long>() <= std::numeric_limits<int>::max();
        if (fitsInt || value.is_string()) {
            values_[key] = value;
        } else {
            Log::Warning("stored settings {}: \"{}\" is neither an integer nor a text; dropped", path_, key);
            dropped = true;
        }
    }
    dirty_ = dropped;  // the file holds the store as read, unless something was dropped
}

int PlayerPrefsStore::GetInt(const std::string& key, int defaultValue) const {
    const auto it = values_.find(key);
    return it != values_.end() && it->is_number_integer() ? it->get<int>() : defaultValue;
}

void PlayerPrefsStore::SetInt(const std::string& key, int value) {
    const auto it = values_.find(key);
    // Setting the same number again leaves dirty_ alone, so a following Save can skip the file.
    // The type test comes first because get would throw on a string.
    if (it != values_.end() && it->is_number_integer() && it->get<long long>() == value) return;
    values_[key] = value;
    dirty_ = true;
}

std::string PlayerPrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto it = values_.find(key);
    return it != values_.end() && it->is_string() ? it->get<std::string>() : defaultValue;
}

void PlayerPrefsStore::SetString(const std::string& key, const std::string& value) {
    const auto it = values_.find(key);
    if (it != values_.end() && it->is_string() && it->get_ref<const std::string&>() == value) return;
    values_[key] = value;
    dirty_ = true;
}

bool PlayerPrefsStore::HasKey(const std::string& key) const {
    return values_.contains(key);
}

void PlayerPrefsStore::DeleteKey(const std::string& key) {
    if (values_.erase(key) > 0) dirty_ = true;
}

void PlayerPrefsStore::DeleteAll() {
    if (!values_.empty()) dirty_ = true;
    // Assigning an empty object keeps values_ an object, which erasing by key relies on.
    values_ = nlohmann::json::object();
}

bool PlayerPrefsStore::Save() {
    // Nothing changed since the last write that went through: the file already holds the store.
    if (!dirty_) return true;
    // Texts that are not valid UTF-8 are written with replacement characters rather than failing.
    const std::string text = values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!Files::WriteAllText(path_, text)) {
        // dirty_ stays true here, so the next Save tries again with whatever the store then holds.
        ++failedSaves_;
        return false;
    }
    dirty_ = false;
    ++writes_;
    return true;
}

}  // namespace platform
