/*
 * Implements IGameConfig with fixed starting values in public fields. Each getter returns its
 * field as it stands at the call, so code that holds only the interface also sees later changes to
 * the fields.
 */
#pragma once
// A fixed configuration with the SDK's defaults (the game itself always uses GameConfig).
#include <string>

#include "platform/text/Json.h"
#include "services/config/IGameConfig.h"

namespace VantoGames::Config {

class DefaultGameConfig : public IGameConfig {
public:
    std::string userLabel = "UserA";
    int labelRatio = 100;
    int adLoadInterval = 30;
    bool preloadAdBeforeShow = false;
    bool preloadAdAfterClose = false;
    bool preloadBeforeCheck = false;

    std::string getUserLabel() const override { return userLabel; }
    int getLabelRatio() const override { return labelRatio; }
    int getAdLoadInterval() const override { return adLoadInterval; }
    bool shouldPreloadAdBeforeShow() const override { return preloadAdBeforeShow; }
    bool shouldPreloadAdAfterClose() const override { return preloadAdAfterClose; }
    bool shouldPreLoadBeforeCheck() const override { return preloadBeforeCheck; }
};

// The list names the members above, so renaming or removing one means changing it here too.
PUSHRUN_JSON_RECORD(DefaultGameConfig, userLabel, labelRatio, adLoadInterval, preloadAdBeforeShow,
                    preloadAdAfterClose, preloadBeforeCheck)

}  // namespace VantoGames::Config
