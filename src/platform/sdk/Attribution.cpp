/*
 * Records attribution calls and answers a start through a callback in a later frame. SetDevKey and
 * SetAppId store what Start checks; Start puts its answer in pending_, and the Update hook runs
 * Deliver, which hands it over. An application id must be set before Start, and a key before or
 * with it. A failed start leaves started_ as it was, so Start can be called again once the missing
 * value is there.
 */
#include "platform/sdk/Attribution.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace platform::sdk {

AttributionSdk& AttributionSdk::Instance() {
    Engine& e = Engine::Current();
    return e.Service<AttributionSdk>(e);
}

AttributionSdk::AttributionSdk(Engine& engine) : engine_(engine), record_(DataPath("attribution.jsonl")) {
    hook_ = engine_.AddHook(Phase::Update, [this] { Deliver(); });
}

AttributionSdk::~AttributionSdk() {
    // The hook captures this, so it must not outlive the object.
    engine_.RemoveHook(hook_);
}

void AttributionSdk::SetDevKey(const std::string& key) {
    record_.Append({{"call", "setDevKey"}, {"frame", Time::frameCount()}});
    key_ = key;
}

void AttributionSdk::SetAppId(const std::string& appId) {
    record_.Append({{"call", "setAppId"}, {"appId", appId}, {"frame", Time::frameCount()}});
    appId_ = appId;
}

void AttributionSdk::Start(const std::string& devKey, AttributionCallbacks receiver) {
    record_.Append({{"call", "start"}, {"frame", Time::frameCount()}});
    if (!devKey.empty()) key_ = devKey;
    // Replaced even when already started; a pending answer reads receiver_ at delivery, so it goes
    // to the latest receiver.
    receiver_ = std::move(receiver);
    std::string error;
    if (key_.empty())
        error = "missing key";
    else if (appId_.empty())
        error = "missing application id";
    startFrame_ = Time::frameCount();
    if (!error.empty()) {
        Log::Warning("attribution: start failed: {}", error);
        pending_ = [this, error] {
            if (receiver_.onConversionDataFail) receiver_.onConversionDataFail(error);
        };
        return;
    }
    if (started_) {
        Log::Warning("attribution: started already");
        return;
    }
    started_ = true;
    // The first start with this data folder is the install.
    const std::string marker = DataPath("attribution-install.json");
    // With an error code the check does not throw; if it fails it returns false, which counts as a
    // first launch. The marker's presence matters here, not its content.
    std::error_code ec;
    const bool first = !std::filesystem::exists(marker, ec);
    if (first) {
        std::ofstream out(marker, std::ios::binary | std::ios::trunc);
        out << nlohmann::json{{"appId", appId_}}.dump() << '\n';
        if (!out) Log::Warning("attribution: cannot write {}", marker);
    }
    const std::string data = nlohmann::json{{"status", "Organic"}, {"is_first_launch", first}}.dump();
    pending_ = [this, data] {
        if (receiver_.onConversionDataSuccess)
            receiver_.onConversionDataSuccess(data);
        else
            Log::Info("attribution: conversion data {}", data);
    };
}

void AttributionSdk::SendEvent(const std::string& eventName,
                               const std::optional<EventParameters>& parameters) {
    nlohmann::json line{{"call", "sendEvent"}, {"event", eventName}, {"frame", Time::frameCount()}};
    if (parameters) {
        nlohmann::json values = nlohmann::json::array();
        for (const auto& [key, value] : *parameters) values.push_back({key, value});
        line["parameters"] = values;
    } else {
        // Null tells "no parameters given" from an empty list, which is recorded as [].
        line["parameters"] = nullptr;
    }
    if (!started_) {
        Log::Warning("attribution: event \"{}\" before start dropped", eventName);
        line["dropped"] = true;
    }
    record_.Append(line);
}

void AttributionSdk::Deliver() {
    // The answer to a start in frame 10 goes out in frame 11 at the earliest, never from inside
    // Start.
    if (!pending_ || Time::frameCount() == startFrame_) return;
    // Taken out before the call, because the callback may call Start, and the answer that sets
    // must not be cleared afterwards.
    auto answer = std::move(*pending_);
    pending_.reset();
    answer();
}

}  // namespace platform::sdk
