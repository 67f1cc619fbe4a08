#pragma once
// DataTrackingManager: the one place through which the game reports what happens. Each event
// goes to up to four receivers: the first analytics service (sessions, event label, parameters),
// the second analytics service (when its key is known), the native analytics plugin of the
// Android application (parameters as a JSON text) and the install-attribution service (when its
// key is known).
//
//   DataTrackingManager::trackEvent("LevelStart", TrackParams{{"level", std::to_string(level)}});
//   DataTrackingManager::trackEvent("Interstitial_RequestShow");
//
// trackEvent never throws: a failing receiver is written to the error log and the remaining
// receivers of that event are skipped.
#include <optional>
#include <string>

#include "base/SingletonComponent.h"
#include "platform/android/AndroidJava.h"
#include "services/config/AppConfig.h"
#include "services/config/GameUtils.h"

namespace VantoGames::Tracking {

// Event parameters in the caller's order; a value may be absent.
using TrackParams = VantoGames::Config::StringMap;

class DataTrackingManager : public SingletonComponent<DataTrackingManager> {
public:
    static constexpr const char* kPluginClass = "cn.vanto.plugin.AnalyticsPlugin";
    static constexpr const char* kAccountKey = "account";

    // Starts the services from the application record: the localized entry's analytics key, the
    // channel "default" and the record's attribution key.
    void Init(const VantoGames::BuildTools::Config::AppConfig& appConfig);
    void Init(const std::string& analyticsKey, const std::string& channelID,
              const std::string& attributionKey);
    void InitAttribution(const std::string& attributionKey);
    void initPlugins();
    // Reports the stored user label to the native plugin ("setUserProperty"); nothing when no
    // label is stored or the plugin is absent.
    void UpdateUserLabel();
    // Logs the device into the second analytics service (device id, else the stored account, else
    // a new one that is then stored).
    void trackingLogin();

    // Sends one event through the manager of the current engine (made when needed). Without an
    // engine the event is only written to the debug log.
    static void trackEvent(const std::string& eventName,
                           const std::optional<TrackParams>& parameters = std::nullopt);

    // Key of the second analytics service; taken from the application record when empty at Init.
    static inline std::string TrackingKey;

    bool hasAnalyticsPlugin() const { return analyticsPlugin.has_value(); }
    const std::string& attributionKey() const { return _attributionKey; }

    void OnDestroy() override;

private:
    void Send(const std::string& eventName, const std::optional<TrackParams>& parameters);

    std::optional<platform::android::AndroidJavaClass> analyticsPlugin;
    VantoGames::BuildTools::Config::AppConfig appConfig;
    std::string _attributionKey;
};

}  // namespace VantoGames::Tracking
