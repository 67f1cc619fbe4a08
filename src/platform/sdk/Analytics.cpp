/*
 * Keeps a record of two kinds of analytics calls, adding JSON lines to a separate file for each
 * service. SessionAnalytics sends its lines through Write, which stamps the frame and the current
 * session; ChannelAnalytics stamps its own. The first takes events with or without a session,
 * while the second marks an event or login before a successful Init as dropped. Refused and
 * dropped calls leave a line too, but ending a session when none runs gives a warning alone.
 */
#include "platform/sdk/Analytics.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace platform::sdk {

// ---- SessionAnalytics ------------------------------------------------------------------------

SessionAnalytics& SessionAnalytics::Instance() {
    return Engine::Current().Service<SessionAnalytics>();
}

SessionAnalytics::SessionAnalytics() : record_(DataPath("session-analytics.jsonl")) {}

SessionAnalytics::~SessionAnalytics() = default;

void SessionAnalytics::Write(nlohmann::json line) {
    line["frame"] = Time::frameCount();
    // Null marks a line written outside a session, so 0 does not appear as a session number.
    line["session"] = session_ > 0 ? nlohmann::json(session_) : nlohmann::json(nullptr);
    // With the replace handler, invalid UTF-8 in a string is substituted; the default handler
    // would make dump throw.
    if (logEnabled_)
        Log::Info("session analytics: {}",
                  line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    record_.Append(line);
}

void SessionAnalytics::SetLogEnabled(bool enabled) {
    // Set before Write, so the call that turns logging on is logged itself and the one that turns
    // it off is not.
    logEnabled_ = enabled;
    Write({{"call", "setLogEnabled"}, {"enabled", enabled}});
}

void SessionAnalytics::SetExceptionReportingEnabled(bool enabled) {
    Write({{"call", "setExceptionReportingEnabled"}, {"enabled", enabled}});
}

void SessionAnalytics::StartSession(const std::string& appKey, const std::string& channel) {
    if (appKey.empty()) {
        Log::Warning("session analytics: a session needs an application key; none started");
        Write({{"call", "startSession"}, {"channel", channel}, {"refused", true}});
        return;
    }
    if (session_ > 0) Log::Warning("session analytics: a session is running; it ends and a new one starts");
    appKey_ = appKey;
    channel_ = channel;
    // Numbers go up across sessions: a start during session 1 opens session 2 with no endSession
    // line between them.
    session_ = ++sessionsMade_;
    Write({{"call", "startSession"}, {"channel", channel}});
}

void SessionAnalytics::EndSession() {
    if (session_ == 0) {
        Log::Warning("session analytics: no session to end");
        return;
    }
    // Written before the reset, so the line still carries the number of the session it ends.
    Write({{"call", "endSession"}});
    session_ = 0;
}

void SessionAnalytics::OnEvent(const std::string& eventId) {
    Write({{"call", "onEvent"}, {"event", eventId}});
}

void SessionAnalytics::OnEvent(const std::string& eventId, const std::string& label,
                               const EventParameters& parameters) {
    nlohmann::json params = nlohmann::json::array();
    // The target is an array, so a pair becomes a two-element array such as ["level", "3"]; order
    // and repeated keys survive.
    for (const auto& [key, value] : parameters) params.push_back({key, value});
    Write({{"call", "onEvent"}, {"event", eventId}, {"label", label}, {"parameters", params}});
}

// ---- ChannelAnalytics ------------------------------------------------------------------------

ChannelAnalytics& ChannelAnalytics::Instance() {
    return Engine::Current().Service<ChannelAnalytics>();
}

ChannelAnalytics::ChannelAnalytics() : record_(DataPath("channel-analytics.jsonl")) {}

void ChannelAnalytics::Init(const std::string& appKey, const std::string& channel) {
    nlohmann::json line{{"call", "init"}, {"channel", channel}, {"frame", Time::frameCount()}};
    // A refused call leaves an earlier start, with its key and channel, in force.
    if (appKey.empty()) {
        Log::Warning("channel analytics: init refused: the key is empty");
        line["refused"] = true;
    } else {
        if (started_)
            Log::Warning("channel analytics: init called again; the new key and channel replace the old");
        started_ = true;
        appKey_ = appKey;
        channel_ = channel;
    }
    record_.Append(line);
}

void ChannelAnalytics::OnEvent(const std::string& eventId) {
    nlohmann::json line{{"call", "onEvent"}, {"event", eventId}, {"frame", Time::frameCount()}};
    if (!started_) {
        Log::Warning("channel analytics: event \"{}\" before init dropped", eventId);
        line["dropped"] = true;
    }
    record_.Append(line);
}

void ChannelAnalytics::Login(const std::string& account) {
    nlohmann::json line{{"call", "login"}, {"account", account}, {"frame", Time::frameCount()}};
    if (!started_) {
        Log::Warning("channel analytics: login before init dropped");
        line["dropped"] = true;
    } else if (account.empty()) {
        Log::Warning("channel analytics: login with an empty account refused");
        line["refused"] = true;
    } else {
        account_ = account;
    }
    record_.Append(line);
}

}  // namespace platform::sdk
