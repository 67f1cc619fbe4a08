#pragma once
// This game's remote configuration: one A/B variant of the document. A fresh object holds the
// values the game runs on while no configuration has been loaded.
#include <optional>
#include <string>
#include <vector>

#include "platform/text/Json.h"
#include "services/config/AdConfig.h"
#include "services/config/IGameConfig.h"
#include "services/config/VeskRemoteConfig.h"

class GameConfig : public VantoGames::Config::IGameConfig {
public:
    bool adOn = false;                                    // carried, not read
    std::vector<VantoGames::Config::AdConfig> adConfigs;  // one per ad network, in priority order
    std::string userLabel = "_Default";
    int labelRatio = 100;  // percent points of the label draw
    bool debugOn = false;  // carried, not read
    int adLoadInterval = 30;
    bool preloadAdBeforeShow = false;
    bool preloadAdAfterClose = false;
    bool preloadAdBeforeCheck = false;
    // Chance in percent that a segment of a normal map gets a power-up pickup.
    int ItemProbability = 95;
    // Steering gain of the board: finger travel (fraction of screen width) x track width x this.
    float HorizontalSpeed = 3.3f;
    // One vibration pulse, in milliseconds.
    int VibrateTime = 25;
    // Minimum seconds between two vibration pulses.
    float LimitVibrateTime = 0.025f;
    bool enableVesk = false;
    // Present whenever enableVesk is true in a usable configuration.
    std::optional<VeskRemoteConfig> veskConfig;

    std::string getUserLabel() const override { return userLabel; }
    int getLabelRatio() const override { return labelRatio; }
    int getAdLoadInterval() const override { return adLoadInterval; }
    bool shouldPreloadAdBeforeShow() const override { return preloadAdBeforeShow; }
    bool shouldPreloadAdAfterClose() const override { return preloadAdAfterClose; }
    bool shouldPreLoadBeforeCheck() const override { return preloadAdBeforeCheck; }
};

PUSHRUN_JSON_RECORD(GameConfig, adOn, adConfigs, userLabel, labelRatio, debugOn, adLoadInterval,
                    preloadAdBeforeShow, preloadAdAfterClose, preloadAdBeforeCheck, ItemProbability,
                    HorizontalSpeed, VibrateTime, LimitVibrateTime, enableVesk, veskConfig)

// A configuration that switches the web game centre on without its settings would hand an empty
// record to the game centre and to every ad request: the game centre is switched off for it, with
// one error line.
void CheckLoadedConfig(GameConfig& config);
