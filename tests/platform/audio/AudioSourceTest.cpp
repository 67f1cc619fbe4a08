/*
 * Drives AudioSource through an engine whose null back end moves playback by engine frames of 0.1
 * s, so positions and endings can be worked out exactly. A source has one main voice, started by
 * Play, and any number of one-shots beside it, up to the back end's limit. The tests act on the
 * source, step the engine, then compare the source's own answers with the voices the back end
 * still counts. The audio service is made on first use and belongs to the engine, while the start
 * volume is static and outlives it.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

using namespace platform;

namespace {

AudioClipPtr Silence(const char* name, double seconds) {
    // At 1000 Hz a length of 0.25 s gives 250 samples, and the vector starts out as zeros.
    std::vector<float> s(static_cast<std::size_t>(seconds * 1000));
    return AudioClip::FromFloat(name, s, 1, 1000);
}

// A headless engine at 10 frames a second, with one source in the scene.
class AudioSourceTest : public ::testing::Test {
protected:
    // Members are built in this order, so the engine must stay first: the game object below is
    // created in its scene.
    Engine engine{EngineOptions{true, 0.1, "."}};
    AudioSource* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    AudioClipPtr second = Silence("second", 1.0);

    // The cast to a reference throws when another back end is in use, so a test cannot go on with
    // the wrong type.
    NullAudioBackend& backend() { return dynamic_cast<NullAudioBackend&>(AudioSystem::Get().backend()); }
};

TEST_F(AudioSourceTest, HeadlessEngineUsesTheNullBackEnd) {
    LogCapture log;
    // Find only looks, while Get creates. Nothing in the fixture may touch the audio service, or
    // this would no longer be null.
    EXPECT_EQ(AudioSystem::Find(), nullptr);  // made on first use
    EXPECT_EQ(AudioSystem::Get().backend().name(), "null");
    EXPECT_EQ(&AudioSystem::Get(), AudioSystem::Find());
    EXPECT_EQ(log.Count("null back end"), 1);
}

TEST_F(AudioSourceTest, PlayPauseAndStopFollowTheUnscaledClock) {
    source->SetClip(second);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_DOUBLE_EQ(source->time(), 0.0);
    engine.Step(3);
    EXPECT_NEAR(source->time(), 0.3, 1e-6);

    Time::SetTimeScale(0);  // a paused game does not hold the sound
    engine.Step(2);
    EXPECT_NEAR(source->time(), 0.5, 1e-6);
    Time::SetTimeScale(1);

    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    engine.Step(4);
    EXPECT_NEAR(source->time(), 0.5, 1e-6);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    engine.Step(4);
    EXPECT_NEAR(source->time(), 0.9, 1e-6);
    // 0.9 s + 0.2 s passes the 1.0 s length, so the voice ends and the position goes back to 0.
    engine.Step(2);  // past the end of a clip that does not loop
    EXPECT_FALSE(source->isPlaying());
    EXPECT_DOUBLE_EQ(source->time(), 0.0);

    source->Play();
    engine.Step(2);
    source->Play();  // starts again from the beginning
    EXPECT_DOUBLE_EQ(source->time(), 0.0);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->isPaused());
    EXPECT_EQ(backend().activeVoiceCount(), 0);
}

TEST_F(AudioSourceTest, LoopingClipWrapsAndLoopChangesApplyToTheNextPlay) {
    source->SetClip(second);
    source->SetLoop(true);
    source->Play();
    // 12 frames are 1.2 s, which wraps at 1.0 s and leaves 0.2 s.
    engine.Step(12);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.2, 1e-6);
    source->SetLoop(false);
    // This reaches 2.2 s, past the clip's end once more, so a voice that had taken up the new
    // setting would have stopped.
    engine.Step(10);
    EXPECT_TRUE(source->isPlaying());  // still the looping voice
    source->Play();
    engine.Step(11);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ANewClipWaitsForTheNextPlayAndMissingClipsPlayNothing) {
    source->SetClip(second);
    source->Play();
    engine.Step(2);
    auto longer = Silence("longer", 2.0);
    source->SetClip(longer);
    EXPECT_EQ(source->clip(), longer);
    engine.Step(3);
    EXPECT_TRUE(source->isPlaying());  // the old sound goes on
    EXPECT_NEAR(source->time(), 0.5, 1e-6);
    engine.Step(5);
    EXPECT_FALSE(source->isPlaying());  // and ends with its own length
    source->Play();
    // 1.5 s lies past the end of the old clip but inside the 2.0 s of the new one, which tells the
    // two apart.
    engine.Step(15);
    EXPECT_TRUE(source->isPlaying());  // now the longer clip

    source->SetClip(nullptr);
    source->Play();  // stops what played, starts nothing
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(backend().activeVoiceCount(), 0);
}

TEST_F(AudioSourceTest, OneShotsOverlapFollowTheVolumeAndEndOnTheirOwn) {
    source->SetClip(Silence("music", 5.0));
    source->Play();
    auto blip = Silence("blip", 0.25);
    source->PlayOneShot(blip);
    engine.Step(1);
    source->PlayOneShot(blip, 0.5f);
    source->PlayOneShot(second);
    EXPECT_EQ(source->oneShotCount(), 3);
    EXPECT_EQ(backend().activeVoiceCount(), 4);
    EXPECT_TRUE(source->isPlaying());  // one-shots leave the main clip alone

    source->SetVolume(0.8f);
    float loudest = 0, quietest = 1;
    // Relies on a fresh engine numbering its voices from 1: the music, the first blip, the quiet
    // blip and the long one-shot.
    for (VoiceId v = 1; v <= 4; ++v) {
        if (!backend().IsActive(v)) continue;
        loudest = std::max(loudest, backend().EffectiveVolume(v));
        quietest = std::min(quietest, backend().EffectiveVolume(v));
    }
    // SetVolume reaches voices that already play: full one-shots follow at 0.8, and the quiet one
    // at 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(loudest, 0.8f);
    EXPECT_FLOAT_EQ(quietest, 0.4f);  // the half-volume one-shot

    engine.Step(2);  // the first blip ended (0.2 s + 0.1 s)
    EXPECT_EQ(source->oneShotCount(), 2);
    source->Pause();
    // 1.0 s would be enough to end both remaining one-shots if the pause held only the main clip.
    engine.Step(10);
    EXPECT_EQ(source->oneShotCount(), 2);  // held by the pause
    source->UnPause();
    engine.Step(10);
    EXPECT_EQ(source->oneShotCount(), 0);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, MasterVolumeScalesEverythingWithoutStoppingIt) {
    source->SetClip(second);
    source->SetVolume(0.5f);
    source->Play();
    AudioSystem::Get().SetMasterVolume(0.0f);
    engine.Step(2);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(backend().EffectiveVolume(1), 0.0f);
    AudioSystem::Get().SetMasterVolume(0.5f);
    // The effective volume is source times master, 0.5 * 0.5 = 0.25, and the source's own setting
    // stays as it was.
    EXPECT_FLOAT_EQ(backend().EffectiveVolume(1), 0.25f);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStopsTheSoundAndCopiesStartSilent) {
    source->SetClip(second);
    source->SetLoop(true);
    source->SetVolume(0.3f);
    source->Play();
    source->PlayOneShot(second);

    AudioSource* copy = Instantiate(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isPlaying());
    EXPECT_EQ(copy->clip(), second);
    EXPECT_TRUE(copy->loop());
    EXPECT_FLOAT_EQ(copy->volume(), 0.3f);
    copy->Play();
    // Two voices belong to the source, its main clip and its one-shot, and one to the copy.
    EXPECT_EQ(backend().activeVoiceCount(), 3);

    // Disabling ends the one-shot as well as the main clip, so only the copy's voice is left.
    source->SetEnabled(false);
    EXPECT_EQ(backend().activeVoiceCount(), 1);
    LogCapture log;
    source->Play();
    EXPECT_EQ(log.Count(LogLevel::Warning, "'speaker'"), 1);
    EXPECT_FALSE(source->isPlaying());

    DestroyImmediate(copy->gameObject());
    EXPECT_EQ(backend().activeVoiceCount(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheSourceIsEnabled) {
    GameObject* go = GameObject::Create("radio");
    // The object is inactive before the component is added, so that playOnAwake can be set before
    // the source is first enabled.
    go->SetActive(false);
    auto* radio = go->AddComponent<AudioSource>();
    radio->SetClip(second);
    radio->playOnAwake = true;
    EXPECT_FALSE(radio->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(radio->isPlaying());
}

TEST_F(AudioSourceTest, VoicesBeyondTheLimitAreRefusedWithALogLine) {
    for (int i = 0; i < AudioBackend::kMaxVoices; ++i) source->PlayOneShot(second);
    // Capturing starts after the voices are used up, so the one warning belongs to the refused
    // call.
    LogCapture log;
    source->PlayOneShot(second);
    EXPECT_EQ(source->oneShotCount(), AudioBackend::kMaxVoices);
    EXPECT_EQ(log.Count(LogLevel::Warning, "voices are busy"), 1);
    engine.Step(11);
    source->PlayOneShot(second);  // the finished ones made room
    EXPECT_EQ(source->oneShotCount(), 1);
}

}  // namespace

namespace {

TEST(AudioSystemTest, StartMasterVolumeAppliesToEveryNewService) {
    AudioSystem::SetStartMasterVolume(0.0f);  // what --mute does
    {
        // The inner scope ends this engine, and its audio service, before the next one is built.
        Engine engine;
        EXPECT_FLOAT_EQ(AudioSystem::Get().masterVolume(), 0.0f);
    }
    // The setting is static, so without this reset later tests in the process would start muted.
    AudioSystem::SetStartMasterVolume(1.0f);
    Engine engine;
    EXPECT_FLOAT_EQ(AudioSystem::Get().masterVolume(), 1.0f);
}

}  // namespace
