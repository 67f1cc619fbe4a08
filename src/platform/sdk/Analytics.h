#pragma once
// The two analytics SDKs as the desktop provides them. Each call is appended as one JSON line to
// a file in the data folder ("session-analytics.jsonl", "channel-analytics.jsonl"); keys are never
// written or logged (a test can check a key with KeyMatches). Main loop only.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/storage/JsonLines.h"
#include "platform/engine/Engine.h"

namespace platform::sdk {

// Event parameters in the caller's order.
using EventParameters = std::vector<std::pair<std::string, std::string>>;

// The first analytics service: sessions, named events, an event label and a parameter map.
// Events outside a session are still taken (and marked so), as the service does before start-up.
class SessionAnalytics final : public EngineService {
public:
    static SessionAnalytics& Instance();
    SessionAnalytics();
    ~SessionAnalytics() override;

    // When on, every call is also written to the debug log.
    void SetLogEnabled(bool enabled);
    // When on, the service reports uncaught errors; the stand-in only records the setting.
    void SetExceptionReportingEnabled(bool enabled);
    void StartSession(const std::string& appKey, const std::string& channel);
    void EndSession();
    void OnEvent(const std::string& eventId);
    void OnEvent(const std::string& eventId, const std::string& label, const EventParameters& parameters);

    bool sessionActive() const { return session_ > 0; }
    int sessionNumber() const { return session_; }
    const std::string& channel() const { return channel_; }
    bool KeyMatches(std::string_view key) const { return sessionActive() && key == appKey_; }

private:
    void Write(nlohmann::json line);

    JsonLinesFile record_;
    bool logEnabled_ = false;
    int session_ = 0;  // 0 outside a session
    int sessionsMade_ = 0;
    std::string appKey_;
    std::string channel_;
};

// The second analytics service: started with a key and a channel; named events and a login.
// Calls before Init are refused (logged and recorded as dropped), as the service drops them.
class ChannelAnalytics final : public EngineService {
public:
    static ChannelAnalytics& Instance();
    ChannelAnalytics();

    void Init(const std::string& appKey, const std::string& channel);
    void OnEvent(const std::string& eventId);
    void Login(const std::string& account);

    bool started() const { return started_; }
    const std::string& account() const { return account_; }
    bool KeyMatches(std::string_view key) const { return started_ && key == appKey_; }

private:
    JsonLinesFile record_;
    bool started_ = false;
    std::string appKey_;
    std::string channel_;
    std::string account_;
};

}  // namespace platform::sdk
