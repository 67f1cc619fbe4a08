#pragma once
// Stored settings: integers and texts by key, in one JSON object file ("settings.json") in the
// persistent data folder. Changes live in memory until Save() writes the whole store out
// (atomically); a Save that finds nothing changed since the last write writes nothing. A damaged
// file, or one larger than Files::kMaxStoredFileBytes, is moved aside with a log line and the store
// starts empty; temporary files of interrupted writes are removed when the store is read.
//
//   PlayerPrefs::SetInt("RewardShowCount", PlayerPrefs::GetInt("RewardShowCount") + 1);
//   PlayerPrefs::Save();
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"

namespace platform {

// The store of one engine, read from its file on first use.
class PlayerPrefsStore : public EngineService {
public:
    static constexpr const char* kFileName = "settings.json";

    PlayerPrefsStore();  // the file in the current engine's data folder
    explicit PlayerPrefsStore(std::string path);

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes the store to its file when it changed; false (with a log line) when that failed.
    bool Save();
    const std::string& path() const { return path_; }
    // Saves that could not be written, and writes made, since the store was read.
    int failedSaves() const { return failedSaves_; }
    int writes() const { return writes_; }

private:
    void Load();
    void RemoveInterruptedWrites() const;

    std::string path_;
    nlohmann::json values_ = nlohmann::json::object();
    bool dirty_ = true;  // until the store is known to match its file
    int failedSaves_ = 0;
    int writes_ = 0;
};

// The store of the current engine, named like the engine API it replaces.
namespace PlayerPrefs {
inline PlayerPrefsStore& Store() {
    return Engine::Current().Service<PlayerPrefsStore>();
}
inline int GetInt(const std::string& key, int defaultValue = 0) {
    return Store().GetInt(key, defaultValue);
}
inline void SetInt(const std::string& key, int value) {
    Store().SetInt(key, value);
}
inline std::string GetString(const std::string& key, const std::string& defaultValue = "") {
    return Store().GetString(key, defaultValue);
}
inline void SetString(const std::string& key, const std::string& value) {
    Store().SetString(key, value);
}
inline bool HasKey(const std::string& key) {
    return Store().HasKey(key);
}
inline void DeleteKey(const std::string& key) {
    Store().DeleteKey(key);
}
inline void DeleteAll() {
    Store().DeleteAll();
}
inline bool Save() {
    return Store().Save();
}
}  // namespace PlayerPrefs

}  // namespace platform
