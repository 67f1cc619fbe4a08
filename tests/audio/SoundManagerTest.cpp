#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "content/GameSounds.h"
#include "audio/SoundManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

using namespace platform;

namespace {

// Runs a call from inside a frame (in Update), as game code does.
class DuringFrame : public ComponentT<DuringFrame> {
public:
    std::function<void()> call;
    void Update() override {
        if (call) std::exchange(call, nullptr)();
    }
};

// A headless engine at 60 frames a second with the game's sound manager. On the null back end
// the clips keep their lengths without their samples being made.
class SoundManagerTest : public ::testing::Test {
protected:
    Engine engine{EngineOptions{true, 1.0 / 60, "."}};
    SoundManager* sm = CreateSoundManager();
    AudioSource* music = sm->musicChannel();
    AudioSource* effects = sm->effectsChannel();

    // The frames until the music pauses (the fade's end), at most `limit`.
    int FramesUntilPaused(int limit) {
        for (int i = 1; i <= limit; ++i) {
            engine.RunFrame();
            if (!music->isPlaying()) return i;
        }
        return -1;
    }
};

TEST_F(SoundManagerTest, CreationWiresBothChannelsAndStartsTheNormalTune) {
    ASSERT_NE(music, nullptr);
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(SoundManager::instance.get(), sm);
    EXPECT_EQ(effects->gameObject(), sm->gameObject());
    EXPECT_EQ(music->transform()->parent(), sm->transform());
    EXPECT_TRUE(sm->gameObject()->isPersistent());
    EXPECT_EQ(music->clip(), sm->BGMNormal);
    EXPECT_EQ(sm->currentBGM, sm->BGMNormal);
    EXPECT_TRUE(music->loop());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(sm->currentSoundOpen);
    EXPECT_TRUE(sm->canPlayMusic());
    for (const auto& [name, clip] : GameSounds::Get().All()) EXPECT_TRUE(clip) << name;
    engine.Step(60);
    EXPECT_NEAR(music->time(), 1.0, 1e-3);

    engine.ClearScene();  // a scene load keeps the manager
    EXPECT_TRUE(SoundManager::instance);
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(SoundManagerTest, ChangeBGMRestartsTheMusicWithTheNewClip) {
    engine.Step(30);
    sm->ChangeBGM(sm->BGMReward);
    EXPECT_EQ(sm->currentBGM, sm->BGMReward);
    EXPECT_EQ(music->clip(), sm->BGMReward);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_DOUBLE_EQ(music->time(), 0.0);
    engine.Step(30);
    sm->ChangeBGM(sm->BGMReward);  // the same clip again: from its beginning
    EXPECT_DOUBLE_EQ(music->time(), 0.0);
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(SoundManagerTest, ClipChangedDuringAFadeWaitsForBGMPlay) {
    sm->BGMPause(false);
    engine.Step(20);
    sm->ChangeBGM(sm->BGMReward);
    EXPECT_EQ(sm->currentBGM, sm->BGMReward);
    EXPECT_EQ(music->clip(), sm->BGMReward);
    // The normal tune goes on fading out; the reward tune is not started.
    EXPECT_TRUE(music->isPlaying());
    EXPECT_GT(music->time(), 0.3);
    EXPECT_GT(FramesUntilPaused(400), 100);
    engine.Step(5);
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    EXPECT_FALSE(music->isPlaying());

    sm->BGMPlay();
    EXPECT_EQ(music->clip(), sm->BGMReward);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_DOUBLE_EQ(music->time(), 0.0);
    EXPECT_FLOAT_EQ(music->volume(), 1.0f);
    EXPECT_TRUE(sm->canPlayMusic());
}

TEST_F(SoundManagerTest, FadeFallsTowardZeroEachFrameAndPausesAtFivePercent) {
    sm->BGMPause(false);
    EXPECT_FALSE(sm->canPlayMusic());
    engine.RunFrame();  // the first step: 1 - 1/60
    EXPECT_NEAR(music->volume(), 59.0f / 60.0f, 1e-5);
    // 0.05 is crossed on the 179th step: (59/60)^178 > 0.05 > (59/60)^179.
    EXPECT_EQ(FramesUntilPaused(400), 178);
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    EXPECT_TRUE(music->isPaused());
    sm->ChangeBGM(sm->BGMNormal);  // paused: the clip is only stored
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(SoundManagerTest, FadeFromFourPercentEndsOnTheFrameAfterTheRequest) {
    // Asked for between frames and from inside a frame: either way the music stops one frame on.
    for (bool insideFrame : {false, true}) {
        sm->BGMPlay();
        music->SetVolume(0.04f);
        if (insideFrame) {
            GameObject::Create("caller")->AddComponent<DuringFrame>()->call = [this] { sm->BGMPause(false); };
            engine.RunFrame();  // the request
        } else {
            sm->BGMPause(false);
        }
        EXPECT_TRUE(music->isPlaying()) << insideFrame;
        EXPECT_FLOAT_EQ(music->volume(), 0.04f);
        engine.RunFrame();
        EXPECT_FALSE(music->isPlaying()) << insideFrame;
        EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    }
}

TEST_F(SoundManagerTest, ImmediatePauseKeepsTheVolumeAndBGMPlayRestoresFullVolume) {
    music->SetVolume(0.6f);
    sm->BGMPause(true);  // cut at once: the volume stays where it was
    EXPECT_TRUE(music->isPaused());
    EXPECT_FALSE(sm->canPlayMusic());
    engine.Step(300);
    EXPECT_FLOAT_EQ(music->volume(), 0.6f);
    sm->BGMPlay();
    EXPECT_FLOAT_EQ(music->volume(), 1.0f);
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(SoundManagerTest, FadesRunToTheirEndUnlessTheMusicPlaysAgain) {
    // A cut at once during a fade leaves the fade to finish on the paused channel.
    sm->BGMPause(false);
    engine.Step(30);
    const float faded = music->volume();
    sm->BGMPause(true);
    EXPECT_TRUE(music->isPaused());
    engine.RunFrame();
    EXPECT_LT(music->volume(), faded);
    engine.Step(300);
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    EXPECT_TRUE(music->isPaused());

    // Each fade request steps the volume: two of them lower it twice a frame.
    sm->BGMPlay();
    sm->BGMPause(false);
    sm->BGMPause(false);
    engine.RunFrame();
    const float once = 1.0f - 1.0f / 60.0f;
    EXPECT_NEAR(music->volume(), once * once, 1e-5);

    // Playing again ends both, and the music then holds its full volume.
    sm->BGMPlay();
    engine.Step(300);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume(), 1.0f);
}

TEST_F(SoundManagerTest, BGMPlayDuringAFadeEndsTheFade) {
    sm->BGMPause(false);
    engine.Step(30);
    sm->BGMPlay();
    engine.Step(300);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume(), 1.0f);
}

TEST_F(SoundManagerTest, EffectsOverlapOnTheEffectsChannel) {
    sm->PlayerClip(sm->handclapClip);
    sm->PlayerClip(sm->winClip);
    sm->PlayerClip(sm->passStage);
    sm->PlayerClip(nullptr);
    EXPECT_EQ(effects->oneShotCount(), 3);
    EXPECT_TRUE(music->isPlaying());
    engine.Step(static_cast<int>(sm->handclapClip->length() * 60) + 2);
    EXPECT_EQ(effects->oneShotCount(), 1);  // the win fanfare is the longest
    engine.Step(30);
    EXPECT_EQ(effects->oneShotCount(), 0);
}

TEST_F(SoundManagerTest, SoundSwitchAndTemporarySilence) {
    LogCapture log;
    auto volumes = [&] { return std::pair{effects->volume(), music->volume()}; };
    sm->TempCloseSound(false);
    EXPECT_EQ(volumes(), (std::pair{0.0f, 0.0f}));
    sm->TempCloseSound(true);
    EXPECT_EQ(volumes(), (std::pair{1.0f, 1.0f}));
    EXPECT_EQ(log.Count("可以设置"), 2);

    sm->Mult(true);
    EXPECT_FALSE(sm->currentSoundOpen);
    EXPECT_EQ(volumes(), (std::pair{0.0f, 0.0f}));
    EXPECT_EQ(log.Count(LogLevel::Info, "currentSoundOpen=False"), 1);
    // The page closing again does not undo the player's silence.
    sm->TempCloseSound(true);
    EXPECT_EQ(volumes(), (std::pair{0.0f, 0.0f}));
    EXPECT_EQ(log.Count("不用设置"), 1);
    // Nor does the music coming back after a failure.
    sm->BGMPause(true);
    sm->BGMPlay();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(volumes(), (std::pair{0.0f, 0.0f}));

    sm->Mult(false);
    EXPECT_TRUE(sm->currentSoundOpen);
    EXPECT_EQ(volumes(), (std::pair{1.0f, 1.0f}));
    EXPECT_EQ(log.Count(LogLevel::Info, "currentSoundOpen=True"), 1);
}

TEST_F(SoundManagerTest, HeadlessRunsDoNotMakeTheSamples) {
    engine.Step(10);
    sm->PlayerClip(sm->coinsClip);
    engine.Step(10);
    EXPECT_FALSE(sm->BGMNormal->isLoaded());
    EXPECT_FALSE(sm->coinsClip->isLoaded());
}

}  // namespace

namespace {

// The windowed game: the manager's normal tune plays through SDL_mixer (on SDL's dummy driver
// here) and its position advances with the mixing. Polls with a generous limit, asserts no time.
TEST(SoundManagerWindowedTest, NormalTunePlaysThroughTheMixerAtStart) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine engine{EngineOptions{false, 1.0 / 60, "."}};
    SoundManager* sm = CreateSoundManager();
    EXPECT_EQ(platform::AudioSystem::Get().backend().name(), "SDL_mixer");
    AudioSource* music = sm->musicChannel();
    ASSERT_TRUE(music->isPlaying());  // at once, while the tune is made aside for the device
    for (int i = 0; i < 1000 && music->time() < 0.1; ++i) {
        engine.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(sm->BGMNormal->isLoaded());
    EXPECT_GE(music->time(), 0.1);
    sm->PlayerClip(sm->birdClip);
    EXPECT_EQ(sm->effectsChannel()->oneShotCount(), 1);
}

}  // namespace
