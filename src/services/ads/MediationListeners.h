#pragma once
// The receivers of the mediation SDK's events, one per ad kind. Init subscribes the handlers to
// the SDK's events; each handler writes a debug line with its name first.
//
// The rewarded listener turns the SDK's reward into the show listener's onClose, the only
// callback the game's listeners receive from the mediation network. It pays once per show: the
// stored show listener is dropped after its onClose, so a repeated or late reward event finds
// nothing to pay.
#include <memory>
#include <string>

#include "platform/sdk/MediationTypes.h"
#include "services/ads/AdLoadListener.h"
#include "services/ads/AdShowListener.h"

namespace VantoGames::ad {

class MediationAdAdapter;

class MediationRewardListener {
public:
    ~MediationRewardListener();
    void Init(MediationAdAdapter* adAdapter);

    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool available);
    void RewardedVideoAdStartedEvent();
    void RewardedVideoAdEndedEvent();
    void RewardedVideoAdRewardedEvent(const platform::sdk::MediationPlacement& placement);
    void RewardedVideoAdShowFailedEvent(const platform::sdk::MediationError& error);

    MediationAdAdapter* _adAdapter = nullptr;
    std::shared_ptr<AdLoadListener> LoadListener;
    std::string position;
    std::shared_ptr<AdShowListener> ShowListener;

private:
    void Unsubscribe();
    bool subscribed_ = false;
};

class MediationInterstitialListener {
public:
    ~MediationInterstitialListener();
    void Init(MediationAdAdapter* adAdapter);

    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(const platform::sdk::MediationError& error);
    void InterstitialAdShowSucceededEvent();
    void InterstitialAdShowFailedEvent(const platform::sdk::MediationError& error);
    void InterstitialAdClickedEvent();
    void InterstitialAdOpenedEvent();
    void InterstitialAdClosedEvent();

    MediationAdAdapter* _adAdapter = nullptr;
    std::shared_ptr<AdLoadListener> LoadListener;
    std::string position;
    std::shared_ptr<AdShowListener> ShowListener;

private:
    void Unsubscribe();
    bool subscribed_ = false;
};

class MediationBannerListener {
public:
    ~MediationBannerListener();
    void Init(MediationAdAdapter* adAdapter);

    void BannerAdLoadedEvent();
    void BannerAdLoadFailedEvent(const platform::sdk::MediationError& error);
    void BannerAdClickedEvent();
    void BannerAdScreenPresentedEvent();
    void BannerAdScreenDismissedEvent();
    void BannerAdLeftApplicationEvent();

    MediationAdAdapter* _adAdapter = nullptr;

private:
    void Unsubscribe();
    bool subscribed_ = false;
};

}  // namespace VantoGames::ad
