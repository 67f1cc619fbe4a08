// The SDL_mixer back end on SDL's "dummy" driver (the test environment sets SDL_AUDIODRIVER):
// the mixer really runs, so positions come from the mixing thread. The waits below poll for a
// state with a generous limit; they never assert how long anything took.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

using namespace platform;

namespace {

AudioClipPtr Tone(const char* name, double seconds, int frequency = 22050) {
    std::vector<float> s(static_cast<std::size_t>(seconds * frequency));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = (i / 25) % 2 ? 0.2f : -0.2f;
    return AudioClip::FromFloat(name, s, 1, frequency);
}

// Runs frames until `done` holds or about ten seconds passed; returns whether it held.
bool RunUntil(Engine& engine, const std::function<bool()>& done) {
    for (int i = 0; i < 1000; ++i) {
        if (done()) return true;
        engine.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

class MixerBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        saved_ = driver ? driver : "";
        hadDriver_ = driver != nullptr;
    }
    void TearDown() override {
        if (hadDriver_) {
            setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }
    std::string saved_;
    bool hadDriver_ = false;
};

TEST_F(MixerBackendTest, WindowedEngineOpensTheMixerAndPlaybackAdvances) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine engine{EngineOptions{false, 1.0 / 60, "."}};
    LogCapture log;
    AudioSystem& audio = AudioSystem::Get();
    auto* mixer = dynamic_cast<MixerAudioBackend*>(&audio.backend());
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->driver(), "dummy");
    EXPECT_EQ(log.Count("SDL_mixer on driver 'dummy'"), 1);

    auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    source->SetClip(Tone("loop", 0.5));  // 22050 Hz mono, converted for the device
    source->SetLoop(true);
    source->Play();
    ASSERT_TRUE(source->isPlaying());
    EXPECT_TRUE(RunUntil(engine, [&] { return source->time() > 0.05; }));

    // Paused: the position holds.
    source->Pause();
    EXPECT_TRUE(source->isPaused());
    engine.RunFrame();
    const double held = source->time();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    engine.RunFrame();
    EXPECT_DOUBLE_EQ(source->time(), held);
    source->UnPause();
    EXPECT_TRUE(RunUntil(engine, [&] { return source->time() != held; }));

    // A looping clip keeps going past its end; a one-shot ends by itself.
    EXPECT_TRUE(RunUntil(engine, [&] { return source->time() < held; }));  // wrapped
    EXPECT_TRUE(source->isPlaying());
    source->PlayOneShot(Tone("blip", 0.05));
    EXPECT_EQ(source->oneShotCount(), 1);
    EXPECT_TRUE(RunUntil(engine, [&] { return source->oneShotCount() == 0; }));

    audio.SetMasterVolume(0.0f);  // --mute: silent, still running
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(mixer->activeVoiceCount(), 0);
}

// A song made on first play is made aside: the frame that plays it does not wait, its voice counts
// as playing at once, and what was asked while it was made (a pause, a stop) holds when it is ready.
TEST_F(MixerBackendTest, ALongClipIsMadeAsideAndStartsAsLastAskedWhenReady) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine engine{EngineOptions{false, 1.0 / 60, "."}};
    AudioSystem& audio = AudioSystem::Get();
    auto* mixer = dynamic_cast<MixerAudioBackend*>(&audio.backend());
    ASSERT_NE(mixer, nullptr);

    std::promise<void> open;
    const std::shared_future<void> gate = open.get_future().share();
    std::atomic<int> made{0};
    auto gated = [&](const char* name, double seconds) {
        const auto frames = static_cast<std::size_t>(seconds * 44100);
        return AudioClip::Deferred(name, frames, 1, 44100, [gate, frames, &made] {
            gate.wait();
            ++made;
            return std::vector<std::int16_t>(frames, 3000);
        });
    };
    auto song = gated("song", 2.0);
    auto dropped = gated("dropped", 2.0);
    auto* source = GameObject::Create("music")->AddComponent<AudioSource>();
    auto* other = GameObject::Create("other")->AddComponent<AudioSource>();
    source->SetClip(song);
    source->SetLoop(true);
    source->Play();  // returns although the song cannot be made yet
    other->SetClip(dropped);
    other->Play();
    EXPECT_FALSE(song->isLoaded());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(mixer->activeVoiceCount(), 2);
    source->Pause();
    other->Stop();
    engine.RunFrame();
    EXPECT_DOUBLE_EQ(source->time(), 0.0);
    EXPECT_TRUE(source->isPaused());

    open.set_value();
    // Played again once its samples are made, before its voice began: it waits for the same worker
    // (whose conversion may still run), and both voices play the one chunk the worker made.
    for (int i = 0; i < 2000 && !song->isLoaded(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto* again = GameObject::Create("again")->AddComponent<AudioSource>();
    again->SetClip(song);
    again->SetLoop(true);
    again->Play();
    EXPECT_TRUE(RunUntil(engine, [&] { return song->isLoaded() && dropped->isLoaded(); }));
    for (int i = 0; i < 5; ++i) engine.RunFrame();
    EXPECT_EQ(made.load(), 2);
    EXPECT_EQ(mixer->activeVoiceCount(), 2);  // the stopped one never started
    EXPECT_TRUE(RunUntil(engine, [&] { return again->time() > 0.05; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    engine.RunFrame();
    EXPECT_DOUBLE_EQ(source->time(), 0.0);  // started paused
    source->UnPause();
    EXPECT_TRUE(RunUntil(engine, [&] { return source->time() > 0.05; }));

    // A short clip is made where it is played: an effect sounds in its own frame.
    auto blip =
        AudioClip::Deferred("blip", 2205, 1, 44100, [] { return std::vector<std::int16_t>(2205, 3000); });
    source->PlayOneShot(blip);
    EXPECT_TRUE(blip->isLoaded());
    EXPECT_EQ(source->oneShotCount(), 1);
}

TEST_F(MixerBackendTest, UnknownDriverFallsBackToTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Engine engine{EngineOptions{false, 1.0 / 60, "."}};
    LogCapture log;
    AudioSystem& audio = AudioSystem::Get();
    auto* mixer = dynamic_cast<MixerAudioBackend*>(&audio.backend());
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->driver(), "dummy");
    EXPECT_EQ(log.Count(LogLevel::Warning, "trying SDL's dummy driver"), 1);
}

TEST_F(MixerBackendTest, MixerCanBeAskedForInAHeadlessEngine) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine engine{EngineOptions{true, 1.0 / 60, "."}};
    AudioSystem& audio = engine.Service<AudioSystem>(AudioBackendKind::Mixer);
    EXPECT_EQ(audio.backend().name(), "SDL_mixer");
}

}  // namespace
