/*
 * Simulates an ad mediation service in process: interstitials, rewarded videos and banners load on
 * timers, fill or fail by configured rates, and report back through queued events. The operations
 * record the call, check the state, and then post an error, set a timer or open the single
 * overlay_. Tick, run by the update hook, does the rest in a fixed order: due timers, the
 * overlay's clock, pointer and closing rules, and last Dispatch, which fires the queue once a
 * receiver exists. UpdateLayout copies the outcome into screen_, which the render hook hands to
 * the view. Init has to succeed before an ad can load or show.
 */
#include "platform/sdk/Mediation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"

namespace platform::sdk {
namespace {

// Timers and countdowns compare with this slack, so that 60 frames of 1/60 s make one second.
constexpr double kEpsilon = 1e-6;

// The names end up in the record and in creative titles, so changing one changes the written
// output. The return after the switch covers a value outside the enum.
const char* KindName(AdOverlayKind kind) {
    switch (kind) {
        case AdOverlayKind::Interstitial:
            return "interstitial";
        case AdOverlayKind::RewardedVideo:
            return "rewardedvideo";
        case AdOverlayKind::Landing:
            return "landing";
    }
    return "";
}

nlohmann::json ErrorJson(const MediationError& e) {
    return {{"code", e.code}, {"description", e.description}};
}

// Banner size in density-independent pixels; {0, 0} for an unknown name.
std::pair<int, int> BannerDp(const BannerSize& size, float screenDpWidth) {
    // An explicit size wins over the name, but only when both sides are positive; {300, 0} falls
    // through to the description.
    if (size.width > 0 && size.height > 0) return {size.width, size.height};
    if (size.description == "BANNER") return {320, 50};
    if (size.description == "LARGE") return {320, 90};
    if (size.description == "RECTANGLE") return {300, 250};
    // SMART spans the given width: 360 gives {360, 50}, while 728 or more gives the 90 high strip.
    if (size.description == "SMART")
        return {static_cast<int>(std::lround(screenDpWidth)), screenDpWidth >= 728 ? 90 : 50};
    return {0, 0};
}

// Pixels per density-independent pixel: the screen is taken to be 360 wide, as a phone held
// upright.
float DpScale() {
    // A 1080 pixel wide screen gives 3, so a 320 x 50 banner covers 960 x 150 pixels. Only the
    // width counts, whatever the orientation.
    return static_cast<float>(Screen::width()) / 360.0f;
}

}  // namespace

MediationAgent& MediationAgent::Instance() {
    Engine& e = Engine::Current();
    return e.Service<MediationAgent>(e);
}

// The hooks and the timers capture this, so the agent must stay at one address and remove its
// hooks when it goes.
MediationAgent::MediationAgent(Engine& engine) : engine_(engine), record_(DataPath("mediation-calls.jsonl")) {
    updateHook_ = engine_.AddHook(Phase::Update, [this] { Tick(); });
    renderHook_ = engine_.AddHook(Phase::Render, [this] { Render(); });
    // After the window's events, before the frame's fixed steps.
    inputHook_ = engine_.AddHook(
        Phase::Input,
        [this] {
            // Acts on a request left by OnApplicationPause(false): the overlay is still up after
            // the player came back, so the game has to be paused again.
            if (!reraise_) return;
            reraise_ = false;
            if (overlay_ && !engine_.applicationPaused()) {
                // RaisePause returns at once while raisedPause_ is set, so the flag from the
                // earlier pause is cleared first.
                raisedPause_ = false;
                RaisePause();
            }
        },
        2000);
    // The factory captures nothing and looks up the current engine when it runs, so it does not
    // depend on this agent's lifetime.
    Resources::RegisterTemplateFactory(kEventReceiverPath, [] {
        GameObject* root = Engine::Current().CreateTemplateRoot("MediationEvents");
        root->AddComponent<MediationEventReceiver>();
        return root;
    });
}

MediationAgent::~MediationAgent() {
    engine_.RemoveHook(updateHook_);
    engine_.RemoveHook(renderHook_);
    engine_.RemoveHook(inputHook_);
}

// Operations call this before their checks, so refused calls are recorded too. These lines carry
// "call", while those written by Dispatch carry "event".
void MediationAgent::Record(const std::string& call, nlohmann::json detail) {
    detail["call"] = call;
    detail["frame"] = Time::frameCount();
    record_.Append(detail);
}

// True with the given probability. The two ends return without touching Random, so rates of 0 and
// 1 leave the game's random sequence as it was; a rate in between uses up one value.
bool MediationAgent::Draw(float chance) {
    if (chance <= 0.0f) return false;
    if (chance >= 1.0f) return true;
    return Random::Value() < chance;
}

bool MediationAgent::HasUnit(const char* unit) const {
    return std::find(units_.begin(), units_.end(), unit) != units_.end();
}

// Queues an event for Dispatch instead of calling the handlers here, so an operation finishes its
// state changes before game code reacts. Name and detail are for the record; fire makes the actual
// call. The mutex guards the queue alone: timers, load flags and the overlay are used without it
// and belong to the engine's loop.
void MediationAgent::Post(std::string name, nlohmann::json detail,
                          std::function<void(MediationEvents&)> fire) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back({std::move(name), std::move(detail), std::move(fire)});
}

std::size_t MediationAgent::pendingEvents() const {
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

// The list is a pointer to a member of MediationEvents and is applied at delivery, so a handler
// added between posting and delivery still hears the error.
void MediationAgent::PostError(const char* name, ErrorList list, MediationError error) {
    if (debug_) Log::Info("mediation: {} {} {}", name, error.code, error.description);
    Post(name, ErrorJson(error), [list, error](MediationEvents& e) { (e.*list)(error); });
}

// ---- operations ------------------------------------------------------------------------------

void MediationAgent::Init(const std::string& appKey, const std::vector<std::string>& adUnits) {
    // The detail holds the units and leaves the application key out.
    Record("init", {{"units", adUnits}});
    if (initialised_) {
        Log::Warning("mediation: init called again; the first initialisation stays");
        return;
    }
    if (appKey.empty()) {
        Log::Error("mediation: init refused: the application key is empty");
        return;
    }
    // Must come before the first load below, which takes its delay from these settings.
    settings_ = MediationSettings::Load(DataPath(kSettingsFile));
    units_.clear();
    for (const std::string& u : adUnits) {
        if (u == AdUnits::kRewardedVideo || u == AdUnits::kInterstitial || u == AdUnits::kBanner) {
            // A unit named twice is kept once. Unknown names are dropped with a warning and do not
            // make Init fail, so units_ may end up empty.
            if (!HasUnit(u.c_str())) units_.push_back(u);
        } else {
            Log::Warning("mediation: unknown ad unit \"{}\" ignored", u);
        }
    }
    appKey_ = appKey;
    initialised_ = true;
    Log::Info("mediation: initialised with an application key for {} unit(s)", units_.size());
    // Rewarded videos load by themselves from here on; interstitials and banners wait for their
    // load calls.
    if (HasUnit(AdUnits::kRewardedVideo)) StartRewardedLoad(settings_.loadDelay);
}

void MediationAgent::ValidateIntegration() {
    Record("validateIntegration");
    if (!initialised_) {
        Log::Warning("mediation integration: not initialised");
        return;
    }
    std::string units;
    for (const auto& u : units_) units += (units.empty() ? "" : ", ") + u;
    Log::Info(
        "mediation integration: units [{}]; event receiver {}; fill rate {}, load delay {} s, show fail rate "
        "{}, "
        "auto close {}, close early rate {}",
        units, receiver_ ? "present" : "not yet created", settings_.fillRate, settings_.loadDelay,
        settings_.showFailRate,
        settings_.autoCloseAfter < 0 ? std::string("off") : fmt::format("{} s", settings_.autoCloseAfter),
        settings_.closeEarlyRate);
}

void MediationAgent::SetAdaptersDebug(bool enabled) {
    Record("setAdaptersDebug", {{"enabled", enabled}});
    debug_ = enabled;
}

// Stays true while another ad is on screen, unlike IsRewardedVideoAvailable; showing then fails
// with kAdShowing and the loaded interstitial is kept.
bool MediationAgent::IsInterstitialReady() const {
    return initialised_ && interstitialReady_;
}

void MediationAgent::LoadInterstitial() {
    Record("loadInterstitial");
    if (!initialised_ || !HasUnit(AdUnits::kInterstitial)) {
        PostError("onInterstitialAdLoadFailedEvent", &MediationEvents::onInterstitialAdLoadFailedEvent,
                  {MediationErrors::kNotInitialised, "Interstitial unit is not initialised"});
        return;
    }
    // One interstitial is held at a time: a second request while one is ready or loading posts no
    // event and sets no timer.
    if (interstitialReady_ || interstitialLoading_) {
        if (debug_) Log::Info("mediation: interstitial already {}", interstitialReady_ ? "ready" : "loading");
        return;
    }
    interstitialLoading_ = true;
    AddTimer(settings_.loadDelay, [this] {
        // Cleared on both outcomes. After no fill there is no retry, so the game has to call
        // LoadInterstitial again, which would be ignored if the flag stayed set.
        interstitialLoading_ = false;
        if (Draw(settings_.fillRate)) {
            interstitialReady_ = true;
            Post("onInterstitialAdReadyEvent", {},
                 [](MediationEvents& e) { e.onInterstitialAdReadyEvent(); });
        } else {
            PostError("onInterstitialAdLoadFailedEvent", &MediationEvents::onInterstitialAdLoadFailedEvent,
                      {MediationErrors::kNoFill, "No fill"});
        }
    });
}

void MediationAgent::ShowInterstitial(const std::string& placement) {
    Record("showInterstitial", {{"placement", placement}});
    if (!initialised_ || !HasUnit(AdUnits::kInterstitial)) {
        PostError("onInterstitialAdShowFailedEvent", &MediationEvents::onInterstitialAdShowFailedEvent,
                  {MediationErrors::kNotInitialised, "Interstitial unit is not initialised"});
        return;
    }
    // Tested before readiness, so a refusal because of another ad does not use up the loaded one.
    if (overlay_) {
        PostError("onInterstitialAdShowFailedEvent", &MediationEvents::onInterstitialAdShowFailedEvent,
                  {MediationErrors::kAdShowing, "Another ad is showing"});
        return;
    }
    if (!interstitialReady_) {
        PostError("onInterstitialAdShowFailedEvent", &MediationEvents::onInterstitialAdShowFailedEvent,
                  {MediationErrors::kNoFill, "No ads to show"});
        return;
    }
    // The ad is spent before the failure draw: a show that fails also needs a fresh
    // LoadInterstitial.
    interstitialReady_ = false;
    if (Draw(settings_.showFailRate)) {
        PostError("onInterstitialAdShowFailedEvent", &MediationEvents::onInterstitialAdShowFailedEvent,
                  {MediationErrors::kShowFailed, "The ad failed to show"});
        return;
    }
    // The overlay opens and the game is paused inside this call; the opened and succeeded events
    // only reach handlers at a later Dispatch, in this order.
    OpenOverlay(AdOverlayKind::Interstitial, placement, settings_.interstitialSeconds);
    Post("onInterstitialAdOpenedEvent", {}, [](MediationEvents& e) { e.onInterstitialAdOpenedEvent(); });
    Post("onInterstitialAdShowSucceededEvent", {},
         [](MediationEvents& e) { e.onInterstitialAdShowSucceededEvent(); });
}

bool MediationAgent::IsRewardedVideoAvailable() const {
    return initialised_ && rewardedLoaded_ && !overlay_;
}

void MediationAgent::ShowRewardedVideo(const std::string& placement) {
    Record("showRewardedVideo", {{"placement", placement}});
    if (!initialised_ || !HasUnit(AdUnits::kRewardedVideo)) {
        PostError("onRewardedVideoAdShowFailedEvent", &MediationEvents::onRewardedVideoAdShowFailedEvent,
                  {MediationErrors::kNotInitialised, "Rewarded video unit is not initialised"});
        return;
    }
    if (overlay_) {
        PostError("onRewardedVideoAdShowFailedEvent", &MediationEvents::onRewardedVideoAdShowFailedEvent,
                  {MediationErrors::kAdShowing, "Another ad is showing"});
        return;
    }
    if (!rewardedLoaded_) {
        PostError("onRewardedVideoAdShowFailedEvent", &MediationEvents::onRewardedVideoAdShowFailedEvent,
                  {MediationErrors::kNoFill, "No ads to show"});
        return;
    }
    // Spent whether or not the show works. On failure the next load starts right away; on success
    // it starts in FinishOverlay, once this video is closed.
    rewardedLoaded_ = false;
    if (Draw(settings_.showFailRate)) {
        PostError("onRewardedVideoAdShowFailedEvent", &MediationEvents::onRewardedVideoAdShowFailedEvent,
                  {MediationErrors::kShowFailed, "The ad failed to show"});
        ReportAvailability(false);
        StartRewardedLoad(settings_.loadDelay);
        return;
    }
    OpenOverlay(AdOverlayKind::RewardedVideo, placement, settings_.rewardedSeconds);
    Post("onRewardedVideoAdOpenedEvent", {}, [](MediationEvents& e) { e.onRewardedVideoAdOpenedEvent(); });
    // Queued between opened and started, so handlers hear that no further video is available
    // before playback begins.
    ReportAvailability(false);
    Post("onRewardedVideoAdStartedEvent", {}, [](MediationEvents& e) { e.onRewardedVideoAdStartedEvent(); });
}

void MediationAgent::LoadBanner(const BannerSize& size, int position) {
    Record(
        "loadBanner",
        {{"size", size.description}, {"width", size.width}, {"height", size.height}, {"position", position}});
    if (!initialised_) {
        PostError("onBannerAdLoadFailedEvent", &MediationEvents::onBannerAdLoadFailedEvent,
                  {MediationErrors::kNotInitialised, "The SDK is not initialised"});
        return;
    }
    // Width over DpScale is the screen width in density-independent units, which SMART needs. The
    // checks here come before any state changes, so a refused size leaves an earlier banner in
    // place.
    const auto [w, h] = BannerDp(size, static_cast<float>(Screen::width()) / DpScale());
    if (w <= 0 || h <= 0) {
        PostError("onBannerAdLoadFailedEvent", &MediationEvents::onBannerAdLoadFailedEvent,
                  {MediationErrors::kBannerSize, fmt::format("Unsupported banner size \"{}\" {}x{}",
                                                             size.description, size.width, size.height)});
        return;
    }
    if (position != BannerPosition::kTop && position != BannerPosition::kBottom) {
        Log::Warning(
            "mediation: banner position {} is neither 1 (top) nor 2 (bottom); the banner goes to the bottom",
            position);
        position = BannerPosition::kBottom;
    }
    if (bannerLoaded_ || bannerLoading_)
        Log::Warning("mediation: a banner is loaded already; it is replaced");
    bannerSize_ = size;
    bannerPosition_ = position;
    // A replaced banner leaves the screen at the next layout, before the new one is filled.
    // bannerVisible_ is untouched, so a banner displayed earlier, or before it was loaded, appears
    // as soon as loading succeeds.
    bannerLoaded_ = false;
    bannerLoading_ = true;
    // Timers are not cancelled; they carry the generation they were set for. If load 2 starts
    // while load 1 is waiting, the timer holding 1 finds bannerGeneration_ at 2 and ends there,
    // retries included.
    const int generation = ++bannerGeneration_;
    AddTimer(settings_.loadDelay, [this, generation] { BannerAttempt(generation); });
}

// A banner loads until it is filled: after no fill it tries again, reporting each failure.
void MediationAgent::BannerAttempt(int generation) {
    if (generation != bannerGeneration_) return;  // replaced by a later load
    if (Draw(settings_.fillRate)) {
        bannerLoading_ = false;
        bannerLoaded_ = true;
        bannerCreative_ = NextCreative("banner");
        Post("onBannerAdLoadedEvent", {}, [](MediationEvents& e) { e.onBannerAdLoadedEvent(); });
    } else {
        PostError("onBannerAdLoadFailedEvent", &MediationEvents::onBannerAdLoadFailedEvent,
                  {MediationErrors::kNoFill, "No fill"});
        // bannerLoading_ stays true across retries, so a LoadBanner in between still warns that it
        // replaces one.
        AddTimer(settings_.retryDelay, [this, generation] { BannerAttempt(generation); });
    }
}

void MediationAgent::AddTimer(double delay, std::function<void()> fire) {
    // The frame number lets Tick skip the time that passed before the timer was set.
    timers_.push_back({delay, Time::frameCount(), std::move(fire)});
}

// Sets a wish only: UpdateLayout puts the banner on screen when it is both loaded and visible, so
// this may be called before or after loading.
void MediationAgent::DisplayBanner() {
    Record("displayBanner");
    bannerVisible_ = true;
}

void MediationAgent::HideBanner() {
    Record("hideBanner");
    bannerVisible_ = false;
}

void MediationAgent::OnApplicationPause(bool paused) {
    Record("onApplicationPause", {{"paused", paused}});
    // The pause this agent raises for its own overlay holds the game, not the ad: the overlay's
    // countdown and the SDK's timers run on while it is up.
    if (raising_) return;
    // The player left the app (or came back): the ad's clock stops (and goes on) with it.
    paused_ = paused;
    // Back in the app with the ad still up: the game stays held behind it.
    if (!paused && overlay_ && raisedPause_) reraise_ = true;
}

void MediationAgent::RaisePause() {
    // If the application is paused already, raisedPause_ stays false, so LiftPause will not undo a
    // pause that this agent did not raise.
    if (raisedPause_ || engine_.applicationPaused()) return;
    raisedPause_ = true;
    // raising_ must surround the call: an OnApplicationPause arriving during it would otherwise
    // set paused_ and freeze the countdown of the ad that caused the pause.
    raising_ = true;
    engine_.SendApplicationPause(true);
    raising_ = false;
}

void MediationAgent::LiftPause() {
    reraise_ = false;
    if (!raisedPause_) return;
    // Cleared even when the next check returns: with the ad gone, the player's return should
    // resume the game and not ask for another pause.
    raisedPause_ = false;
    // Left paused while the player is away from the app.
    if (!engine_.applicationPaused() || paused_) return;
    raising_ = true;
    engine_.SendApplicationPause(false);
    raising_ = false;
}

void MediationAgent::CloseAd() {
    if (overlay_) FinishOverlay(true);
}

// ---- loading ---------------------------------------------------------------------------------

void MediationAgent::StartRewardedLoad(double delay) {
    // At most one video is loading or loaded, so overlapping calls cannot stack timers.
    if (rewardedLoading_ || rewardedLoaded_) return;
    rewardedLoading_ = true;
    AddTimer(delay, [this] {
        // Has to be cleared before the retry below, which the guard at the top would otherwise
        // turn away.
        rewardedLoading_ = false;
        if (Draw(settings_.fillRate)) {
            rewardedLoaded_ = true;
            // While an ad covers the screen, IsRewardedVideoAvailable is false, so the news is
            // held back; FinishOverlay announces it on closing.
            if (!overlay_) ReportAvailability(true);
        } else {
            if (debug_) Log::Info("mediation: no rewarded video filled; retry in {} s", settings_.retryDelay);
            ReportAvailability(false);
            StartRewardedLoad(settings_.retryDelay);
        }
    });
}

void MediationAgent::ReportAvailability(bool available) {
    // Posts changes only: a run of unfilled attempts, each reporting false, produces no further
    // events after the first.
    if (reportedAvailability_ == static_cast<int>(available)) return;
    reportedAvailability_ = available;
    Post("onRewardedVideoAvailabilityChangedEvent", {{"available", available}},
         [available](MediationEvents& e) { e.onRewardedVideoAvailabilityChangedEvent(available); });
}

// ---- overlay ---------------------------------------------------------------------------------

std::string MediationAgent::NextCreative(const char* kind) {
    // Chosen by count, not by the random source, so showing ads does not change the game's draws.
    static constexpr const char* kCreatives[] = {"Bubble Farm", "Star Courier", "Word Lanterns", "Gem Bakery",
                                                 "Paper Fleet"};
    // One counter serves all kinds, banners included: the sixth creative has n = 5, takes the
    // first title again and is numbered #6.
    const int n = adsShown_++;
    return fmt::format("{} ({} #{})", kCreatives[n % 5], kind, n + 1);
}

void MediationAgent::OpenOverlay(AdOverlayKind kind, const std::string& placement, double duration) {
    AdOverlay o;
    o.kind = kind;
    o.creative = NextCreative(KindName(kind));
    o.placement = placement;
    o.duration = std::max(0.0, duration);
    overlay_ = o;
    overlayFrame_ = Time::frameCount();
    watchedToEnd_ = false;
    // With the configured chance, picks a moment within the ad to close it early: a draw of 0.4 on
    // a 30 s ad gives 12 s. -1 means no early close.
    closeEarlyAt_ = Draw(settings_.closeEarlyRate) ? Random::Value() * o.duration : -1.0;
    pressed_ = Target::None;
    UpdateLayout();
    Log::Info("mediation: showing {} \"{}\" for placement {}", KindName(kind), o.creative, placement);
    // As on a phone, the game underneath is paused while a full-screen ad covers it.
    RaisePause();
}

void MediationAgent::FinishOverlay(bool byUser) {
    if (!overlay_) return;
    // Copied because the overlay is reset before the events that need its placement and times.
    // Resetting first also means that the rest of this method already sees the screen as free.
    const AdOverlay o = *overlay_;
    overlay_.reset();
    pressed_ = Target::None;
    Record("closeAd", {{"kind", KindName(o.kind)}, {"elapsed", o.elapsed}, {"byUser", byUser}});
    switch (o.kind) {
        case AdOverlayKind::Interstitial:
            Post("onInterstitialAdClosedEvent", {},
                 [](MediationEvents& e) { e.onInterstitialAdClosedEvent(); });
            break;
        case AdOverlayKind::RewardedVideo: {
            // The reward depends on the countdown having ended, not on who closed the ad. It is
            // queued before the closed event, so handlers that act on closing already know the
            // outcome.
            if (watchedToEnd_) {
                MediationPlacement placement;
                placement.placementName = o.placement;
                Post("onRewardedVideoAdRewardedEvent", {{"placement", o.placement}},
                     [placement](MediationEvents& e) { e.onRewardedVideoAdRewardedEvent(placement); });
            } else {
                Log::Info("mediation: rewarded video closed after {:.1f} of {:.1f} s: no reward", o.elapsed,
                          o.duration);
            }
            Post("onRewardedVideoAdClosedEvent", {},
                 [](MediationEvents& e) { e.onRewardedVideoAdClosedEvent(); });
            StartRewardedLoad(settings_.loadDelay);
            break;
        }
        case AdOverlayKind::Landing:
            Post("onBannerAdScreenDismissedEvent", {},
                 [](MediationEvents& e) { e.onBannerAdScreenDismissedEvent(); });
            break;
    }
    // A video that finished loading while this ad was on screen was not announced then.
    if (rewardedLoaded_) ReportAvailability(true);
    // The game resumes before the close events above reach it (they are dispatched next frame).
    LiftPause();
}

void MediationAgent::UpdateLayout() {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    if (overlay_) {
        overlay_->screen = {0, 0, w, h};
        // The button is 9% of the shorter side, at least 48 pixels. At 1080 x 1920 the side is
        // 97.2 and the margin 32.4, which puts its corner at (950.4, 1790.4); y grows upwards, so
        // that is the top right.
        const float side = std::max(48.0f, 0.09f * std::min(w, h));
        const float margin = side / 3.0f;
        overlay_->closeButton = {w - margin - side, h - margin - side, side, side};
    }
    // A copy, not a reference: changes to overlay_ reach the view only after another UpdateLayout.
    screen_.overlay = overlay_;
    screen_.banner.reset();
    if (bannerLoaded_ && bannerVisible_) {
        const float scale = DpScale();
        const auto [dw, dh] = BannerDp(bannerSize_, w / scale);
        // Clamped to the screen. At 1280 x 720 the scale is 3.56, so a 320 x 50 banner is about
        // 1138 x 178 pixels, centred with x near 71 and, at the top, y near 542.
        const float bw = std::min(w, dw * scale);
        const float bh = std::min(h, dh * scale);
        AdBanner b;
        b.size = bannerSize_.description;
        b.creative = bannerCreative_;
        b.rect = {(w - bw) / 2.0f, bannerPosition_ == BannerPosition::kTop ? h - bh : 0.0f, bw, bh};
        screen_.banner = b;
    }
}

void MediationAgent::HandlePointer() {
    const Vec2 p = Input::mousePosition();
    // An open overlay hides the banner from the pointer: with one up, the answer is Close, Body or
    // None.
    auto targetAt = [&](Vec2 at) {
        if (overlay_) {
            if (overlay_->closeAvailable && overlay_->closeButton.Contains(at)) return Target::Close;
            return overlay_->screen.Contains(at) ? Target::Body : Target::None;
        }
        if (screen_.banner && screen_.banner->rect.Contains(at)) return Target::Banner;
        return Target::None;
    };
    if (Input::GetMouseButtonDown()) pressed_ = targetAt(p);
    if (!Input::GetMouseButtonUp()) return;
    const Target pressed = pressed_;
    pressed_ = Target::None;
    // A click needs press and release on the same target. Pressing where the close button will
    // appear counts as Body; if the button becomes available before release, the targets differ
    // and nothing happens.
    if (pressed == Target::None || targetAt(p) != pressed) return;
    switch (pressed) {
        case Target::Close:
            FinishOverlay(true);
            break;
        case Target::Body:
            if (overlay_->kind == AdOverlayKind::Interstitial) {
                Record("click", {{"kind", "interstitial"}});
                Post("onInterstitialAdClickedEvent", {},
                     [](MediationEvents& e) { e.onInterstitialAdClickedEvent(); });
            } else if (overlay_->kind == AdOverlayKind::Landing) {
                // The landing screen's offer hands over to the store: the player leaves the game.
                Record("click", {{"kind", "landing"}});
                Post("onBannerAdLeftApplicationEvent", {},
                     [](MediationEvents& e) { e.onBannerAdLeftApplicationEvent(); });
                FinishOverlay(true);
            }
            break;
        case Target::Banner:
            Record("click", {{"kind", "banner"}});
            Post("onBannerAdClickedEvent", {}, [](MediationEvents& e) { e.onBannerAdClickedEvent(); });
            // The landing screen has no countdown, and its placement field carries the title of
            // the banner that was clicked.
            OpenOverlay(AdOverlayKind::Landing, bannerCreative_, 0.0);
            Post("onBannerAdScreenPresentedEvent", {},
                 [](MediationEvents& e) { e.onBannerAdScreenPresentedEvent(); });
            break;
        case Target::None:
            break;
    }
}

// ---- the frame -------------------------------------------------------------------------------

void MediationAgent::Tick() {
    if (!paused_) {
        const double dt = Time::unscaledDeltaTime();
        // Timers may add timers: run the ones due now over a copy taken first.
        // A timer set in this frame before this hook has seen no time pass yet.
        const long long frame = Time::frameCount();
        for (auto& t : timers_)
            if (t.frame != frame) t.remaining -= dt;
        std::vector<Timer> due;
        for (auto it = timers_.begin(); it != timers_.end();) {
            // Without the slack, rounding in 60 subtractions of 1/60 could leave a tiny remainder
            // and delay a one second timer by a frame.
            if (it->remaining <= kEpsilon) {
                due.push_back(std::move(*it));
                it = timers_.erase(it);
            } else {
                ++it;
            }
        }
        // Timers added by these callbacks go into timers_, not due, so even one with no delay
        // waits for the next Tick.
        for (auto& t : due) t.fire();
        AfterTimers(dt);
    }
    Dispatch();
}

void MediationAgent::AfterTimers(double dt) {
    // A timer may just have loaded a banner; the pointer test below reads its rectangle from
    // screen_.
    UpdateLayout();
    if (overlay_) {
        AdOverlay& o = *overlay_;
        // An ad opened earlier in this frame has not been seen yet, so this frame's time is not
        // counted.
        if (overlayFrame_ != Time::frameCount()) o.elapsed += dt;
        o.secondsLeft = std::max(0.0, o.duration - o.elapsed);
        if (o.secondsLeft <= kEpsilon) o.secondsLeft = 0;
        if (o.kind == AdOverlayKind::RewardedVideo && o.secondsLeft == 0 && !watchedToEnd_) {
            watchedToEnd_ = true;
            Post("onRewardedVideoAdEndedEvent", {},
                 [](MediationEvents& e) { e.onRewardedVideoAdEndedEvent(); });
        }
        // A rewarded video offers its button only after the countdown; other kinds offer it from
        // their first pass here.
        o.closeAvailable = o.kind != AdOverlayKind::RewardedVideo || watchedToEnd_;
        UpdateLayout();
    }
    HandlePointer();
    // Escape does not wait for the close button, so it can end a rewarded video without a reward.
    // Each check from here on tests overlay_ again, because the step before may have closed the
    // ad.
    if (overlay_ && Input::GetKeyDown("Escape")) FinishOverlay(true);
    // A limit of 0 closes the ad at its first check; a negative one turns this off. A limit
    // shorter than a rewarded video also means no reward.
    if (overlay_ && settings_.autoCloseAfter >= 0 && overlay_->elapsed + kEpsilon >= settings_.autoCloseAfter)
        FinishOverlay(false);
    if (overlay_ && closeEarlyAt_ >= 0 && overlay_->elapsed + kEpsilon >= closeEarlyAt_) FinishOverlay(true);
    // Takes a closed ad out of screen_, or puts a newly opened landing screen in, before this
    // frame is drawn.
    UpdateLayout();
}

void MediationAgent::Dispatch() {
    // Nothing to hand over: no need to look for the receiver (a receiver that is enabled later
    // registers itself, and one that went away is looked for again once there are events).
    const std::size_t pending = pendingEvents();
    if (pending == 0) return;
    // The receiver acts as a gate: events stay queued in order until an active one exists, but the
    // callbacks run on events_, not on the receiver.
    if (!receiver_ || !receiver_->isActiveAndEnabled())
        receiver_ = FindObjectOfType<MediationEventReceiver>();
    MediationEventReceiver* receiver = receiver_.get();
    if (!receiver) {
        if (!warnedNoReceiver_) {
            Log::Warning("mediation: events wait: no event receiver object in the scene");
            warnedNoReceiver_ = true;
        }
        return;
    }
    std::deque<QueuedEvent> batch;
    {
        std::lock_guard lock(queueMutex_);
        // Swapping under the lock and firing outside it lets handlers call operations that post
        // events; with the lock held, Post would block on the same mutex.
        batch.swap(queue_);
    }
    // Events queued by the handlers themselves wait for the next frame.
    for (auto& ev : batch) {
        // Events posted without detail carry a null value, which is replaced by an object to take
        // the fields. The line is written at delivery, so its frame is the delivery frame.
        nlohmann::json detail = ev.detail.is_object() ? ev.detail : nlohmann::json::object();
        detail["event"] = ev.name;
        detail["frame"] = Time::frameCount();
        record_.Append(detail);
        if (debug_) Log::Info("mediation event {}", ev.name);
        ev.fire(events_);
    }
}

void MediationAgent::Render() {
    if (view_) view_->Draw(screen_);
}

void MediationEventReceiver::OnEnable() {
    MediationAgent& agent = MediationAgent::Instance();
    // The first enabled receiver keeps the place; a later one does not displace it. Clearing the
    // warning flag lets a new wait be reported again.
    if (!agent.receiver_) {
        agent.receiver_ = this;
        agent.warnedNoReceiver_ = false;
    }
}

void MediationEventReceiver::OnDisable() {
    // Components can be disabled after the engine is gone, when there is no agent to ask. The
    // identity check below keeps a second receiver from unregistering the one in use.
    if (!Engine::Exists()) return;
    if (MediationAgent* agent = Engine::Current().FindService<MediationAgent>();
        agent && agent->receiver_ == this)
        agent->receiver_.Reset();
}

}  // namespace platform::sdk
