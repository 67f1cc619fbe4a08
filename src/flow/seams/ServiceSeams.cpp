/*
 * Logs each tracked event as one line, then appends it to the list; the parameters are moved only
 * after the text has read them.
 */
#include "flow/seams/ServiceSeams.h"

#include "platform/engine/Log.h"

ServiceSeams& ServiceSeams::Get() {
    return platform::Engine::Current().Service<ServiceSeams>();
}

void ServiceSeams::TrackEvent(const std::string& name, TrackParams parameters) {
    std::string text;
    for (const auto& [key, value] : parameters) text += " " + key + "=" + value;
    platform::Log::Info("track event {}:{}", name, text);
    events.push_back({name, std::move(parameters)});
}
