#include "ui/ResultAds.h"

#include <memory>

#include "data/RoleData.h"
#include "platform/engine/Log.h"
#include "services/config/ConfigManager.h"
#include "services/config/GameConfig.h"
#include "services/gamecentre/VESKPlugin.h"
#include "ui/NoAdNotice.h"
#include "ui/detail/ServiceSeam.h"

namespace ResultAds {

void InterstitialStep(const std::string& key) {
    if (VantoGames::Config::ConfigManager<GameConfig>::Instance()->GetConfig().enableVesk) {
        if (VESKPlugin* vesk = VESKPlugin::Instance()) {
            vesk->game_report2(false, RoleData::Instance().Data.CurrentLevel(), [key](bool showAd) {
                if (showAd) ui_detail::ShowAd(nullptr, key, true, nullptr, "pos3_full", nullptr);
            });
            return;
        }
    }
    ui_detail::ShowAd(nullptr, key, true, nullptr, "pos3_full", nullptr);
}

void RewardedStep(const std::string& key, std::function<void()> onClose) {
    auto listener = std::make_shared<ui_detail::AdListener>();
    listener->onCloseListener = [onClose = std::move(onClose)](const std::string&) {
        if (onClose) onClose();
    };
    ui_detail::ShowAd(
        listener, key, false,
        [] {
            NoAdNotice::OpenNoAdNotice();
            platform::Log::Info("我们不打广告 :-D ");
        },
        "pos2", nullptr);
}

}  // namespace ResultAds
