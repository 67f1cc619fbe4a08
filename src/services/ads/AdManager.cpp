/*
 * Stands between the game and a single ad adapter, which may itself be a list of networks. InitAd
 * stores the configuration and the adapter, carries out a banner request made earlier and starts
 * one preload loop for each of the two full-screen kinds. Until an adapter is set, availability
 * checks answer false and show calls are ignored. The configuration's flags decide whether checks
 * and shows also trigger extra preloads, and a missing configuration counts as all flags off.
 */
#include "services/ads/AdManager.h"

#include <map>

#include "platform/engine/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "services/ads/CompositeAdAdapter.h"

namespace VantoGames::ad {

using platform::Log::Info;

namespace {

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

void TrackCanShow(const char* event, bool canShow) {
    const std::map<std::string, std::string> parameters{{"canShow", BoolText(canShow)}};
    detail::TrackEvent(event, &parameters);
}

}  // namespace

void AdManager::InitAd(const std::vector<AdConfig>& adConfigs, std::shared_ptr<const IGameConfig> config) {
    auto list = std::make_shared<CompositeAdAdapter>();
    // The list is stored before its networks start, as the manager's own state does not depend on
    // them; a network that calls back during its start finds the manager ready.
    CompositeAdAdapter& networks = *list;
    gameConfig = std::move(config);
    // The move empties `list`, hence the reference taken above; the member now owns the object.
    adAdapterInstance = std::move(list);
    networks.init(adConfigs);
    // A banner requested before initialisation was only remembered in the flag, so it is requested
    // now that an adapter exists.
    if (needShowBanner) showBannerAd();
    preloadAd();
}

// Takes a ready-made adapter and does not call init on it. With a null adapter the banner wish
// stays remembered and no preload loop starts.
void AdManager::InitAd(std::shared_ptr<IAdAdapter> adapter, std::shared_ptr<const IGameConfig> config) {
    gameConfig = std::move(config);
    adAdapterInstance = std::move(adapter);
    if (needShowBanner) showBannerAd();
    preloadAd();
}

// ---- preloading ------------------------------------------------------------------------------

void AdManager::PreloadInterstitialOnce() {
    // Needs adAdapterInstance to be set, as it is used here without a test. The listener has no
    // callbacks, so it does no more than log a result reported to it.
    adAdapterInstance->preloadInterstitialAd(1080, 1920, true, std::make_shared<AdLoadListener>());
}

void AdManager::PreloadRewardOnce() {
    Info("preload reward video!");
    adAdapterInstance->preloadRewardVideoAd(true, std::make_shared<AdLoadListener>());
}

void AdManager::PreloadBoth() {
    PreloadInterstitialOnce();
    PreloadRewardOnce();
}

// The first request goes out at once, then one follows each interval: with 30 seconds, at 0, 30,
// 60 and so on. The interval is read again every round, so a changed value takes effect after the
// current wait. Zero, a negative value or no configuration ends the loop after a single request.
platform::Routine AdManager::InterstitialPreloadRoutine() {
    while (true) {
        PreloadInterstitialOnce();
        const int interval = gameConfig ? gameConfig->getAdLoadInterval() : 0;
        if (interval <= 0) co_return;
        co_await platform::WaitForSeconds(static_cast<float>(interval));
    }
}

// Keeps the same schedule as the interstitial loop but in a coroutine of its own, so each kind
// waits and ends independently.
platform::Routine AdManager::RewardPreloadRoutine() {
    while (true) {
        PreloadRewardOnce();
        const int interval = gameConfig ? gameConfig->getAdLoadInterval() : 0;
        if (interval <= 0) co_return;
        co_await platform::WaitForSeconds(static_cast<float>(interval));
    }
}

void AdManager::preloadAd() {
    preloadInterstitialAd();
    preloadRewardAd();
}

void AdManager::preloadInterstitialAd() {
    // Tested before the start because the routine uses the adapter unchecked from its first step.
    if (!adAdapterInstance) return;
    StartRoutine(InterstitialPreloadRoutine());
}

void AdManager::preloadRewardAd() {
    if (!adAdapterInstance) return;
    StartRoutine(RewardPreloadRoutine());
}

// ---- availability ----------------------------------------------------------------------------

bool AdManager::canShowInterstitialAd() {
    if (!adAdapterInstance) return false;
    // With this flag on, every check requests both kinds, not just the one asked about, so
    // frequent polling means frequent requests.
    if (gameConfig && gameConfig->shouldPreLoadBeforeCheck()) PreloadBoth();
    const bool canShow = adAdapterInstance->canShowInterstitialAd();
    // Sent on every check that reaches an adapter, not only when the answer changes.
    TrackCanShow("CanShowInterstitial", canShow);
    return canShow;
}

bool AdManager::canShowRewardAd() {
    if (!adAdapterInstance) return false;
    if (gameConfig && gameConfig->shouldPreLoadBeforeCheck()) PreloadBoth();
    const bool canShow = adAdapterInstance->canShowRewardAd();
    TrackCanShow("CanShowReward", canShow);
    return canShow;
}

// ---- showing ---------------------------------------------------------------------------------

void AdManager::WrapForPreloadAfterClose(AdShowListener& listener, bool interstitial) {
    // Each wrapper runs the caller's own callback first, then preloads one ad of the kind shown.
    // The manager is held weakly: a late callback after it is gone only runs the caller's part.
    platform::Ref<AdManager> self = this;
    auto preload = [self, interstitial] {
        AdManager* manager = self.get();
        // The adapter is tested here because the single preload calls do not test it.
        if (!manager || !manager->adAdapterInstance) return;
        if (interstitial) {
            manager->PreloadInterstitialOnce();
        } else {
            manager->PreloadRewardOnce();
        }
    };
    // The caller's callback is copied before its field is overwritten; a lambda that called
    // through the field would call itself.
    TTListenerParams1 close = listener.onCloseListener;
    listener.onCloseListener = [close, preload](const std::string& codeID) {
        if (close) close(codeID);
        preload();
    };
    // Closing and dismissing are separate callbacks, so both are wrapped and either one triggers
    // the preload.
    TTListenerParams1 dismiss = listener.onDissmissListener;
    listener.onDissmissListener = [dismiss, preload](const std::string& codeID) {
        if (dismiss) dismiss(codeID);
        preload();
    };
}

void AdManager::CountShow(const char* key) {
    // A missing key reads as 0, so the first show stores 1.
    platform::PlayerPrefs::SetInt(key, platform::PlayerPrefs::GetInt(key, 0) + 1);
    // Written out at once: a counter kept only in memory is lost when the app is killed.
    platform::PlayerPrefs::Save();
}

void AdManager::ShowInterstitialWithKey(std::shared_ptr<AdShowListener> listener,
                                        const std::string& position) {
    // In this case the listener gets no callback, and neither the event nor the counter records
    // the request.
    if (!adAdapterInstance) {
        platform::Log::Warning("ShowInterstitialWithKey({}) before the ad manager was initialised; ignored",
                               position);
        return;
    }
    if (gameConfig && gameConfig->shouldPreloadAdBeforeShow()) PreloadBoth();
    // Callers may pass null; the wrapping below dereferences the listener, so an empty one is made
    // first.
    if (!listener) listener = std::make_shared<AdShowListener>();
    const bool afterClose = gameConfig && gameConfig->shouldPreloadAdAfterClose();
    Info("shouldPreloadAfterClose:{}", BoolText(afterClose));
    if (afterClose) {
        Info("preload after close!");
        // Has to happen before the show call, so that the adapter is handed a listener with the
        // wrappers already in place.
        WrapForPreloadAfterClose(*listener, true);
    }
    detail::TrackEvent("Interstitial_RequestShow", nullptr);
    adAdapterInstance->showInterstitialAd(listener, position);
    // Counts requests handed to the adapter, whatever comes of them, not ads that were really
    // displayed.
    CountShow(kInterstitialShowCount);
}

void AdManager::ShowRewardBasedVideoWithKey(std::shared_ptr<AdShowListener> listener,
                                            const std::string& position) {
    if (!adAdapterInstance) {
        platform::Log::Warning(
            "ShowRewardBasedVideoWithKey({}) before the ad manager was initialised; ignored", position);
        return;
    }
    if (gameConfig && gameConfig->shouldPreloadAdBeforeShow()) PreloadBoth();
    if (!listener) listener = std::make_shared<AdShowListener>();
    // Passing false selects the reward video as the kind to load again.
    if (gameConfig && gameConfig->shouldPreloadAdAfterClose()) WrapForPreloadAfterClose(*listener, false);
    detail::TrackEvent("RewardVideo_ReqeustShow", nullptr);
    adAdapterInstance->showRewardVideo(listener, position);
    CountShow(kRewardShowCount);
}

// ---- banner ----------------------------------------------------------------------------------

void AdManager::showBannerAd() {
    // Recorded before the adapter test, so a call made too early is caught up by InitAd.
    needShowBanner = true;
    if (adAdapterInstance) adAdapterInstance->showBannerAd(0, 0, false, std::make_shared<AdShowListener>());
}

void AdManager::hideBanner() {
    // Cleared even without an adapter, so hiding before InitAd cancels an earlier request to show.
    needShowBanner = false;
    if (adAdapterInstance) adAdapterInstance->hideBanner();
}

}  // namespace VantoGames::ad
