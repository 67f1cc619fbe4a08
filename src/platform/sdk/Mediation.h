#pragma once
// The ad-mediation SDK as the desktop provides it: one agent with the SDK's operations, its
// events, and an event-receiver object through which the events reach the game.
//
//   auto& agent = MediationAgent::Instance();
//   agent.Init(key, {AdUnits::kRewardedVideo, AdUnits::kInterstitial});
//   agent.events().onRewardedVideoAdRewardedEvent += {this, &Listener::OnRewarded};
//   Instantiate(Resources::Load(MediationAgent::kEventReceiverPath))->SetPersistent();
//   if (agent.IsRewardedVideoAvailable()) agent.ShowRewardedVideo("Revive");
//
// It shows its ads for real: a full-screen overlay with a countdown on unscaled time and a close
// button in the top-right corner (at once for interstitials, once the countdown has run out for
// rewarded videos), a banner at the top or bottom, and a landing screen after a banner click.
// The pointer (platform::Input) clicks them: a press and release inside the same target. The
// Escape key (the device's back button) closes a full-screen ad at any time; a rewarded video
// closed before its end gives no reward. The drawing is left to an IAdOverlayView. While a
// full-screen ad is up the application is paused (Engine::SendApplicationPause), as a phone
// pauses a game behind an ad, and it resumes when the ad closes.
//
// Rewarded videos load by themselves after Init and again after each show; availability changes
// arrive as events. Interstitials load on request; banners on LoadBanner.
//
// Events are queued (from any thread) and dispatched once a frame on the main loop, in the
// engine's update phase, through the event-receiver object; while none exists in the scene they
// wait. Operations are for the main loop. Every operation and dispatched event is appended to
// "mediation-calls.jsonl" in the data folder. The application key is never written anywhere.
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Callback.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/MediationTypes.h"
#include "platform/storage/JsonLines.h"

namespace platform::sdk {

struct MediationEvents {
    CallbackList<> onRewardedVideoAdOpenedEvent;
    CallbackList<> onRewardedVideoAdClosedEvent;
    CallbackList<bool> onRewardedVideoAvailabilityChangedEvent;
    CallbackList<> onRewardedVideoAdStartedEvent;
    CallbackList<> onRewardedVideoAdEndedEvent;
    CallbackList<const MediationPlacement&> onRewardedVideoAdRewardedEvent;
    CallbackList<const MediationError&> onRewardedVideoAdShowFailedEvent;

    CallbackList<> onInterstitialAdReadyEvent;
    CallbackList<const MediationError&> onInterstitialAdLoadFailedEvent;
    CallbackList<> onInterstitialAdShowSucceededEvent;
    CallbackList<const MediationError&> onInterstitialAdShowFailedEvent;
    CallbackList<> onInterstitialAdClickedEvent;
    CallbackList<> onInterstitialAdOpenedEvent;
    CallbackList<> onInterstitialAdClosedEvent;

    CallbackList<> onBannerAdLoadedEvent;
    CallbackList<const MediationError&> onBannerAdLoadFailedEvent;
    CallbackList<> onBannerAdClickedEvent;
    CallbackList<> onBannerAdScreenPresentedEvent;
    CallbackList<> onBannerAdScreenDismissedEvent;
    CallbackList<> onBannerAdLeftApplicationEvent;
};

class MediationEventReceiver;

class MediationAgent final : public EngineService {
public:
    // The template of the event-receiver object (an object named "MediationEvents").
    static constexpr const char* kEventReceiverPath = "Mediation/MediationEvents";
    static constexpr const char* kSettingsFile = "ad-sdk.json";

    // The agent of the current engine, made on first use.
    static MediationAgent& Instance();

    explicit MediationAgent(Engine& engine);
    ~MediationAgent() override;

    // ---- the SDK's operations
    void Init(const std::string& appKey, const std::vector<std::string>& adUnits);
    void ValidateIntegration();
    void SetAdaptersDebug(bool enabled);
    bool IsInterstitialReady() const;
    void LoadInterstitial();
    void ShowInterstitial(const std::string& placement = "DefaultInterstitial");
    bool IsRewardedVideoAvailable() const;
    void ShowRewardedVideo(const std::string& placement = "DefaultRewardedVideo");
    void LoadBanner(const BannerSize& size, int position);
    void DisplayBanner();
    void HideBanner();
    // The application's pause, as the game's pause hook passes it on. While a full-screen ad is
    // up the agent itself has paused the application (from the show until the close), so that the
    // game holds underneath; that pause does not stop the ad. A pause from outside (the player
    // leaves the app) stops the ad's clock and the SDK's timers until the resume.
    void OnApplicationPause(bool paused);
    bool pausedApplication() const { return raisedPause_; }

    MediationEvents& events() { return events_; }

    // ---- the overlay
    // The view that draws the ads; pass nullptr before the view goes away.
    void SetView(IAdOverlayView* view) { view_ = view; }
    IAdOverlayView* view() const { return view_; }
    const AdScreen& screen() const { return screen_; }
    bool fullScreenAdShowing() const { return overlay_.has_value(); }
    // Closes the full-screen ad as the back button does.
    void CloseAd();

    // ---- state, for tests and tools
    bool initialised() const { return initialised_; }
    const MediationSettings& settings() const { return settings_; }
    bool KeyMatches(std::string_view key) const { return initialised_ && key == appKey_; }
    // Queues an event for the next dispatch; any thread.
    void Post(std::string name, nlohmann::json detail, std::function<void(MediationEvents&)> fire);
    std::size_t pendingEvents() const;

private:
    friend class MediationEventReceiver;
    struct Timer {
        double remaining;
        long long frame;  // when it was set
        std::function<void()> fire;
    };
    struct QueuedEvent {
        std::string name;
        nlohmann::json detail;
        std::function<void(MediationEvents&)> fire;
    };
    enum class Target { None, Close, Body, Banner };

    void Tick();
    void Render();
    void Dispatch();
    void HandlePointer();
    void AfterTimers(double dt);
    void Record(const std::string& call, nlohmann::json detail = nlohmann::json::object());
    bool Draw(float chance);  // a draw against a chance, drawing only when 0 < chance < 1
    bool HasUnit(const char* unit) const;
    void StartRewardedLoad(double delay);
    void BannerAttempt(int generation);
    void AddTimer(double delay, std::function<void()> fire);
    void ReportAvailability(bool available);
    void RaisePause();
    void LiftPause();
    void OpenOverlay(AdOverlayKind kind, const std::string& placement, double duration);
    void FinishOverlay(bool byUser);
    void UpdateLayout();
    std::string NextCreative(const char* kind);
    using ErrorList = CallbackList<const MediationError&> MediationEvents::*;
    void PostError(const char* name, ErrorList list, MediationError error);

    Engine& engine_;
    int updateHook_ = 0;
    int renderHook_ = 0;
    int inputHook_ = 0;
    MediationEvents events_;
    MediationSettings settings_;
    JsonLinesFile record_;
    IAdOverlayView* view_ = nullptr;
    Ref<MediationEventReceiver> receiver_;
    bool warnedNoReceiver_ = false;

    bool initialised_ = false;
    std::string appKey_;
    std::vector<std::string> units_;
    bool debug_ = false;
    bool paused_ = false;
    bool raisedPause_ = false;  // the application pause is this agent's, for its overlay
    bool raising_ = false;      // inside the agent's own pause or resume
    bool reraise_ = false;      // the player came back while the overlay is up
    int adsShown_ = 0;

    std::vector<Timer> timers_;

    bool rewardedLoading_ = false;
    bool rewardedLoaded_ = false;
    int reportedAvailability_ = -1;  // -1 before the first report
    bool interstitialLoading_ = false;
    bool interstitialReady_ = false;

    bool bannerLoading_ = false;
    bool bannerLoaded_ = false;
    bool bannerVisible_ = true;
    BannerSize bannerSize_;
    int bannerPosition_ = BannerPosition::kBottom;
    int bannerGeneration_ = 0;
    std::string bannerCreative_;

    std::optional<AdOverlay> overlay_;
    long long overlayFrame_ = -1;  // the frame it opened
    bool watchedToEnd_ = false;
    double closeEarlyAt_ = -1;  // seconds on screen at which the ad is closed early; negative: not
    Target pressed_ = Target::None;
    AdScreen screen_;

    mutable std::mutex queueMutex_;
    std::deque<QueuedEvent> queue_;
};

// The SDK's event-receiver component: while one is enabled in the scene, queued events are
// dispatched through it.
class MediationEventReceiver final : public ComponentT<MediationEventReceiver> {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform::sdk
