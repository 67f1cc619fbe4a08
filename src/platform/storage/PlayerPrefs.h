#pragma once
// Stored settings: integers and texts by key, in one JSON object file ("settings.json") in the
// persistent data folder. Changes live in memory until Save() writes the whole store out
// (atomically). A damaged file is moved aside with a log line and the store starts empty.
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
    // Writes the store to its file; false (with a log line) when that failed.
    bool Save();
    const std::string& path() const { return path_; }

private:
    void Load();

    std::string path_;
    nlohmann::json values_ = nlohmann::json::object();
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
