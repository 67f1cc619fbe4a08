/*
 * Keeps a JSON object of integers and texts in memory and mirrors it to one file. The constructor
 * loads the file; getters and setters then touch only the object in memory, and Save writes all of
 * it back. Loading filters out other kinds of value, so the getters can rely on what they find.
 */
#include "platform/storage/PlayerPrefs.h"

#include <limits>

#include "platform/engine/Log.h"
#include "platform/storage/Files.h"

namespace platform {

PlayerPrefsStore::PlayerPrefsStore() : PlayerPrefsStore(Files::DataPath(kFileName)) {}

PlayerPrefsStore::PlayerPrefsStore(std::string path) : path_(std::move(path)) {
    Load();
}

void PlayerPrefsStore::Load() {
    // A missing file is the normal first run, so the store stays empty without a log line.
    if (!Files::Exists(path_)) return;
    const auto text = Files::ReadAllText(path_);
    if (!text) {
        Log::Error("stored settings {}: cannot be read; starting empty", path_);
        return;
    }
    // The last argument turns exceptions off; bad text comes back as a discarded value instead.
    nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        // The next Save writes to the same path and would overwrite the damaged text if it stayed
        // there.
        const std::string aside = Files::KeepAside(path_);
        Log::Error("stored settings {}: {}; kept as {}, starting empty", path_,
                   parsed.is_discarded() ? "not valid JSON" : "not a JSON object",
                   aside.empty() ? "(could not be moved)" : aside);
        return;
    }
    for (auto& [key, value] : parsed.items()) {
        // Stays false for fractions, booleans, null, lists and objects. The range check keeps
        // GetInt from narrowing a number: 2147483647 is kept, 2147483648 is dropped.
        bool fitsInt = false;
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
        }
    }
}

int PlayerPrefsStore::GetInt(const std::string& key, int defaultValue) const {
    const auto it = values_.find(key);
    // A key that holds a text gives the default, just like a missing key.
    return it != values_.end() && it->is_number_integer() ? it->get<int>() : defaultValue;
}

void PlayerPrefsStore::SetInt(const std::string& key, int value) {
    values_[key] = value;
}

std::string PlayerPrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto it = values_.find(key);
    return it != values_.end() && it->is_string() ? it->get<std::string>() : defaultValue;
}

void PlayerPrefsStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
}

bool PlayerPrefsStore::HasKey(const std::string& key) const {
    return values_.contains(key);
}

void PlayerPrefsStore::DeleteKey(const std::string& key) {
    values_.erase(key);
}

void PlayerPrefsStore::DeleteAll() {
    // An empty object, not null: Load refuses a file whose top level is not an object.
    values_ = nlohmann::json::object();
}

bool PlayerPrefsStore::Save() {
    // Texts that are not valid UTF-8 are written with replacement characters rather than failing.
    const std::string text = values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    return Files::WriteAllText(path_, text);
}

}  // namespace platform
