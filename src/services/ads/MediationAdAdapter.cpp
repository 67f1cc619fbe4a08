/*
 * Translates the adapter interface into calls on the single MediationAgent. init must come first:
 * it starts the SDK, creates the three listeners that the show operations write to, and reads the
 * optional banner settings. Each full-screen show checks availability again, stores the request's
 * listener and position, and then calls the SDK. Only one request per ad kind is remembered, so a
 * later show replaces the stored pair.
 */
#include "services/ads/MediationAdAdapter.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/sdk/Mediation.h"
#include "services/ads/MediationPauseHook.h"

namespace VantoGames::ad {

using platform::sdk::MediationAgent;

namespace {
const char* BoolText(bool value) {
    return value ? "True" : "False";
}
}  // namespace

MediationAdAdapter::MediationAdAdapter() = default;
MediationAdAdapter::~MediationAdAdapter() = default;

void MediationAdAdapter::init(const std::string& /*appID*/, const std::string& appKey,
                              const AdConfig& config) {
    // A copy is kept because the switches are read on later calls and getConfig hands out its
    // address.
    _config = config;
    MediationAgent& agent = MediationAgent::Instance();
    agent.Init(appKey, {platform::sdk::AdUnits::kRewardedVideo, platform::sdk::AdUnits::kInterstitial});
    agent.ValidateIntegration();

    _interstitialListener = std::make_unique<MediationInterstitialListener>();
    _rewardListener = std::make_unique<MediationRewardListener>();
    _bannerListener = std::make_unique<MediationBannerListener>();
    _interstitialListener->Init(this);
    _rewardListener->Init(this);
    _bannerListener->Init(this);

    platform::GameObject* host = platform::GameObject::Create("MediationAdAdapter");
    host->SetPersistent(true);
    // The event receiver is optional here: a missing template or a failed instantiation is passed
    // over and setup goes on.
    if (platform::GameObject* receiverTemplate =
            platform::Resources::Load(MediationAgent::kEventReceiverPath)) {
        if (platform::GameObject* receiver = platform::Instantiate(receiverTemplate))
            receiver->SetPersistent(true);
    }
    host->AddComponent<MediationPauseHook>();

    if (config.debug) agent.SetAdaptersDebug(true);

    if (!config.extraInfo.empty()) {
        // A text that does not read leaves the defaults in force; the read logs one error naming
        // the network.
        MediationExtraConfig extra;
        // Reading into a local keeps a failed read from leaving half-filled settings; _extraConfig
        // then stays empty and showBannerAd uses its built-in size and position.
        if (platform::Json::ReadInto(config.extraInfo, extra, "extraInfo of ad network " + config.adID))
            _extraConfig = extra;
    }
}

bool MediationAdAdapter::canShowInterstitialAd() {
    // The SDK is asked even when interstitials are switched off, so the debug line shows its own
    // state: it can log True while the method returns false.
    const bool ready = MediationAgent::Instance().IsInterstitialReady();
    if (_config.debug) platform::Log::Info("Can Show Interstitial AD:{}", BoolText(ready));
    return _config.enableInterstitial && ready;
}

bool MediationAdAdapter::canShowRewardAd() {
    // All three must hold: the configuration switch, the flag set through SetRewardAvailable, and
    // the SDK's answer at this moment. Unlike the interstitial check, the debug line logs the
    // combined result.
    const bool answer =
        _config.enableReward && rewardAvailable && MediationAgent::Instance().IsRewardedVideoAvailable();
    if (_config.debug) platform::Log::Info("Can Show Reward AD:{}", BoolText(answer));
    return answer;
}

void MediationAdAdapter::showInterstitialAd(std::shared_ptr<AdShowListener> listener,
                                            const std::string& position) {
    // Returning here leaves the previously stored listener and position untouched, and the new
    // listener is not told.
    if (!canShowInterstitialAd()) return;
    _interstitialListener->ShowListener = std::move(listener);
    _interstitialListener->position = position;
    MediationAgent::Instance().ShowInterstitial();
}

void MediationAdAdapter::showRewardVideo(std::shared_ptr<AdShowListener> listener,
                                         const std::string& position) {
    if (!canShowRewardAd()) return;
    // Stored before the SDK call, so that events raised by the show find this request's listener
    // and position.
    _rewardListener->ShowListener = std::move(listener);
    _rewardListener->position = position;
    MediationAgent::Instance().ShowRewardedVideo();
}

void MediationAdAdapter::preloadInterstitialAd(int, int, bool, std::shared_ptr<AdLoadListener>) {
    MediationAgent& agent = MediationAgent::Instance();
    // Makes the periodic preload harmless to repeat: an interstitial that is already loaded is not
    // requested again.
    if (!agent.IsInterstitialReady()) agent.LoadInterstitial();
}

void MediationAdAdapter::preloadRewardVideoAd(bool, std::shared_ptr<AdLoadListener>) {
    // The SDK keeps rewarded videos loaded by itself and reports availability by its event.
}

void MediationAdAdapter::showBannerAd(int, int, bool, std::shared_ptr<AdShowListener>) {
    if (!_config.enableBanner) return;
    MediationAgent& agent = MediationAgent::Instance();
    // Later calls reuse the banner requested earlier and do not load another.
    if (bannerInitialized) {
        needShowBanner = true;
        agent.DisplayBanner();
        return;
    }
    // Set before loading, so a second LoadBanner is not issued whatever becomes of the first.
    // needShowBanner is left unchanged on this path.
    bannerInitialized = true;
    if (!_extraConfig) {
        agent.LoadBanner(platform::sdk::BannerSize::Named("SMART"), platform::sdk::BannerPosition::kBottom);
        return;
    }
    const MediationExtraConfig& extra = *_extraConfig;
    // A size name wins over the numbers: an empty name with width 320 and height 50 gives
    // Custom(320, 50), while "SMART" ignores both numbers.
    const platform::sdk::BannerSize size =
        extra.bannerSize.empty() ? platform::sdk::BannerSize::Custom(extra.bannerWidth, extra.bannerHeight)
                                 : platform::sdk::BannerSize::Named(extra.bannerSize);
    agent.LoadBanner(size, extra.bannerPosition);
}

void MediationAdAdapter::hideBanner() {
    if (!_config.enableBanner) return;
    // bannerInitialized stays set, so the next showBannerAd displays the banner instead of loading
    // it anew.
    needShowBanner = false;
    MediationAgent::Instance().HideBanner();
}

// Forwards both pausing and resuming to the SDK; init attaches this component to the persistent
// host object.
void MediationPauseHook::OnApplicationPause(bool paused) {
    MediationAgent::Instance().OnApplicationPause(paused);
}

}  // namespace VantoGames::ad
