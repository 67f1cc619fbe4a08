/*
 * Drives the ad SDK through whole ad lifetimes and compares the exact order of the events it
 * raises. The fixture writes a settings file, starts an Engine on that folder, feeds it a scripted
 * pointer and keys, and notes each event as a short string. Tests move time on by whole frames of
 * 1/60 s, so load delays and video lengths come out the same on each run. Events are queued and
 * reach the listeners during a frame once a receiver object exists, which is why nearly every
 * check follows a Frame, Seconds or Click call. The last test loads the settings directly, without
 * the fixture.
 */
#include "platform/sdk/Mediation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"

using namespace platform;
using namespace platform::sdk;

namespace {

// Distinctive enough that a search through logs and files finds it only if the SDK wrote it there.
constexpr const char* kKey = "k3y-Secret-7781";

// Unlike a plain removal, the folder is made again at once, because the settings file is written
// into it before any Engine exists.
std::string FreshDataDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto dir = std::filesystem::path(PUSHRUN_BINARY_DIR) / "test-data" /
                     (std::string(info->test_suite_name()) + "_" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RecordingView final : public IAdOverlayView {
public:
    // Keeps a copy of the screen, so a test can look at it after the frame, and counts the calls.
    void Draw(const AdScreen& screen) override {
        last = screen;
        ++frames;
    }
    AdScreen last;
    int frames = 0;
};

// A headless game with the SDK initialised, a scripted pointer and the events it hears, in order.
class Mediation : public ::testing::Test {
protected:
    // Begins a run from nothing and may be called several times in one test. Listeners are added
    // before Init so that no event is missed. The two flags leave out the receiver or the
    // initialisation for tests about exactly that.
    void Start(const nlohmann::json& settings, bool withReceiver = true, bool init = true) {
        // Assigning the new Engine further down would build it while the old one still lived.
        // Resetting first means that only one exists at a time, and that the old one is gone
        // before its folder is wiped.
        engine.reset();
        dir = FreshDataDir();
        std::ofstream(dir + "/" + MediationAgent::kSettingsFile) << settings.dump();
        engine = std::make_unique<Engine>(EngineOptions{true, 1.0 / 60, dir});
        Random::Seed(7);
        Input::Reset();
        Screen::SetSize(720, 1280);
        heard.clear();
        // Pointer and button keep their state until a test changes them, while keys are cleared
        // after one frame, so a key counts as pressed just once.
        engine->AddHook(Phase::Input, [this] {
            Input::BeginFrame(held, pointer, keys);
            keys.clear();
        });
        Listen();
        if (withReceiver) AddReceiver();
        if (init) agent().Init(kKey, {AdUnits::kRewardedVideo, AdUnits::kInterstitial});
    }
    // The input hook refers to this fixture, so the engine is destroyed while the fixture's
    // members still exist.
    void TearDown() override {
        engine.reset();
        Input::Reset();
    }

    MediationAgent& agent() { return MediationAgent::Instance(); }
    void AddReceiver() {
        GameObject* receiver = Instantiate(Resources::Load(MediationAgent::kEventReceiverPath));
        // In a helper, ASSERT_NE only leaves the helper itself: the test is marked as failed but
        // its body goes on.
        ASSERT_NE(receiver, nullptr);
        receiver->SetPersistent();
    }

    void Listen() {
        MediationEvents& e = agent().events();
        // Each handler holds its own copy of this lambda, because the local one is gone when
        // Listen returns. Error events carry their code in the text and rewards their placement,
        // so one string comparison checks both.
        auto note = [this](std::string s) { heard.push_back(std::move(s)); };
        e.onRewardedVideoAdOpenedEvent += {this, [note] { note("rewardedOpened"); }};
        e.onRewardedVideoAdClosedEvent += {this, [note] { note("rewardedClosed"); }};
        e.onRewardedVideoAvailabilityChangedEvent +=
            {this, [note](bool a) { note(a ? "available:true" : "available:false"); }};
        e.onRewardedVideoAdStartedEvent += {this, [note] { note("rewardedStarted"); }};
        e.onRewardedVideoAdEndedEvent += {this, [note] { note("rewardedEnded"); }};
        e.onRewardedVideoAdRewardedEvent +=
            {this, [note](const MediationPlacement& p) { note("rewarded:" + p.placementName); }};
        e.onRewardedVideoAdShowFailedEvent += {this, [note](const MediationError& err) {
                                                   note("rewardedShowFailed:" + std::to_string(err.code));
                                               }};
        e.onInterstitialAdReadyEvent += {this, [note] { note("interstitialReady"); }};
        e.onInterstitialAdLoadFailedEvent += {this, [note](const MediationError& err) {
                                                  note("interstitialLoadFailed:" + std::to_string(err.code));
                                              }};
        e.onInterstitialAdShowSucceededEvent += {this, [note] { note("interstitialShowSucceeded"); }};
        e.onInterstitialAdShowFailedEvent += {this, [note](const MediationError& err) {
                                                  note("interstitialShowFailed:" + std::to_string(err.code));
                                              }};
        e.onInterstitialAdClickedEvent += {this, [note] { note("interstitialClicked"); }};
        e.onInterstitialAdOpenedEvent += {this, [note] { note("interstitialOpened"); }};
        e.onInterstitialAdClosedEvent += {this, [note] { note("interstitialClosed"); }};
        e.onBannerAdLoadedEvent += {this, [note] { note("bannerLoaded"); }};
        e.onBannerAdLoadFailedEvent += {this, [note](const MediationError& err) {
                                            note("bannerLoadFailed:" + std::to_string(err.code));
                                        }};
        e.onBannerAdClickedEvent += {this, [note] { note("bannerClicked"); }};
        e.onBannerAdScreenPresentedEvent += {this, [note] { note("bannerPresented"); }};
        e.onBannerAdScreenDismissedEvent += {this, [note] { note("bannerDismissed"); }};
        e.onBannerAdLeftApplicationEvent += {this, [note] { note("bannerLeftApplication"); }};
    }

    // The events heard since the last call.
    std::vector<std::string> Heard() { return std::exchange(heard, {}); }

    // Rounds to the nearest frame. Truncating would lose a whole frame whenever the product falls
    // just below a whole number.
    void Seconds(double s) { engine->Step(static_cast<int>(std::lround(s * 60))); }
    void Frame() { engine->RunFrame(); }
    // A press and a release at `at`, one frame each.
    void Click(Vec2 at) {
        pointer = at;
        held = true;
        Frame();
        held = false;
        Frame();
    }
    void Key(const std::string& name) {
        keys = {name};
        Frame();
    }
    // Aims at the middle of the button as currently laid out. value() throws when no overlay is
    // showing, so a wrong call fails clearly.
    Vec2 CloseButton() {
        const AdRect r = agent().screen().overlay.value().closeButton;
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    static constexpr Vec2 kMiddle{360, 640};

    std::string dir;
    std::unique_ptr<Engine> engine;
    bool held = false;
    Vec2 pointer{0, 0};
    std::set<std::string> keys;
    std::vector<std::string> heard;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(Mediation, RewardedVideoWatchedToTheEndRewardsOnce) {
    Start({{"loadDelay", 0.5}, {"rewardedSeconds", 3}});
    EXPECT_FALSE(agent().IsRewardedVideoAvailable());
    // 0.4 s is 24 frames, and the load takes 0.5 s or 30 frames. The six frames of the next step
    // complete it.
    Seconds(0.4);
    EXPECT_EQ(Heard(), Events{});
    Seconds(0.1);
    EXPECT_EQ(Heard(), Events{"available:true"});
    ASSERT_TRUE(agent().IsRewardedVideoAvailable());

    Time::SetTimeScale(0);  // the game stands still; the video's clock does not
    agent().ShowRewardedVideo("Revive");
    Frame();
    EXPECT_EQ(Heard(), (Events{"rewardedOpened", "available:false", "rewardedStarted"}));
    ASSERT_TRUE(agent().fullScreenAdShowing());
    EXPECT_FALSE(agent().IsRewardedVideoAvailable());
    EXPECT_FALSE(agent().screen().overlay->closeAvailable);
    // The single frame since the show has already counted: 3 - 1/60 is about 2.983 s.
    EXPECT_NEAR(agent().screen().overlay->secondsLeft, 3.0 - 1.0 / 60, 1e-5);

    // Where the close button will be, nothing closes the video yet; a tap on it does nothing.
    const AdRect close = agent().screen().overlay->closeButton;
    Click({close.x + close.width / 2, close.y + close.height / 2});
    Click(kMiddle);
    // 2.9 s is 174 frames, and the two clicks used four of them. With the first frame after the
    // show, 175 of the video's 180 frames have passed, and six more bring it past its end.
    Seconds(2.9 - 4.0 / 60);
    EXPECT_TRUE(agent().fullScreenAdShowing());
    EXPECT_EQ(Heard(), Events{});
    Seconds(0.1);
    EXPECT_EQ(Heard(), Events{"rewardedEnded"});
    EXPECT_TRUE(agent().screen().overlay->closeAvailable);
    // After 181 frames the clock stands beyond three seconds, yet the remaining time stops at
    // exactly zero and does not turn negative.
    EXPECT_EQ(agent().screen().overlay->secondsLeft, 0.0);

    Click(CloseButton());
    EXPECT_FALSE(agent().fullScreenAdShowing());
    // The reward is given on closing, not when the video ends, and comes before the closed event.
    // A listener for the closed event can therefore already know whether there was a reward.
    EXPECT_EQ(Heard(), (Events{"rewarded:Revive", "rewardedClosed"}));
    Seconds(0.5);
    EXPECT_EQ(Heard(), Events{"available:true"});
}

// Ends a five-second video in four ways before it is over. Each must give the same events, with
// neither rewardedEnded nor a reward, and the next video must become available.
TEST_F(Mediation, RewardedVideoClosedBeforeItsEndGivesNoReward) {
    enum class How { BackKey, AutoClose, CloseAd, CloseEarlyRate };
    for (How how : {How::BackKey, How::AutoClose, How::CloseAd, How::CloseEarlyRate}) {
        SCOPED_TRACE(static_cast<int>(how));
        nlohmann::json settings{{"loadDelay", 0}, {"rewardedSeconds", 5}};
        if (how == How::AutoClose) settings["autoCloseAfter"] = 2;
        if (how == How::CloseEarlyRate) settings["closeEarlyRate"] = 1;  // at a random moment before 5 s
        Start(settings);
        Frame();
        ASSERT_TRUE(agent().IsRewardedVideoAvailable());
        agent().ShowRewardedVideo("Skip");
        Seconds(1);
        if (how == How::BackKey) Key("Escape");
        if (how == How::CloseAd) agent().CloseAd();
        Seconds(1.5);
        // After about 2.5 s the key, the two-second limit and the direct call have all had their
        // effect. The random moment may fall anywhere before five seconds, so that case is only
        // checked after the longer wait.
        if (how != How::CloseEarlyRate) {
            EXPECT_FALSE(agent().fullScreenAdShowing());
        }
        Seconds(5);
        EXPECT_FALSE(agent().fullScreenAdShowing());
        EXPECT_EQ(Heard(), (Events{"available:true", "rewardedOpened", "available:false", "rewardedStarted",
                                   "rewardedClosed", "available:true"}));
    }
}

TEST_F(Mediation, AutoCloseAfterTheEndStillRewards) {
    // The closing time equals the length of the video. The end must be counted first, or the
    // reward would be lost.
    Start({{"loadDelay", 0}, {"rewardedSeconds", 1}, {"autoCloseAfter", 1}});
    Frame();
    agent().ShowRewardedVideo("Bot");
    Seconds(1.1);
    EXPECT_FALSE(agent().fullScreenAdShowing());
    EXPECT_EQ(Heard(), (Events{"available:true", "rewardedOpened", "available:false", "rewardedStarted",
                               "rewardedEnded", "rewarded:Bot", "rewardedClosed", "available:true"}));
}

TEST_F(Mediation, InterstitialClosesAtOnceAndReportsClicks) {
    Start({{"loadDelay", 0.25}});
    Heard();
    EXPECT_FALSE(agent().IsInterstitialReady());
    agent().LoadInterstitial();
    agent().LoadInterstitial();  // one load at a time
    Seconds(0.25);
    // The video began loading at Init and the interstitial right after it, with the same delay, so
    // both arrive within these 15 frames. Two requests give one ready event.
    EXPECT_EQ(Heard(), (Events{"available:true", "interstitialReady"}));
    ASSERT_TRUE(agent().IsInterstitialReady());

    agent().ShowInterstitial("Comeback");
    Frame();
    EXPECT_EQ(Heard(), (Events{"interstitialOpened", "interstitialShowSucceeded"}));
    EXPECT_FALSE(agent().IsInterstitialReady());
    ASSERT_TRUE(agent().screen().overlay->closeAvailable);
    EXPECT_EQ(agent().screen().overlay->placement, "Comeback");
    Click(kMiddle);
    EXPECT_EQ(Heard(), Events{"interstitialClicked"});
    // A press that leaves its target before the release is no click.
    pointer = kMiddle;
    held = true;
    Frame();
    pointer = CloseButton();
    held = false;
    Frame();
    // The release over the close button does not close the ad either, because the press began
    // elsewhere.
    EXPECT_TRUE(agent().fullScreenAdShowing());
    Click(CloseButton());
    EXPECT_EQ(Heard(), Events{"interstitialClosed"});
    // Interstitials load only on request.
    Seconds(2);
    EXPECT_FALSE(agent().IsInterstitialReady());
    EXPECT_EQ(Heard(), Events{});
}

TEST_F(Mediation, AVideoLoadedBehindAnotherAdIsAnnouncedWhenThatAdCloses) {
    Start({{"loadDelay", 0.5}});
    agent().LoadInterstitial();
    Seconds(0.5);
    EXPECT_EQ(Heard(), (Events{"available:true", "interstitialReady"}));
    agent().ShowRewardedVideo("Revive");
    // No frame runs between the three calls, so the events of both ads queue up and arrive
    // together in the order they were raised.
    agent().CloseAd();  // closed at once: the next video starts loading
    agent().ShowInterstitial("PassLevel");
    Frame();
    EXPECT_EQ(Heard(), (Events{"rewardedOpened", "available:false", "rewardedStarted", "rewardedClosed",
                               "interstitialOpened", "interstitialShowSucceeded"}));
    Seconds(1);  // the video loads while the interstitial is on screen
    // The video needs 0.5 s and has had a full second, but its availability is held back while
    // another ad covers the screen.
    EXPECT_EQ(Heard(), Events{});
    agent().CloseAd();
    Frame();
    EXPECT_EQ(Heard(), (Events{"interstitialClosed", "available:true"}));
    EXPECT_TRUE(agent().IsRewardedVideoAvailable());
}

TEST_F(Mediation, NoFillLeavesNothingToShow) {
    Start({{"fillRate", 0}, {"loadDelay", 0.5}, {"retryDelay", 1}});
    agent().LoadInterstitial();
    Seconds(0.5);
    // Without fill the first load ends in a failure: the video reports that it is not available
    // and the interstitial gives code 509.
    EXPECT_EQ(Heard(), (Events{"available:false", "interstitialLoadFailed:509"}));
    agent().ShowRewardedVideo("Revive");
    agent().ShowInterstitial("Restart");
    Seconds(3);  // retries of the rewarded video change nothing
    // Asking to show an ad that was not filled gives the same code 509. The first failed load
    // reported available:false; those after it add no further event.
    EXPECT_EQ(Heard(), (Events{"rewardedShowFailed:509", "interstitialShowFailed:509"}));
    EXPECT_FALSE(agent().IsRewardedVideoAvailable());
    EXPECT_FALSE(agent().IsInterstitialReady());
    EXPECT_FALSE(agent().fullScreenAdShowing());
}

TEST_F(Mediation, ShowFailureOpensNothing) {
    // The setting is a rate but accepts true, which counts as 1, so each attempt to show fails.
    Start({{"showFailRate", true}, {"loadDelay", 0}});
    agent().LoadInterstitial();
    Frame();
    EXPECT_EQ(Heard(), (Events{"available:true", "interstitialReady"}));
    agent().ShowInterstitial("Restart");
    agent().ShowRewardedVideo("Revive");
    Frame();
    EXPECT_FALSE(agent().fullScreenAdShowing());
    // The video is loaded again at once (no load delay).
    EXPECT_EQ(Heard(), (Events{"interstitialShowFailed:520", "rewardedShowFailed:520", "available:false",
                               "available:true"}));
    // The failed attempt uses up the loaded ad, and since interstitials load only on request, none
    // is ready afterwards.
    EXPECT_FALSE(agent().IsInterstitialReady());
}

TEST_F(Mediation, OperationsBeforeInitFail) {
    Start({}, true, false);
    agent().LoadInterstitial();
    agent().ShowInterstitial();
    agent().ShowRewardedVideo();
    agent().LoadBanner(BannerSize::Named("SMART"), BannerPosition::kBottom);
    Frame();
    // Each operation answers with its own failure event and code 508 in order of calling. The
    // listeners are reached although Init has not run, since the receiver is there.
    EXPECT_EQ(Heard(), (Events{"interstitialLoadFailed:508", "interstitialShowFailed:508",
                               "rewardedShowFailed:508", "bannerLoadFailed:508"}));
    LogCapture log;
    agent().Init("", {AdUnits::kRewardedVideo});
    EXPECT_FALSE(agent().initialised());
    EXPECT_EQ(log.Count(LogLevel::Error, "application key is empty"), 1);
}

TEST_F(Mediation, SeededFillDrawsRepeat) {
    auto outcomes = [this] {
        // Start seeds the random numbers with the same value each time, so both runs must draw the
        // same series of outcomes.
        Start({{"fillRate", 0.5}, {"loadDelay", 0}});
        Frame();
        Heard();
        std::string seen;
        for (int i = 0; i < 24; ++i) {
            agent().LoadInterstitial();
            Frame();
            const Events e = Heard();
            seen += e.size() == 1 && e[0] == "interstitialReady" ? 'y' : 'n';
            if (agent().IsInterstitialReady()) {
                // Shows and closes the loaded ad so that the next round has to load again. Its
                // events are thrown away to leave one result per round.
                agent().ShowInterstitial();
                agent().CloseAd();
                Frame();
                Heard();
            }
        }
        return seen;
    };
    const std::string first = outcomes();
    EXPECT_EQ(outcomes(), first);
    // Both letters must occur. Otherwise the two runs could be equal simply because the fill rate
    // had no effect.
    EXPECT_NE(first.find('y'), std::string::npos);
    EXPECT_NE(first.find('n'), std::string::npos);

    // Certain outcomes draw nothing, so ads leave the game's random sequence alone.
    Start({{"loadDelay", 0}});
    agent().LoadInterstitial();
    Frame();
    agent().ShowInterstitial();
    agent().CloseAd();
    Frame();
    // Start seeded with 7 as well. Had loading or showing drawn a number, this would be a later
    // one in the series and differ from the first one after the new seed.
    const std::uint32_t next = Random::Next();
    Random::Seed(7);
    EXPECT_EQ(Random::Next(), next);
}

TEST_F(Mediation, BannerLoadsDisplaysAndClicksThroughToItsLandingScreen) {
    Start({{"loadDelay", 0.5}});
    Seconds(1);
    Heard();
    agent().LoadBanner(BannerSize::Named("SMART"), BannerPosition::kBottom);
    // Hiding while the banner still loads does not stop the load: the loaded event comes, but
    // nothing is on screen until DisplayBanner.
    agent().HideBanner();
    Seconds(0.5);
    EXPECT_EQ(Heard(), Events{"bannerLoaded"});
    EXPECT_FALSE(agent().screen().banner);
    agent().DisplayBanner();
    Frame();
    ASSERT_TRUE(agent().screen().banner);
    const AdRect r = agent().screen().banner->rect;
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.width, 720);
    EXPECT_EQ(r.height, 100);  // 50 at two pixels to the unit on a 720-wide screen

    Click({r.x + 10, r.y + 10});
    EXPECT_EQ(Heard(), (Events{"bannerClicked", "bannerPresented"}));
    ASSERT_TRUE(agent().fullScreenAdShowing());
    // A tap on the banner opens a full-screen landing view, which has its own close button and its
    // own dismissed event.
    EXPECT_EQ(agent().screen().overlay->kind, AdOverlayKind::Landing);
    Click(CloseButton());
    EXPECT_EQ(Heard(), Events{"bannerDismissed"});
    Click({r.x + 10, r.y + 10});
    // A tap inside the landing view leaves the application and also closes the view, so no second
    // click is needed.
    Click(kMiddle);
    EXPECT_EQ(Heard(),
              (Events{"bannerClicked", "bannerPresented", "bannerLeftApplication", "bannerDismissed"}));

    // Sizes by name or by units, positions top and bottom; unknown sizes fail.
    struct Case {
        BannerSize size;
        int position;
        AdRect rect;
    };
    // Units are doubled on this 720-wide screen and banners are centred, with y counted from the
    // bottom. The custom 100x30 becomes 200x60, so x is (720 - 200) / 2 = 260 and y at the top is
    // 1280 - 60 = 1220.
    const Case cases[] = {
        {BannerSize::Named("BANNER"), BannerPosition::kTop, {40, 1180, 640, 100}},
        {BannerSize::Named("RECTANGLE"), BannerPosition::kBottom, {60, 0, 600, 500}},
        {BannerSize::Custom(100, 30), BannerPosition::kTop, {260, 1220, 200, 60}},
        {BannerSize::Named("LARGE"), 0, {40, 0, 640, 180}},  // no position given: bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.description);
        // Each load takes the place of the banner shown before it, so the cases need no clearing
        // in between.
        agent().LoadBanner(c.size, c.position);
        Seconds(0.5);
        EXPECT_EQ(Heard(), Events{"bannerLoaded"});
        ASSERT_TRUE(agent().screen().banner);
        const AdRect got = agent().screen().banner->rect;
        EXPECT_EQ(got.x, c.rect.x);
        EXPECT_EQ(got.y, c.rect.y);
        EXPECT_EQ(got.width, c.rect.width);
        EXPECT_EQ(got.height, c.rect.height);
    }
    agent().LoadBanner(BannerSize::Named("HUGE"), BannerPosition::kTop);
    Frame();
    // An unknown size is refused within one frame, without waiting for the load delay of half a
    // second.
    EXPECT_EQ(Heard(), Events{"bannerLoadFailed:616"});
}

TEST_F(Mediation, BannerWithoutFillRetries) {
    Start({{"fillRate", 0}, {"loadDelay", 0.5}, {"retryDelay", 1}});
    Seconds(0.5);
    Heard();
    agent().LoadBanner(BannerSize::Named("BANNER"), BannerPosition::kBottom);
    Seconds(2.5);
    // The failures fall at 0.5, 1.5 and 2.5 s. Retries are spaced by the retry delay alone; with
    // the load delay added, the second would come at 2.0 s and the third too late.
    EXPECT_EQ(Heard(), (Events{"bannerLoadFailed:509", "bannerLoadFailed:509", "bannerLoadFailed:509"}));
    EXPECT_FALSE(agent().screen().banner);
}

TEST_F(Mediation, EventsWaitForTheReceiverObject) {
    LogCapture log;
    // Starts without a receiver. The event stays queued, the warning comes once over 60 frames,
    // and the first frame after the receiver appears delivers it.
    Start({{"loadDelay", 0}}, false);
    Seconds(1);
    EXPECT_EQ(Heard(), Events{});
    EXPECT_EQ(agent().pendingEvents(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no event receiver"), 1);
    AddReceiver();
    Frame();
    EXPECT_EQ(Heard(), Events{"available:true"});
    // Another thread may queue too; its event is dispatched on the main loop.
    std::thread::id ranOn;
    // The thread is joined before the frame runs, so the event is surely queued by then. A default
    // thread id matches no running thread, so the check also fails if the event is never
    // dispatched.
    std::thread([this, &ranOn] {
        agent().Post("custom", {}, [&ranOn](MediationEvents&) { ranOn = std::this_thread::get_id(); });
    }).join();
    Frame();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(Mediation, PauseStopsTheClockOfAnAd) {
    Start({{"loadDelay", 0}, {"rewardedSeconds", 2}});
    Frame();
    agent().ShowRewardedVideo("Revive");
    Seconds(1);
    agent().OnApplicationPause(true);
    Seconds(5);
    const double left = agent().screen().overlay->secondsLeft;
    // One second of the two was played, and the five seconds spent paused took nothing away. The
    // margin of 0.02 s is a little more than one frame.
    EXPECT_NEAR(left, 1.0, 0.02);
    agent().OnApplicationPause(false);
    Seconds(1.05);
    EXPECT_EQ(Heard(), (Events{"available:true", "rewardedOpened", "available:false", "rewardedStarted",
                               "rewardedEnded"}));
}

TEST_F(Mediation, AFullScreenAdPausesTheApplicationUntilItClosesEvenAcrossAnOutsidePause) {
    Start({{"loadDelay", 0}, {"rewardedSeconds", 2}});
    int pauses = 0, resumes = 0;
    engine->onApplicationPause += {engine.get(), [&](bool paused) {
                                       (paused ? pauses : resumes)++;
                                       // Passed on as the game's pause hook does.
                                       agent().OnApplicationPause(paused);
                                   }};
    Frame();
    agent().ShowRewardedVideo("Revive");
    // The pause takes effect inside the show call, before any frame has run.
    EXPECT_TRUE(engine->applicationPaused());
    EXPECT_EQ(pauses, 1);
    Seconds(1);
    EXPECT_NEAR(agent().screen().overlay->secondsLeft, 1.0, 0.02) << "its own pause does not stop the ad";

    // The player leaves the app and comes back: the ad waits meanwhile, the game stays held.
    engine->SendApplicationPause(true);
    Seconds(3);
    EXPECT_NEAR(agent().screen().overlay->secondsLeft, 1.0, 0.02);
    engine->SendApplicationPause(false);
    Frame();
    // Coming back lifts only the outside pause. As long as the ad is open, the game must not run
    // on behind it.
    EXPECT_TRUE(engine->applicationPaused());
    Seconds(1.05);
    ASSERT_TRUE(agent().screen().overlay->closeAvailable);
    agent().CloseAd();
    EXPECT_FALSE(engine->applicationPaused());
    // Pauses come from the ad opening, the player leaving and the ad taking hold again after the
    // return. Resumes come from that return and from closing the ad.
    EXPECT_EQ(pauses, 3);
    EXPECT_EQ(resumes, 2);
    Frame();
    EXPECT_EQ(Heard(), (Events{"available:true", "rewardedOpened", "available:false", "rewardedStarted",
                               "rewardedEnded", "rewarded:Revive", "rewardedClosed", "available:true"}));
}

TEST_F(Mediation, TheViewIsToldWhatToDrawEachFrame) {
    Start({{"loadDelay", 0}});
    RecordingView view;
    agent().SetView(&view);
    Frame();
    // The view is called even when there is nothing to show; the empty overlay tells it to clear
    // the screen.
    EXPECT_EQ(view.frames, 1);
    EXPECT_FALSE(view.last.overlay);
    agent().ShowRewardedVideo("Revive");
    Frame();
    ASSERT_TRUE(view.last.overlay);
    EXPECT_EQ(view.last.overlay->kind, AdOverlayKind::RewardedVideo);
    EXPECT_FALSE(view.last.overlay->creative.empty());
    EXPECT_EQ(view.last.overlay->screen.width, 720);
    agent().CloseAd();
    Frame();
    EXPECT_FALSE(view.last.overlay);
    // The view is a local object known to the agent by pointer, so it is taken off before it goes
    // out of scope. The last frame then leaves the count at three.
    agent().SetView(nullptr);
    Frame();
    EXPECT_EQ(view.frames, 3);
}

TEST_F(Mediation, TheKeyReachesNoLogAndNoFile) {
    // Capturing starts before Start so that the lines written during Init are searched too.
    LogCapture log;
    Start({{"loadDelay", 0}});
    agent().SetAdaptersDebug(true);
    agent().ValidateIntegration();
    agent().Init(kKey, {AdUnits::kInterstitial});
    agent().LoadInterstitial();
    Seconds(1);
    agent().ShowInterstitial();
    agent().CloseAd();
    Frame();
    EXPECT_TRUE(agent().KeyMatches(kKey));
    // More than three lines prove that the SDK did log, without which finding no key in the log
    // would mean nothing.
    EXPECT_GT(log.Count("mediation"), 3);
    EXPECT_EQ(log.Count(kKey), 0);
    // Searches each entry of the data folder, so a file added later is covered without being named
    // here.
    for (const auto& f : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(ReadFile(f.path().string()).find(kKey), std::string::npos) << f.path();
    // The record names the calls and the events.
    const std::string record = ReadFile(dir + "/mediation-calls.jsonl");
    for (const char* s :
         {"\"init\"", "\"validateIntegration\"", "\"showInterstitial\"", "onInterstitialAdClosedEvent"})
        EXPECT_NE(record.find(s), std::string::npos) << s;
}

TEST(MediationSettingsLoad, FileThenEnvironmentWithBadValuesKept) {
    const auto dir = std::filesystem::path(PUSHRUN_BINARY_DIR) / "test-data" / "MediationSettingsLoad";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "ad-sdk.json").string();
    std::ofstream(path) << R"({"fillRate": 0.25, "loadDelay": 2, "showFailRate": 1.5, "retryDelay": "soon",
                              "autoCloseAfter": -3, "colour": "red"})";
    LogCapture log;
    // Environment variables belong to the whole process, so they are removed right after the load
    // and cannot reach the second load below.
    setenv("PUSHRUN_AD_FILL_RATE", "0.75", 1);
    setenv("PUSHRUN_AD_REWARDED_SECONDS", "abc", 1);
    setenv("PUSHRUN_AD_SHOW_FAIL_RATE", "true", 1);
    setenv("PUSHRUN_AD_INTERSTITIAL_SECONDS", "nan", 1);
    const MediationSettings s = MediationSettings::Load(path);
    unsetenv("PUSHRUN_AD_FILL_RATE");
    unsetenv("PUSHRUN_AD_REWARDED_SECONDS");
    unsetenv("PUSHRUN_AD_SHOW_FAIL_RATE");
    unsetenv("PUSHRUN_AD_INTERSTITIAL_SECONDS");
    EXPECT_FLOAT_EQ(s.fillRate, 0.75f);  // the environment wins
    EXPECT_DOUBLE_EQ(s.loadDelay, 2.0);
    // The file's 1.5 is out of range and refused with a warning. The 1 comes from the environment,
    // where "true" is accepted.
    EXPECT_FLOAT_EQ(s.showFailRate, 1.0f);
    // A value of the wrong kind leaves the built-in default, whichever source it came from. The
    // expected values are read from a default object, so changing a default does not break the
    // test.
    EXPECT_DOUBLE_EQ(s.retryDelay, MediationSettings{}.retryDelay);
    EXPECT_DOUBLE_EQ(s.autoCloseAfter, -1.0);
    EXPECT_DOUBLE_EQ(s.rewardedSeconds, MediationSettings{}.rewardedSeconds);
    EXPECT_DOUBLE_EQ(s.interstitialSeconds, MediationSettings{}.interstitialSeconds);
    // Each message must appear exactly once, so one bad setting neither hides another nor is
    // reported twice.
    for (const char* what :
         {"showFailRate must lie between 0 and 1", "retryDelay must be a number",
          "unknown setting \"colour\"", "PUSHRUN_AD_REWARDED_SECONDS", "must be a finite number"})
        EXPECT_EQ(log.Count(LogLevel::Warning, what), 1) << what;

    std::ofstream(path) << "{broken";
    // A file that cannot be parsed is skipped as a whole. The fill rate is back at its default of
    // 1, since neither the file nor the environment sets it any more.
    EXPECT_FLOAT_EQ(MediationSettings::Load(path).fillRate, 1.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "not a JSON object"), 1);
}
