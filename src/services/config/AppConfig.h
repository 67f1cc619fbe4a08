#pragma once
// The build-time application record "Configs/AppConfig": per language the remote configuration
// address and the analytics keys, and the keys of the attribution and second analytics services.
// Most fields belong to the build tooling and are carried unread.
#include <string>
#include <vector>

#include "platform/text/Json.h"

namespace VantoGames::BuildTools::Config {

struct LocalizedConfig {
    std::string lang;       // "cn", "en"
    std::string configURL;  // pattern: {0} application version, {1} time in ms (cache breaker)
    std::string logo;
    std::string iosLangName;
    std::string applicationName;  // not used at run time
    std::string analyticsKey;     // key of the first analytics service
};
PUSHRUN_JSON_RECORD(LocalizedConfig, lang, configURL, logo, iosLangName, applicationName, analyticsKey)

struct AppConfig {
    std::string applicationID;
    std::string applicationName;
    std::string version;
    std::string buildNumber;
    std::vector<std::string> ads;
    std::vector<std::string> subAds;
    std::string target;
    bool showAdWhenAvailable = false;
    std::vector<LocalizedConfig> localizedConfigs;
    std::string adNetworkAppID;
    std::string socialAppID;
    std::string attributionKey;  // empty: the attribution service stays off
    std::string trackingKey;     // key of the second analytics service
    std::string appleAppID;
    std::string logo;
    std::vector<std::string> libraries;
    std::string predefinedSymbols;
    std::string iosFrameworks;

    // The record read from "Configs/AppConfig" on first use and kept for the run (an empty record,
    // with an error line, when the resource is missing or unreadable).
    static const AppConfig& Instance();
    // Reads the resource again (tests, or after the resources folder changed).
    static void Reload();

    // "cn" when the system language is Chinese (any script or region), else "en".
    static std::string lang();
    LocalizedConfig GetLocalizedConfig() const { return GetLocalizedConfig(lang()); }
    // The first entry for `langName`, else the first entry (an empty one when there is none).
    LocalizedConfig GetLocalizedConfig(const std::string& langName) const;
};
PUSHRUN_JSON_RECORD(AppConfig, applicationID, applicationName, version, buildNumber, ads, subAds, target,
                    showAdWhenAvailable, localizedConfigs, adNetworkAppID, socialAppID, attributionKey,
                    trackingKey, appleAppID, logo, libraries, predefinedSymbols, iosFrameworks)

}  // namespace VantoGames::BuildTools::Config
