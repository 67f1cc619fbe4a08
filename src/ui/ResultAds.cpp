/*
 * Wraps AdUtils::ShowAD for the result screens, once for interstitials and once for rewarded ads.
 * Both return without waiting for the ad, so whatever follows it arrives through callbacks.
 */
#include "ui/ResultAds.h"

#include <memory>

#include "data/RoleData.h"
#include "platform/engine/Log.h"
#include "services/ads/AdUtils.h"
#include "services/config/ConfigManager.h"
#include "services/config/GameConfig.h"
#include "services/gamecentre/VESKPlugin.h"
#include "ui/NoAdNotice.h"

namespace ResultAds {

void InterstitialStep(const std::string& key) {
    if (VantoGames::Config::ConfigManager<GameConfig>::Instance()->GetConfig().enableVesk) {
        // With the game centre enabled but no plugin instance, control falls through to the direct
        // ShowAD below.
        if (VESKPlugin* vesk = VESKPlugin::Instance()) {
            // The key is captured by value, since the answer may come after this function has
            // returned and the caller's string is gone.
            vesk->game_report2(false, RoleData::Instance().Data.CurrentLevel(), [key](bool showAd) {
                if (showAd)
                    VantoGames::ad::AdUtils::ShowAD(nullptr, key, true, nullptr, "pos3_full", nullptr);
            });
            return;
        }
    }
    VantoGames::ad::AdUtils::ShowAD(nullptr, key, true, nullptr, "pos3_full", nullptr);
}

std::shared_ptr<VantoGames::ad::AdShowListener> RewardedStep(const std::string& key,
                                                             std::function<void()> onClose) {
    auto listener = std::make_shared<VantoGames::ad::AdShowListener>();
    // The close event's string is ignored, and an empty onClose is allowed: the ad then closes
    // without any further effect.
    listener->onCloseListener = [onClose = std::move(onClose)](const std::string&) {
        if (onClose) onClose();
    };
    return VantoGames::ad::AdUtils::ShowAD(
        listener, key, false,
        [] {
            NoAdNotice::OpenNoAdNotice();
            platform::Log::Info("我们不打广告 :-D ");
            // Which ads exist comes from the remote configuration: without it there is never one.
            const auto state = VantoGames::Config::ConfigManager<GameConfig>::Instance()->state();
            // With the configuration loaded, having no ad is an ordinary outcome, and the notice
            // and the info line are enough.
            if (state != VantoGames::Config::ConfigState::Loaded)
                platform::Log::Warning(
                    "ads: no ad can be shown: the remote configuration is {} (run the dev server, as "
                    "scripts/play does, or give --config-url)",
                    state == VantoGames::Config::ConfigState::Broken ? "broken" : "not loaded");
        },
        "pos2", nullptr);
}

}  // namespace ResultAds
