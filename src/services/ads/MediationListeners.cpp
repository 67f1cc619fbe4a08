/*
 * Connects three listener objects, for rewarded videos, interstitials and banners, to the
 * mediation SDK's event lists. Init stores the adapter pointer and adds the object's handlers;
 * Unsubscribe, run from the destructor, takes the same ones off again. In between, the SDK drives
 * the code: reward availability goes to the adapter, a reward to the show listener, a loaded
 * banner back to the agent as a display or hide call, and openings and clicks to tracking, while
 * the remaining handlers just log. The adapter is held by a raw pointer, so it has to stay alive
 * while events can arrive.
 */
#include "services/ads/MediationListeners.h"

#include <map>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/sdk/Mediation.h"
#include "services/ads/MediationAdAdapter.h"
#include "services/ads/detail/ConfigAccess.h"

namespace VantoGames::ad {

using platform::Log::Info;
using platform::sdk::MediationAgent;
using platform::sdk::MediationError;
using platform::sdk::MediationEvents;
using platform::sdk::MediationPlacement;

namespace {

// Sends a tracking event with the single parameter "position". The map is a local passed by
// address, so TrackEvent has to finish with it before it returns.
void TrackPosition(const char* event, const std::string& position) {
    const std::map<std::string, std::string> parameters{{"position", position}};
    detail::TrackEvent(event, &parameters);
}

// The SDK's event lists while its agent still exists (it may go before the listeners).
MediationEvents* LiveEvents() {
    // A listener may be destroyed after the engine itself has gone, so Exists() is asked before
    // Current().
    if (!platform::Engine::Exists()) return nullptr;
    MediationAgent* agent = platform::Engine::Current().FindService<MediationAgent>();
    return agent ? &agent->events() : nullptr;
}

}  // namespace

// ---- rewarded videos -------------------------------------------------------------------------

void MediationRewardListener::Init(MediationAdAdapter* adAdapter) {
    // Stored before the handlers are added, so an event that arrives as soon as they are in place
    // already finds the adapter.
    _adAdapter = adAdapter;
    MediationEvents& e = MediationAgent::Instance().events();
    using L = MediationRewardListener;
    // Each entry pairs this object's address with a handler, so the listener must stay at the same
    // address until Unsubscribe has run.
    e.onRewardedVideoAdOpenedEvent += {this, &L::RewardedVideoAdOpenedEvent};
    e.onRewardedVideoAdClosedEvent += {this, &L::RewardedVideoAdClosedEvent};
    e.onRewardedVideoAvailabilityChangedEvent += {this, &L::RewardedVideoAvailabilityChangedEvent};
    e.onRewardedVideoAdStartedEvent += {this, &L::RewardedVideoAdStartedEvent};
    e.onRewardedVideoAdEndedEvent += {this, &L::RewardedVideoAdEndedEvent};
    e.onRewardedVideoAdRewardedEvent += {this, &L::RewardedVideoAdRewardedEvent};
    e.onRewardedVideoAdShowFailedEvent += {this, &L::RewardedVideoAdShowFailedEvent};
    // Tells the destructor that there is something to take off; a listener that never went through
    // Init leaves the SDK alone.
    subscribed_ = true;
}

// Takes off what Init added. The flag is cleared before the event lists are looked up, so a second
// call returns at once, also when the agent was already gone the first time and there was nothing
// to remove from.
void MediationRewardListener::Unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    MediationEvents* e = LiveEvents();
    if (!e) return;
    using L = MediationRewardListener;
    // The pairs must mirror those in Init: a handler added there but not removed here would leave
    // the SDK with a pointer to a destroyed listener.
    e->onRewardedVideoAdOpenedEvent -= {this, &L::RewardedVideoAdOpenedEvent};
    e->onRewardedVideoAdClosedEvent -= {this, &L::RewardedVideoAdClosedEvent};
    e->onRewardedVideoAvailabilityChangedEvent -= {this, &L::RewardedVideoAvailabilityChangedEvent};
    e->onRewardedVideoAdStartedEvent -= {this, &L::RewardedVideoAdStartedEvent};
    e->onRewardedVideoAdEndedEvent -= {this, &L::RewardedVideoAdEndedEvent};
    e->onRewardedVideoAdRewardedEvent -= {this, &L::RewardedVideoAdRewardedEvent};
    e->onRewardedVideoAdShowFailedEvent -= {this, &L::RewardedVideoAdShowFailedEvent};
}

// The event lists refer to this object by raw pointer, so it has to leave them before its memory
// goes.
MediationRewardListener::~MediationRewardListener() {
    Unsubscribe();
}

void MediationRewardListener::RewardedVideoAdOpenedEvent() {
    Info("RewardedVideoAdOpenedEvent");
    // The event carries whatever the position member holds at this moment, so it must be set
    // before the ad opens.
    TrackPosition("Mediation_RewardVideoOpened", position);
}

void MediationRewardListener::RewardedVideoAdClosedEvent() {
    Info("RewardedVideoAdClosedEvent");
}

void MediationRewardListener::RewardedVideoAvailabilityChangedEvent(bool available) {
    Info("RewardedVideoAvailabilityChangedEvent available:{}", available ? "True" : "False");
    // The adapter learns of availability through this push; a change that arrives while no adapter
    // is set is just logged.
    if (_adAdapter) _adAdapter->SetRewardAvailable(available);
}

void MediationRewardListener::RewardedVideoAdStartedEvent() {
    Info("RewardedVideoAdStartedEvent");
}

void MediationRewardListener::RewardedVideoAdEndedEvent() {
    Info("RewardedVideoAdEndedEvent");
}

void MediationRewardListener::RewardedVideoAdRewardedEvent(const MediationPlacement& placement) {
    Info("RewardedVideoAdRewardedEvent");
    // Taken out before the call: one show pays at most once, even if the event comes again or the
    // callback itself starts the next show.
    std::shared_ptr<AdShowListener> listener = std::move(ShowListener);
    ShowListener.reset();
    // The local pointer keeps the show listener alive during onClose although the member is
    // already empty. It is given the SDK's placement name, not the position member used for
    // tracking.
    if (listener) listener->onClose(placement.placementName);
}

void MediationRewardListener::RewardedVideoAdShowFailedEvent(const MediationError& error) {
    platform::Log::Error("RewardedVideoAdShowFailedEvent error:{}", error.description);
}

// ---- interstitials ---------------------------------------------------------------------------

void MediationInterstitialListener::Init(MediationAdAdapter* adAdapter) {
    // Same order as for rewarded videos: the adapter first, then the handlers, then the flag.
    _adAdapter = adAdapter;
    MediationEvents& e = MediationAgent::Instance().events();
    using L = MediationInterstitialListener;
    // A handler added to this list needs its counterpart in Unsubscribe below.
    e.onInterstitialAdReadyEvent += {this, &L::InterstitialAdReadyEvent};
    e.onInterstitialAdLoadFailedEvent += {this, &L::InterstitialAdLoadFailedEvent};
    e.onInterstitialAdShowSucceededEvent += {this, &L::InterstitialAdShowSucceededEvent};
    e.onInterstitialAdShowFailedEvent += {this, &L::InterstitialAdShowFailedEvent};
    e.onInterstitialAdClickedEvent += {this, &L::InterstitialAdClickedEvent};
    e.onInterstitialAdOpenedEvent += {this, &L::InterstitialAdOpenedEvent};
    e.onInterstitialAdClosedEvent += {this, &L::InterstitialAdClosedEvent};
    subscribed_ = true;
}

// Works like the rewarded listener's Unsubscribe: once per Init, and without touching the lists
// when the agent no longer exists.
void MediationInterstitialListener::Unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    MediationEvents* e = LiveEvents();
    if (!e) return;
    using L = MediationInterstitialListener;
    e->onInterstitialAdReadyEvent -= {this, &L::InterstitialAdReadyEvent};
    e->onInterstitialAdLoadFailedEvent -= {this, &L::InterstitialAdLoadFailedEvent};
    e->onInterstitialAdShowSucceededEvent -= {this, &L::InterstitialAdShowSucceededEvent};
    e->onInterstitialAdShowFailedEvent -= {this, &L::InterstitialAdShowFailedEvent};
    e->onInterstitialAdClickedEvent -= {this, &L::InterstitialAdClickedEvent};
    e->onInterstitialAdOpenedEvent -= {this, &L::InterstitialAdOpenedEvent};
    e->onInterstitialAdClosedEvent -= {this, &L::InterstitialAdClosedEvent};
}

MediationInterstitialListener::~MediationInterstitialListener() {
    Unsubscribe();
}

void MediationInterstitialListener::InterstitialAdReadyEvent() {
    Info("InterstitialAdReadyEvent");
}

void MediationInterstitialListener::InterstitialAdLoadFailedEvent(const MediationError& error) {
    // A failed load ends here with the log line; this handler starts no new load.
    Info("InterstitialAdLoadFailedEvent code: {}, error:{}", error.code, error.description);
}

void MediationInterstitialListener::InterstitialAdShowSucceededEvent() {
    Info("InterstitialAdShowSucceededEvent");
}

void MediationInterstitialListener::InterstitialAdShowFailedEvent(const MediationError& error) {
    Info("InterstitialAdShowFailedEvent code:{}, error:{}", error.code, error.description);
}

void MediationInterstitialListener::InterstitialAdClickedEvent() {
    Info("InterstitialAdClickedEvent");
    // Click and opening are tracked as two events with the same position value, so the two can be
    // compared per position as long as the member is not changed in between.
    TrackPosition("Mediation_InterstitialClick", position);
}

void MediationInterstitialListener::InterstitialAdOpenedEvent() {
    Info("InterstitialAdOpenedEvent");
    TrackPosition("Mediation_InterstitialOpened", position);
}

void MediationInterstitialListener::InterstitialAdClosedEvent() {
    Info("InterstitialAdClosedEvent");
}

// ---- banners ---------------------------------------------------------------------------------

void MediationBannerListener::Init(MediationAdAdapter* adAdapter) {
    // BannerAdLoadedEvent reads the adapter, so the pointer is stored before that handler is
    // added.
    _adAdapter = adAdapter;
    MediationEvents& e = MediationAgent::Instance().events();
    using L = MediationBannerListener;
    e.onBannerAdLoadedEvent += {this, &L::BannerAdLoadedEvent};
    e.onBannerAdLoadFailedEvent += {this, &L::BannerAdLoadFailedEvent};
    e.onBannerAdClickedEvent += {this, &L::BannerAdClickedEvent};
    e.onBannerAdScreenPresentedEvent += {this, &L::BannerAdScreenPresentedEvent};
    e.onBannerAdScreenDismissedEvent += {this, &L::BannerAdScreenDismissedEvent};
    e.onBannerAdLeftApplicationEvent += {this, &L::BannerAdLeftApplicationEvent};
    subscribed_ = true;
}

// Takes off the six banner handlers under the same rules as the other two listeners.
void MediationBannerListener::Unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    MediationEvents* e = LiveEvents();
    if (!e) return;
    using L = MediationBannerListener;
    e->onBannerAdLoadedEvent -= {this, &L::BannerAdLoadedEvent};
    e->onBannerAdLoadFailedEvent -= {this, &L::BannerAdLoadFailedEvent};
    e->onBannerAdClickedEvent -= {this, &L::BannerAdClickedEvent};
    e->onBannerAdScreenPresentedEvent -= {this, &L::BannerAdScreenPresentedEvent};
    e->onBannerAdScreenDismissedEvent -= {this, &L::BannerAdScreenDismissedEvent};
    e->onBannerAdLeftApplicationEvent -= {this, &L::BannerAdLeftApplicationEvent};
}

MediationBannerListener::~MediationBannerListener() {
    Unsubscribe();
}

void MediationBannerListener::BannerAdLoadedEvent() {
    Info("BannerAdLoadedEvent");
    // Without an adapter the wanted state is unknown, so the banner is neither displayed nor
    // hidden.
    if (!_adAdapter) return;
    MediationAgent& agent = MediationAgent::Instance();
    // Loading ends some time after it was asked for, and the game may have changed its mind
    // meanwhile. The flag is therefore read now: a banner that is no longer wanted when its load
    // completes is hidden instead of displayed.
    if (_adAdapter->needShowBanner) {
        agent.DisplayBanner();
    } else {
        agent.HideBanner();
    }
}

void MediationBannerListener::BannerAdLoadFailedEvent(const MediationError& error) {
    Info("BannerAdLoadFailedEvent error:{}, desc:{}", error.code, error.description);
}

void MediationBannerListener::BannerAdClickedEvent() {
    Info("BannerAdClickedEvent");
    // Banners have no position member, so the click is tracked by name alone, with null for the
    // parameters.
    detail::TrackEvent("Mediation_BannerClick", nullptr);
}

void MediationBannerListener::BannerAdScreenPresentedEvent() {
    Info("BannerAdScreenPresentedEvent");
}

void MediationBannerListener::BannerAdScreenDismissedEvent() {
    Info("BannerAdScreenDismissedEvent");
}

void MediationBannerListener::BannerAdLeftApplicationEvent() {
    Info("BannerAdLeftApplicationEvent");
}

}  // namespace VantoGames::ad
