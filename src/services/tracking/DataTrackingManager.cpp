/*
 * Starts the reporting services and hands events to them one after another, in a fixed order. Init
 * opens the session service, settles TrackingKey, looks up the native plugin and stores the
 * attribution key; Send later tests those three to decide which services get an event. Game code
 * enters through the static trackEvent, which finds the manager and passes the event to Send. An
 * event sent before its service is set up does not reach that service, so the order inside Init
 * matters.
 */
#include "services/tracking/DataTrackingManager.h"

#include <exception>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Attribution.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/text/Guid.h"

namespace VantoGames::Tracking {

namespace Log = platform::Log;
using VantoGames::BuildTools::Config::AppConfig;
using VantoGames::Config::GameUtils;

void DataTrackingManager::Init(const AppConfig& record) {
    // Kept before the services start, because InitAttribution takes the application id from this
    // copy and not from its arguments.
    appConfig = record;
    const auto entry = record.GetLocalizedConfig(AppConfig::lang());
    Init(entry.analyticsKey, "default", record.attributionKey);
}

void DataTrackingManager::Init(const std::string& analyticsKey, const std::string& channelID,
                               const std::string& attributionKey) {
    auto& first = platform::sdk::SessionAnalytics::Instance();
    first.SetLogEnabled(true);
    first.SetExceptionReportingEnabled(true);
    first.StartSession(analyticsKey, channelID);

    // A key set beforehand wins over the one in the application record. If both are empty, the
    // second service is not initialised here and Send passes it no events.
    if (TrackingKey.empty()) TrackingKey = AppConfig::Instance().trackingKey;
    if (!TrackingKey.empty()) platform::sdk::ChannelAnalytics::Instance().Init(TrackingKey, channelID);

    // Has to come before the event and the label below: both reach the plugin only once
    // analyticsPlugin is set.
    initPlugins();
    trackEvent("EnterGame");
    UpdateUserLabel();
    // Comes after "EnterGame", so on a first Init that event does not go to the attribution
    // service.
    if (!attributionKey.empty()) InitAttribution(attributionKey);
}

void DataTrackingManager::InitAttribution(const std::string& attributionKey) {
    if (attributionKey.empty()) return;
    // Storing the key is what makes Send include the attribution service from now on.
    _attributionKey = attributionKey;
    auto& sdk = platform::sdk::AttributionSdk::Instance();
    sdk.SetDevKey(attributionKey);
    sdk.SetAppId(appConfig.applicationID);
    platform::sdk::AttributionCallbacks receiver;
    receiver.onConversionDataSuccess = [](const std::string& data) { Log::Info("attribution: {}", data); };
    receiver.onConversionDataFail = [](const std::string& error) { Log::Warning("attribution: {}", error); };
    sdk.Start(attributionKey, std::move(receiver));
}

void DataTrackingManager::initPlugins() {
    const platform::android::JavaValue activity = platform::android::CurrentActivity();
    platform::android::AndroidJavaClass plugin(kPluginClass);
    if (!plugin) {
        // Drops a plugin found by an earlier call too, so that Send and UpdateUserLabel skip it.
        analyticsPlugin.reset();
        return;
    }
    analyticsPlugin = plugin;
    analyticsPlugin->CallStatic("init", activity);
}

void DataTrackingManager::UpdateUserLabel() {
    const std::string label = GameUtils::GetUserLabel();
    if (label.empty() || !analyticsPlugin) return;
    analyticsPlugin->CallStatic("setUserProperty", label, "UserABTag");
}

// Tries three sources in turn. An id made here is stored at once, so a later login without a
// device id finds the same account again instead of making another.
void DataTrackingManager::trackingLogin() {
    std::string account = platform::android::DeviceId();
    if (account.empty()) account = platform::PlayerPrefs::GetString(kAccountKey, "");
    if (account.empty()) {
        account = platform::Guid::NewHex();
        platform::PlayerPrefs::SetString(kAccountKey, account);
        platform::PlayerPrefs::Save();
    }
    Log::Info("tracking login:{}", account);
    platform::sdk::ChannelAnalytics::Instance().Login(account);
}

void DataTrackingManager::trackEvent(const std::string& eventName,
                                     const std::optional<TrackParams>& parameters) {
    try {
        // Tested before Instance(), since the manager belongs to an engine.
        if (!platform::Engine::Exists()) {
            Log::Info("+++++++++++++++++++++trackEvent:{}, jsonParams:{} (no engine: not sent)", eventName,
                      parameters ? GameUtils::DictionaryToJson(*parameters) : "");
            return;
        }
        if (DataTrackingManager* manager = Instance()) manager->Send(eventName, parameters);
    } catch (const std::exception& e) {
        Log::Error("trackEvent {}: {}", eventName, e.what());
    } catch (...) {
        Log::Error("trackEvent {}: unknown error", eventName);
    }
}

// Builds the parameters in two forms, a JSON text for the log and the plugin and a list of pairs
// for the other services. An absent value becomes an empty string in the list: {"level": "3",
// "mode": absent} gives ("level", "3"), ("mode", "").
void DataTrackingManager::Send(const std::string& eventName, const std::optional<TrackParams>& parameters) {
    try {
        std::optional<std::string> json;
        platform::sdk::EventParameters copied;
        if (parameters) {
            json = GameUtils::DictionaryToJson(*parameters);
            copied.reserve(parameters->size());
            for (const auto& [key, value] : *parameters) copied.emplace_back(key, value.value_or(""));
        }
        Log::Info("+++++++++++++++++++++trackEvent:{}, jsonParams:{}", eventName, json.value_or(""));
        const std::string label = GameUtils::GetUserLabel();

        auto& first = platform::sdk::SessionAnalytics::Instance();
        // The label travels only with parameters. A map that is present but empty still counts as
        // parameters here.
        if (parameters) {
            first.OnEvent(eventName, label, copied);
        } else {
            first.OnEvent(eventName);
        }
        if (!TrackingKey.empty()) platform::sdk::ChannelAnalytics::Instance().OnEvent(eventName);
        if (analyticsPlugin) {
            analyticsPlugin->CallStatic(
                "logEvent", eventName,
                json ? platform::android::JavaValue(*json) : platform::android::JavaValue());
        }
        if (!_attributionKey.empty()) {
            std::optional<platform::sdk::EventParameters> rich;
            if (parameters) rich = copied;
            platform::sdk::AttributionSdk::Instance().SendEvent(eventName, rich);
        }
    } catch (const std::exception& e) {
        Log::Error("trackEvent {}: {}", eventName, e.what());
    } catch (...) {
        Log::Error("trackEvent {}: unknown error", eventName);
    }
}

void DataTrackingManager::OnDestroy() {
    if (platform::Engine::Exists()) {
        // Looks the service up and allows for null, where Init and Send use Instance().
        if (auto* first = platform::Engine::Current().FindService<platform::sdk::SessionAnalytics>())
            first->EndSession();
    }
    Log::Info("onDestroy");
}

}  // namespace VantoGames::Tracking
